#include "durable_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QRandomGenerator>
#include <windows.h>
#endif

namespace nelvo {

#ifdef Q_OS_WIN
namespace {

QString lastSystemError() {
    return qt_error_string(int(GetLastError()));
}

// A new file beside `path` under the name removeStaleReplacements knows: a dot and six letters
// or digits, the last a digit.
HANDLE createReplacement(const QString& path, std::wstring& name) {
    static const char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString suffix;
        for (int i = 0; i < 5; ++i)
            suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        suffix += QLatin1Char(char('0' + QRandomGenerator::global()->bounded(10)));
        name = QDir::toNativeSeparators(path + QLatin1Char('.') + suffix).toStdWString();
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

// A QSaveFile's replace is a rename that Windows may keep in its cache: after a power cut the
// folder can show the old file again, the queued sale gone. Here the new file is flushed, then
// moved over the old one with the move itself written through before the call returns.
QString writeFileDurably(const QString& path, const QByteArray& bytes) {
    std::wstring written;
    const HANDLE file = createReplacement(path, written);
    if (file == INVALID_HANDLE_VALUE)
        return lastSystemError();
    DWORD done = 0;
    const bool flushed = WriteFile(file, bytes.constData(), DWORD(bytes.size()), &done, nullptr) &&
                         done == DWORD(bytes.size()) && FlushFileBuffers(file);
    QString failure = flushed ? QString() : lastSystemError();
    CloseHandle(file);
    const std::wstring target = QDir::toNativeSeparators(path).toStdWString();
    if (flushed && !MoveFileExW(written.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = lastSystemError();
    if (!failure.isEmpty())
        DeleteFileW(written.c_str());
    return failure;
}
#else
QString writeFileDurably(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Only an atomic replace: a crash mid-write must leave the previous file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("write failed") : file.errorString();
    syncFolderOf(path);
    return {};
}
#endif

void syncFolderOf(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    // Windows has no call to flush a folder's entries; writeFileDurably's move is written
    // through instead.
    Q_UNUSED(path);
#endif
}

int removeStaleReplacements(const QString& path) {
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.([A-Za-z0-9]{6})")));
    // A word such as "backup" is somebody's copy: a random suffix almost always has a digit
    // or two capitals. The few leftovers without either stay; they are harmless.
    const QRegularExpression random(QStringLiteral("[0-9]|[A-Z].*[A-Z]"));
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch() && random.match(match.captured(1)).hasMatch() &&
            QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace nelvo

#include "durable_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace nelvo {

QString writeFileDurably(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Only an atomic replace: a crash mid-write must leave the previous file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("write failed") : file.errorString();
    syncFolderOf(path);
    return {};
}

void syncFolderOf(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    // Windows has no portable way to flush a folder's entries; the replace is a MoveFileEx.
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

// The durable replace of the settings file on real Win32 calls (under Wine on Linux, see
// run_durable_file_tests.sh): a replace leaves the new bytes and nothing beside them, a replace
// that Windows refuses leaves the old file whole and no temporary file, and the clean-up at
// start finds what a replace killed midway leaves. Exits non-zero on the first failure.
#include "check_report.h"
#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <windows.h>

namespace {

using nelvo::test::check;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The files in `folder` other than `name` itself.
QStringList besides(const QDir& folder, const QString& name) {
    QStringList others = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    others.removeAll(name);
    return others;
}

} // namespace

int main() {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString path = folder.filePath(QStringLiteral("settings.ini"));

    check(nelvo::writeFileDurably(path, "[queue]\nsales=1\n").isEmpty(), "first write");
    check(nelvo::writeFileDurably(path, "[queue]\nsales=2\n").isEmpty(), "replace");
    check(contents(path) == "[queue]\nsales=2\n", "the replace's bytes are read back");
    check(besides(folder, QStringLiteral("settings.ini")).isEmpty(), "nothing left beside it");

    // Another program holds the file without letting it be replaced: the write fails, says
    // why, and leaves the old file and no temporary one.
    {
        const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
        HANDLE held = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        check(held != INVALID_HANDLE_VALUE, "the file is held");
        const QString refused = nelvo::writeFileDurably(path, "[queue]\nsales=3\n");
        CloseHandle(held);
        check(!refused.isEmpty(), "a held file is not replaced, and the reason is given");
        check(contents(path) == "[queue]\nsales=2\n", "the held file is whole");
        check(besides(folder, QStringLiteral("settings.ini")).isEmpty(),
              "no temporary file is left by the refused replace");
    }

    check(!nelvo::writeFileDurably(folder.filePath(QStringLiteral("gone/settings.ini")), "x")
               .isEmpty(),
          "a folder that is not there is an error");

    // What a replace killed between its write and its move leaves is found at the next start;
    // a copy somebody made beside the file stays.
    const struct {
        const char* name;
        bool removed;
    } leftovers[] = {{"settings.ini.aB3kX7", true},
                     {"settings.ini.QwErT1", true},
                     {"settings.ini.backup", false}};
    for (const auto& leftover : leftovers) {
        QFile file(folder.filePath(QString::fromLatin1(leftover.name)));
        check(file.open(QIODevice::WriteOnly) && file.write("half") == 4, leftover.name);
    }
    check(nelvo::removeStaleReplacements(path) == 2, "the leftovers are removed at start");
    check(besides(folder, QStringLiteral("settings.ini")) ==
              QStringList{QStringLiteral("settings.ini.backup")},
          "and only they");
    check(contents(path) == "[queue]\nsales=2\n", "the file itself stays");

    return nelvo::test::report();
}

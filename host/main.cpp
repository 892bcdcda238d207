#include "host_runner.h"

#include "core/start_trace.h"

#include <QGuiApplication>

#ifdef Q_OS_WIN
#include "com_apartment.h"
#include "command_line.h"
#include "console.h"
#endif

int main(int argc, char* argv[]) {
    nelvo::markStart("host: main");
#ifdef Q_OS_WIN
    // Before Qt starts, so that its output goes to the console this gives.
    nelvo::win32::attachConsole();
    const nelvo::win32::ComApartment com;
    // From the system's UTF-16 command line: argv here is in the ANSI code page.
    const std::vector<std::string> arguments = nelvo::win32::commandLineArguments();
    // The frame follows the app mode through our own filter; Qt's dark-frame option would be
    // a second owner of the same window attribute.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:darkmode=0");
#else
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
    QGuiApplication app(argc, argv);
    return nelvo::host::runHost(QCoreApplication::applicationDirPath() + QStringLiteral("/data"),
                                arguments);
}

#include "host_runner.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    QGuiApplication app(argc, argv);
    return nelvo::host::runHost(QCoreApplication::applicationDirPath() + QStringLiteral("/data"),
                                arguments);
}

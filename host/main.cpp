#include "host_runner.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    return nelvo::host::runHost(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
}

// The yardstick of the terminal's start: the smallest Qt Quick program of its kind (the same
// style, window size and controls module), built with the same Qt. It marks its first frame as
// the terminal does and ends.
#include "core/start_trace.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickView>
#include <QTimer>

int main(int argc, char* argv[]) {
    nelvo::markStart("host: main");
    QGuiApplication app(argc, argv);
    nelvo::markStart("host: application object");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQuickView view;
    nelvo::markStart("view made");
    view.setTitle(QStringLiteral("Qt Quick"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1366, 768);
    view.setSource(QUrl(QStringLiteral("qrc:/minimal/main.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    nelvo::markStart("host: views loaded");
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &app,
        [] {
            nelvo::markStart("first frame");
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        },
        Qt::SingleShotConnection);
    view.show();
    nelvo::markStart("host: shown");
    return QGuiApplication::exec();
}

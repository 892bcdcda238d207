#include "host_runner.h"

#include "core/start_trace.h"

#include <chrono>
#include <cstdio>

#include <QGuiApplication>
#include <QLibrary>
#include <QQuickView>
#include <QTimer>

#ifdef Q_OS_WIN
#include "windows_frame.h"
#endif

namespace nelvo::host {
namespace {

constexpr QPoint kOrigin{10, 10};
constexpr QSize kSize{1366, 768};
constexpr QSize kMinimumSize{1024, 640};
constexpr std::chrono::seconds kRevealAnyway{5};

EntryPoint resolveEntry(QLibrary& module) {
    if (!module.load())
        return nullptr;
    return reinterpret_cast<EntryPoint>(module.resolve(kEntryPoint));
}

} // namespace

int runHost(const QString& dataDir, const std::vector<std::string>& arguments,
            const std::function<void(QQuickView&)>& onShown) {
    // The module stays loaded for the life of the process: QML types and resources live in it.
    static QLibrary module;
    module.setFileName(dataDir + QStringLiteral("/app.so"));
    markStart("host: application object");
    const EntryPoint entry = resolveEntry(module);
    markStart("host: module loaded");

    QQuickView view;
    markStart("view made");
    view.setTitle(QStringLiteral("Nelvo POS"));
    view.setPosition(kOrigin);
    view.resize(kSize);
    view.setMinimumSize(kMinimumSize);

    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    if (!entry || !entry(&view, static_cast<int>(arguments.size()), argv.data())) {
        std::fputs(kViewError, stderr);
        std::fflush(stderr);
        return 1;
    }
    markStart("host: views loaded");

    // Shown out of sight and put on screen once the first frame is drawn, so the user never
    // sees an empty window (a hidden window is not drawn). Windows cloaks it; elsewhere it is
    // transparent, and platforms without window opacity simply show it at once.
#ifdef Q_OS_WIN
    WindowsFrame frame(view);
    const auto reveal = [&frame] { frame.reveal(); };
#else
    view.setOpacity(0.0);
    const auto reveal = [&view] { view.setOpacity(1.0); };
#endif
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&view, reveal, onShown] {
            markStart("first frame");
            reveal();
            if (onShown)
                onShown(view);
        },
        Qt::SingleShotConnection);
    // A first frame that never comes must not leave the terminal out of sight.
    QTimer::singleShot(kRevealAnyway, &view, reveal);
    view.show();
    markStart("host: shown");
    return QGuiApplication::exec() == 0 ? 0 : 1;
}

} // namespace nelvo::host

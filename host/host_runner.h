#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

class QQuickView;

namespace nelvo::host {

// Name of the entry point that the application module exports.
inline constexpr char kEntryPoint[] = "nelvo_app_main";
// The one line written to standard error when the module cannot provide its view.
inline constexpr char kViewError[] = "Failed to create view controller.\n";

// Signature of the module's entry point: it fills the view and answers true on success. It is
// given the program's arguments (the program itself excluded) as UTF-8 texts.
using EntryPoint = bool (*)(QQuickView* view, int argc, const char* const* argv);

// Loads `dataDir`/app.so into a hidden 1366x768 window at (10, 10), hands `arguments` to its
// entry point, shows the window once its first frame is drawn and runs the event loop until it is
// closed. Answers the process exit code: 0 after a normal close, 1 when the module or its view
// cannot be created. `onShown` runs once the window is visible (tests use it to close the window).
int runHost(const QString& dataDir, const std::vector<std::string>& arguments = {},
            const std::function<void(QQuickView&)>& onShown = {});

} // namespace nelvo::host

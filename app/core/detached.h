#pragma once

#include <QCoroTask>

namespace nelvo {

// Lets `task` run to its end with nobody awaiting it; whatever it throws is dropped here, so
// an operation started from a view or a timer can never take the process down.
void runDetached(QCoro::Task<> task);

} // namespace nelvo

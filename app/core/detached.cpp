#include "detached.h"

namespace nelvo {
namespace {

QCoro::Task<> swallow(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // The operations that start this way report their outcome through their state.
    }
}

} // namespace

void runDetached(QCoro::Task<> task) {
    swallow(std::move(task));
}

} // namespace nelvo

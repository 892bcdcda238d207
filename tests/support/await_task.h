#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include <QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace nelvo::test {

// What a started task has come to so far. Shared with the coroutine that drives the task, so
// a task that ends after its waiter gave up writes here and not into a finished stack frame.
template <typename T>
struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    QPointer<QEventLoop> loop;
};

namespace detail {

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out->value = co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
    if (out->loop)
        out->loop->quit();
}

} // namespace detail

// Starts `task` without waiting for it: its outcome fills in as the event loop runs, which
// lets a test hold one request open while it makes others.
template <typename T>
std::shared_ptr<Outcome<T>> launch(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    // The driver's frame lives on until the task ends, whether or not anyone still waits.
    detail::drive(std::move(task), outcome);
    return outcome;
}

// Runs the event loop until `task` ends and answers its result, rethrowing what it threw.
// (QCoro::waitFor never returns when the task throws.) Throws after `timeoutMs`.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 60000) {
    const auto outcome = launch(std::move(task));
    if (!outcome->done) {
        QEventLoop loop;
        outcome->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        outcome->loop = nullptr;
        if (!outcome->done)
            throw std::runtime_error("task did not finish in time");
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace nelvo::test

#pragma once

#include <exception>
#include <optional>
#include <type_traits>

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

namespace nelvo::test {

namespace detail {

template <typename T>
struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, Outcome<T>* out) {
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

// Runs the event loop until `task` ends and answers its result, rethrowing what it threw.
// (QCoro::waitFor never returns when the task throws.) Throws after `timeoutMs`.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 60000) {
    detail::Outcome<T> outcome;
    auto driver = detail::drive(std::move(task), &outcome);
    if (!outcome.done) {
        QEventLoop loop;
        outcome.loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        outcome.loop = nullptr;
        if (!outcome.done)
            throw std::runtime_error("task did not finish in time");
    }
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace nelvo::test

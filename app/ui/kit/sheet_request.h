#pragma once

#include "sales/pos_state.h"
#include "session/api_exception.h"

#include <functional>
#include <optional>
#include <utility>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace nelvo {

// A sheet's requests through the sales state: one at a time, and their outcome only while the
// sheet is open. The card sheet's sale and the return sheet's look-up and save go through it.
class SheetRequest {
public:
    // What a request came back with while the sheet was open.
    template <typename T>
    struct Outcome {
        std::optional<T> reply;         // it succeeded
        std::optional<QString> refusal; // the backend said no (an ApiException's message)
        // The request went out and no answer came: it may have been carried out.
        bool unknown = false;
        // Neither: it failed otherwise (a reply that breaks its rules, a failed reload).
    };

    // `notify` runs whenever `processing` changes.
    explicit SheetRequest(std::function<void()> notify)
        : m_notify(std::move(notify)) {}

    bool processing() const { return m_processing; }
    // The sheet has closed: outcomes that arrive later are dropped, and nothing more is sent.
    void close() { m_open = false; }

    // Sends `request` through `pos`, processing meanwhile. Answers nothing when no request was
    // sent (no sales state, one under way, the sheet closed) or when the sheet closed or went
    // away while it waited: the caller then must not touch the sheet. Callers keep `request` in
    // a variable before awaiting: GCC 12 corrupted the heap with a capturing lambda made inside
    // the co_await expression (the return sheet crashed on saving).
    template <typename T>
    QCoro::Task<std::optional<Outcome<T>>>
    send(QObject* sheet, QPointer<PosState> pos, std::function<QCoro::Task<T>(PosState&)> request) {
        const QPointer<QObject> alive(sheet);
        if (!pos || m_processing || !m_open)
            co_return std::nullopt;
        m_processing = true;
        m_notify();
        Outcome<T> outcome;
        try {
            outcome.reply = co_await request(*pos);
        } catch (const ApiException& error) {
            outcome.refusal = error.message();
            outcome.unknown = error.outcomeUnknown();
        } catch (...) {
        }
        // `this` belongs to the sheet.
        if (!alive || !m_open)
            co_return std::nullopt;
        m_processing = false;
        co_return outcome;
    }

private:
    std::function<void()> m_notify;
    bool m_processing = false;
    bool m_open = true;
};

} // namespace nelvo

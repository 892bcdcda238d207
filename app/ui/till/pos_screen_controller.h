#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "sales/pos_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

class AuthState;

// The sales screen's logic: first show, the scan and search input, the cash sale from its
// question to its banner, the card sale's online check, and sending the offline queue when the
// session comes back online. The view draws, forwards input, and answers the signals below
// (focus, field texts, the question).
class PosScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::PosState* posState READ posState WRITE setPosState NOTIFY changed)
    // The screen item; the screen counts as shown while it is in a window.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY changed)
    // Whether the search field has the keyboard focus.
    Q_PROPERTY(bool searchFocused READ searchFocused NOTIFY changed)
    // A confirmed cash sale is being sent or queued.
    Q_PROPERTY(bool cashBusy READ cashBusy NOTIFY changed)
    // The first-show steps have ended (see firstShown).
    Q_PROPERTY(bool prepared READ prepared NOTIFY changed)
    // A dialog or sheet covers the screen: the focus stays with it.
    Q_PROPERTY(bool sheetOpen READ sheetOpen WRITE setSheetOpen NOTIFY changed)

public:
    explicit PosScreenController(QObject* parent = nullptr);

    PosState* posState() const { return m_pos; }
    void setPosState(PosState* state);
    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    bool searchFocused() const { return m_searchFocused; }
    bool cashBusy() const { return m_cashBusy; }
    bool sheetOpen() const { return m_sheetOpen; }
    bool prepared() const { return m_prepared; }
    void setSheetOpen(bool open);
    // The session; the process's one AuthState unless a test sets another.
    void setAuth(AuthState* auth);
    std::optional<bool> wasOnline() const { return m_wasOnline; }
    // A session check that finds the server with sales queued starts a pass unless one ran or
    // started within this time (a pass that failed is not retried at every heartbeat).
    void setHeartbeatPassGap(std::chrono::milliseconds gap) { m_heartbeatPassGap = gap; }

    // Called once when the screen has been built: its first redraw. The first-show steps run
    // after the first frame.
    Q_INVOKABLE void start();
    // Hands the keyboard focus to the scan field unless the search field has it or a dialog or
    // sheet is open (the screen then counts as not shown).
    Q_INVOKABLE void requestBarcodeFocus();
    // The search field's focus changed; losing it hands the focus back to the scan field.
    Q_INVOKABLE void onSearchFocusChange(bool hasFocus);
    // One reading of the scanner from the hidden scan field.
    Q_INVOKABLE void onBarcode(const QString& text);
    // Enter in the search field.
    Q_INVOKABLE void onSearchSubmit(const QString& text);
    // Asks the cash question (confirmRequested); the view answers with answerCashQuestion.
    Q_INVOKABLE void confirmCashCheckout();
    Q_INVOKABLE void answerCashQuestion(bool confirmed);
    // Opens the card sheet while online; refuses offline.
    Q_INVOKABLE void onCardCheckout();
    // Sends the offline queue and reports how many went through.
    void flushPendingCash();

    // The steps themselves, for callers that wait.
    QCoro::Task<> firstShow();
    QCoro::Task<> handleBarcode(QString trimmed);
    QCoro::Task<> handleSearchSubmit(QString text);
    QCoro::Task<> sellCash(bool offline);
    QCoro::Task<> sendPendingCash();

    // The question of a cash sale of `total`, offline or not.
    static QString cashQuestion(bool offline, double total);

signals:
    void changed();
    // The scan field is to take the keyboard focus.
    void barcodeFocusRequested();
    // The scan field is to be emptied.
    void barcodeClearRequested();
    // The search field is to show `text`, with the caret at its end.
    void searchTextRequested(const QString& text);
    // The view is to ask this question (the dialog kit's confirmation) and answer it.
    void confirmRequested(const QString& title, const QString& message,
                          const QString& confirmLabel, bool destructive);
    // The card checkout sheet is to open.
    void cardCheckoutRequested();
    // The first-show steps have ended (lists loaded or kept, the queue's first pass done).
    void firstShown();
    // The view is to show this notice until the cashier closes it (a cash sale that did not
    // go through while its cash is in the drawer).
    void alertRequested(const QString& title, const QString& message);

private:
    bool shown() const;
    void onAuthChanged();
    void onSessionConfirmed();
    void setCashBusy(bool busy);
    // Runs `step` right after the next frame of the screen's window (at once without one).
    void afterFrame(std::function<void()> step);

    QPointer<AuthState> m_auth;
    QPointer<PosState> m_pos;
    QPointer<QQuickItem> m_view;
    bool m_viewSet = false;
    bool m_started = false;
    bool m_firstShown = false; // the first show's own pass has been started
    bool m_prepared = false;
    bool m_searchFocused = false;
    bool m_cashBusy = false;
    bool m_sheetOpen = false;
    std::optional<bool> m_wasOnline;
    std::optional<bool> m_questionOffline; // the open cash question
    double m_questionTotal = 0;            // the total it asked about
    std::chrono::milliseconds m_heartbeatPassGap{30000};
};

} // namespace nelvo

#include "pos_screen_controller.h"

#include "core/detached.h"
#include "core/json_fields.h"
#include "core/money.h"
#include "sales/pos_state.h"
#include "session/api_exception.h"
#include "session/auth_state.h"
#include "ui/kit/frame_hook.h"

namespace nelvo {

PosScreenController::PosScreenController(QObject* parent)
    : QObject(parent) {
    setAuth(AuthState::instance());
}

void PosScreenController::setAuth(AuthState* auth) {
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth) {
        connect(m_auth, &AuthState::changed, this, &PosScreenController::onAuthChanged);
        connect(m_auth, &AuthState::sessionConfirmed, this,
                &PosScreenController::onSessionConfirmed);
    }
}

void PosScreenController::setPosState(PosState* state) {
    if (state == m_pos)
        return;
    m_pos = state;
    emit changed();
}

void PosScreenController::setView(QQuickItem* view) {
    if (view == m_view && m_viewSet)
        return;
    m_view = view;
    m_viewSet = true;
    emit changed();
}

bool PosScreenController::shown() const {
    if (!m_viewSet)
        return true;
    return m_view && m_view->window();
}

void PosScreenController::afterFrame(std::function<void()> step) {
    runAfterFrame(m_view, this, std::move(step));
}

void PosScreenController::start() {
    if (m_started)
        return;
    m_started = true;
    if (m_auth)
        m_wasOnline = m_auth->online(); // the first redraw sees the flag and sends nothing
    afterFrame([this] { runDetached(firstShow()); });
}

void PosScreenController::onAuthChanged() {
    if (!m_auth || !m_started)
        return;
    const bool online = m_auth->online();
    // Once per offline-to-online change, after the frame that shows it: the queue goes out,
    // and lists that came from the cache (or never came) are loaded afresh.
    if (m_wasOnline == false && online)
        afterFrame([this] {
            flushPendingCash();
            if (m_pos && shown())
                runDetached(m_pos->reloadStaleLists());
        });
    m_wasOnline = online;
}

void PosScreenController::onSessionConfirmed() {
    // The other moments of a pass (first show, reconnection, an online cash sale) miss a
    // queue whose pass failed while the session stayed online, e.g. on a server error.
    if (!m_firstShown || !m_pos || !m_auth || !m_auth->online() || m_pos->flushing() ||
        m_pos->pendingCashCount() <= 0)
        return;
    const auto since = m_pos->sinceLastFlush();
    if (since && *since < m_heartbeatPassGap)
        return;
    flushPendingCash();
}

QCoro::Task<> PosScreenController::firstShow() {
    QPointer<PosScreenController> self(this);
    QPointer<PosState> pos = m_pos;
    if (!pos || !m_auth)
        co_return;
    m_wasOnline = m_auth->online();
    // The scanner types from the first frame on, and the lists loaded last are on screen while
    // the server is asked: a silent network must not leave the till blind for the time-out.
    requestBarcodeFocus();
    pos->showCachedLists();
    try {
        co_await pos->loadFavorites();
    } catch (...) {
        // A malformed reply: the grid stays as it is; the steps below still matter.
    }
    if (!self || !pos)
        co_return;
    // Every product, not only the favourites, scans once the network drops: the catalog is
    // kept from the first show online, in the background.
    if (m_auth && m_auth->online())
        runDetached(pos->refreshCatalogQuietly());
    co_await pos->refreshPendingCashCount();
    if (!self || !pos)
        co_return;
    m_firstShown = true;
    if (m_auth && m_auth->online()) {
        try {
            co_await sendPendingCash();
        } catch (...) {
        }
        if (!self)
            co_return;
    }
    requestBarcodeFocus();
    m_prepared = true;
    emit changed();
    emit firstShown();
}

void PosScreenController::setSheetOpen(bool open) {
    if (open == m_sheetOpen)
        return;
    m_sheetOpen = open;
    emit changed();
    // A step that ended while the sheet was open (the first show) did not hand the focus
    // over; the sheet's own hand-back follows and wins where it had somewhere else to go.
    if (!open)
        requestBarcodeFocus();
}

void PosScreenController::requestBarcodeFocus() {
    if (!shown() || m_searchFocused || m_sheetOpen)
        return;
    emit barcodeFocusRequested();
}

void PosScreenController::onSearchFocusChange(bool hasFocus) {
    if (hasFocus == m_searchFocused)
        return;
    m_searchFocused = hasFocus;
    emit changed();
    if (!hasFocus)
        requestBarcodeFocus();
}

void PosScreenController::onBarcode(const QString& text) {
    const QString trimmed = text.trimmed();
    emit barcodeClearRequested();
    if (trimmed.isEmpty())
        return;
    runDetached(handleBarcode(trimmed));
}

QCoro::Task<> PosScreenController::handleBarcode(QString trimmed) {
    QPointer<PosScreenController> self(this);
    QPointer<PosState> pos = m_pos;
    if (!pos)
        co_return;
    try {
        co_await pos->resolveSearch(trimmed);
    } catch (...) {
        // A look-up reply that is not a product: nothing was added; the focus still returns.
    }
    if (self)
        requestBarcodeFocus();
}

void PosScreenController::onSearchSubmit(const QString& text) {
    runDetached(handleSearchSubmit(text));
}

QCoro::Task<> PosScreenController::handleSearchSubmit(QString text) {
    QPointer<PosScreenController> self(this);
    QPointer<PosState> pos = m_pos;
    if (!pos)
        co_return;
    bool found = false;
    try {
        found = co_await pos->resolveSearch(text);
    } catch (...) {
        // A look-up reply that is not a product: nothing was added, the field stays.
    }
    if (!self || !pos || !shown())
        co_return;
    if (found)
        emit searchTextRequested(QString());
    else if (!pos->searchQuery().isEmpty() && pos->searchQuery() != text)
        emit searchTextRequested(pos->searchQuery());
}

QString PosScreenController::cashQuestion(bool offline, double total) {
    return offline ? QStringLiteral("İnternet yok. Toplam ") + money(total) +
                         QStringLiteral(" yerel kuyruğa kaydedilecek; bağlantı gelince gönderilir.")
                   : QStringLiteral("Toplam ") + money(total) +
                         QStringLiteral(" misafir nakit satışı olarak kaydedilecek. Öğrenci "
                                        "bakiyesine yazılmaz.");
}

void PosScreenController::confirmCashCheckout() {
    if (!m_pos)
        return;
    if (m_cashBusy || m_questionOffline)
        return; // one cash sale at a time: the cart is emptied only when it has gone out
    if (m_pos->cart().isEmpty()) {
        m_pos->flash(QStringLiteral("Sepet boş"), true);
        return;
    }
    const bool offline = !(m_auth && m_auth->online());
    m_questionOffline = offline;
    m_questionTotal = m_pos->total();
    emit confirmRequested(QStringLiteral("Nakit satış?"), cashQuestion(offline, m_pos->total()),
                          offline ? QStringLiteral("Offline kaydet")
                                  : QStringLiteral("Nakit onayla"),
                          false);
}

void PosScreenController::answerCashQuestion(bool confirmed) {
    if (!m_questionOffline)
        return;
    const bool offline = *m_questionOffline;
    m_questionOffline.reset();
    if (!confirmed || !shown())
        return;
    // The cart changed under the open question (a look-up that answered late): the cashier
    // confirms the amount that is taken, never another one.
    if (!m_pos || m_pos->cart().isEmpty() || m_pos->total() != m_questionTotal) {
        confirmCashCheckout();
        return;
    }
    runDetached(sellCash(offline));
}

void PosScreenController::setCashBusy(bool busy) {
    if (busy == m_cashBusy)
        return;
    m_cashBusy = busy;
    emit changed();
}

QCoro::Task<> PosScreenController::sellCash(bool offline) {
    QPointer<PosScreenController> self(this);
    QPointer<PosState> pos = m_pos;
    QPointer<AuthState> auth = m_auth;
    if (!pos)
        co_return;
    setCashBusy(true);
    std::optional<ApiException> failure;
    bool unrecorded = false;
    Json reply;
    try {
        reply = co_await pos->checkoutCash(offline);
    } catch (const ApiException& error) {
        failure = error;
    } catch (...) {
        // Neither sent nor kept (the settings file cannot be written, the queue does not
        // read): nothing records this sale.
        unrecorded = true;
    }
    if (self)
        setCashBusy(false);

    if (unrecorded) {
        if (self)
            emit alertRequested(
                QStringLiteral("Satış kaydedilemedi"),
                QStringLiteral("Satış kaydedilemedi: sunucuya gönderilemedi ve bu bilgisayara "
                               "da yazılamadı (disk dolu olabilir ya da kayıt dosyasını başka "
                               "bir program tutuyor olabilir). Sepet duruyor; nakdi ayrı tutun "
                               "ve satışı yeniden onaylayın."));
        co_return;
    }
    if (failure) {
        if (failure->isNetworkError() && auth)
            auth->markOffline(failure->connectionProblem());
        // The cash is in the drawer and the sale did not go through: said until the cashier
        // closes it, never as a passing banner.
        // A final refusal (422) booked nothing; any other may have been booked before the
        // server failed, and the same cart confirmed again goes under the same sale id.
        const QString outcome =
            failure->statusCode() == 422
                ? QStringLiteral(" Satış kaydedilmedi; sepet duruyor.")
                : QStringLiteral(" Satışın kaydedilip kaydedilmediği belli değil. Sepeti "
                                 "değiştirmeden yeniden onaylayın: aynı satış iki kez "
                                 "kaydedilmez.");
        if (self)
            emit alertRequested(QStringLiteral("Nakit satış yapılamadı"),
                                failure->message() + outcome);
        co_return;
    }

    const Json* sale = json::objectMember(reply, "sale");
    const std::optional<double> total = sale ? json::number(*sale, "total") : std::nullopt;
    const bool queued = json::flag(reply, "offline");
    const QString head =
        queued ? QStringLiteral("Nakit kuyruğa alındı") : QStringLiteral("Nakit satış tamamlandı");
    const QString banner = total ? head + QStringLiteral(" · ") + money(*total) : head;

    if (queued) {
        if (auth)
            auth->markOffline();
        if (pos)
            pos->flash(banner);
        co_return;
    }
    if (auth)
        auth->markOnline();
    if (!pos)
        co_return;
    pos->flash(banner);
    co_await pos->flushCashQueue();
}

void PosScreenController::onCardCheckout() {
    if (!m_pos || m_cashBusy)
        return; // the cart still holds the lines of the cash sale on its way
    if (m_auth && m_auth->online()) {
        emit cardCheckoutRequested();
        return;
    }
    m_pos->flash(QStringLiteral("Kart satışı için internet bağlantısı gerekli."), true);
}

void PosScreenController::flushPendingCash() {
    runDetached(sendPendingCash());
}

QCoro::Task<> PosScreenController::sendPendingCash() {
    QPointer<PosScreenController> self(this);
    QPointer<PosState> pos = m_pos;
    if (!pos || !shown())
        co_return;
    const int sent = co_await pos->flushCashQueue();
    if (sent > 0 && self && pos && shown())
        pos->flash(QString::number(sent) + QStringLiteral(" nakit satış senkronize edildi"));
}

} // namespace nelvo

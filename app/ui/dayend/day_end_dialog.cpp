#include "day_end_dialog.h"

#include "core/data_error.h"
#include "core/day_csv.h"
#include "core/money.h"
#include "platform/durable_file.h"
#include "platform/settings_store.h"
#include "ui/discount/discount_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nelvo {
namespace {

QString moneyOf(qint64 kurus) {
    return money(DayFigures::toLira(kurus));
}

QString timeText(const QDateTime& time) {
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QVariantMap rowOf(const char* key, const QString& label, const DayFigures::Tally& tally,
                  const QString& tone = QString()) {
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("label"), label},
            {QStringLiteral("count"), tally.count},
            {QStringLiteral("amount"), moneyOf(tally.kurus)},
            {QStringLiteral("tone"), tone}};
}

// The float as the field shows it: "150" or "150,5", as the discount sheet writes a value.
QString amountField(qint64 kurus) {
    return formatDiscountValue(DayFigures::toLira(kurus));
}

} // namespace

DayEndDialog::DayEndDialog(QObject* parent)
    : QObject(parent) {}

void DayEndDialog::setPosState(PosState* state) {
    if (state == m_pos)
        return;
    if (m_pos)
        disconnect(m_pos, nullptr, this, nullptr);
    m_pos = state;
    if (m_pos)
        connect(m_pos, &PosState::changed, this, &DayEndDialog::onStateChanged);
    reload();
}

void DayEndDialog::onStateChanged() {
    if (m_pos && m_phase != Closed && m_moves.moved(*m_pos))
        reload();
}

bool DayEndDialog::readLists(QSet<QString>& queued, QSet<QString>& refused) const {
    try {
        for (const OfflineCashSale& sale : m_pos->queue().list())
            queued.insert(sale.clientSaleId);
        for (const RefusedCashSale& kept : m_pos->refusedSales().list())
            refused.insert(kept.sale.clientSaleId);
        return true;
    } catch (const DataError&) {
        // The cash sales keep the place the record last saw them in.
        queued.clear();
        refused.clear();
        for (const JournalEntry& entry : m_pos->journal().entries()) {
            if (entry.kind != JournalEntry::Kind::Cash)
                continue;
            if (entry.state == JournalEntry::CashState::Queued)
                queued.insert(entry.id);
            else if (entry.state == JournalEntry::CashState::Refused)
                refused.insert(entry.id);
        }
        return false;
    }
}

void DayEndDialog::reload() {
    m_failure.clear();
    m_readable = true;
    m_day = {};
    if (m_pos) {
        m_moves.take(*m_pos);
        SalesJournal& journal = m_pos->journal();
        if (journal.readError()) {
            m_readable = false;
        } else {
            QSet<QString> queued;
            QSet<QString> refused;
            if (!readLists(queued, refused))
                m_failure = QStringLiteral("Bekleyen satışlar okunamadı; nakit satışların "
                                           "durumu son bilinen haliyle gösteriliyor.");
            m_day = journal.today(QDateTime::currentDateTime(), queued, refused);
            if (!m_nextFloatTyped && !m_asked)
                m_nextFloat = amountField(m_day.openingFloat);
        }
    }
    emit changed();
}

QString DayEndDialog::error() const {
    if (!m_pos)
        return QString();
    const SalesJournal& journal = m_pos->journal();
    if (journal.readError())
        return QStringLiteral("Gün sonu kaydı okunamadı, bu yüzden gösterilemiyor ve "
                              "kapatılamıyor. Satışlar bundan etkilenmez; dosya olduğu gibi "
                              "bırakıldı: ") +
               QDir::toNativeSeparators(journal.folder() + QLatin1Char('/') +
                                        QLatin1String(SalesJournal::kFileName));
    if (!m_failure.isEmpty())
        return m_failure;
    if (journal.writeError())
        return QStringLiteral("Gün sonu kaydı diske yazılamadı. Rakamlar bu ekranda doğru, "
                              "ancak terminal kapanırsa son satışlar kayıttan düşebilir.");
    return QString();
}

QString DayEndDialog::sinceText() const {
    if (!m_readable)
        return QString();
    const QDateTime started = m_phase == Closed && m_closed ? m_closed->openedAt : m_day.startedAt;
    if (m_day.lastClose && m_day.lastClose->closedByCashier() &&
        started == m_day.lastClose->closedAt && m_phase != Closed)
        return QStringLiteral("Son kapanıştan beri: ") + timeText(started);
    return QStringLiteral("Gün başlangıcı: ") + timeText(started);
}

const DayFigures& DayEndDialog::figures() const {
    return m_phase == Closed && m_closed ? m_closed->figures : m_day.figures;
}

QVariantList DayEndDialog::rows() const {
    if (!m_readable)
        return {};
    const DayFigures& f = figures();
    return {rowOf("cash", QStringLiteral("Nakit satışlar"), f.cash()),
            rowOf("cashSent", QStringLiteral("Sunucuya gönderilen"), f.cashSent,
                  QStringLiteral("muted")),
            rowOf("cashQueued", QStringLiteral("Kuyrukta bekleyen"), f.cashQueued,
                  QStringLiteral("muted")),
            rowOf("cashRefused", QStringLiteral("Sunucunun reddettiği (para kasada)"),
                  f.cashRefused, f.cashRefused.count > 0 ? QStringLiteral("error")
                                                         : QStringLiteral("muted")),
            rowOf("card", QStringLiteral("Kart satışları"), f.card),
            rowOf("returns", QStringLiteral("Kart iadeleri"), f.returns),
            rowOf("discounts", QStringLiteral("Verilen indirimler"), f.discounts)};
}

QString DayEndDialog::openingFloatText() const {
    return moneyOf(figures().openingFloat);
}

QString DayEndDialog::expectedText() const {
    return moneyOf(figures().expectedCash());
}

std::optional<qint64> DayEndDialog::parseAmount(const QString& text) {
    const std::optional<double> value = DiscountDialog::parseValue(text);
    if (!value || *value > 1e12)
        return std::nullopt;
    return DayFigures::toKurus(*value);
}

void DayEndDialog::setCounted(const QString& text) {
    const QString kept = DiscountDialog::valueCharacters(text);
    if (kept == m_counted)
        return;
    m_counted = kept;
    m_countedError.clear();
    m_asked = false;
    emit changed();
}

std::optional<qint64> DayEndDialog::countedKurus() const {
    if (m_phase == Closed && m_closed)
        return m_closed->counted;
    return parseAmount(m_counted);
}

DayEndDialog::Difference DayEndDialog::difference() const {
    const std::optional<qint64> counted = countedKurus();
    if (!counted || !m_readable)
        return NotCounted;
    const qint64 diff = *counted - figures().expectedCash();
    return diff == 0 ? Matches : diff > 0 ? Over : Short;
}

QString DayEndDialog::countedText() const {
    const std::optional<qint64> counted = countedKurus();
    return counted ? moneyOf(*counted) : QString();
}

QString DayEndDialog::differenceText() const {
    const std::optional<qint64> counted = countedKurus();
    if (!counted || !m_readable)
        return QString();
    const qint64 diff = *counted - figures().expectedCash();
    if (diff == 0)
        return QStringLiteral("Kasa tutuyor");
    return (diff > 0 ? QStringLiteral("Fazla ") : QStringLiteral("Eksik ")) +
           moneyOf(diff > 0 ? diff : -diff);
}

void DayEndDialog::setNextFloat(const QString& text) {
    const QString kept = DiscountDialog::valueCharacters(text);
    if (kept == m_nextFloat)
        return;
    m_nextFloat = kept;
    m_nextFloatTyped = true;
    m_nextFloatError.clear();
    m_asked = false;
    emit changed();
}

bool DayEndDialog::beginClose() {
    if (!m_pos || !m_readable || m_phase != Open)
        return false;
    reload(); // the question shows the day as it is now
    m_countedError.clear();
    m_nextFloatError.clear();
    bool ok = true;
    if (!parseAmount(m_counted)) {
        m_countedError = QStringLiteral("Kasada sayılan tutarı girin.");
        ok = false;
    }
    if (!parseAmount(m_nextFloat)) {
        m_nextFloatError = QStringLiteral("Yeni günün açılış tutarını girin (boşsa 0).");
        ok = false;
    }
    m_asked = ok;
    m_askedFigures = m_day.figures;
    m_askedStart = m_day.startedAt;
    emit changed();
    return ok;
}

void DayEndDialog::cancelClose() {
    m_asked = false;
}

QString DayEndDialog::closeQuestion() const {
    const std::optional<qint64> counted = parseAmount(m_counted);
    const std::optional<qint64> next = parseAmount(m_nextFloat);
    if (!counted || !next || !m_readable)
        return QString();
    return QStringLiteral("Sayılan nakit %1, kasada olması gereken %2: %3. Yeni gün %4 açılış "
                          "kasasıyla başlar. Kapanış sonradan değiştirilemez.")
        .arg(moneyOf(*counted), expectedText(), differenceText(), moneyOf(*next));
}

bool DayEndDialog::confirmClose() {
    if (!m_pos || m_phase != Open || !m_asked)
        return false;
    m_asked = false;
    const std::optional<qint64> counted = parseAmount(m_counted);
    const std::optional<qint64> next = parseAmount(m_nextFloat);
    if (!counted || !next)
        return false;
    QSet<QString> queued;
    QSet<QString> refused;
    readLists(queued, refused);
    // A sale, a pass over the queue or midnight while the question was open: what it showed is
    // no longer the day, and the cashier looks again.
    const SalesJournal::Day now =
        m_pos->journal().today(QDateTime::currentDateTime(), queued, refused);
    if (!(now.figures == m_askedFigures) || now.startedAt != m_askedStart) {
        m_day = now;
        m_countedError = QStringLiteral("Soru açıkken günün rakamları değişti; yeni rakamlara "
                                        "bakıp yeniden onaylayın.");
        emit changed();
        return false;
    }
    try {
        m_closed = m_pos->journal().close(QDateTime::currentDateTime(), *counted, *next, queued,
                                          refused);
    } catch (const std::exception&) {
        m_nextFloatError = QStringLiteral("Gün kapatılamadı: kayıt diske yazılamıyor. "
                                          "Hiçbir şey değişmedi; yeniden deneyin.");
        emit changed();
        return false;
    }
    m_phase = Closed;
    m_exportMessage.clear();
    m_exportFailed = false;
    // The new day, for a later look; the sheet keeps showing the close.
    m_day = m_pos->journal().today(QDateTime::currentDateTime(), queued, refused);
    emit changed();
    return true;
}

QString DayEndDialog::closedText() const {
    if (!m_closed)
        return QString();
    return QStringLiteral("Gün %1 tarihinde kapatıldı. Yeni gün %2 açılış tutarıyla başladı.")
        .arg(timeText(m_closed->closedAt), moneyOf(m_closed->nextFloat));
}

QString DayEndDialog::exportFolder() const {
    if (!m_exportFolder.isEmpty())
        return m_exportFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void DayEndDialog::setExportFolder(const QString& folder) {
    if (folder == m_exportFolder)
        return;
    m_exportFolder = folder;
    emit changed();
}

QString DayEndDialog::exportCsv() {
    if (!m_pos || !m_readable)
        return QString();
    DayClose day;
    bool closed = false;
    if (m_phase == Closed && m_closed) {
        day = *m_closed;
        closed = true;
    } else {
        day.openedAt = m_day.startedAt;
        day.closedAt = QDateTime::currentDateTime();
        day.figures = m_day.figures;
        day.counted = parseAmount(m_counted);
        day.entries = m_day.entries;
    }
    const QString folder = exportFolder();
    if (folder.isEmpty()) {
        m_exportFailed = true;
        m_exportMessage = QStringLiteral("Dışa aktarılamadı: Belgeler klasörü bulunamadı.");
        emit changed();
        return QString();
    }
    QDir().mkpath(folder);
    // The time alone names it: nothing typed or received reaches the path.
    const QString base = folder + QStringLiteral("/gun-sonu-") +
                         day.closedAt.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString path = base + QStringLiteral(".csv");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.csv").arg(n);
    const QString failure = writeFileDurably(path, dayCsv(day, closed));
    m_exportFailed = !failure.isEmpty();
    m_exportMessage = m_exportFailed
                          ? QStringLiteral("Dışa aktarılamadı: ") +
                                QDir::toNativeSeparators(folder) +
                                QStringLiteral(" klasörüne yazılamıyor.")
                          : QStringLiteral("Kaydedildi: ") + QDir::toNativeSeparators(path);
    emit changed();
    return m_exportFailed ? QString() : path;
}

} // namespace nelvo

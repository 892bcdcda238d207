#include "sales_journal.h"

#include "core/data_error.h"
#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/offline_cash_sale.h"
#include "durable_file.h"
#include "ini_settings_store.h"
#include "settings_store.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace nelvo {
namespace {

constexpr int kVersion = 1;

// "day-000012-20270103-170512.json": the number, then the local date and time it ended.
const QRegularExpression& dayFilePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^day-(\\d{6})-(\\d{8})-(\\d{6})\\.json$"));
    return pattern;
}

QDateTime midnightOf(const QDate& date) {
    return QDateTime(date, QTime(0, 0));
}

bool sameEntry(const JournalEntry& a, const JournalEntry& b) {
    return a.kind == b.kind && a.id == b.id;
}

Json parseStored(const QByteArray& bytes, const char* what) {
    const std::string text = bytes.toStdString();
    if (nestedTooDeep(text))
        throw DataError(std::string(what) + " is nested too deeply");
    try {
        return Json::parse(text);
    } catch (const Json::exception&) {
        throw DataError(std::string(what) + " is not valid JSON");
    }
}

} // namespace

QString SalesJournal::defaultFolder() {
    return QFileInfo(IniSettingsStore::defaultPath()).absolutePath();
}

SalesJournal::SalesJournal(QString folder)
    : m_folder(std::move(folder)) {
    m_readError = load();
    if (!m_readError)
        finishInterruptedClose();
}

QString SalesJournal::journalPath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(kFileName);
}

QString SalesJournal::dayPath(const DayClose& day) const {
    return m_folder + QLatin1Char('/') + QLatin1String(kDaysFolder) +
           QStringLiteral("/day-%1-%2.json")
               .arg(day.number, 6, 10, QLatin1Char('0'))
               .arg(day.closedAt.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

std::optional<QString> SalesJournal::load() {
    if (m_folder.isEmpty())
        return std::nullopt;
    removeStaleReplacements(journalPath());
    QFile file(journalPath());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return journalPath() + QStringLiteral(": ") + file.errorString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return journalPath() + QStringLiteral(": ") + file.errorString();
    try {
        const Json stored = parseStored(bytes, "the sales journal");
        json::requireObject(stored, "journal");
        State state;
        state.after = int(json::optionalInteger(stored, "journal", "after").value_or(0));
        if (const auto started = json::optionalText(stored, "journal", "day_started_at"))
            state.dayStartedAt = QDateTime::fromString(*started, Qt::ISODateWithMs);
        state.openingFloat =
            json::optionalInteger(stored, "journal", "opening_float_kurus").value_or(0);
        if (const Json* last = json::checked(stored, "journal", "last_close", &Json::is_object))
            state.lastClose = DayClose::fromJson(*last);
        for (const Json& entry : json::requiredArray(stored, "journal", "entries"))
            state.entries.append(JournalEntry::fromJson(entry));
        m_state = std::move(state);
    } catch (const DataError& error) {
        return journalPath() + QStringLiteral(": ") + QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

bool SalesJournal::save(State state) {
    if (m_readError)
        return false; // what did not read is never written over
    if (m_folder.isEmpty()) {
        m_state = std::move(state);
        return true;
    }
    Json o = Json::object();
    o["version"] = kVersion;
    o["after"] = state.after;
    if (state.dayStartedAt.isValid())
        o["day_started_at"] = json::utf8(OfflineCashSale::formatCreatedAt(state.dayStartedAt));
    o["opening_float_kurus"] = state.openingFloat;
    if (state.lastClose)
        o["last_close"] = state.lastClose->toJson();
    // Each entry is written as it was last time: a day of sales is not formatted anew at
    // every sale. The list goes last, after the members above.
    std::string text = o.dump();
    text.pop_back(); // the closing brace
    text += ",\"entries\":[";
    QHash<QString, std::string> texts;
    texts.reserve(state.entries.size());
    bool first = true;
    for (const JournalEntry& entry : state.entries) {
        const QString key = QLatin1String(JournalEntry::kindName(entry.kind)) + QLatin1Char('|') +
                            entry.id + QLatin1Char('|') +
                            QLatin1String(JournalEntry::stateName(entry.state));
        const auto cached = m_texts.constFind(key);
        const std::string& dumped = cached != m_texts.constEnd()
                                        ? *cached
                                        : *texts.insert(key, entry.toJson().dump());
        if (cached != m_texts.constEnd())
            texts.insert(key, dumped);
        if (!first)
            text += ',';
        text += dumped;
        first = false;
    }
    text += "]}";
    m_texts = std::move(texts);
    // Adopted either way: what the screen confirmed stays counted, and the next write that
    // succeeds carries it to the disk.
    m_state = std::move(state);
    const QString failure = writeFileDurably(journalPath(), QByteArray::fromStdString(text));
    if (!failure.isEmpty()) {
        m_writeError = journalPath() + QStringLiteral(": ") + failure;
        return false;
    }
    m_writeError.reset();
    return true;
}

bool SalesJournal::record(JournalEntry entry) {
    if (m_readError)
        return false;
    for (const JournalEntry& kept : m_state.entries)
        if (sameEntry(kept, entry))
            return true;
    // The first sale of a new date on a terminal left running: the earlier days end first, so
    // that the file stays one day long.
    if (!m_state.entries.isEmpty() && m_state.entries.first().at.date() < entry.at.date() &&
        m_earlierDaysFailedOn != entry.at.date())
        endEarlierDays(entry.at);
    State state = m_state;
    state.entries.append(std::move(entry));
    return save(std::move(state));
}

bool SalesJournal::setCashState(const QString& clientSaleId, JournalEntry::CashState cashState) {
    State state = m_state;
    for (JournalEntry& entry : state.entries) {
        if (entry.kind != JournalEntry::Kind::Cash || entry.id != clientSaleId)
            continue;
        if (entry.state == cashState)
            return true;
        entry.state = cashState;
        return save(std::move(state));
    }
    return true;
}

void SalesJournal::reconcile(const QList<OfflineCashSale>& queue, const QSet<QString>& refused) {
    if (m_readError)
        return;
    State state = m_state;
    bool changed = false;
    QSet<QString> queued;
    for (const OfflineCashSale& sale : queue)
        queued.insert(sale.clientSaleId);
    QSet<QString> journalled;
    for (qsizetype i = state.entries.size() - 1; i >= 0; --i) {
        JournalEntry& entry = state.entries[i];
        if (entry.kind != JournalEntry::Kind::Cash)
            continue;
        if (refused.contains(entry.id)) {
            changed |= entry.state != JournalEntry::CashState::Refused;
            entry.state = JournalEntry::CashState::Refused;
        } else if (entry.state == JournalEntry::CashState::Queued && !queued.contains(entry.id)) {
            // A sale leaves the queue only once the server has taken it (or for the refused
            // list): its mark as sent did not reach the disk.
            entry.state = JournalEntry::CashState::Sent;
            changed = true;
        }
        journalled.insert(entry.id);
    }
    // Kept by the queue while the journal could not be written: it is the drawer's all the
    // same. A sale from before the last close belongs to that close.
    for (const OfflineCashSale& sale : queue) {
        if (journalled.contains(sale.clientSaleId) ||
            (state.dayStartedAt.isValid() && sale.createdAt < state.dayStartedAt))
            continue;
        JournalEntry entry;
        entry.at = sale.createdAt;
        entry.kind = JournalEntry::Kind::Cash;
        entry.id = sale.clientSaleId;
        entry.total = sale.total;
        entry.discount = discountOf(sale);
        entry.state = refused.contains(sale.clientSaleId) ? JournalEntry::CashState::Refused
                                                          : JournalEntry::CashState::Queued;
        state.entries.append(entry);
        journalled.insert(sale.clientSaleId);
        changed = true;
    }
    if (changed) {
        std::stable_sort(state.entries.begin(), state.entries.end(),
                         [](const JournalEntry& a, const JournalEntry& b) { return a.at < b.at; });
        save(std::move(state));
    }
}

double SalesJournal::discountOf(const OfflineCashSale& sale) {
    if (!sale.discount)
        return 0;
    const QString type = json::anyText(*sale.discount, "type").value_or(QString());
    const double value = json::number(*sale.discount, "value").value_or(0);
    if (!(value > 0))
        return 0;
    if (type == QLatin1String("amount"))
        return value;
    // A percentage: what it took off the subtotal that left this total.
    if (type == QLatin1String("percent") && value < 100)
        return std::round((sale.total / (1 - value / 100) - sale.total) * 100) / 100;
    return 0;
}

QList<JournalEntry> SalesJournal::withStates(QList<JournalEntry> entries,
                                             const QSet<QString>& queued,
                                             const QSet<QString>& refused) {
    for (JournalEntry& entry : entries) {
        if (entry.kind != JournalEntry::Kind::Cash)
            continue;
        if (refused.contains(entry.id))
            entry.state = JournalEntry::CashState::Refused;
        else if (queued.contains(entry.id))
            entry.state = JournalEntry::CashState::Queued;
        else if (entry.state == JournalEntry::CashState::Queued)
            entry.state = JournalEntry::CashState::Sent; // see reconcile
    }
    return entries;
}

void SalesJournal::endDay(DayClose day) {
    if (m_readError)
        throw StorageError("the sales journal was not read, so no day is ended");
    if (m_folder.isEmpty()) {
        m_memoryDays.append(day);
    } else {
        const QString path = dayPath(day);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString failure =
            writeFileDurably(path, QByteArray::fromStdString(day.toJson().dump()));
        if (!failure.isEmpty())
            throw StorageError("the day could not be kept: " + path.toStdString() + ": " +
                               failure.toStdString());
    }
    // A failure here is mended at the next start: the day's file is newer than the journal.
    adopt(std::move(day));
}

void SalesJournal::adopt(DayClose day) {
    State state = m_state;
    state.entries.removeIf([&](const JournalEntry& entry) {
        return std::any_of(day.entries.begin(), day.entries.end(),
                           [&](const JournalEntry& ended) { return sameEntry(ended, entry); });
    });
    state.after = day.number;
    state.dayStartedAt = day.closedAt;
    state.openingFloat = day.nextFloat;
    day.entries.clear();
    state.lastClose = std::move(day);
    save(std::move(state));
}

void SalesJournal::finishInterruptedClose() {
    if (m_folder.isEmpty())
        return;
    // Oldest first: a journal several days behind takes each day's end in turn.
    for (const QString& path : dayFiles()) {
        const QRegularExpressionMatch match = dayFilePattern().match(QFileInfo(path).fileName());
        if (match.captured(1).toInt() <= m_state.after)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        DayClose day;
        try {
            day = DayClose::fromJson(parseStored(file.readAll(), "a kept day"));
        } catch (const DataError&) {
            return; // not this journal's to mend; the day stays as it is on disk
        }
        adopt(std::move(day));
    }
}

void SalesJournal::endEarlierDays(const QDateTime& now) {
    if (m_readError)
        return;
    const QDate today = now.date();
    QList<QDate> earlier;
    for (const JournalEntry& entry : m_state.entries)
        if (entry.at.date() < today && !earlier.contains(entry.at.date()))
            earlier.append(entry.at.date());
    std::sort(earlier.begin(), earlier.end());
    for (const QDate& date : earlier) {
        DayClose day;
        day.number = m_state.after + 1;
        day.openedAt = m_state.dayStartedAt.isValid() && m_state.dayStartedAt.date() == date
                           ? m_state.dayStartedAt
                           : midnightOf(date);
        day.closedAt = midnightOf(date.addDays(1));
        for (const JournalEntry& entry : m_state.entries)
            if (entry.at.date() == date)
                day.entries.append(entry);
        day.figures = DayFigures::of(day.entries, m_state.openingFloat);
        // Nobody counted or emptied the drawer: the next day starts with all it holds.
        day.nextFloat = day.figures.expectedCash();
        try {
            endDay(std::move(day));
        } catch (const StorageError& error) {
            // Tried again at the next start or look, not at every sale; today's figures leave
            // those entries out, and the sheet says the record is not whole on disk.
            m_writeError = QString::fromUtf8(error.what());
            m_earlierDaysFailedOn = today;
            return;
        }
    }
}

SalesJournal::Day SalesJournal::today(const QDateTime& now, const QSet<QString>& queued,
                                      const QSet<QString>& refused) {
    endEarlierDays(now);
    Day day;
    const QDateTime midnight = midnightOf(now.date());
    day.startedAt = m_state.dayStartedAt.isValid() && m_state.dayStartedAt > midnight
                        ? m_state.dayStartedAt
                        : midnight;
    day.openingFloat = m_state.openingFloat;
    day.lastClose = m_state.lastClose;
    QList<JournalEntry> entries;
    for (const JournalEntry& entry : m_state.entries)
        if (entry.at.date() >= now.date())
            entries.append(entry);
    day.entries = withStates(std::move(entries), queued, refused);
    day.figures = DayFigures::of(day.entries, day.openingFloat);
    return day;
}

DayClose SalesJournal::close(const QDateTime& now, qint64 counted, qint64 nextFloat,
                             const QSet<QString>& queued, const QSet<QString>& refused) {
    if (m_readError)
        throw StorageError("the sales journal was not read, so the day is not closed");
    const Day day = today(now, queued, refused);
    DayClose close;
    close.number = m_state.after + 1;
    close.openedAt = day.startedAt;
    close.closedAt = now;
    close.figures = day.figures;
    close.counted = counted;
    close.nextFloat = nextFloat;
    close.entries = day.entries;
    const DayClose kept = close;
    endDay(std::move(close));
    return kept;
}

QStringList SalesJournal::dayFiles() const {
    if (m_folder.isEmpty())
        return {};
    const QDir days(m_folder + QLatin1Char('/') + QLatin1String(kDaysFolder));
    QStringList files;
    // Named so that their names sort by number.
    for (const QString& name : days.entryList(QDir::Files, QDir::Name))
        if (dayFilePattern().match(name).hasMatch())
            files.append(days.filePath(name));
    return files;
}

int SalesJournal::removeOldDays(const QDateTime& now) {
    const QDate oldest = now.date().addDays(-kKeepDays);
    if (m_folder.isEmpty())
        return int(m_memoryDays.removeIf(
            [&](const DayClose& day) { return day.closedAt.date() < oldest; }));
    int removed = 0;
    for (const QString& path : dayFiles()) {
        const QRegularExpressionMatch match = dayFilePattern().match(QFileInfo(path).fileName());
        const QDate ended = QDate::fromString(match.captured(2), QStringLiteral("yyyyMMdd"));
        if (ended.isValid() && ended < oldest && QFile::remove(path))
            ++removed;
    }
    if (removed > 0)
        syncFolderOf(dayFiles().value(0, m_folder + QLatin1Char('/') + QLatin1String(kDaysFolder) +
                                            QLatin1String("/x")));
    return removed;
}

} // namespace nelvo

#pragma once

#include "core/day_close.h"
#include "core/journal_entry.h"

#include <optional>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <string>

namespace nelvo {

struct OfflineCashSale;

// The till's own record of its day: every sale and return the screen confirmed since the last
// close, in `sales_journal.json` beside the settings, and each ended day in a file of its own
// under `days/`, kept 62 days. Every change replaces the journal file whole, flushed, by an
// atomic rename (as the offline queue's store does). A journal that does not read is left as
// it is and nothing is written to it; the sales go on and only the day-end sheet says so.
//
// A cash sale follows the offline queue and the refused list: a queued sale is written here
// once the queue has kept it, and a sale leaving the queue is marked here before it leaves.
// After a kill or a failed write at any point, `reconcile` brings the two in line: a sale only
// the queue holds joins the record, and one the record holds as queued that has left the queue
// (and is not on the refused list) was sent.
class SalesJournal {
public:
    static constexpr const char* kFileName = "sales_journal.json";
    static constexpr const char* kDaysFolder = "days";
    static constexpr int kKeepDays = 62;

    // The folder of the settings file.
    static QString defaultFolder();

    // An empty folder keeps everything in memory only. Reads the journal file at once.
    explicit SalesJournal(QString folder = QString());

    const QString& folder() const { return m_folder; }
    // Why the journal file did not read; nothing is written while this is set.
    const std::optional<QString>& readError() const { return m_readError; }
    // Why the last write failed, until one succeeds (what it held is then on disk too).
    const std::optional<QString>& writeError() const { return m_writeError; }

    // A sale or return the screen confirmed. One already recorded (same kind and id) is not
    // counted again; the first of a new date ends the earlier days first. Answers whether it
    // reached the disk.
    bool record(JournalEntry entry);
    // A cash sale's new place; writes nothing when it is not in the journal or already there.
    bool setCashState(const QString& clientSaleId, JournalEntry::CashState state);

    // After a start: a sale on the refused list is marked refused, one held as queued that the
    // queue no longer holds was sent, and one the queue holds that the record lacks (a kill or
    // a failed write between the two) joins it. `queue` and `refused` as their stores read now.
    void reconcile(const QList<OfflineCashSale>& queue, const QSet<QString>& refused);
    // Ends the days of entries dated before `now`'s date (kept without a count): at start, at
    // the first sale of a new date, and before the day is shown.
    void endEarlierDays(const QDateTime& now);

    // The day as it stands at `now`: since the last close, or since local midnight when that
    // was on an earlier day. Entries of earlier dates not closed end their day first (kept as
    // a day without a count). Cash states as the queue and the refused list say now.
    struct Day {
        QDateTime startedAt; // the last close, or midnight when that was on an earlier date
        qint64 openingFloat = 0;
        QList<JournalEntry> entries;
        DayFigures figures;
        std::optional<DayClose> lastClose; // without its entries
    };
    Day today(const QDateTime& now, const QSet<QString>& queued, const QSet<QString>& refused);
    // Ends the day at `now` with the counted cash and the next day's float. Throws
    // StorageError when it cannot be kept; the day is then as it was.
    DayClose close(const QDateTime& now, qint64 counted, qint64 nextFloat,
                   const QSet<QString>& queued, const QSet<QString>& refused);
    // Removes the kept days that ended more than kKeepDays before `now`; answers how many.
    int removeOldDays(const QDateTime& now);
    // Every sale and return since the last close, as stored (cash states as last written).
    const QList<JournalEntry>& entries() const { return m_state.entries; }
    // The kept days' files, oldest first (file mode), for a look at what is kept.
    QStringList dayFiles() const;

private:
    struct State {
        int after = 0; // the number of the last day that ended
        QDateTime dayStartedAt;
        qint64 openingFloat = 0;
        std::optional<DayClose> lastClose;
        QList<JournalEntry> entries;
    };

    std::optional<QString> load();
    bool save(State state);
    // Keeps `day` in its own file, then the journal without its entries.
    void endDay(DayClose day);
    // Takes an ended day's end into the journal: its entries out, the next day begun.
    void adopt(DayClose day);
    // What a queued sale's discount took off, from its stored discount and total.
    static double discountOf(const OfflineCashSale& sale);
    // A day file that is newer than the journal: a close cut short between its two writes.
    void finishInterruptedClose();
    QString journalPath() const;
    QString dayPath(const DayClose& day) const;
    static QList<JournalEntry> withStates(QList<JournalEntry> entries, const QSet<QString>& queued,
                                          const QSet<QString>& refused);

    QString m_folder;
    State m_state;
    std::optional<QString> m_readError;
    std::optional<QString> m_writeError;
    QList<DayClose> m_memoryDays; // memory mode only
    QDate m_earlierDaysFailedOn; // the date whose earlier days could not be ended
    // Each entry's stored text by kind, id and state, as the last write made it.
    QHash<QString, std::string> m_texts;
};

} // namespace nelvo

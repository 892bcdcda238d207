#pragma once

#include "core/day_close.h"
#include "platform/sales_journal.h"
#include "sales/pos_state.h"
#include "sales/queue_moves.h"

#include <optional>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The day-end sheet's state: the day's figures from the till's own record, the counted cash
// against what the drawer should hold, the close, and the export. The view draws it and
// forwards input; `changed` fires on every change.
class DayEndDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::PosState* posState READ posState WRITE setPosState NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    // Why the record cannot be shown or kept whole; "" when it can.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool readable READ readable NOTIFY changed)
    // "Gün başlangıcı: …" or "Son kapanıştan beri: …".
    Q_PROPERTY(QString sinceText READ sinceText NOTIFY changed)
    // The figures: { key, label, count, amount, tone } with tone "", "error" or "muted".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString openingFloatText READ openingFloatText NOTIFY changed)
    Q_PROPERTY(QString expectedText READ expectedText NOTIFY changed)
    Q_PROPERTY(QString counted READ counted WRITE setCounted NOTIFY changed)
    Q_PROPERTY(QString countedError READ countedError NOTIFY changed)
    // The counted amount as money, so that the cashier sees how it was read; "" when none.
    Q_PROPERTY(QString countedText READ countedText NOTIFY changed)
    // "Fazla ₺…", "Eksik ₺…", "Kasa tutuyor", or "" while nothing is counted.
    Q_PROPERTY(QString differenceText READ differenceText NOTIFY changed)
    Q_PROPERTY(Difference difference READ difference NOTIFY changed)
    // The next day's opening float, filled in with this day's (the last one) until typed.
    Q_PROPERTY(QString nextFloat READ nextFloat WRITE setNextFloat NOTIFY changed)
    Q_PROPERTY(QString nextFloatError READ nextFloatError NOTIFY changed)
    // What the question before the close says: counted, expected, difference, next float.
    Q_PROPERTY(QString closeQuestion READ closeQuestion NOTIFY changed)
    // After a close: what it kept, in one sentence.
    Q_PROPERTY(QString closedText READ closedText NOTIFY changed)
    // Where the export went, or why it failed.
    Q_PROPERTY(QString exportMessage READ exportMessage NOTIFY changed)
    Q_PROPERTY(bool exportFailed READ exportFailed NOTIFY changed)
    // The folder the export is written to: the user's Documents unless set.
    Q_PROPERTY(QString exportFolder READ exportFolder WRITE setExportFolder NOTIFY changed)

public:
    // The day so far, the close done.
    enum Phase { Open, Closed };
    Q_ENUM(Phase)
    enum Difference { NotCounted, Matches, Over, Short };
    Q_ENUM(Difference)

    explicit DayEndDialog(QObject* parent = nullptr);

    PosState* posState() const { return m_pos; }
    void setPosState(PosState* state);
    Phase phase() const { return m_phase; }
    QString error() const;
    bool readable() const { return m_readable; }
    QString sinceText() const;
    QVariantList rows() const;
    QString openingFloatText() const;
    QString expectedText() const;
    const QString& counted() const { return m_counted; }
    // Keeps digits, "." and ","; a change clears the message.
    void setCounted(const QString& text);
    const QString& countedError() const { return m_countedError; }
    QString countedText() const;
    QString differenceText() const;
    Difference difference() const;
    const QString& nextFloat() const { return m_nextFloat; }
    void setNextFloat(const QString& text);
    const QString& nextFloatError() const { return m_nextFloatError; }
    QString closeQuestion() const;
    QString closedText() const;
    const QString& exportMessage() const { return m_exportMessage; }
    bool exportFailed() const { return m_exportFailed; }
    QString exportFolder() const;
    void setExportFolder(const QString& folder);

    // The figures, as shown (the closed day's after a close).
    const DayFigures& figures() const;
    // The counted amount in kuruş; none while the field holds no amount.
    std::optional<qint64> countedKurus() const;
    // An amount typed as the discount sheet reads a value ("1250,5"; "." is a decimal point
    // too), in kuruş; none for anything else.
    static std::optional<qint64> parseAmount(const QString& text);

    // Reads the record again (setPosState does, and every moved queue count).
    Q_INVOKABLE void reload();
    // "Günü kapat": checks the two amounts; true when the view is to ask (closeQuestion).
    Q_INVOKABLE bool beginClose();
    // The question was answered no, or closed.
    Q_INVOKABLE void cancelClose();
    // The close itself, of exactly what the question asked about; true when it was kept.
    Q_INVOKABLE bool confirmClose();
    // "Dışa aktar": the day's lines and figures as a CSV file; answers its path or "".
    Q_INVOKABLE QString exportCsv();

signals:
    void changed();

private:
    void onStateChanged();
    // The queue's and the refused list's ids; false when they do not read, and then the
    // record's own last states.
    bool readLists(QSet<QString>& queued, QSet<QString>& refused) const;

    QPointer<PosState> m_pos;
    Phase m_phase = Open;
    bool m_readable = true;
    QString m_failure; // the last close or read that failed, in the cashier's words
    SalesJournal::Day m_day;
    std::optional<DayClose> m_closed;
    QString m_counted;
    QString m_countedError;
    QString m_nextFloat;
    bool m_nextFloatTyped = false;
    bool m_asked = false; // beginClose passed and nothing was typed since
    // The day as the question showed it: a close of anything else is asked again.
    DayFigures m_askedFigures;
    QDateTime m_askedStart;
    QString m_nextFloatError;
    QString m_exportMessage;
    bool m_exportFailed = false;
    QString m_exportFolder;
    QueueMoves m_moves;
};

} // namespace nelvo

#include "day_csv.h"

#include <QStringList>

namespace nelvo {

QString csvAmount(qint64 kurus) {
    const qint64 whole = (kurus < 0 ? -kurus : kurus) / 100;
    const qint64 cents = (kurus < 0 ? -kurus : kurus) % 100;
    return (kurus < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) +
           QLatin1Char(',') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

namespace {

QString field(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString row(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields)
        out.append(field(f));
    return out.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

QString timeText(const QDateTime& time) {
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString kindText(const JournalEntry& entry) {
    switch (entry.kind) {
    case JournalEntry::Kind::Cash:
        return QStringLiteral("Nakit");
    case JournalEntry::Kind::Card:
        return QStringLiteral("Kart");
    case JournalEntry::Kind::Return:
        return QStringLiteral("İade");
    }
    return QString();
}

QString stateText(const JournalEntry& entry) {
    if (entry.kind != JournalEntry::Kind::Cash)
        return QString();
    switch (entry.state) {
    case JournalEntry::CashState::Sent:
        return QStringLiteral("Gönderildi");
    case JournalEntry::CashState::Queued:
        return QStringLiteral("Kuyrukta");
    case JournalEntry::CashState::Refused:
        return QStringLiteral("Reddedildi");
    }
    return QString();
}

QStringList tallyRow(const QString& label, const DayFigures::Tally& tally) {
    return {label, QString::number(tally.count), csvAmount(tally.kurus)};
}

} // namespace

QByteArray dayCsv(const DayClose& day, bool closed) {
    QString text;
    text += row({QStringLiteral("Saat"), QStringLiteral("Tür"), QStringLiteral("Satış no"),
                 QStringLiteral("Durum"), QStringLiteral("Tutar (₺)"),
                 QStringLiteral("İndirim (₺)")});
    for (const JournalEntry& entry : day.entries)
        text += row({timeText(entry.at), kindText(entry),
                     entry.kind == JournalEntry::Kind::Cash ? entry.id : QString(),
                     stateText(entry), csvAmount(DayFigures::toKurus(entry.total)),
                     csvAmount(DayFigures::toKurus(entry.discount))});
    text += QStringLiteral("\r\n");
    const DayFigures& f = day.figures;
    text += row({QStringLiteral("Özet"), QStringLiteral("Adet"), QStringLiteral("Tutar (₺)")});
    text += row(tallyRow(QStringLiteral("Nakit: gönderildi"), f.cashSent));
    text += row(tallyRow(QStringLiteral("Nakit: kuyrukta"), f.cashQueued));
    text += row(tallyRow(QStringLiteral("Nakit: reddedildi"), f.cashRefused));
    text += row(tallyRow(QStringLiteral("Kart satışları"), f.card));
    text += row(tallyRow(QStringLiteral("İadeler"), f.returns));
    text += row(tallyRow(QStringLiteral("İndirimler"), f.discounts));
    text += row({QStringLiteral("Açılış kasası"), QString(), csvAmount(f.openingFloat)});
    text += row({QStringLiteral("Beklenen nakit"), QString(), csvAmount(f.expectedCash())});
    if (day.counted) {
        text += row({QStringLiteral("Sayılan nakit"), QString(), csvAmount(*day.counted)});
        text += row({QStringLiteral("Fark"), QString(), csvAmount(day.difference())});
    }
    text += row({QStringLiteral("Gün başlangıcı"), timeText(day.openedAt)});
    text += row({closed ? QStringLiteral("Kapanış") : QStringLiteral("Dışa aktarma"),
                 timeText(day.closedAt)});
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace nelvo

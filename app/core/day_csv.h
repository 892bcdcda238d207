#pragma once

#include "day_close.h"

#include <QByteArray>
#include <QString>

namespace nelvo {

// A day's lines and its figures as a spreadsheet on a Turkish Windows reads them: UTF-8 with a
// byte-order mark, ";" between fields, a decimal comma, CRLF at the end of each row. `closed`:
// the day has been closed (else it is the day so far, with what was counted if anything).
QByteArray dayCsv(const DayClose& day, bool closed);

// "1234,50", "-3,00": lira with a decimal comma and no grouping, as a spreadsheet takes a number.
QString csvAmount(qint64 kurus);

} // namespace nelvo

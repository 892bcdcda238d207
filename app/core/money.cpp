#include "money.h"

#include <charconv>
#include <cmath>
#include <memory>

#include <QLocale>
#include <stdexcept>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace nelvo {
namespace {

std::unique_ptr<icu::DecimalFormat> makeFormatter() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale turkish("tr", "TR");
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(turkish, status);
    if (U_FAILURE(status))
        throw std::runtime_error("Turkish number symbols are missing from the ICU data");
    symbols->setSymbol(icu::DecimalFormatSymbols::kCurrencySymbol, icu::UnicodeString(u"₺"));
    // The pattern takes ownership of the symbols.
    auto format = std::make_unique<icu::DecimalFormat>(icu::UnicodeString(u"¤#,##0.00"),
                                                       symbols.release(), status);
    if (U_FAILURE(status))
        throw std::runtime_error("cannot build the money format");
    format->setRoundingMode(icu::DecimalFormat::kRoundHalfUp);
    format->setMinimumFractionDigits(2);
    format->setMaximumFractionDigits(2);
    return format;
}

} // namespace

QString money(double amount) {
    // Built once: every screen shares this formatter and everything runs on the UI thread.
    static const std::unique_ptr<icu::DecimalFormat> format = makeFormatter();
    icu::UnicodeString out;
    format->format(amount, out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace nelvo

namespace nelvo {

QString formatDiscountValue(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // The shortest digits that read back as the same number, never with an exponent: a tiny
    // amount written "1e-05" would come back into the discount sheet as 105.
    char digits[400];
    const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::fixed);
    if (written.ec != std::errc())
        return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    return QString::fromLatin1(digits, written.ptr - digits).replace(QLatin1Char('.'),
                                                                      QLatin1Char(','));
}

} // namespace nelvo

/*
 * Rewrites date texts for display or SQL, and derives two short phrases from a date: its star sign
 * and the age reached by a given day. Parsing, formatting and month arithmetic go through the vb
 * functions, while the sign comes from a table searched by month and day. The functions keep no
 * state of their own; the short form of FormatDateText takes its pattern from the application
 * globals and hands on to the full one.
 */
#include "common/DateHelpers.h"

#include "data/Globals.h"
#include "platform/VbRuntime.h"

#include <array>

namespace common {

std::optional<QString> FormatDateText(const QString& text, bool sqlForm, const QString& shortDateFormat,
                                      const QLocale& locale)
{
    if (text.isEmpty())
        return QString();
    const std::optional<QDateTime> value = vb::CDate(text, locale);
    if (!value)
        return std::nullopt;
    const QDate date = value->date();
    if (sqlForm) {
        // The "/" of a SQL date literal is not the locale's separator.
        return QStringLiteral("%1/%2/%3")
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'))
            .arg(date.year(), 4, 10, QLatin1Char('0'));
    }
    return vb::Format(date, shortDateFormat, locale);
}

std::optional<QString> FormatDateText(const QString& text, bool sqlForm)
{
    return FormatDateText(text, sqlForm, data::appGlobals().ShortDateFormat);
}

namespace {

struct SignRange
{
    const char* name;
    int fromMonth;
    int fromDay;
    int toMonth;
    int toDay;
};

// Tried in order, both ends included; Capricorn spans the year's end in two ranges.
constexpr std::array<SignRange, 13> kSigns{{
    {"Capricorn", 12, 22, 12, 31},
    {"Capricorn", 1, 1, 1, 20},
    {"Aquarius", 1, 21, 2, 19},
    {"Pisces", 2, 20, 3, 20},
    {"Aries", 3, 21, 4, 20},
    {"Taurus", 4, 21, 5, 21},
    {"Gemini", 5, 22, 6, 22},
    {"Cancer", 6, 23, 7, 23},
    {"Leo", 7, 24, 8, 23},
    {"Virgo", 8, 24, 9, 23},
    {"Libra", 9, 24, 10, 23},
    {"Scorpio", 10, 24, 11, 22},
    {"Sagittarius", 11, 23, 12, 21},
}};

} // namespace

QString GetStarSign(QDate date)
{
    if (!date.isValid())
        return QStringLiteral(" ");
    // Month and day become one number that sorts in calendar order: 5 August gives 805, which lies
    // between 724 and 823, so the result is " Leo".
    const int key = date.month() * 100 + date.day();
    for (const SignRange& sign : kSigns) {
        if (key >= sign.fromMonth * 100 + sign.fromDay && key <= sign.toMonth * 100 + sign.toDay)
            return u' ' + QLatin1String(sign.name);
    }
    return QStringLiteral(" ");
}

QString GetAgeText(QDate date, QDate today)
{
    const QDateTime from = vb::makeDate(date);
    const QDateTime to = vb::makeDate(today);
    qint64 months = vb::DateDiff(u"m", from, to).value_or(0);
    const auto daysAfter = [&](qint64 m) {
        const std::optional<QDateTime> shifted = vb::DateAdd(u"m", m, from);
        return shifted ? vb::DateDiff(u"d", *shifted, to).value_or(0) : 0;
    };
    qint64 days = daysAfter(months);
    // The month count can include a month that is not yet complete. From 20 January to 10 March it
    // is 2, but 20 March is still 10 days ahead, so days is -10. With 1 month the count runs from
    // 20 February and gives 18 days in a common year.
    if (days < 0) {
        --months;
        days = daysAfter(months);
    }
    return QStringLiteral(" %1 years %2 months %3 days ").arg(months / 12).arg(months % 12).arg(days);
}

} // namespace common

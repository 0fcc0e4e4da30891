#include "data/DateFormats.h"

#include "platform/VbRuntime.h"

namespace data {

DateFormats dayFirstDateFormats()
{
    return {QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd mmm yyyy"), QStringLiteral("dd mmm yyyy hh:mm am/pm")};
}

DateFormats monthFirstDateFormats()
{
    return {QStringLiteral("mm/dd/yyyy"), QStringLiteral("mmm dd yyyy"), QStringLiteral("mmm dd yyyy hh:mm am/pm")};
}

DateFormats dateFormatsForDay(std::optional<int> dayOfMonth)
{
    return dayOfMonth == 2 ? dayFirstDateFormats() : monthFirstDateFormats();
}

DateFormats dateFormatsFor(const QLocale& locale)
{
    // A text the locale cannot read leaves the month-first set rather than no patterns at all, so every
    // window still has a date format to show.
    const std::optional<QDateTime> probe = vb::CDate(u"2/7/2000", locale);
    return dateFormatsForDay(probe ? std::optional<int>(probe->date().day()) : std::nullopt);
}

void SetDateFormats(AppGlobals& globals, const QLocale& locale)
{
    const DateFormats formats = dateFormatsFor(locale);
    globals.ShortDateFormat = formats.shortDate;
    globals.LongDateFormat = formats.longDate;
    globals.DateTimeFormat = formats.dateTime;
}

} // namespace data

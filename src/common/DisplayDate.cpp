#include "common/DisplayDate.h"

#include "platform/VbRuntime.h"

#include <QList>
#include <QRegularExpression>

namespace common {

namespace {

enum class Part { Day, Month, MonthName, Year };

// The date parts of a format pattern in the order it writes them; quoted text and weekday names are skipped.
QList<Part> partsOf(const QString& pattern)
{
    QList<Part> parts;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (c == u'\\') {
            i += 2;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == c)
            ++run;
        if (c == u'd' && run <= 2)
            parts << Part::Day;
        else if (c == u'd' && run >= 5)
            return {}; // the locale's own short or long date
        else if (c == u'm')
            parts << (run <= 2 ? Part::Month : Part::MonthName);
        else if (c == u'y' && run >= 2)
            parts << Part::Year;
        i += run;
    }
    return parts;
}

// 1 to 12 for a month name of the locale or of English, full or cut to three letters or more; 0 otherwise.
int monthOfName(const QString& word, const QLocale& locale)
{
    if (word.size() < 3)
        return 0;
    const QLocale english(QLocale::English);
    for (int month = 1; month <= 12; ++month) {
        for (const QLocale* l : {&locale, &english}) {
            for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                const QString name = l->monthName(month, format);
                if (name.startsWith(word, Qt::CaseInsensitive) || word.compare(name, Qt::CaseInsensitive) == 0)
                    return month;
            }
        }
    }
    return 0;
}

int fullYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

} // namespace

QString displayDate(QDate date, const QString& displayFormat, const QLocale& locale)
{
    return vb::Format(date, displayFormat.isEmpty() ? QStringLiteral("Short Date") : displayFormat, locale);
}

std::optional<QDate> readDisplayDate(QStringView text, const QString& displayFormat, const QLocale& locale)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QRegularExpression yearFirst(QStringLiteral("^\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}$"));
    const QList<Part> parts = partsOf(displayFormat);
    const bool complete = parts.contains(Part::Day) && parts.contains(Part::Year) &&
                          (parts.contains(Part::Month) || parts.contains(Part::MonthName));
    if (!complete || yearFirst.match(trimmed).hasMatch()) {
        const auto read = vb::CDate(trimmed, locale);
        return read ? std::optional<QDate>(read->date()) : std::nullopt;
    }

    static const QRegularExpression pieces(QStringLiteral("(\\d+)|(\\p{L}+)"));
    QList<QString> numbers;
    int namedMonth = 0;
    for (auto it = pieces.globalMatch(trimmed); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0)
            numbers << m.captured(1);
        else if (const int month = monthOfName(m.captured(2), locale); month > 0)
            namedMonth = month;
    }
    int day = 0;
    int month = 0;
    int year = 0;
    qsizetype next = 0;
    for (const Part part : parts) {
        if (part == Part::MonthName && namedMonth > 0) {
            month = namedMonth;
            continue;
        }
        if (next >= numbers.size())
            return std::nullopt;
        const QString& number = numbers.at(next++);
        if (part == Part::Day)
            day = number.toInt();
        else if (part == Part::Year)
            year = fullYear(number.toInt(), number.size());
        else
            month = number.toInt();
    }
    if (next != numbers.size())
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace common

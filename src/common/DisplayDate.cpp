#include "common/DisplayDate.h"

#include "platform/VbRuntime.h"

#include <QList>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <limits>
#include <string_view>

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

// A number of a date text: its value as QString::toInt reads it (0 when it overflows) and its count of digits.
struct Number
{
    int value = 0;
    qsizetype digits = 0;
};

using Numbers = QVarLengthArray<Number, 4>;

// The numbers of a text of ASCII digits and other ASCII characters that are no letters, and whether it has the
// year-first shape (four digits, one or two, one or two, split by '-', '/' or '.'); none for any other text.
struct PlainNumbers
{
    Numbers numbers;
    bool yearFirst = false;
};

std::optional<PlainNumbers> plainNumbers(QStringView text)
{
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    PlainNumbers out;
    // The text's shape as the year-first pattern sees it: 'n' for a run of digits, 's' for '-', '/' or '.',
    // 'x' for anything else; only its first six places matter.
    char shape[6] = {};
    int shapeLength = 0;
    const auto addShape = [&](char c) {
        if (shapeLength < 6)
            shape[shapeLength] = c;
        ++shapeLength;
    };
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80 || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return std::nullopt;
        if (!isDigit(c)) {
            addShape(c == u'-' || c == u'/' || c == u'.' ? 's' : 'x');
            ++i;
            continue;
        }
        const qsizetype start = i;
        qint64 value = 0;
        for (; i < text.size() && isDigit(text.at(i).unicode()); ++i) {
            if (value <= std::numeric_limits<int>::max())
                value = value * 10 + (text.at(i).unicode() - u'0');
        }
        out.numbers.append(Number{value <= std::numeric_limits<int>::max() ? int(value) : 0, i - start});
        addShape('n');
    }
    out.yearFirst = shapeLength == 5 && std::string_view(shape, 5) == "nsnsn" && out.numbers.at(0).digits == 4 &&
                    out.numbers.at(1).digits <= 2 && out.numbers.at(2).digits <= 2;
    return out;
}

// partsOf for the format of the last call: a log reads every date in one format.
QList<Part> partsOfCached(const QString& pattern)
{
    thread_local QString lastPattern;
    thread_local QList<Part> lastParts;
    thread_local bool filled = false;
    if (!filled || pattern != lastPattern) {
        lastParts = partsOf(pattern);
        lastPattern = pattern;
        filled = true;
    }
    return lastParts;
}

std::optional<QDate> readByLocale(QStringView text, const QLocale& locale)
{
    const auto read = vb::CDate(text.toString(), locale);
    return read ? std::optional<QDate>(read->date()) : std::nullopt;
}

} // namespace

QString displayDate(QDate date, const QString& displayFormat, const QLocale& locale)
{
    return vb::Format(date, displayFormat.isEmpty() ? QStringLiteral("Short Date") : displayFormat, locale);
}

std::optional<QDate> readDisplayDate(QStringView text, const QString& displayFormat, const QLocale& locale)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QList<Part> parts = partsOfCached(displayFormat);
    const bool complete = parts.contains(Part::Day) && parts.contains(Part::Year) &&
                          (parts.contains(Part::Month) || parts.contains(Part::MonthName));
    if (!complete)
        return readByLocale(trimmed, locale);

    // Logs hold thousands of dates of digits and separators: read them without the pattern machinery.
    Numbers numbers;
    int namedMonth = 0;
    if (const auto plain = plainNumbers(trimmed)) {
        if (plain->yearFirst)
            return readByLocale(trimmed, locale);
        numbers = plain->numbers;
    } else {
        static const QRegularExpression yearFirst(QStringLiteral("^\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}$"));
        if (yearFirst.match(trimmed).hasMatch())
            return readByLocale(trimmed, locale);
        static const QRegularExpression pieces(QStringLiteral("(\\d+)|(\\p{L}+)"));
        for (auto it = pieces.globalMatch(trimmed); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(1) > 0)
                numbers.append(Number{m.captured(1).toInt(), m.capturedLength(1)});
            else if (const int month = monthOfName(m.captured(2), locale); month > 0)
                namedMonth = month;
        }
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
        const Number& number = numbers.at(next++);
        if (part == Part::Day)
            day = number.value;
        else if (part == Part::Year)
            year = fullYear(number.value, number.digits);
        else
            month = number.value;
    }
    if (next != numbers.size())
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace common

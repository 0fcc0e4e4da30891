/*
 * Reads dates as people type them, in the locale's language or in English. CDate tries the stored
 * form first, then takes a time off the end of the text and gives what is left to the date parser.
 * That parser splits it into numbers and words, and decides from their count, length and the
 * locale which is day, month and year. Text that does not fit gives no value instead of a guess,
 * and IsDate asks for exactly this result.
 */
#include "platform/VbNames.h"
#include "platform/VbRuntime.h"

#include <QList>
#include <QRegularExpression>
#include <optional>

namespace vb {

namespace {

struct Token
{
    bool isNumber = false;
    QString text;
};

QString withoutDot(const QString& name)
{
    // The tokenizer treats dots as separators, so a typed word has none; a locale's abbreviation
    // with a final dot must lose it to match.
    return name.endsWith(u'.') ? name.chopped(1) : name;
}

bool sameName(const QString& word, const QString& name)
{
    return !name.isEmpty() && word.compare(withoutDot(name), Qt::CaseInsensitive) == 0;
}

// 1-12, or 0 when the word names no month in the locale's language or in English.
int monthOf(const QString& word, const QLocale& locale)
{
    // The locale's names are tried before the English ones, so they win where a word means
    // something in both.
    for (const QLocale& names : {locale, QLocale::c()}) {
        for (int month = 1; month <= 12; ++month) {
            if (sameName(word, names.monthName(month, QLocale::LongFormat)) ||
                sameName(word, names.monthName(month, QLocale::ShortFormat)) ||
                sameName(word, detail::monthName(month, true, names))) {
                return month;
            }
        }
    }
    return 0;
}

bool isDayName(const QString& word, const QLocale& locale)
{
    for (const QLocale& names : {locale, QLocale::c()}) {
        for (int day = 1; day <= 7; ++day) {
            if (sameName(word, names.dayName(day, QLocale::LongFormat)) ||
                sameName(word, names.dayName(day, QLocale::ShortFormat))) {
                return true;
            }
        }
    }
    return false;
}

std::optional<QList<Token>> tokenize(QStringView text)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Separators are skipped without being recorded, so "3/4/2024", "3.4.2024" and "3 - 4,
        // 2024" give the same tokens.
        if (c.isSpace() || c == u'/' || c == u'-' || c == u'.' || c == u',') {
            ++i;
            continue;
        }
        const bool digit = c >= u'0' && c <= u'9';
        // Any other character, a colon for one, makes the whole text unreadable.
        if (!digit && !c.isLetter()) {
            return std::nullopt;
        }
        const qsizetype start = i;
        // A token holds digits or letters, not both, so "12May2024" splits into three without
        // separators.
        while (i < text.size() && (digit ? (text[i] >= u'0' && text[i] <= u'9') : text[i].isLetter())) {
            ++i;
        }
        tokens.append({digit, text.mid(start, i - start).toString()});
    }
    return tokens;
}

// Two-digit years follow the DateSerial window.
std::optional<int> yearOf(const QString& digits)
{
    // This also keeps toInt within its range. Three and four digits are taken as written.
    if (digits.size() > 4) {
        return std::nullopt;
    }
    const int year = digits.toInt();
    if (digits.size() <= 2) {
        return year <= 29 ? 2000 + year : 1900 + year;
    }
    return year;
}

bool isYearLike(const QString& digits)
{
    // A number above 31 cannot be a day, so it is read as a year even with two digits.
    return digits.size() >= 3 || digits.toInt() > 31;
}

std::optional<QDate> makeChecked(std::optional<int> year, const QString& month, const QString& day)
{
    // QDate does the calendar check; the lengths are tested first, so "005" is not accepted as a
    // day or month.
    if (!year || month.size() > 2 || day.size() > 2) {
        return std::nullopt;
    }
    const QDate date(*year, month.toInt(), day.toInt());
    if (!date.isValid() || date.year() < kMinYear || date.year() > kMaxYear) {
        return std::nullopt;
    }
    return date;
}

std::optional<QDate> parseDatePart(QStringView text, const QLocale& locale)
{
    const auto tokens = tokenize(text);
    if (!tokens) {
        return std::nullopt;
    }
    QStringList numbers;
    int month = 0;
    for (const Token& token : *tokens) {
        if (token.isNumber) {
            numbers.append(token.text);
            continue;
        }
        const int named = monthOf(token.text, locale);
        // The month is tried first, so a word that names both a month and a weekday counts as the
        // month. A second month name is refused, while weekday names are skipped without being
        // checked against the date.
        if (named != 0 && month == 0) {
            month = named;
        } else if (named != 0 || !isDayName(token.text, locale)) {
            return std::nullopt;
        }
    }
    if (month != 0) {
        const QString monthText = QString::number(month);
        // "May 2024" means the first of the month. "May 24" is refused, as the number could be a
        // day or a year.
        if (numbers.size() == 1 && numbers[0].size() >= 3) {
            return makeChecked(yearOf(numbers[0]), monthText, QStringLiteral("1"));
        }
        if (numbers.size() != 2) {
            return std::nullopt;
        }
        // "2024 May 5" has the year first; otherwise the first number is the day, as in "5 May 24"
        // and "May 5 2024".
        if (isYearLike(numbers[0])) {
            return makeChecked(yearOf(numbers[0]), monthText, numbers[1]);
        }
        return makeChecked(yearOf(numbers[1]), monthText, numbers[0]);
    }
    if (numbers.size() != 3) {
        return std::nullopt;
    }
    // A first number of three or more digits is the year, followed by month and day in every
    // locale.
    if (numbers[0].size() >= 3) {
        return makeChecked(yearOf(numbers[0]), numbers[1], numbers[2]);
    }
    // "3/4/24" is 3 April where the day comes first and 4 March elsewhere. The order is not
    // swapped to rescue a date: "13/12/2024" has no value in a month-first locale.
    if (dayOrder(locale) == DayOrder::DayFirst) {
        return makeChecked(yearOf(numbers[2]), numbers[1], numbers[0]);
    }
    return makeChecked(yearOf(numbers[2]), numbers[0], numbers[1]);
}

struct TimeMatch
{
    qsizetype start = 0; // where the time begins in the text
    QTime time;
};

// The time at the end of the text: "14:30", "14:30:15", "2:30 pm", "2 PM", "2:30 a". No value when the text
// ends in no time; an invalid time when it ends in one that does not exist.
// The pattern of findTime for the locale's AM and PM texts. A report reads a date per row: the pattern is made
// once per thread and locale, not per row.
const QRegularExpression& timePattern(const QString& am, const QString& pm)
{
    struct Made
    {
        QString am;
        QString pm;
        QRegularExpression pattern;
    };
    // One pattern is kept per thread. A call with other AM and PM texts replaces it, so the
    // returned reference must not be held across such a call.
    thread_local std::optional<Made> made;
    if (made && made->am == am && made->pm == pm) {
        return made->pattern;
    }
    QStringList marks{QStringLiteral("am"), QStringLiteral("pm"), QStringLiteral("a"), QStringLiteral("p")};
    for (const QString& mark : {am, pm}) {
        if (!mark.isEmpty() && !marks.contains(mark, Qt::CaseInsensitive)) {
            // Escaped because a locale's mark may contain dots, which would otherwise match any
            // character.
            marks.prepend(QRegularExpression::escape(mark));
        }
    }
    // The parentheses capture, and findTime relies on the numbering: 1 to 3 are the clock's parts,
    // 4 its mark, 5 an hour without minutes and 6 the mark after it.
    const QString mark = QStringLiteral("(") + marks.join(u'|') + QStringLiteral(")");
    static const QString clock = QStringLiteral("(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?");
    made =
        Made{am, pm,
             QRegularExpression(QStringLiteral("(?:^|\\s)(?:%1\\s*(?:%2)?|(\\d{1,2})\\s*%3)$").arg(clock, mark, mark),
                                QRegularExpression::CaseInsensitiveOption)};
    made->pattern.optimize();
    return made->pattern;
}

std::optional<TimeMatch> findTime(const QString& text, const QLocale& locale)
{
    const QString pm = locale.pmText();
    const QRegularExpressionMatch match = timePattern(locale.amText(), pm).match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Group 1 is empty for a form like "2 PM", where hour and mark are in groups 5 and 6.
    const bool withClock = match.capturedLength(1) > 0;
    const int hour = (withClock ? match.captured(1) : match.captured(5)).toInt();
    const int minute = withClock ? match.captured(2).toInt() : 0;
    const int second = match.captured(3).toInt();
    const QString amPm = withClock ? match.captured(4) : match.captured(6);

    // The start includes the blank before the time, which CDate trims off. The time begins invalid
    // and stays so when an hour above 12 has a mark, as in "13:00 pm".
    TimeMatch result{match.capturedStart(0), QTime()};
    if (amPm.isEmpty()) {
        result.time = hour < 24 ? QTime(hour, minute, second) : QTime();
        return result;
    }
    const bool isPm = amPm.compare(pm, Qt::CaseInsensitive) == 0 || amPm.startsWith(u'p', Qt::CaseInsensitive);
    if (hour <= 12) {
        // 12 counts as 0 before the half day is added: 12 am is 00:00, 12 pm is 12:00 and 2 pm is
        // 14:00.
        result.time = QTime(hour % 12 + (isPm ? 12 : 0), minute, second);
    }
    return result;
}

} // namespace

std::optional<QDateTime> CDate(QStringView text, const QLocale& locale)
{
    if (const auto stored = fromStoredText(text.trimmed())) {
        return stored;
    }
    QString input = text.trimmed().toString();
    // ISO date and time joined by "T".
    static const QRegularExpression isoJoin(QStringLiteral("^(\\d{4}-\\d{1,2}-\\d{1,2})T(?=\\d)"));
    // The "T" becomes a blank because the time pattern wants a blank or the start of the text
    // before the hour.
    input.replace(isoJoin, QStringLiteral("\\1 "));
    if (input.isEmpty()) {
        return std::nullopt;
    }
    QTime time(0, 0);
    QString datePart = input;
    if (const auto found = findTime(input, locale)) {
        // A time that does not exist, such as "25:00", refuses the whole text; the date before it
        // is not used alone.
        if (!found->time.isValid()) {
            return std::nullopt;
        }
        time = found->time;
        datePart = input.left(found->start).trimmed();
    }
    if (datePart.isEmpty()) {
        // A time without a date falls on the zero day.
        return timeValue(time);
    }
    const auto date = parseDatePart(datePart, locale);
    if (!date) {
        return std::nullopt;
    }
    return makeDate(*date, time);
}

bool IsDate(QStringView text, const QLocale& locale)
{
    return CDate(text, locale).has_value();
}

} // namespace vb

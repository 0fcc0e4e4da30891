/*
 * Turns dates and numbers into text from a pattern that is either a predefined name or a row of
 * format letters and placeholders. The date overload of Format translates a name into letters and
 * hands the pattern to DateFormatter, which walks it once and appends to one output string. The
 * number overload resolves names first, then picks a semicolon-separated section by sign and lets
 * formatSection count its places, round the decimal digits and lay them out. Both paths step over
 * quoted and escaped text with literalEnd, so literals follow the same rules in either kind of
 * pattern.
 */
#include "platform/VbCurrency.h"
#include "platform/VbDecimal.h"
#include "platform/VbNames.h"
#include "platform/VbRuntime.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace vb {

namespace detail {

// Swaps an English locale for the C locale, whose abbreviations have three letters. monthName and
// dayName both go through here, which keeps the two consistent.
QLocale namesLocale(const QLocale& locale)
{
    return locale.language() == QLocale::English ? QLocale::c() : locale;
}

QString monthName(int month, bool abbreviated, const QLocale& locale)
{
    return namesLocale(locale).monthName(month, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString dayName(int day, bool abbreviated, const QLocale& locale)
{
    return namesLocale(locale).dayName(day, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat);
}

} // namespace detail

namespace {

// --- Dates ---

QString twoDigits(int value)
{
    // Builds the two characters directly. Other values take the general path below, which pads to
    // two characters but does not cut longer numbers.
    if (value >= 0 && value < 100) {
        const QChar digits[] = {QChar(u'0' + value / 10), QChar(u'0' + value % 10)};
        return QString(digits, 2);
    }
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString shortDate(QDate date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The runtime's short date shows the century.
    if (!format.contains(QStringLiteral("yyyy"))) {
        // Done only when no four-digit year is present, since replacing yy inside yyyy would
        // double it to eight letters.
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    return locale.toString(date, format);
}

QString longDate(QDate date, const QLocale& locale)
{
    return locale.toString(date, QLocale::LongFormat);
}

QString longTime(QTime time, const QLocale& locale)
{
    // Qt's long time names the zone, which a zoneless value has not.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    // A zone at the front of the pattern leaves a blank behind, hence the trim after the removal.
    const QString format = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    return locale.toString(time, format);
}

// Leaves out the half that says nothing: midnight prints the date alone, a time on kZeroDate
// prints the time alone. Midnight is tested first, so kZeroDate at midnight still prints as a
// date.
QString generalDate(const QDateTime& value, const QLocale& locale)
{
    if (value.time() == QTime(0, 0)) {
        return shortDate(value.date(), locale);
    }
    if (value.date() == kZeroDate) {
        return longTime(value.time(), locale);
    }
    return shortDate(value.date(), locale) + u' ' + longTime(value.time(), locale);
}

// A recognised AM/PM marker: how many pattern characters it takes up and what to print for each
// half of the day.
struct AmPmToken
{
    qsizetype length = 0;
    QString am;
    QString pm;
};

// Recognises am/pm, a/p and ampm at i in any letter case. For the first two, the case of the first
// letter alone decides the output: Am/pm prints AM or PM, aM/PM prints am or pm.
std::optional<AmPmToken> amPmAt(QStringView pattern, qsizetype i, const QLocale& locale)
{
    const QStringView rest = pattern.mid(i);
    // Every token starts with an a.
    if (rest.isEmpty() || (rest[0] != u'a' && rest[0] != u'A')) {
        return std::nullopt;
    }
    const bool upper = rest[0].isUpper();
    if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
        return upper ? AmPmToken{5, QStringLiteral("AM"), QStringLiteral("PM")}
                     : AmPmToken{5, QStringLiteral("am"), QStringLiteral("pm")};
    }
    if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
        return upper ? AmPmToken{3, QStringLiteral("A"), QStringLiteral("P")}
                     : AmPmToken{3, QStringLiteral("a"), QStringLiteral("p")};
    }
    if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
        // This form takes its texts from the locale, whatever the case of the pattern.
        return AmPmToken{4, locale.amText(), locale.pmText()};
    }
    return std::nullopt;
}

// Index just past a literal that starts at i ("text" or \c), or -1 when none starts there.
qsizetype literalEnd(QStringView pattern, qsizetype i, QString* text)
{
    // Needs i to be inside the pattern. A null text means the caller only wants to step over the
    // literal.
    if (pattern[i] == u'"') {
        const qsizetype close = pattern.indexOf(u'"', i + 1);
        // An unclosed quote runs to the end of the pattern.
        const qsizetype end = close < 0 ? pattern.size() : close;
        if (text != nullptr) {
            *text += pattern.mid(i + 1, end - i - 1);
        }
        return close < 0 ? end : close + 1;
    }
    if (pattern[i] == u'\\') {
        if (text != nullptr && i + 1 < pattern.size()) {
            *text += pattern[i + 1];
        }
        // A backslash in last position yields no text, and the min keeps the returned index within
        // the pattern.
        return std::min(i + 2, pattern.size());
    }
    return -1;
}

// Looks through the whole pattern beforehand, because a marker usually comes after the hour that
// it switches to the twelve-hour clock. Literals are stepped over, so a quoted a/p does not count.
bool hasAmPm(QStringView pattern, const QLocale& locale)
{
    for (qsizetype i = 0; i < pattern.size();) {
        if (const qsizetype end = literalEnd(pattern, i, nullptr); end >= 0) {
            i = end;
        } else if (amPmAt(pattern, i, locale)) {
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

// Counts repeats of the letter at i without regard to case, so Mm is a run of two. The result is
// at least 1.
qsizetype runLength(QStringView pattern, qsizetype i)
{
    const QChar letter = pattern[i].toLower();
    qsizetype end = i;
    while (end < pattern.size() && pattern[end].toLower() == letter) {
        ++end;
    }
    return end - i;
}

// Week 1 is the one that holds January 1, however short, and a new week begins when Weekday starts
// over. If January 1 has Weekday 7, it gives (0 + 6) / 7 + 1 = 1, and January 2 gives (1 + 6) / 7
// + 1 = 2.
int weekOfYear(QDate date)
{
    const QDate first(date.year(), 1, 1);
    return (date.dayOfYear() - 1 + Weekday(first) - 1) / 7 + 1;
}

// Walks a date pattern from left to right, one element per call of step. The value, pattern and
// locale are held by reference or as a view and must outlive the object. run appends to m_out
// without clearing it, so an instance is good for one call.
class DateFormatter
{
public:
    DateFormatter(const QDateTime& value, QStringView pattern, const QLocale& locale)
        : m_date(value.date()), m_time(value.time()), m_value(value), m_pattern(pattern), m_locale(locale),
          m_twelveHour(hasAmPm(pattern, locale))
    {
    }

    QString run()
    {
        for (qsizetype i = 0; i < m_pattern.size();) {
            // step moves forward by at least one character, which is what ends this loop.
            i = step(i);
        }
        return m_out;
    }

private:
    // Tries literals first, then AM/PM markers, separators and letters, so a quoted d stays text
    // and the a of a/p is not copied out alone. Returns the index after the element; what is left
    // of an overlong run is read as a new element by the next call.
    qsizetype step(qsizetype i)
    {
        if (const qsizetype end = literalEnd(m_pattern, i, &m_out); end >= 0) {
            return end;
        }
        if (const auto amPm = amPmAt(m_pattern, i, m_locale)) {
            m_out += m_time.hour() < 12 ? amPm->am : amPm->pm;
            return i + amPm->length;
        }
        const QChar c = m_pattern[i];
        if (c == u'/') {
            if (!m_dateSeparator) {
                m_dateSeparator = dateSeparator(m_locale);
            }
            m_out += *m_dateSeparator;
            return i + 1;
        }
        if (c == u':') {
            if (!m_timeSeparator) {
                m_timeSeparator = timeSeparator(m_locale);
            }
            m_out += *m_timeSeparator;
            return i + 1;
        }
        const qsizetype run = runLength(m_pattern, i);
        // Notes whether an hour came last and clears the flag for the letters below. Literals,
        // separators and AM/PM markers have returned by now and leave the flag alone, so in h:m
        // the m still sees the hour.
        const bool afterHour = m_afterHour;
        m_afterHour = false;
        switch (c.toLower().unicode()) {
        case u'd':
            // Six d letters are the longest element; in a run of seven the last one prints as a
            // separate day number.
            return i + day(std::min<qsizetype>(run, 6));
        case u'm':
            // One or two m letters after an hour are minutes, elsewhere the month. Three or more
            // are a month name even after an hour.
            return i + (run <= 2 && afterHour ? minute(run) : month(std::min<qsizetype>(run, 4)));
        case u'y':
            // A run of three is read as two plus one: yyy prints the two-digit year and then the
            // day of the year.
            return i + year(run >= 4 ? 4 : (run >= 2 ? 2 : 1));
        case u'h': {
            // Maps 0 to 12, keeps 12, and maps 13 to (13 + 11) % 12 + 1 = 1.
            const int hour = m_twelveHour ? (m_time.hour() + 11) % 12 + 1 : m_time.hour();
            m_out += run >= 2 ? twoDigits(hour) : QString::number(hour);
            m_afterHour = true;
            return i + std::min<qsizetype>(run, 2);
        }
        case u'n':
            return i + minute(std::min<qsizetype>(run, 2));
        case u's':
            m_out += run >= 2 ? twoDigits(m_time.second()) : QString::number(m_time.second());
            return i + std::min<qsizetype>(run, 2);
        case u'w':
            // A single w is the day of the week as a number, ww the week of the year.
            m_out += QString::number(run >= 2 ? weekOfYear(m_date) : Weekday(m_date));
            return i + std::min<qsizetype>(run, 2);
        case u'q':
            // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
            m_out += QString::number((m_date.month() - 1) / 3 + 1);
            return i + 1;
        case u'c':
            m_out += generalDate(m_value, m_locale);
            return i + 1;
        case u't':
            // Shorter runs are no element and get copied as text.
            if (run >= 5) {
                m_out += longTime(m_time, m_locale);
                return i + 5;
            }
            break;
        default:
            break;
        }
        // Plain characters do not part an hour from its minutes, so the flag is put back: with a
        // blank between h and m, the m still prints minutes.
        m_afterHour = afterHour;
        m_out += c;
        return i + 1;
    }

    // Expects a count of 1 to 6, as capped by step, and returns it as the number of characters
    // used. The name and date forms depend on the locale.
    qsizetype day(qsizetype count)
    {
        switch (count) {
        case 1:
            m_out += QString::number(m_date.day());
            break;
        case 2:
            m_out += twoDigits(m_date.day());
            break;
        case 3:
        case 4:
            m_out += detail::dayName(m_date.dayOfWeek(), count == 3, m_locale);
            break;
        case 5:
            m_out += shortDate(m_date, m_locale);
            break;
        default:
            m_out += longDate(m_date, m_locale);
            break;
        }
        return count;
    }

    qsizetype month(qsizetype count)
    {
        if (count <= 2) {
            m_out += count == 2 ? twoDigits(m_date.month()) : QString::number(m_date.month());
        } else {
            m_out += detail::monthName(m_date.month(), count == 3, m_locale);
        }
        return count;
    }

    qsizetype minute(qsizetype count)
    {
        m_out += count >= 2 ? twoDigits(m_time.minute()) : QString::number(m_time.minute());
        return count;
    }

    // Gets 1, 2 or 4 from step. One prints the day of the year, two the year modulo 100, so 2005
    // becomes 05, and four the padded year.
    qsizetype year(qsizetype count)
    {
        if (count == 1) {
            m_out += QString::number(m_date.dayOfYear());
        } else if (count == 2) {
            m_out += twoDigits(m_date.year() % 100);
        } else {
            m_out += QStringLiteral("%1").arg(m_date.year(), 4, 10, QLatin1Char('0'));
        }
        return count;
    }

    QDate m_date;
    QTime m_time;
    const QDateTime& m_value;
    QStringView m_pattern;
    const QLocale& m_locale;
    bool m_twelveHour;
    // True while the last letter element was an hour, which turns a following m or mm into
    // minutes.
    bool m_afterHour = false;
    // The locale's separators, looked up at their first use.
    std::optional<QString> m_dateSeparator;
    std::optional<QString> m_timeSeparator;
    QString m_out;
};

// --- Numbers ---

enum class ItemKind { Literal, Zero, Hash, Point, Comma, Percent };

// One element of a number section. The text matters for literals and for commas after the point;
// the other kinds are replaced when printed.
struct Item
{
    ItemKind kind;
    QString text;
};

// Splits a section so that formatSection can count its places before printing anything. A quoted
// text becomes a single item however long it is.
QList<Item> numberItems(QStringView section)
{
    QList<Item> items;
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size();) {
        QString literal;
        if (const qsizetype end = literalEnd(section, i, &literal); end >= 0) {
            items.append({ItemKind::Literal, literal});
            i = end;
            continue;
        }
        const QChar c = section[i];
        ItemKind kind = ItemKind::Literal;
        if (c == u'0') {
            kind = ItemKind::Zero;
        } else if (c == u'#') {
            kind = ItemKind::Hash;
        } else if (c == u'.' && !seenPoint) {
            // The first point is the decimal point; later ones stay literal text.
            kind = ItemKind::Point;
            seenPoint = true;
        } else if (c == u',') {
            kind = ItemKind::Comma;
        } else if (c == u'%') {
            kind = ItemKind::Percent;
        }
        items.append({kind, QString(c)});
        ++i;
    }
    return items;
}

bool isPlace(const Item& item)
{
    return item.kind == ItemKind::Zero || item.kind == ItemKind::Hash;
}

// Puts a separator where the count of digits still to come is a multiple of three: in 1234567
// before the 2 and before the 5. The test on i keeps one from the front of 123.
QString grouped(const QString& digits, const QString& separator)
{
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            result += separator;
        }
        result += digits[i];
    }
    return result;
}

// Works in passes: find the point, count places and commas, scale and round, share the digits out
// among the places, print the items in order. The sign of value is dropped, and withMinus says
// whether a minus may appear.
QString formatSection(double value, bool withMinus, QStringView section, const QLocale& locale)
{
    const QList<Item> items = numberItems(section);
    // Without a point this lies past the last item, so the places all count as integer places.
    qsizetype point = items.size();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].kind == ItemKind::Point) {
            point = i;
            break;
        }
    }
    qsizetype lastIntegerPlace = -1;
    for (qsizetype i = 0; i < point; ++i) {
        if (isPlace(items[i])) {
            lastIntegerPlace = i;
        }
    }

    int integerPlaces = 0;
    int minInteger = 0;
    int decimalPlaces = 0;
    int minDecimals = 0;
    int percents = 0;
    int thousandsScale = 0;
    bool grouping = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.kind == ItemKind::Percent) {
            ++percents;
        } else if (item.kind == ItemKind::Comma && i < point) {
            // A comma between digit places groups; one after the last place divides by a thousand.
            if (i < lastIntegerPlace) {
                grouping = true;
            } else if (lastIntegerPlace >= 0) {
                // Such commas add up: 0,, divides by a million.
                ++thousandsScale;
            }
        } else if (isPlace(item) && i < point) {
            ++integerPlaces;
            // After a 0, the places to its right must show a digit too: #0# asks for at least two.
            if (item.kind == ItemKind::Zero || minInteger > 0) {
                ++minInteger;
            }
        } else if (isPlace(item)) {
            ++decimalPlaces;
            if (item.kind == ItemKind::Zero) {
                // The last 0 decides: 0.0#0 asks for at least three decimals, 0.0## for one.
                minDecimals = decimalPlaces;
            }
        }
    }

    detail::Decimal number = detail::decompose(std::abs(value));
    if (!number.isZero()) {
        // Scales by moving the point, which avoids the binary error of multiplying a double. 0.125
        // under 0% gets pointPos 0 + 2 = 2 and rounds to 13; 1234567 under 0, gets 7 - 3 = 4 and
        // rounds to 1235.
        number.pointPos += 2 * percents - 3 * thousandsScale;
    }
    number = detail::rounded(number, decimalPlaces, detail::Halves::AwayFromZero);

    QString integerDigits = QString::fromStdString(number.integerDigits());
    // Values below 1 have no integer digits, so 0.5 prints as .5 under #.0 and as 0.5 under 0.0.
    if (integerDigits.size() < minInteger) {
        integerDigits.prepend(QString(minInteger - integerDigits.size(), u'0'));
    }
    QString fraction = QString::fromStdString(number.fractionDigits(decimalPlaces));
    // Drops trailing zeros that only # places would show: 1.5 under 0.0## has the fraction 500 and
    // keeps 5.
    while (fraction.size() > minDecimals && fraction.endsWith(u'0')) {
        fraction.chop(1);
    }

    // The leftmost place takes every digit the others leave.
    QList<QString> shares(integerPlaces);
    if (grouping) {
        if (integerPlaces > 0) {
            // With grouping the whole number goes out at the leftmost place, and the other integer
            // places print nothing.
            shares[0] = grouped(integerDigits, locale.groupSeparator());
        }
    } else {
        QString rest = integerDigits;
        // Hands out single digits from the right: 12345 under 000-00 gives 5, 4, 3 and 2 to the
        // last four places and leaves 1 for the first, printing 123-45.
        for (int j = integerPlaces - 1; j > 0; --j) {
            if (!rest.isEmpty()) {
                shares[j] = rest.right(1);
                rest.chop(1);
            }
        }
        if (integerPlaces > 0) {
            shares[0] = rest;
        }
    }

    // A value that rounds to zero loses its minus: -0.001 under 0.00 prints 0.00.
    QString out = withMinus && !number.isZero() ? QStringLiteral("-") : QString();
    int integerPlace = 0;
    int decimalPlace = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        switch (item.kind) {
        case ItemKind::Literal:
            out += item.text;
            break;
        case ItemKind::Percent:
            out += u'%';
            break;
        case ItemKind::Point:
            out += locale.decimalPoint();
            break;
        case ItemKind::Comma:
            // Before the point a comma is an instruction and leaves no character; after it, it is
            // plain text.
            if (i > point) {
                out += item.text;
            }
            break;
        case ItemKind::Zero:
        case ItemKind::Hash:
            if (i < point) {
                out += shares[integerPlace++];
            } else {
                if (decimalPlace < fraction.size()) {
                    out += fraction[decimalPlace];
                }
                // Advances even when nothing was printed, so places beyond the trimmed fraction
                // stay empty.
                ++decimalPlace;
            }
            break;
        }
    }
    return out;
}

// Splits at semicolons outside literals. The result has at least one entry, even for an empty
// pattern, and its entries are views that must not outlive the pattern.
QList<QStringView> sections(QStringView pattern)
{
    QList<QStringView> result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pattern.size();) {
        if (const qsizetype end = literalEnd(pattern, i, nullptr); end >= 0) {
            i = end;
        } else if (pattern[i] == u';') {
            result.append(pattern.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    result.append(pattern.mid(start));
    return result;
}

// The pattern in lower case; a plain ASCII pattern, the usual kind, is lowered without a copy.
class PatternName
{
public:
    explicit PatternName(QStringView pattern) : m_pattern(pattern)
    {
        const bool ascii = std::all_of(pattern.begin(), pattern.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii)
            m_lowered = pattern.toString().toLower();
    }

    // The name has to be given in lower case, because the lowered copy is compared with it
    // exactly.
    [[nodiscard]] bool is(QLatin1StringView name) const
    {
        if (m_lowered)
            return *m_lowered == name;
        return m_pattern.size() == name.size() && m_pattern.compare(name, Qt::CaseInsensitive) == 0;
    }

private:
    QStringView m_pattern;
    std::optional<QString> m_lowered;
};

// Gives nullopt when the pattern is no predefined name, which tells Format to read it as
// placeholders. Some names call Format again with a placeholder pattern that is not itself a name,
// so the recursion ends after one step.
std::optional<QString> namedNumberFormat(double value, QStringView pattern, const QLocale& locale)
{
    const PatternName name(pattern);
    if (name.is(QLatin1StringView("general number"))) {
        return numberText(value, locale);
    }
    if (name.is(QLatin1StringView("currency"))) {
        return detail::currencyText(detail::rounded(detail::decompose(value), 2, detail::Halves::AwayFromZero), locale);
    }
    if (name.is(QLatin1StringView("fixed"))) {
        return Format(value, u"0.00", locale);
    }
    if (name.is(QLatin1StringView("standard"))) {
        return Format(value, u"#,##0.00", locale);
    }
    if (name.is(QLatin1StringView("percent"))) {
        return Format(value, u"0.00%", locale);
    }
    if (name.is(QLatin1StringView("yes/no"))) {
        // The word pairs test the unrounded value, so 0.001 is Yes, and the words do not follow
        // the locale.
        return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    if (name.is(QLatin1StringView("true/false"))) {
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (name.is(QLatin1StringView("on/off"))) {
        return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    }
    return std::nullopt;
}

// Translates a predefined name into the letters DateFormatter understands, with an empty pattern
// standing for the general date. nullopt means the pattern is used as written.
std::optional<QString> namedDatePattern(QStringView pattern)
{
    const PatternName name(pattern);
    if (pattern.isEmpty() || name.is(QLatin1StringView("general date"))) {
        return QStringLiteral("c");
    }
    if (name.is(QLatin1StringView("long date"))) {
        return QStringLiteral("dddddd");
    }
    if (name.is(QLatin1StringView("medium date"))) {
        return QStringLiteral("dd-mmm-yy");
    }
    if (name.is(QLatin1StringView("short date"))) {
        return QStringLiteral("ddddd");
    }
    if (name.is(QLatin1StringView("long time"))) {
        return QStringLiteral("ttttt");
    }
    if (name.is(QLatin1StringView("medium time"))) {
        // The mm follows hh and so prints minutes, and the marker switches the hour to the
        // twelve-hour clock.
        return QStringLiteral("hh:mm AMPM");
    }
    if (name.is(QLatin1StringView("short time"))) {
        return QStringLiteral("hh:mm");
    }
    return std::nullopt;
}

} // namespace

QString Format(const QDateTime& value, QStringView pattern, const QLocale& locale)
{
    // An invalid date gives an empty string whatever the pattern.
    if (!value.date().isValid()) {
        return {};
    }
    // Has to stay alive until run returns, because DateFormatter only views its text.
    const auto named = namedDatePattern(pattern);
    return DateFormatter(value, named ? QStringView(*named) : pattern, locale).run();
}

// Up to three sections are used, for positive, negative and zero values. An empty or absent second
// or third section falls back to the first.
QString Format(double value, QStringView pattern, const QLocale& locale)
{
    if (pattern.isEmpty()) {
        return numberText(value, locale);
    }
    if (const auto named = namedNumberFormat(value, pattern, locale)) {
        return *named;
    }
    const QList<QStringView> parts = sections(pattern);
    // The negative section brings its own sign marks, so no minus is added: -5 under 0;(0) prints
    // (5).
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
        return formatSection(value, false, parts[1], locale);
    }
    // Tests the unrounded value, so 0.001 takes the first section even where it prints as 0.
    if (value == 0 && parts.size() >= 3 && !parts[2].isEmpty()) {
        return formatSection(value, false, parts[2], locale);
    }
    if (parts[0].isEmpty()) {
        return numberText(value, locale);
    }
    return formatSection(value, value < 0, parts[0], locale);
}

} // namespace vb

#include "platform/dao/JetFunctions.h"

#include "platform/NameOrder.h"
#include "platform/VbRuntime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cmath>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <string_view>

namespace dao {

namespace {

// The old engine's messages for a wrong argument and for a pattern that is no pattern.
constexpr const char* kInvalidArgument = "Invalid procedure call or argument";
constexpr const char* kTypeMismatch = "Data type mismatch in criteria expression.";
constexpr const char* kInvalidPattern = "Invalid pattern string";

QString textOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            return true;
        }
    }
    return false;
}

// Year, month and day of a stored date text read straight from its bytes, as vb::fromStoredText would read them:
// the due lists call the date functions on thousands of rows per fill, and this spares a QString and a QDateTime
// per call. No value for anything else, which the general path then reads.
struct StoredDay
{
    int year;
    int month;
    int day;
};

std::optional<StoredDay> storedDayOf(sqlite3_value* value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    static constexpr char shape[] = "0000-00-00 00:00:00";
    if (!text || (size != 19 && size != 10))
        return std::nullopt;
    for (int i = 0; i < size; ++i) {
        const bool isDigit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '0' ? !isDigit : text[i] != shape[i])
            return std::nullopt;
    }
    const auto number = [text](int from, int digits) {
        int n = 0;
        for (int i = from; i < from + digits; ++i)
            n = n * 10 + (text[i] - '0');
        return n;
    };
    const StoredDay day{number(0, 4), number(5, 2), number(8, 2)};
    if (day.year < vb::kMinYear || !QDate::isValid(day.year, day.month, day.day))
        return std::nullopt;
    if (size == 19 && !QTime::isValid(number(11, 2), number(14, 2), number(17, 2)))
        return std::nullopt;
    return day;
}

// A stored date text (19 or 10 characters) or a serial number. Anything else reads as no date, which the
// functions answer with NULL, so that one unreadable row does not fail a whole list.
std::optional<QDateTime> dateOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT:
        return vb::fromStoredText(textOf(value));
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return vb::fromSerial(sqlite3_value_double(value));
    default:
        return std::nullopt;
    }
}

// A number, or numeric text; other text is a type mismatch.
std::optional<double> numberOf(sqlite3_value* value)
{
    const int type = sqlite3_value_numeric_type(value);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
        return std::nullopt;
    }
    return sqlite3_value_double(value);
}

// Whole-number arguments are rounded half to even, as the runtime passes a number to an integer parameter.
std::optional<int> wholeOf(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_INTEGER) {
        const sqlite3_int64 whole = sqlite3_value_int64(value);
        if (whole < -2147483648LL || whole > 2147483647LL)
            return std::nullopt;
        return static_cast<int>(whole);
    }
    const auto number = numberOf(value);
    if (!number) {
        return std::nullopt;
    }
    const double whole = vb::roundHalfEven(*number);
    if (whole < -2147483648.0 || whole > 2147483647.0) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

void resultDate(sqlite3_context* context, const std::optional<QDateTime>& value)
{
    if (value) {
        resultText(context, vb::toStoredText(*value));
    } else {
        sqlite3_result_null(context);
    }
}

using DatePart = int (*)(const QDateTime&);

int yearOf(const QDateTime& value)
{
    return value.date().year();
}
int monthOf(const QDateTime& value)
{
    return value.date().month();
}
int dayOf(const QDateTime& value)
{
    return value.date().day();
}
int hourOf(const QDateTime& value)
{
    return value.time().hour();
}
int minuteOf(const QDateTime& value)
{
    return value.time().minute();
}
int secondOf(const QDateTime& value)
{
    return value.time().second();
}

void datePartFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto part = reinterpret_cast<DatePart>(sqlite3_user_data(context));
    if (part == yearOf || part == monthOf || part == dayOf) {
        if (const std::optional<StoredDay> day = argc > 0 ? storedDayOf(argv[0]) : std::nullopt) {
            sqlite3_result_int(context, part == yearOf ? day->year : part == monthOf ? day->month : day->day);
            return;
        }
    }
    const auto date = anyNull(argc, argv) ? std::nullopt : dateOf(argv[0]);
    if (!date) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, part(*date));
}

void weekdayFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto date = anyNull(argc, argv) ? std::nullopt : dateOf(argv[0]);
    if (!date) {
        sqlite3_result_null(context);
        return;
    }
    const auto first = argc > 1 ? wholeOf(argv[1]) : std::optional<int>(1);
    if (!first || *first < 0 || *first > 7) {
        sqlite3_result_error(context, kInvalidArgument, -1);
        return;
    }
    sqlite3_result_int(context, vb::Weekday(date->date(), *first));
}

void valFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(context, sqlite3_value_double(argv[0]));
        break;
    default:
        sqlite3_result_double(context, vb::Val(textOf(argv[0])));
        break;
    }
}

void dateSerialFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const auto year = wholeOf(argv[0]);
    const auto month = wholeOf(argv[1]);
    const auto day = wholeOf(argv[2]);
    if (!year || !month || !day) {
        sqlite3_result_error(context, kTypeMismatch, -1);
        return;
    }
    // A day that exists in its month and a four-digit year: written at once, as toStoredText writes midnight.
    if (*year >= vb::kMinYear && *year <= vb::kMaxYear && QDate::isValid(*year, *month, *day)) {
        char text[] = "0000-00-00 00:00:00";
        const auto put = [&text](int at, int number, int digits) {
            for (int i = digits - 1; i >= 0; --i) {
                text[at + i] = static_cast<char>('0' + number % 10);
                number /= 10;
            }
        };
        put(0, *year, 4);
        put(5, *month, 2);
        put(8, *day, 2);
        sqlite3_result_text(context, text, 19, SQLITE_TRANSIENT);
        return;
    }
    const auto date = vb::DateSerial(*year, *month, *day);
    resultDate(context, date ? std::optional<QDateTime>(vb::makeDate(*date)) : std::nullopt);
}

bool knownInterval(const QString& interval)
{
    static const QStringList intervals{
        QStringLiteral("yyyy"), QStringLiteral("q"),  QStringLiteral("m"), QStringLiteral("y"), QStringLiteral("d"),
        QStringLiteral("w"),    QStringLiteral("ww"), QStringLiteral("h"), QStringLiteral("n"), QStringLiteral("s")};
    return intervals.contains(interval, Qt::CaseInsensitive);
}

void dateAddFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const QString interval = textOf(argv[0]);
    const auto number = numberOf(argv[1]);
    if (!knownInterval(interval) || !number) {
        sqlite3_result_error(context, kInvalidArgument, -1);
        return;
    }
    const auto date = dateOf(argv[2]);
    // Past about 3.7 million days every interval leaves the year range anyway.
    if (!date || std::abs(*number) > 1.0e12) {
        sqlite3_result_null(context);
        return;
    }
    resultDate(context, vb::DateAdd(interval, static_cast<std::int64_t>(vb::roundHalfEven(*number)), *date));
}

void dateDiffFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const QString interval = textOf(argv[0]);
    const auto first = argc > 3 ? wholeOf(argv[3]) : std::optional<int>(1);
    if (!knownInterval(interval) || !first || *first < 0 || *first > 7) {
        sqlite3_result_error(context, kInvalidArgument, -1);
        return;
    }
    const auto from = dateOf(argv[1]);
    const auto to = dateOf(argv[2]);
    const auto difference = from && to ? vb::DateDiff(interval, *from, *to, *first) : std::nullopt;
    if (difference) {
        sqlite3_result_int64(context, *difference);
    } else {
        sqlite3_result_null(context);
    }
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const auto matched = vb::Like(textOf(argv[0]), textOf(argv[1]), Qt::CaseInsensitive);
    if (!matched) {
        sqlite3_result_error(context, kInvalidPattern, -1);
        return;
    }
    sqlite3_result_int(context, *matched ? 1 : 0);
}

// SQLite's upper() and lower() change ASCII letters only; names with accents must compare whole.
void upperFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, textOf(argv[0]).toUpper());
}

void lowerFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, textOf(argv[0]).toLower());
}

// The order key of a name (platform::nameOrderKey), for the program's own statements that fill stored keys; no
// index, view or trigger of a file uses it, so every other program still writes the file.
void nameKeyFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, platform::nameOrderKey(textOf(argv[0])));
}

// The one case fold of every case-blind search and duplicate check, the same as QString::toCaseFolded on the
// program's side: "mül" finds "MÜLLER", "škoda" equals "ŠKODA".
void foldFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, textOf(argv[0]).toCaseFolded());
}

// The whole number at the start of a text, as SQLite's CAST(text AS INTEGER) reads it: blanks, a sign and the
// digits up to the first other character; beyond the 64-bit range the nearest end of it.
qint64 leadingInteger(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    quint64 magnitude = 0;
    bool beyond = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const auto digit = static_cast<quint64>(text[at] - '0');
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            beyond = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    constexpr auto largest = static_cast<quint64>(std::numeric_limits<qint64>::max());
    if (beyond || magnitude > largest)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
}

// TIMEORDER(text): the minute of the day an appointment's time text sorts by ("08:30 pm" 1230, "14:30" 870,
// "12:05 am" 5), -1 for a text that is no time ("All Day", empty, NULL). The same value, of the same type, as
//   CASE WHEN INSTR(t,':')>1 AND t GLOB '[0-9]*' THEN (CAST(t AS INTEGER)%12 + CASE WHEN t LIKE '%pm' OR
//   (t NOT LIKE '%am' AND CAST(t AS INTEGER)>=12) THEN 12 ELSE 0 END)*60 + CAST(SUBSTR(t,INSTR(t,':')+1) AS
//   INTEGER) ELSE -1 END   with t = LOWER(TRIM(IFNULL(text,'')))
// which the lists sorted by before, but worked out once per row: the sort evaluated that text a dozen times.
void timeOrderFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string_view text =
        bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))) : std::string_view();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || text.front() < '0' || text.front() > '9') {
        sqlite3_result_int(context, -1);
        return;
    }
    // LIKE reads the text as far as a NUL character; letters compare without case.
    const std::string_view liked = text.substr(0, text.find('\0'));
    const auto endsWith = [liked](char first, char second) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return liked.size() >= 2 && lower(liked[liked.size() - 2]) == first && lower(liked.back()) == second;
    };
    const qint64 hour = leadingInteger(text);
    const bool afternoon = endsWith('p', 'm') || (!endsWith('a', 'm') && hour >= 12);
    const qint64 hourMinutes = (hour % 12 + (afternoon ? 12 : 0)) * 60;
    const qint64 minutes = leadingInteger(text.substr(colon + 1));
    qint64 sum = 0;
    // SQLite goes over to a real number where a whole one would overflow.
    if (__builtin_add_overflow(hourMinutes, minutes, &sum))
        sqlite3_result_double(context, static_cast<double>(hourMinutes) + static_cast<double>(minutes));
    else
        sqlite3_result_int64(context, sum);
}

struct Registration
{
    const char* name;
    int argumentCount;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    DatePart part = nullptr;
};

} // namespace

bool registerJetFunctions(sqlite3* db)
{
    if (db == nullptr) {
        return false;
    }
    const Registration registrations[] = {
        {"VAL", 1, valFunction},
        {"YEAR", 1, datePartFunction, yearOf},
        {"MONTH", 1, datePartFunction, monthOf},
        {"DAY", 1, datePartFunction, dayOf},
        {"HOUR", 1, datePartFunction, hourOf},
        {"MINUTE", 1, datePartFunction, minuteOf},
        {"SECOND", 1, datePartFunction, secondOf},
        {"WEEKDAY", 1, weekdayFunction},
        {"WEEKDAY", 2, weekdayFunction},
        {"DATESERIAL", 3, dateSerialFunction},
        {"DATEADD", 3, dateAddFunction},
        {"DATEDIFF", 3, dateDiffFunction},
        {"DATEDIFF", 4, dateDiffFunction},
        {"JETLIKE", 2, likeFunction},
        {"UCASE", 1, upperFunction},
        {"LCASE", 1, lowerFunction},
        {"FOLD", 1, foldFunction},
        {"NAMEKEY", 1, nameKeyFunction},
        {"TIMEORDER", 1, timeOrderFunction},
    };
    // Pure functions: usable in indexes, views and triggers.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Registration& r : registrations) {
        void* userData = reinterpret_cast<void*>(r.part);
        if (sqlite3_create_function_v2(db, r.name, r.argumentCount, flags, userData, r.function, nullptr, nullptr,
                                       nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

} // namespace dao

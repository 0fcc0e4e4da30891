/*
 * Defines the appointments, bills and events grids: their columns, styles, row marks and heading
 * sort. dueGridColumns builds the columns in a fixed order, and the row marks address cells by
 * those positions and styles by the names in dueGridStyleSets, so the three have to change
 * together. Cell formats and row marks both get their dates through the cached dateText. The mark
 * functions write to the RowLook they are given and leave the model's data as it is.
 */
#include "mainwindow/DueGridColumns.h"

#include "common/DateHelpers.h"
#include "common/DbValues.h"
#include "common/EntryRules.h"
#include "common/TextHelpers.h"
#include "mainwindow/ReminderCheck.h"
#include "mainwindow/basQueries.h"
#include "platform/VbRuntime.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <vector>

namespace mainwindow {

namespace {

using common::GridColumn;
using common::GridColumnKind;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The designed width of a keyed column (columns 1 on), or `fallback`.
int designedWidth(DueGrid grid, int column, int fallback = 1000)
{
    // widthDefaults starts with column 1, so column 3 reads entry 2. The ID column 0 and columns
    // past the keyed ones get the fallback.
    const DueGridSpec& spec = dueGridSpec(grid);
    if (column >= 1 && column <= spec.keyedColumns())
        return spec.widthDefaults[column - 1].toInt();
    return fallback;
}

// Hidden, but it must stay the first column: it puts DATE at 1 and DAY at 2, where the row marks
// look for them, and markAppointmentRow reads the ID from the model.
GridColumn idColumn()
{
    GridColumn c;
    c.heading = QStringLiteral("ID");
    c.field = QStringLiteral("ID");
    c.visible = false;
    c.readOnly = true;
    return c;
}

// A month's rows share a few dozen days, and formatting a date is most of what a date cell and a row's mark cost:
// each day's text is made once for a pattern and locale.
QString dateText(const QDateTime& value, QStringView pattern, const QLocale& locale)
{
    // An invalid date or time has no usable key, so it goes past the cache.
    if (!value.date().isValid() || !value.time().isValid())
        return vb::Format(value, pattern, locale);
    struct Kept
    {
        QLocale locale;
        std::vector<std::pair<QString, QHash<qint64, QString>>> texts; // by pattern: a grid uses a few
        qsizetype count = 0;
    };
    static constexpr qsizetype kKeptAtMost = 4096;
    // One cache for each thread, so no lock is needed.
    thread_local Kept kept;
    // The texts depend on the locale, so a change of locale drops them all. The same happens at
    // 4096 texts, which bounds the memory without tracking which ones are old.
    if (kept.locale != locale || kept.count >= kKeptAtMost) {
        kept.locale = locale;
        kept.texts.clear();
        kept.count = 0;
    }
    auto byPattern = std::ranges::find_if(kept.texts, [pattern](const auto& p) { return p.first == pattern; });
    // The view is copied into a string because the entry outlives the caller's pattern. insert
    // returns a fresh iterator, needed because growing the vector invalidates the old one.
    if (byPattern == kept.texts.end())
        byPattern = kept.texts.insert(kept.texts.end(), {pattern.toString(), {}});
    QHash<qint64, QString>& texts = byPattern->second;
    // Milliseconds counted from day 0, so that one number holds day and time: 08:00 adds
    // 28,800,000 to its day's multiple of 86,400,000, and no time of day reaches the next day's
    // value.
    const qint64 key = value.date().toJulianDay() * 86'400'000 + value.time().msecsSinceStartOfDay();
    if (const auto found = texts.constFind(key); found != texts.cend())
        return *found;
    ++kept.count;
    return *texts.insert(key, vb::Format(value, pattern, locale));
}

QString dateText(QDate date, QStringView pattern, const QLocale& locale)
{
    return dateText(vb::makeDate(date), pattern, locale);
}

GridColumn dateColumn(DueGrid grid, const DueGridFormats& formats)
{
    GridColumn c;
    c.heading = QStringLiteral("DATE");
    c.field = QStringLiteral("DATE");
    c.widthTwips = designedWidth(grid, 1);
    c.alignment = kLeft;
    c.headingAlignment = grid == DueGrid::Bills ? kLeft : kCentre;
    c.cellButton = true;
    // The lambdas hold their own copy of the formats, since the column is used after this call has
    // returned.
    c.format = [formats](const QVariant& value) {
        const QDateTime date = value.toDateTime();
        return value.isNull() || !date.isValid() ? QString() : dateText(date, formats.dateDisplay, formats.locale);
    };
    // An emptied cell is stored as no date, which the write hook makes today; a text that is no date stays text,
    // for the grid to refuse.
    c.parse = [formats](const QString& text) -> QVariant {
        if (text.trimmed().isEmpty())
            return {};
        const auto date = readPeriodDate(text, formats.dateDisplay, formats.locale);
        return date ? QVariant(vb::makeDate(*date)) : QVariant(text.trimmed());
    };
    return c;
}

// What the cell shows comes from the row marks, which set a "ddd" weekday worked out from the
// date; the DAY field is what the column is bound to.
GridColumn dayColumn(DueGrid grid)
{
    GridColumn c;
    c.heading = QStringLiteral("DAY");
    c.field = QStringLiteral("DAY");
    c.widthTwips = designedWidth(grid, 2);
    c.alignment = kCentre;
    c.headingAlignment = grid == DueGrid::Bills ? kLeft : kCentre;
    c.maxLength = 3;
    return c;
}

GridColumn textColumn(const QString& heading, const QString& field, int width, int maxLength)
{
    GridColumn c;
    c.heading = heading;
    c.field = field;
    c.widthTwips = width;
    c.maxLength = maxLength;
    c.headingAlignment = kCentre;
    return c;
}

GridColumn checkColumn(const QString& heading, const QString& field, int width)
{
    GridColumn c;
    c.heading = heading;
    c.field = field;
    c.kind = GridColumnKind::Check;
    c.widthTwips = width;
    c.alignment = kCentre;
    return c;
}

QFont styleFont(const QFont& gridFont, bool bold)
{
    QFont f = gridFont;
    f.setBold(bold);
    return f;
}

bool isToday(const QVariant& date, const RowMarkContext& context)
{
    const QDateTime value = date.toDateTime();
    // Compares the two days as printed in the short date format, so the time of day plays no part
    // and neither does anything the format leaves out: with "dd/MM/yy", 1905 and 2005 look alike.
    return !date.isNull() && value.isValid() &&
           dateText(value.date(), context.shortDateFormat, context.locale) ==
               dateText(context.today, context.shortDateFormat, context.locale);
}

QString weekdayText(const QVariant& date, const QLocale& locale)
{
    const QDateTime value = date.toDateTime();
    return date.isNull() || !value.isValid() ? QString() : dateText(value.date(), u"ddd", locale);
}

// The day text and TODAY marks shared by the appointments and bills grids.
void markDiaryRow(const common::RecordsetModel& model, int row, const RowMarkContext& context, common::RowLook& look)
{
    const QVariant date = model.value(row, 1);
    // Set before the test for today, so each row gets its weekday; a row without a date gets an
    // empty text.
    look.setText(2, weekdayText(date, context.locale));
    if (!isToday(date, context))
        return;
    // Columns 1 to 5 run from DATE to the check box in both grids, MET for appointments and PAID
    // for bills.
    for (int column = 1; column <= 5; ++column)
        look.setStyle(column, QStringLiteral("TODAY"));
}

} // namespace

QString dueGridCaption(DueGrid grid)
{
    switch (grid) {
    case DueGrid::Appointments:
        return QStringLiteral("APPOINTMENTS, ENGAGEMENTS etc");
    case DueGrid::Bills:
        return QStringLiteral("BILLS");
    case DueGrid::Events:
        // Leaves the switch for the return at the end, so that the function returns a text on
        // every path; the functions below do the same.
        break;
    }
    return QStringLiteral("EVENTS eg  Birthdays, Anniversaries, Sports etc");
}

QString dueGridTable(DueGrid grid)
{
    switch (grid) {
    case DueGrid::Appointments:
        return QStringLiteral("APPOINTMENTS");
    case DueGrid::Bills:
        return QStringLiteral("BILLS");
    case DueGrid::Events:
        break;
    }
    return QStringLiteral("EVENTS");
}

// The same letters that readDiaryCard and diaryNoRecordView take as book codes.
QString dueGridLetter(DueGrid grid)
{
    switch (grid) {
    case DueGrid::Appointments:
        return QStringLiteral("A");
    case DueGrid::Bills:
        return QStringLiteral("B");
    case DueGrid::Events:
        break;
    }
    return QStringLiteral("E");
}

int dueGridCategoryButton(DueGrid grid)
{
    // The enumerator's number is the button's index, so reordering DueGrid would move the buttons'
    // meaning with it.
    return static_cast<int>(grid);
}

// The three shared columns come first, then those of the grid. The column number passed to
// designedWidth has to be the position the column ends up in.
QList<GridColumn> dueGridColumns(DueGrid grid, const DueGridFormats& formats)
{
    QList<GridColumn> columns{idColumn(), dateColumn(grid, formats), dayColumn(grid)};
    switch (grid) {
    case DueGrid::Appointments: {
        GridColumn time = textColumn(QStringLiteral("TIME"), QStringLiteral("APPTIME"), designedWidth(grid, 3), 11);
        time.alignment = kLeft;
        // A time of day shows as "08:00 am"; any other text ("All Day") as it is.
        time.format = [locale = formats.locale](const QVariant& value) {
            const QString text = common::db::text(value);
            // The same reader serves both directions: here it recognises stored text as a time,
            // and in `parse` it accepts what was typed. Text it does not take passes through,
            // trimmed when typed.
            const auto moment = readTimeOfDay(text, locale);
            return moment ? vb::Format(vb::timeValue(*moment), u"hh:mm am/pm", locale) : text;
        };
        // A typed time is stored in the time list's form, "08:00 AM", whatever way it was typed.
        time.parse = [locale = formats.locale](const QString& text) -> QVariant {
            const auto moment = readTimeOfDay(text, locale);
            return moment ? vb::Format(vb::timeValue(*moment), u"hh:mm AM/PM", locale) : text.trimmed();
        };
        columns << time
                << textColumn(QStringLiteral("APPOINTMENT"), QStringLiteral("APPOINTMENT"), designedWidth(grid, 4), 255)
                << checkColumn(QStringLiteral("MET"), QStringLiteral("MET"), designedWidth(grid, 5));
        break;
    }
    case DueGrid::Bills: {
        columns << textColumn(QStringLiteral("BILL"), QStringLiteral("BILL"), designedWidth(grid, 3), 100);
        GridColumn amount = textColumn(QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT"), designedWidth(grid, 4), 0);
        amount.alignment = kRight;
        amount.headingAlignment = kLeft;
        amount.format = [locale = formats.locale](const QVariant& value) {
            // An amount never entered stays blank, while a stored 0 is shown as a currency amount.
            return value.isNull() ? QString() : vb::Format(value.toDouble(), u"Currency", locale);
        };
        // Typed as every amount is: what is no amount is refused, never read as its digits.
        amount.entry = common::EntryKind::Number;
        amount.parse = [locale = formats.locale](const QString& text) -> QVariant {
            const std::optional<double> typed = common::readNumberEntry(text, locale);
            return typed ? QVariant(*typed) : QVariant();
        };
        columns << amount << checkColumn(QStringLiteral("PAID"), QStringLiteral("PAID"), designedWidth(grid, 5));
        break;
    }
    case DueGrid::Events: {
        // Heading and field names cross over in this grid: the EVENT heading shows the SUBJECT
        // field, and DETAILS shows the EVENT field.
        GridColumn subject = textColumn(QStringLiteral("EVENT"), QStringLiteral("SUBJECT"), designedWidth(grid, 3), 20);
        subject.dropDown = true;
        GridColumn file =
            textColumn(QStringLiteral("FILENAME"), QStringLiteral("FILENAME"), designedWidth(grid, 5), 100);
        // Not shown, yet needed in the model: markEventRow reads the file name from here to decide
        // on the picture mark. The hidden Card column serves the green marks in the same way.
        file.visible = false;
        // A button column with no field behind it; its look comes from the row mark.
        GridColumn picture;
        picture.kind = GridColumnKind::Button;
        picture.widthTwips = 195;
        GridColumn card = checkColumn(QStringLiteral("Card"), QStringLiteral("Card"), 500);
        card.visible = false;
        // The order gives SUBJECT 3, EVENT 4, FILENAME 5, CardPurchased 6, CardSent 7, the button
        // 8 and Card 9. The EventsColumn numbers used by markEventRow have to agree with it.
        columns << subject
                << textColumn(QStringLiteral("DETAILS"), QStringLiteral("EVENT"), designedWidth(grid, 4), 250) << file
                << checkColumn(QStringLiteral("Buy"), QStringLiteral("CardPurchased"), designedWidth(grid, 6))
                << checkColumn(QStringLiteral("Sent"), QStringLiteral("CardSent"), designedWidth(grid, 7)) << picture
                << card;
        break;
    }
    }
    return columns;
}

// The row marks refer to these sets by name, so a name used there needs an entry for its grid
// here. An empty colour in a set is left unset, as for the text of TODAY in the appointments grid.
QHash<QString, common::StyleSet> dueGridStyleSets(DueGrid grid, const QFont& gridFont)
{
    const QFont bold = styleFont(gridFont, true);
    const QColor yellow(255, 255, 0);
    const QColor green(0, 255, 0);
    QHash<QString, common::StyleSet> sets;
    sets.insert(QStringLiteral("SEARCH"), {Qt::black, green, gridFont, {}});
    switch (grid) {
    case DueGrid::Appointments:
        sets.insert(QStringLiteral("TODAY"), {{}, yellow, bold, {}});
        sets.insert(QStringLiteral("WARNING"), {Qt::black, green, gridFont, {}});
        break;
    case DueGrid::Bills:
        sets.insert(QStringLiteral("TODAY"), {Qt::black, yellow, bold, {}});
        break;
    case DueGrid::Events:
        sets.insert(QStringLiteral("TODAY"), {Qt::black, yellow, bold, {}});
        // Text and ground share one colour, so the cell reads as a solid block; BLACK is built the
        // same way.
        sets.insert(QStringLiteral("GREEN"), {QColor(0, 128, 0), QColor(0, 128, 0), bold, {}});
        sets.insert(QStringLiteral("PICTURE"), {{}, {}, bold, pictureMark()});
        sets.insert(QStringLiteral("BLACK"), {Qt::black, Qt::black, bold, {}});
        break;
    }
    // The heading style is stored under the name the grid's spec gives, not under a fixed one.
    sets.insert(dueGridSpec(grid).styleSet, dueGridHeadingStyle(grid, gridFont));
    return sets;
}

common::StyleSet dueGridHeadingStyle(DueGrid grid, const QFont& gridFont)
{
    switch (grid) {
    case DueGrid::Appointments:
        return {Qt::white, QColor(128, 0, 0), styleFont(gridFont, true), {}};
    case DueGrid::Bills:
        return {Qt::white, QColor(0, 0, 128), styleFont(gridFont, true), {}};
    case DueGrid::Events:
        break;
    }
    return {Qt::white, QColor(0, 128, 0), styleFont(gridFont, true), {}};
}

void markAppointmentRow(const common::RecordsetModel& model, int row, const RowMarkContext& context,
                        common::RowLook& look)
{
    markDiaryRow(model, row, context, look);
    // Runs after markDiaryRow because a style on column 1 is how a row of today is recognised.
    // WARNING then replaces TODAY on the time cell alone. An ID of 0 stands for no reminder, so a
    // row without an ID is not marked by mistake.
    if (!look.style(1).isEmpty() && context.reminderAppointmentId != 0 &&
        common::db::number(model.value(row, AppointmentsColumn::ID)) == context.reminderAppointmentId)
        look.setStyle(AppointmentsColumn::Time, QStringLiteral("WARNING"));
}

void markBillRow(const common::RecordsetModel& model, int row, const RowMarkContext& context, common::RowLook& look)
{
    markDiaryRow(model, row, context, look);
}

// Finds the weekday of a yearly date's recurrence, not of the original day. The shown period is
// tried first, then the year of today or of the period's end, and last the stored date itself.
QString yearlyDayText(QDate date, const RowMarkContext& context)
{
    if (context.shownStart.isValid() && context.shownEnd.isValid()) {
        // The period can cross a new year, so each of its years is tried. For 20 December 2004 to
        // 10 January 2005 and a birthday on 5 January 1970, 2004 gives a day before the start and
        // 2005 gives one inside, a Wednesday. The first match wins.
        for (int y = context.shownStart.year(); y <= context.shownEnd.year(); ++y) {
            const auto recurrence = vb::DateSerial(y, date.month(), date.day());
            if (recurrence && *recurrence >= context.shownStart && *recurrence <= context.shownEnd)
                return dateText(*recurrence, u"ddd", context.locale);
        }
    }
    int year = 0;
    // Reached when no recurrence falls in the shown period or the period is not valid. With today
    // in February 2005, a date of 14 February 1990 takes the year 2005 and reads "Mon".
    if (date.month() == context.today.month())
        year = context.today.year();
    else if (const auto end = readPeriodDate(context.periodEnd, context.shortDateFormat, context.locale))
        year = end->year();
    // Neither source gave a year, so the weekday of the stored date has to do.
    if (year == 0)
        return dateText(date, u"ddd", context.locale);
    const auto recurrence = vb::DateSerial(year, date.month(), date.day());
    return recurrence ? dateText(*recurrence, u"ddd", context.locale) : QString();
}

void markEventRow(const common::RecordsetModel& model, int row, const RowMarkContext& context, common::RowLook& look)
{
    const QString subject = common::db::text(model.value(row, EventsColumn::Subject)).toUpper().trimmed();
    const QVariant dateValue = model.value(row, EventsColumn::Date);
    const QDateTime date = dateValue.toDateTime();
    // The whole subject must match after trimming and upper-casing; "Mum's birthday" is not yearly
    // here, though eventClickToolTip treats it as a birthday.
    const bool yearly = subject == u"ANNIVERSARY" || subject == u"BIRTHDAY" || subject == u"HOLIDAY";
    if (!dateValue.isNull() && date.isValid())
        look.setText(EventsColumn::Day,
                     yearly ? yearlyDayText(date.date(), context) : dateText(date.date(), u"ddd", context.locale));

    // Day and month decide, whatever the year and the subject, so an event entered years ago is
    // marked again on its date.
    if (!dateValue.isNull() && date.isValid() && date.date().month() == context.today.month() &&
        date.date().day() == context.today.day()) {
        for (int column = EventsColumn::Date; column <= EventsColumn::Sent; ++column)
            look.setStyle(column, QStringLiteral("TODAY"));
    }
    const QVariant card = model.value(row, EventsColumn::Card);
    // A Card value that was never set counts as yes. The two green cells are set after TODAY and
    // so replace it on a birthday that falls today.
    if (subject == u"BIRTHDAY" && (card.isNull() || card.toBool())) {
        look.setStyle(EventsColumn::Buy, QStringLiteral("GREEN"));
        look.setStyle(EventsColumn::Sent, QStringLiteral("GREEN"));
    }
    const QString file = common::db::text(model.value(row, EventsColumn::FileName)).trimmed();
    // The disk is asked each time a row with a file name is marked, so the picture mark follows
    // whether the file exists at that moment.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        look.setStyle(EventsColumn::Picture, QStringLiteral("PICTURE"));
}

// SortDescending holds the direction for the next click, not the current one, and is shared by the
// headings: from false, a click on DATE gives "[DATE]" and a click on BILL after it gives "[BILL]
// desc". A column without a field, such as the picture button, leaves the state unchanged.
std::optional<QString> headingSortClause(HeadingSort& sort, const QString& field)
{
    if (field.isEmpty())
        return std::nullopt;
    if (!sort.SortDescending) {
        sort.SortClause = u'[' + field + u']';
        sort.SortDescending = true;
    } else {
        sort.SortClause = u'[' + field + QStringLiteral("] desc");
        sort.SortDescending = false;
    }
    return sort.SortClause;
}

// Returns the new subject text, or nothing when the key is not dealt with here.
std::optional<QString> eventSubjectKey(int key, const QString& text, int selectionStart, bool hasSelection)
{
    if (!hasSelection)
        return std::nullopt;
    if (key == Qt::Key_Backspace)
        return selectionStart <= 0 ? text : text.left(selectionStart - 1);
    if (key == Qt::Key_Delete && selectionStart > 0)
        return QString();
    return std::nullopt;
}

// Gives the same tip as eventRowTip, but from the date value of a cell, so no text has to be read
// as a date.
QString eventClickToolTip(const QVariant& date, const QString& subject, QDate today)
{
    const QDateTime value = date.toDateTime();
    if (date.isNull() || !value.isValid())
        return {};
    const QString age = common::GetAgeText(value.date(), today);
    if (subject.toUpper().contains(u"BIRTHDAY"))
        return common::GetStarSign(value.date()) + QStringLiteral(" - ") + age;
    return age;
}

} // namespace mainwindow

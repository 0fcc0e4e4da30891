/*
 * Works out the values the health and golf books store and show, and builds their HTML pages. The
 * recomputations read a person's or golfer's rows, work out each variation, collect the rows whose
 * stored value differs and write those back in one transaction, so a failed write is rolled back
 * as a whole. Weight rows depend on their neighbours and are first put in calendar order through
 * WeightDates, which relies on storedDate to turn text into days; golf rounds stand alone. The
 * page builders take values already read, escape the free text and join fixed markup lines into
 * bytes without touching a database.
 */
#include "books/HealthRules.h"

#include "common/DbValues.h"
#include "common/DisplayDate.h"
#include "common/RecordPage.h"
#include "platform/VbDecimal.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace books {

namespace {

// These halves are joined into field names, so their spelling is tied to the table. The positions
// must agree with mealNames() and dayNames(), which hold the wording shown to the user for the
// same indexes.
const char* const kMealWords[] = {"BREAKFAST", "LUNCH", "DINNER"};
const char* const kDayWords[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// A fixed locale keeps month abbreviations the same on every machine. longDateText writes with it
// and the last step of storedDate reads with it, so the two must change together.
QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// The distinct values of one visits field, empty values as the empty text, each once.
dao::Status readDistinct(dao::Database& db, const QString& sql, const QVariantList& params, QStringList& out)
{
    auto rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs)
        return rs.status();
    for (; !rs->eof(); (void)rs->moveNext()) {
        // The selected expression has no alias, so the column is fetched by whatever name the
        // recordset gives its first field.
        const QString value = common::db::text(rs->get(rs->fieldName(0)));
        // Rows that differ in the database can become the same text here, such as a null and an
        // empty value, so DISTINCT in the query alone would not keep the list free of repeats.
        if (!out.contains(value))
            out << value;
    }
    return {};
}

} // namespace

// Neither index is checked, so the caller must keep meal within 0 to 2 and day within 0 to 6. Meal
// 1 on day 2 gives LUNCHTUESDAY.
QString mealField(int meal, int day)
{
    return QLatin1String(kMealWords[meal]) + QLatin1String(kDayWords[day]);
}

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// The position is the day number mealField takes, with Sunday at 0.
const QStringList& dayNames()
{
    static const QStringList k{QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                               QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                               QStringLiteral("Saturday")};
    return k;
}

const QStringList& mealNames()
{
    static const QStringList k{QStringLiteral("Breakfast"), QStringLiteral("Lunch"), QStringLiteral("Dinner")};
    return k;
}

// Order matters beyond display: FillList leaves out the first four entries by position when it
// looks up used reasons, so moving an entry into or out of those places changes which reasons can
// appear twice.
const QStringList& fixedVisitReasons()
{
    static const QStringList k{QStringLiteral("Check Up"),
                               QStringLiteral("New Glasses/Lenses"),
                               QStringLiteral("Vaccination - Influenza"),
                               QStringLiteral("New Dentures"),
                               QStringLiteral("Diptheria"),
                               QStringLiteral("Whooping Cough"),
                               QStringLiteral("Tetanus"),
                               QStringLiteral("Polio - IPV"),
                               QStringLiteral("Polio - OPV"),
                               QStringLiteral("Measles"),
                               QStringLiteral("Mumps"),
                               QStringLiteral("Rubella"),
                               QStringLiteral("Hepatitis B")};
    return k;
}

// The first query that fails ends the call with its error, and the lists filled so far are
// dropped, so a caller gets either all three lists or none.
dao::Result<VisitLists> FillList(const QString& howToPath)
{
    auto opened = common::db::open(howToPath);
    if (!opened)
        return opened.error();
    dao::Database& db = *opened;
    VisitLists lists;
    if (dao::Status s =
            readDistinct(db, QStringLiteral("select Distinct([Profession]) from [HealthVisits] ORDER BY [Profession]"),
                         {}, lists.professions);
        !s)
        return s.error();
    if (dao::Status s = readDistinct(
            db, QStringLiteral("select Distinct([ProfessionName]) from [HealthVisits] ORDER BY [ProfessionName]"), {},
            lists.doctors);
        !s)
        return s.error();
    lists.reasons = fixedVisitReasons();
    // A used reason of the fixed list past its first four is offered twice, as the list always did.
    QStringList used;
    const QStringList& fixed = fixedVisitReasons();
    // The four placeholders take the first four fixed reasons in turn. A stored Check Up is
    // filtered out, while a stored Mumps comes through and is appended again. Rows with a null
    // reason drop out too, because comparing null with <> is not true in SQL.
    if (dao::Status s =
            readDistinct(db,
                         QStringLiteral("select Distinct([Reason]) from [HealthVisits] WHERE [Reason]<>? "
                                        "AND [Reason]<>? AND [Reason]<>? AND [Reason]<>? ORDER BY [Reason]"),
                         {fixed[0], fixed[1], fixed[2], fixed[3]}, used);
        !s)
        return s.error();
    lists.reasons << used;
    (void)db.close();
    return lists;
}

// An empty format falls back to day first. Both usual formats give exactly 11 characters, as in 05
// Mar 2024, so the cut changes nothing for them; a longer format would lose its end to fit the
// field.
QString longDateText(QDate date, const QString& longDateFormat)
{
    const QString format = longDateFormat.isEmpty() ? QStringLiteral("dd mmm yyyy") : longDateFormat;
    return vb::Format(date, format, english()).left(11);
}

// The order of the attempts decides ambiguous text: 03/04/2024 is April or March depending on
// which format reads it first, so the user's display format has to come before the short one.
// Blank text is no date, and nothing is guessed when every format fails.
std::optional<QDate> storedDate(const QString& text, const QString& dateDisplay, const QString& shortDateFormat)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (auto d = common::readDisplayDate(text, dateDisplay))
        return d;
    if (auto d = common::readDisplayDate(text, shortDateFormat))
        return d;
    // These are the two forms longDateText writes. The English locale is passed here because the
    // stored month abbreviations are English whatever the user's own settings are.
    for (const char* format : {"dd mmm yyyy", "mmm dd yyyy"}) {
        if (auto d = common::readDisplayDate(text, QLatin1String(format), english()))
            return d;
    }
    return std::nullopt;
}

// Text already in a long form is accepted as well, since storedDate reads it in its last step; it
// then comes out in the current longDateFormat. Blank or unreadable text goes back unchanged, so
// nothing the user typed is lost.
QString formattedDateText(const QString& text, const QString& longDateFormat, const QString& dateDisplay,
                          const QString& shortDateFormat)
{
    const auto date = storedDate(text, dateDisplay, shortDateFormat);
    return date ? longDateText(*date, longDateFormat) : text;
}

// A display text such as Tuesday 5 March 2024 has 20 characters and gives way to the short date.
// The final cut guards the 11 character limit in case the short format is too long as well.
QString fittedDateText(QDate date, const QString& dateDisplay, const QString& shortDateFormat)
{
    const QString shown = common::displayDate(date, dateDisplay);
    if (shown.size() <= 11)
        return shown;
    return common::displayDate(date, shortDateFormat).left(11);
}

// The magnitude is rounded and the sign put back afterwards, which makes gains and losses
// symmetrical: 0.125 gives 0.13 and -0.125 gives -0.13.
double roundedVariation(double difference)
{
    // The value "#####.##" shows, read back, without making and reading its text: a log recomputes thousands.
    const double shown =
        vb::detail::rounded(vb::detail::decompose(std::abs(difference)), 2, vb::detail::Halves::AwayFromZero)
            .toDouble();
    // The test for zero keeps a tiny loss from becoming negative zero: -0.004 rounds to 0 and is
    // returned as plain 0.
    return difference < 0 && shown != 0 ? -shown : shown;
}

// A zero weight counts as no weight, so no difference is taken from it or to it. This also covers
// the first row of a log, for which CalculateWeightVariations passes 0 as the previous weight.
double weightVariation(double previous, double value)
{
    if (previous == 0 || value == 0)
        return 0;
    return roundedVariation(value - previous);
}

// Text without a leading number reads as 0, so a round with a blank score or par gets 0 instead of
// a misleading difference. A score of 88 on a par of 72 gives 16.
double scoreVariation(const QString& score, const QString& par)
{
    const double s = vb::Val(score);
    const double p = vb::Val(par);
    if (s == 0 || p == 0)
        return 0;
    return roundedVariation(s - p);
}

// Unlike scoreVariation, this neither rounds nor treats 0 as absent: a blank score on a par of 72
// gives -72 here and 0 there. CalculateScoreVariations can therefore replace a value that came
// from this function.
double rowScoreVariation(const QString& score, const QString& par)
{
    return vb::Val(score) - vb::Val(par);
}

// Failures are remembered too, as an empty optional, so text that is no date is not parsed again.
// The remembered days stay valid because both formats are fixed when the object is built.
std::optional<QDate> WeightDates::of(const QString& text)
{
    const auto it = m_days.constFind(text);
    if (it != m_days.cend())
        return *it;
    const auto day = storedDate(text, m_display, m_short);
    m_days.insert(text, day);
    return day;
}

// Not const because of() may add to the remembered days. When just one text is a date, that one
// comes first; two dates compare by day alone, and the text decides only when neither is a date.
bool WeightDates::less(const QString& a, const QString& b)
{
    const auto da = of(a);
    const auto db = of(b);
    if (da.has_value() != db.has_value())
        return da.has_value();
    if (da)
        return *da < *db;
    return a < b;
}

std::vector<qsizetype> WeightDates::order(const QStringList& texts) const
{
    // Texts that are no date share the last day and fall back on text order, as less() has it.
    constexpr qint64 undated = std::numeric_limits<qint64>::max();
    // The days are worked out before sorting so that the comparator compares integers and parses
    // nothing, however often the sort calls it. Position i here belongs to texts[i].
    std::vector<qint64> days;
    days.reserve(std::size_t(texts.size()));
    for (const QString& t : texts) {
        const auto d = storedDate(t, m_display, m_short);
        days.push_back(d ? d->toJulianDay() : undated);
    }
    // Positions are sorted instead of the texts, which lets callers apply the order to their own
    // rows. An empty text, 05 Mar 2024 and 01 Mar 2024, in that sequence, give 2, 1, 0.
    std::vector<qsizetype> out(std::size_t(texts.size()));
    std::iota(out.begin(), out.end(), qsizetype(0));
    // The sort must be stable: rows with identical date text keep their incoming order, which for
    // weight rows is the order they were written.
    std::stable_sort(out.begin(), out.end(), [&](qsizetype a, qsizetype b) {
        const qint64 da = days[std::size_t(a)];
        const qint64 db = days[std::size_t(b)];
        if (da != db)
            return da < db;
        return texts[a] < texts[b];
    });
    return out;
}

namespace {

// The person's weight rows in the order they were written, NOTES only when asked for.
dao::Result<QList<WeightRow>> readWrittenWeightRows(dao::Database& db, std::int32_t personId, bool withNotes)
{
    // The columns are read by position below, so both statements must list the first four alike,
    // with NOTES last. The row number is selected because writeVariations needs it to find the row
    // again.
    const QString sql = withNotes ? QStringLiteral("select rowid AS [RowKey], [DATE], [VALUE], [VARIATION], [NOTES] "
                                                   "from [HealthData] where [ID]=? order by rowid")
                                  : QStringLiteral("select rowid AS [RowKey], [DATE], [VALUE], [VARIATION] "
                                                   "from [HealthData] where [ID]=? order by rowid");
    auto rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, {personId});
    if (!rs)
        return rs.error();
    // A column that cannot be read becomes an empty QVariant, so the row is still returned and the
    // conversions below deal with the missing value.
    const auto field = [&rs](int index) {
        const dao::Result<QVariant> v = rs->value(index);
        return v ? *v : QVariant();
    };
    QList<WeightRow> rows;
    rows.reserve(rs->recordCount());
    for (; !rs->eof(); (void)rs->moveNext()) {
        WeightRow row;
        row.rowKey = field(0).toLongLong();
        row.date = common::db::text(field(1));
        row.value = common::db::number(field(2));
        row.variation = common::db::number(field(3));
        // Position 4 exists only in the statement that selects NOTES, so this read has to stay
        // behind the flag.
        if (withNotes)
            row.notes = common::db::text(field(4));
        rows.append(std::move(row));
    }
    rs->close();
    return rows;
}

// Gives positions and leaves the rows where they are, so the recomputation can walk them in
// calendar order without moving any.
std::vector<qsizetype> calendarOrder(const QList<WeightRow>& rows, const QString& dateDisplay,
                                     const QString& shortDateFormat)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const WeightRow& r : rows)
        texts << r.date;
    return WeightDates(dateDisplay, shortDateFormat).order(texts);
}

} // namespace

void sortWeightRows(QList<WeightRow>& rows, const QString& dateDisplay, const QString& shortDateFormat)
{
    QList<WeightRow> sorted;
    sorted.reserve(rows.size());
    // Moving out of rows is sound because the order is complete before the loop starts and holds
    // each position exactly once, so no row is taken after it has been emptied.
    for (const qsizetype i : calendarOrder(rows, dateDisplay, shortDateFormat))
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

dao::Result<QList<WeightRow>> readWeightRows(const QString& howToPath, std::int32_t personId,
                                             const QString& dateDisplay, const QString& shortDateFormat)
{
    auto opened = common::db::open(howToPath);
    if (!opened)
        return opened.error();
    // Notes are wanted here, unlike in the recomputation. The variations come back as stored; this
    // call does not refresh them.
    auto rows = readWrittenWeightRows(*opened, personId, true);
    if (rows)
        sortWeightRows(*rows, dateDisplay, shortDateFormat);
    return rows;
}

namespace {

// Writes the changed variations, a few hundred rows a statement: one statement per row cost as much as reading
// and ordering the whole log.
dao::Status writeVariations(dao::Database& db, const QList<std::pair<qint64, double>>& changes)
{
    // Each row binds two values, so a full statement carries 1000 parameters. Raising this number
    // must respect the engine's limit on parameters.
    constexpr qsizetype kRowsPerStatement = 500;
    QString sql;
    qsizetype sqlRows = 0;
    for (qsizetype from = 0; from < changes.size(); from += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, changes.size() - from);
        // The statement depends only on the number of rows, so its text is reused between full
        // batches. With 1200 changes the batches are 500, 500 and 200, and the text is built
        // twice.
        if (count != sqlRows) {
            QStringList pairs(count, QStringLiteral("(?,?)"));
            sql = QStringLiteral("WITH [Changed]([RowKey],[Variation]) AS (VALUES ") + pairs.join(u',') +
                  QStringLiteral(") UPDATE [HealthData] SET [VARIATION]=[Changed].[Variation] FROM [Changed] "
                                 "WHERE [HealthData].rowid=[Changed].[RowKey]");
            sqlRows = count;
        }
        QVariantList params;
        params.reserve(count * 2);
        for (qsizetype i = from; i < from + count; ++i)
            params << changes[i].first << changes[i].second;
        // An earlier batch may already be written when this fails, so the function relies on the
        // caller's open transaction and leaves the rollback to it.
        if (dao::Status s = db.execute(sql, params); !s)
            return s;
    }
    return {};
}

} // namespace

dao::Status CalculateWeightVariations(const QString& howToPath, std::int32_t personId, const QString& dateDisplay,
                                      const QString& shortDateFormat)
{
    auto opened = common::db::open(howToPath);
    if (!opened)
        return opened.status();
    dao::Database& db = *opened;
    auto rows = readWrittenWeightRows(db, personId, false);
    if (!rows)
        return rows.status();
    QList<std::pair<qint64, double>> changes;
    double previous = 0;
    // A row's weight becomes the previous one even when it is 0, so a gap also blanks the row
    // after it: weights 80, 78.5, 0, 79 give variations 0, -1.5, 0, 0.
    for (const qsizetype i : calendarOrder(*rows, dateDisplay, shortDateFormat)) {
        const WeightRow& row = rows->at(i);
        const double variation = weightVariation(previous, row.value);
        previous = row.value;
        // Only rows whose value really differs are collected. Exact comparison works because the
        // same weights always round to the same double, so a second run over an unchanged log
        // finds nothing to write.
        if (variation != row.variation)
            changes.append({row.rowKey, variation});
    }
    if (changes.isEmpty())
        return db.close();
    // In the order the rows lie in the file, so the engine walks its pages once.
    std::sort(changes.begin(), changes.end());
    if (dao::Status s = db.beginTrans(); !s)
        return s;
    // The result of the rollback is ignored on purpose, so the caller gets the error that caused
    // it.
    if (dao::Status s = writeVariations(db, changes); !s) {
        (void)db.rollback();
        return s;
    }
    if (dao::Status s = db.commitTrans(); !s)
        return s;
    return db.close();
}

// Each variation comes from its own row's score and par, so the order of the query has no effect
// on the values, unlike in the weight log.
dao::Status CalculateScoreVariations(const QString& sportsPath, std::int32_t golferId)
{
    auto opened = common::db::open(sportsPath);
    if (!opened)
        return opened.status();
    dao::Database& db = *opened;
    auto rs = db.openRecordset(
        QStringLiteral("SELECT [ID], [SCORE], [PAR], [VARIATION] FROM [GOLF] WHERE [IDNUM]=? ORDER BY [DATE]"),
        dao::RecordsetType::Snapshot, {golferId});
    if (!rs)
        return rs.status();
    QList<std::pair<qint64, double>> changes;
    for (; !rs->eof(); (void)rs->moveNext()) {
        const double variation = scoreVariation(common::db::text(rs->get("SCORE")), common::db::text(rs->get("PAR")));
        // A null is tested for separately so that it is replaced even when the computed variation
        // is 0; going by the number alone could take the two for equal.
        if (rs->get("VARIATION").isNull() || common::db::number(rs->get("VARIATION")) != variation)
            changes.append({rs->get("ID").toLongLong(), variation});
    }
    rs->close();
    if (dao::Status s = db.beginTrans(); !s)
        return s;
    for (const auto& [id, variation] : changes) {
        if (dao::Status s = db.execute(QStringLiteral("UPDATE [GOLF] SET [VARIATION]=? WHERE [ID]=?"), {variation, id});
            !s) {
            (void)db.rollback();
            return s;
        }
    }
    if (dao::Status s = db.commitTrans(); !s)
        return s;
    return db.close();
}

// For Soup, CR LF, Bread the break is found at 4, Soup is written, and Bread goes through the
// branch for the last line. An empty line in the middle still yields its own &nbsp;, while a lone
// LF does not split. Each piece is escaped before the markup is added, so the markup itself stays
// intact.
QString PageTextToHtml(const QString& text)
{
    const QString end = QStringLiteral("</address> <address>");
    QString out;
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf(QStringLiteral("\r\n"));
        if (at < 0) {
            out += QStringLiteral("&nbsp;") + pageEscaped(rest) + end;
            break;
        }
        QString line = rest.left(at);
        qsizetype lead = 0;
        while (lead < line.size() && line.at(lead) == u' ')
            ++lead;
        out += QStringLiteral("&nbsp;") + pageEscaped(line.mid(lead)) + end;
        rest = rest.mid(at + 2);
    }
    return out;
}

// The C locale keeps the decimal point independent of the user's settings, and the zeros in the
// pattern keep both decimals: 81.5 becomes 81.50 and 0 becomes 0.00.
QString pageNumber(double value)
{
    return vb::Format(value, u"#####0.00", QLocale::c());
}

namespace {

const QString kFont = QStringLiteral("<font face='Arial'>");

QStringList openingLines()
{
    return {QStringLiteral("<p>"), QStringLiteral("</table>")};
}

// The last line opens the table and leaves it open, so the caller must add its rows and then the
// closing tag. The title goes in unescaped, which suits the fixed titles passed here.
QStringList headingLines(const QString& title)
{
    return {QStringLiteral("</table>"),
            QStringLiteral("<address>"),
            QStringLiteral("&nbsp;</address>"),
            QStringLiteral("<address>"),
            QStringLiteral("<font face='Arial'><b>") + title + QStringLiteral("</b></font></address>"),
            QStringLiteral("<table border='1' cellpadding='0' cellspacing='0' style='border-collapse: collapse' "
                           "bordercolor='#111111' width=100% id='AutoNumber3'>")};
}

QStringList closingLines()
{
    return {QStringLiteral("</address>"),
            QStringLiteral("</address>"),
            QStringLiteral("<address>"),
            QStringLiteral("<address></b>"),
            QStringLiteral("<span style='font-style: normal'><font size='1' face='Arial' height='9'>"
                           "Printed from the Zeltoplan health book</font></span></address>"),
            QStringLiteral("</address>"),
            QStringLiteral("<p>")};
}

// A heading cell of three lines and its closing line.
QStringList headingCell(const QString& width, const QString& inner)
{
    // The cell opens an address element that it does not close, so inner has to end with the
    // closing tag, as the callers' texts do. The width includes its percent sign.
    return {QStringLiteral("<td width='%1' align='center'>").arg(width), QStringLiteral("<address>"), inner,
            QStringLiteral("</td>")};
}

} // namespace

QByteArray mealPlannerPage(const std::array<QString, 21>& foods, bool anySet)
{
    QStringList lines = openingLines();
    // The flag alone decides whether the table appears; the foods are not looked at. With the flag
    // set and every box empty, all 21 rows are still printed.
    if (anySet) {
        lines << headingLines(QStringLiteral("MEAL PLANNER")) << QStringLiteral("<tr>")
              << headingCell(QStringLiteral("15%"),
                             QStringLiteral("<span style='font-style: normal; font-weight: 700'><font "
                                            "face='Arial'>Day</font></span></address>"))
              << headingCell(QStringLiteral("10%"), QStringLiteral("<b><font face='Arial'>Meal</font></b></address>"))
              << QStringLiteral("<td width='70%' align='center'><b><font face='Arial'>Food</font></b></td>")
              << QStringLiteral("</tr>");
        // Rows run by day and then meal, while foods is laid out by meal and then day, hence the
        // index meal * 7 + day: lunch on Tuesday is 1 * 7 + 2 = 9. The day's name is shown only on
        // its breakfast row.
        for (int day = 0; day < 7; ++day) {
            for (int meal = 0; meal < 3; ++meal) {
                const QString dayText = meal == 0 ? dayNames().at(day) : QString();
                lines << QStringLiteral("<tr>")
                      << QStringLiteral("<td width='13%' align='center'>") + kFont + dayText +
                             QStringLiteral("</font></td>")
                      << QStringLiteral("<td width='12%' align='left'>") + kFont + QStringLiteral("&nbsp;") +
                             mealNames().at(meal) + QStringLiteral("</font></td>")
                      << QStringLiteral("<td width='75%' align='left'>") + kFont + QStringLiteral("&nbsp;") +
                             PageTextToHtml(foods.at(std::size_t(meal * 7 + day))) + QStringLiteral("</font></td>")
                      << QStringLiteral("</tr>");
            }
        }
        lines << QStringLiteral("</table>");
    }
    lines << closingLines();
    return pageBytes(lines);
}

// Rows are printed in the order given, with the variations they carry, so sorting and recomputing
// must be done beforehand. An empty list still gives the title and the column headings, unlike the
// meal page without any set.
QByteArray weightRecordsPage(const QList<WeightRow>& rows)
{
    QStringList lines = openingLines();
    lines << headingLines(QStringLiteral("WEIGHT RECORDS")) << QStringLiteral("<tr>")
          << headingCell(QStringLiteral("15%"),
                         QStringLiteral("<span style='font-style: normal; font-weight: 700'><font "
                                        "face='Arial'>Date</font></span></address>"))
          << headingCell(QStringLiteral("9%"), QStringLiteral("<b><font face='Arial'>Value</font></b></address>"))
          << headingCell(QStringLiteral("7%"), QStringLiteral("<b><font face='Arial'>+/-</font></b></address>"))
          << QStringLiteral("<td width='69%' align='center'><b><font face='Arial'>Notes</font></b></td>")
          << QStringLiteral("</tr>");
    // The date is escaped like the notes because a log can hold date text that is not a date at
    // all.
    for (const WeightRow& row : rows) {
        lines << QStringLiteral("<tr>")
              << QStringLiteral("<td width='15%' align='center'>") + kFont + pageEscaped(row.date) +
                     QStringLiteral("</font></td>")
              << QStringLiteral("<td width='9%' align='center'>") + kFont + QStringLiteral("&nbsp;") +
                     pageNumber(row.value) + QStringLiteral("</font></td>")
              << QStringLiteral("<td width='7%' align='center'>") + kFont + QStringLiteral("&nbsp;") +
                     pageNumber(row.variation) + QStringLiteral("</font></td>")
              << QStringLiteral("<td width='69%' align='left'>") + kFont + QStringLiteral("&nbsp;") +
                     PageTextToHtml(row.notes) + QStringLiteral("</font></td>")
              << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << closingLines();
    return pageBytes(lines);
}

} // namespace books

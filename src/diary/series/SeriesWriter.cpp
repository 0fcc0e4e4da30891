/*
 * Keeps the rows of a repeating bill or appointment in step with the row the user saved. Rows of
 * one series share a SeriesKey, and dates the series must leave out are kept apart as skips.
 * planSeries compares the dates the rule gives with the rows that stand and returns a plan of rows
 * to add, change and remove; applySeriesPlan carries that plan out. rebuildSeries runs both in one
 * transaction and refuses a plan that would touch other entries unless the record allows it. The
 * remaining functions find, end, leave or describe a series, and they start from the key that
 * seriesKeyOf reads.
 */
#include "diary/series/SeriesWriter.h"

#include "common/EntryRules.h"
#include "data/FieldMerge.h"
#include "data/SeriesKeys.h"
#include "data/SeriesSkips.h"
#include "platform/VbRuntime.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <map>

namespace diary::series {

namespace {

QString doneFieldOf(Kind kind)
{
    return kind == Kind::Bill ? QStringLiteral("PAID") : QStringLiteral("MET");
}

// A null string becomes an empty, non-null one, so that "no text" has a single form in the values
// that are compared and written.
QString textOrEmpty(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// An amount as the bill's own row stores it, by the one rule of typed amounts: "1,299.00" is 1299. A text the rule
// refuses never reaches here stored, since the row's own write is refused with it.
double amountOf(const QVariant& amount)
{
    if (amount.isNull())
        return 0;
    // Only text goes through the entry rule; a value that is already a number is taken as it is.
    if (amount.typeId() != QMetaType::QString)
        return amount.toDouble();
    return common::readNumberEntry(amount.toString()).value_or(0);
}

// What a series writes into each of its rows.
struct Template
{
    QString text;
    QString appTime;
    double amount = 0;
    bool fixedAmount = false;
    QString website;
    bool deleteFlag = false;
    Rule rule;
    // The texts are kept beside the parsed rule because weekday rows store them as typed, such as
    // "2nd", and not the number.
    QString weekNumText;
    QString weekDayText;
};

Template newTemplate(const SeriesRecord& r)
{
    return {textOrEmpty(r.text),
            textOrEmpty(r.appTime),
            amountOf(r.amount),
            r.fixedAmount,
            textOrEmpty(r.website),
            r.deleteFlag,
            r.rule,
            r.weekNumText,
            r.weekDayText};
}

// The same fields as the row held them before this save. planSeries uses them as the common base
// of a three-way merge, which is how it tells a value changed by this save from one changed in the
// occurrence itself. A null oldText means that the text did not change.
Template storedTemplate(const SeriesRecord& r)
{
    return {textOrEmpty(r.oldText.isNull() ? r.text : r.oldText),
            textOrEmpty(r.storedAppTime),
            amountOf(r.storedAmount),
            r.storedFixedAmount,
            textOrEmpty(r.storedWebsite),
            r.storedDeleteFlag,
            r.storedRule,
            r.storedWeekNumText,
            r.storedWeekDayText};
}

// The fields a series writes into an occurrence of a pass, as the table's row holds them.
QVariantMap valuesFor(Kind kind, const Template& t, Pass pass)
{
    QVariantMap v;
    v.insert(textFieldOf(kind), t.text);
    v.insert(QStringLiteral("Delete"), t.deleteFlag);
    // Both period fields are written, and the one that is not of this pass gets 0. Member::pass
    // reads the pass back from them, so a leftover number here would give the row the wrong pass.
    v.insert(QStringLiteral("PeriodMonth"), pass == Pass::Months ? t.rule.periodMonths : 0);
    v.insert(QStringLiteral("PeriodDays"), pass == Pass::Days ? t.rule.periodDays : 0);
    if (kind == Kind::Appointment) {
        v.insert(QStringLiteral("APPTIME"), t.appTime);
    } else {
        // A day pass carries the amount only when it is fixed: a bill of 1299 without fixedAmount
        // gets 0 in its day rows and 1299 in its month or weekday rows.
        v.insert(QStringLiteral("AMOUNT"), pass == Pass::Days && !t.fixedAmount ? 0.0 : t.amount);
        if (pass == Pass::Months)
            v.insert(QStringLiteral("Website"), t.website);
    }
    // Other passes leave these two keys out of the map, so a merge does not touch these columns in
    // their rows.
    if (pass == Pass::Weekday) {
        v.insert(QStringLiteral("WeekNum"), t.weekNumText);
        v.insert(QStringLiteral("WeekDay"), t.weekDayText);
    }
    return v;
}

// A row of the table as read for a plan.
struct Member
{
    SeriesRow row;
    QString key;
    bool done = false;
    // The row has no column for its pass, so it is derived from the period fields. Days is tested
    // first, and a row with neither period counts as a weekday row.
    [[nodiscard]] Pass pass() const
    {
        if (row.values.value(QStringLiteral("PeriodDays")).toInt() != 0)
            return Pass::Days;
        if (row.values.value(QStringLiteral("PeriodMonth")).toInt() != 0)
            return Pass::Months;
        return Pass::Weekday;
    }
};

QString memberColumns(Kind kind)
{
    // readMember reads these columns by position, so their order and number must match its
    // indexes. The amount or the time shares position 5, which lets both tables use one layout.
    return QStringLiteral("[ID],[DATE],[SeriesKey],[%1],[%2],[%3],[Delete],[PeriodMonth],[PeriodDays],[WeekNum],"
                          "[WeekDay],[Website]")
        .arg(doneFieldOf(kind), textFieldOf(kind),
             kind == Kind::Bill ? QStringLiteral("AMOUNT") : QStringLiteral("APPTIME"));
}

// The appointments table has no Website: its column reads as empty.
QString membersFrom(Kind kind)
{
    QString columns = memberColumns(kind);
    // The placeholder column keeps the list the same length for both tables.
    if (kind == Kind::Appointment)
        columns.replace(QLatin1String("[Website]"), QLatin1String("'' AS [Website]"));
    return QStringLiteral("SELECT %1 FROM [%2] ").arg(columns, tableOf(kind));
}

Member readMember(Kind kind, const dao::RowView& row)
{
    // The values are keyed by the same field names that valuesFor uses, since planSeries compares
    // the two maps key by key. NULL is read as 0 or as empty text, so it does not show up as a
    // difference.
    Member m;
    m.row.id = row.integer(0);
    m.row.date = row.value(1).toDateTime().date();
    m.key = row.text(2);
    m.done = row.integer(3) != 0;
    QVariantMap& v = m.row.values;
    v.insert(textFieldOf(kind), textOrEmpty(row.text(4)));
    if (kind == Kind::Bill)
        v.insert(QStringLiteral("AMOUNT"), row.isNull(5) ? 0.0 : row.value(5).toDouble());
    else
        v.insert(QStringLiteral("APPTIME"), textOrEmpty(row.text(5)));
    v.insert(QStringLiteral("Delete"), row.integer(6) != 0);
    v.insert(QStringLiteral("PeriodMonth"), static_cast<int>(row.integer(7)));
    v.insert(QStringLiteral("PeriodDays"), static_cast<int>(row.integer(8)));
    v.insert(QStringLiteral("WeekNum"), textOrEmpty(row.text(9)));
    v.insert(QStringLiteral("WeekDay"), textOrEmpty(row.text(10)));
    if (kind == Kind::Bill)
        v.insert(QStringLiteral("Website"), textOrEmpty(row.text(11)));
    return m;
}

// The text in `where` follows the WHERE keyword and may carry an ORDER BY as well. Rows are
// appended to `out`, which is not cleared first.
dao::Status readMembers(dao::Database& db, Kind kind, const QString& where, const QVariantList& params,
                        QList<Member>& out)
{
    return db.forEachRow(membersFrom(kind) + QStringLiteral("WHERE ") + where, params,
                         [&](const dao::RowView& row) { out.append(readMember(kind, row)); });
}

// The later of the two dates, with an invalid date counting as today. It keeps changes to a series
// from reaching back into days that have passed.
QDate notBefore(QDate date, QDate today)
{
    return !date.isValid() || date < today ? today : date;
}

// Runs `work` in a transaction of its own: committed when it succeeds, rolled back when it fails.
template <typename Work> dao::Status inTransaction(dao::Database& db, Work&& work)
{
    // The functions that run as `work` open no transaction themselves. The result of a rollback is
    // dropped so that the caller gets the error that caused it, and a failed commit is rolled back
    // as well.
    if (dao::Status s = db.beginTrans(); !s)
        return s;
    dao::Status s = work();
    if (!s) {
        (void)db.rollback();
        return s;
    }
    if (dao::Status c = db.commitTrans(); !c) {
        (void)db.rollback();
        return c;
    }
    return {};
}

QString ordinal(int day)
{
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, so they are tested before the last
    // digit: 11th, but 21st. Taking the remainder of 100 extends this to 111.
    const int tens = day % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : day % 10 == 1            ? "st"
                         : day % 10 == 2            ? "nd"
                         : day % 10 == 3            ? "rd"
                                                    : "th";
    return QString::number(day) + QLatin1String(suffix);
}

// Whether the row carries `rule` in the fields of its pass.
bool carriesRule(const Member& m, const Rule& rule)
{
    const QVariantMap& v = m.row.values;
    switch (m.pass()) {
    case Pass::Days:
        return v.value(QStringLiteral("PeriodDays")).toInt() == rule.periodDays;
    case Pass::Months:
        return v.value(QStringLiteral("PeriodMonth")).toInt() == rule.periodMonths;
    case Pass::Weekday:
        // The stored texts are compared as numbers, so "2nd" and "2", or "mon" and "Mon", count as
        // the same rule.
        return weekNumber(v.value(QStringLiteral("WeekNum")).toString()) == rule.weekNum &&
               weekdayNumber(v.value(QStringLiteral("WeekDay")).toString()) == rule.weekDay;
    }
    return false;
}

// The dates after today that the series, as the saved row stored it, gives between the row and its last later row,
// where no row stands and none is left out: another program deleted them (this one keeps the dates it deletes). Only
// where every later row stands where the stored rule puts it and carries that rule: a series whose rule changed on
// the way is rewritten as its question says, and a row saved on another date moves the series.
QList<QDate> deletedElsewhere(const QList<Member>& members, const SeriesRecord& record, const data::SeriesSkips& skips,
                              QDate today)
{
    // Without an unchanged date and a stored rule there is nothing to measure gaps against, so no
    // date is reported.
    if (record.startsSeries || !record.storedRule.any() || !record.storedDate.isValid() ||
        record.date != record.storedDate)
        return {};
    QSet<QDate> standing;
    QDate last;
    for (const Member& m : members) {
        if (m.row.date <= record.storedDate)
            continue;
        // One later row with another rule is enough to give up on the whole series, since its gaps
        // may then come from a change of rule and not from a deletion.
        if (!carriesRule(m, record.storedRule))
            return {};
        standing.insert(m.row.date);
        // A default QDate is invalid and sorts before real dates, so the first later row replaces
        // it. If it is still invalid after the loop, there are no later rows and so no gaps
        // between them.
        last = std::max(last, m.row.date);
    }
    if (!last.isValid())
        return {};
    // The last standing row serves as both horizons, because a missing date after it may simply
    // never have been written. The month pass can give one date beyond it, which the test against
    // `last` below drops.
    const QList<Occurrence> stored = expand(record.storedDate, record.storedRule, last, last);
    QSet<QDate> onRule;
    for (const Occurrence& o : stored)
        onRule.insert(o.date);
    if (std::any_of(standing.cbegin(), standing.cend(), [&](QDate d) { return !onRule.contains(d); }))
        return {};
    QList<QDate> out;
    const QDate from = notBefore(record.storedDate, today);
    for (const Occurrence& o : stored) {
        // Example: a rule of every 7 days from 1 March, with later rows on 8, 22 and 29 March and
        // today being 1 March, gives 15 March. The check against `out` is needed because the day
        // and month passes can give the same date.
        if (o.date > from && o.date < last && !standing.contains(o.date) && !skips.skips(o.date) &&
            !out.contains(o.date))
            out << o.date;
    }
    return out;
}

} // namespace

// Added rows need no question, and neither do changed rows whose merge met no clash. Only removals
// and clashes would cost the user something entered elsewhere.
bool SeriesPlan::asks() const
{
    return !removed.isEmpty() ||
           std::any_of(changed.cbegin(), changed.cend(), [](const SeriesChange& c) { return !c.clashes.isEmpty(); });
}

QList<SeriesChange> SeriesPlan::clashing() const
{
    QList<SeriesChange> out;
    for (const SeriesChange& c : changed) {
        if (!c.clashes.isEmpty())
            out << c;
    }
    return out;
}

QString tableOf(Kind kind)
{
    return kind == Kind::Bill ? QStringLiteral("BILLS") : QStringLiteral("APPOINTMENTS");
}

QString textFieldOf(Kind kind)
{
    return kind == Kind::Bill ? QStringLiteral("BILL") : QStringLiteral("APPOINTMENT");
}

dao::Status prepareKeys(dao::Database& db, Kind kind)
{
    return data::prepareSeriesKeys(db, tableOf(kind));
}

// A row that is not found gives an empty key, the same as a row in no series; only a failed
// statement is an error. Callers test for the empty key before they use it in a query.
dao::Result<QString> seriesKeyOf(dao::Database& db, Kind kind, qint64 id)
{
    if (dao::Status s = prepareKeys(db, kind); !s)
        return s.error();
    QString key;
    const dao::Status read =
        db.forEachRow(QStringLiteral("SELECT [SeriesKey] FROM [%1] WHERE [ID]=?").arg(tableOf(kind)), {id},
                      [&key](const dao::RowView& row) { key = textOrEmpty(row.text(0)); });
    if (!read)
        return read.error();
    return key;
}

// Works out what saving `record` means for the other rows of its series, without writing those
// changes. The steps build on each other: choose the key, collect the rows and the skips, then
// walk the dates of the new rule. What the walk does not claim is removed.
dao::Result<SeriesPlan> planSeries(dao::Database& db, const SeriesRecord& record, QDate today)
{
    SeriesPlan plan;
    plan.kind = record.kind;
    plan.id = record.id;
    plan.date = record.date;
    // This plan has an empty key, which applySeriesPlan takes as nothing to do.
    if (!record.rule.any() || !record.date.isValid())
        return plan;
    const dao::Result<QString> storedKey = seriesKeyOf(db, record.kind, record.id);
    if (!storedKey)
        return storedKey.error();
    // Joining means taking the key of another series. Otherwise the row keeps its own key, or gets
    // a new one if it has none. leftKey is set only when the row really leaves a series behind.
    const bool joins = !record.joinKey.isEmpty() && record.joinKey != *storedKey;
    plan.key = joins ? record.joinKey : !storedKey->isEmpty() ? *storedKey : data::newSeriesKey();
    if (joins && !storedKey->isEmpty())
        plan.leftKey = *storedKey;

    // When the row moved, the series is redone from the earlier of its two dates, but not from
    // before today. Moved from 10 to 20 May with today 1 May, the cut is 10 May, so open rows from
    // 11 May on can be replaced. With today 15 May, the cut is 15 May.
    const QDate cut =
        notBefore(record.movedFrom.isValid() ? std::min(record.movedFrom, record.date) : record.date, today);
    // Rows marked done are never rewritten or removed. The record's own date counts even when it
    // lies at or before the cut, so an open row standing beside the saved one is picked up.
    const auto touchable = [&](const Member& m) { return !m.done && (m.row.date > cut || m.row.date == record.date); };
    QList<Member> members;
    if (dao::Status s = readMembers(db, record.kind, QStringLiteral("[SeriesKey]=? AND [ID]<>? ORDER BY [DATE],[ID]"),
                                    {plan.key, record.id}, members);
        !s)
        return s.error();
    if (!plan.leftKey.isEmpty()) {
        // Of the series the row leaves, the rows it takes along: its open ones after the row.
        QList<Member> own;
        if (dao::Status s =
                readMembers(db, record.kind, QStringLiteral("[SeriesKey]=? AND [ID]<>? ORDER BY [DATE],[ID]"),
                            {plan.leftKey, record.id}, own);
            !s)
            return s.error();
        for (const Member& m : std::as_const(own)) {
            if (touchable(m))
                members << m;
        }
    }
    dao::Result<data::SeriesSkips> skips = data::readSeriesSkips(db, tableOf(record.kind), plan.key);
    if (!skips)
        return skips.error();
    // The skips of the series being left come along from the saved date on. This happens only in
    // memory here; applySeriesPlan does it in the table.
    if (!plan.leftKey.isEmpty()) {
        const dao::Result<data::SeriesSkips> left = data::readSeriesSkips(db, tableOf(record.kind), plan.leftKey);
        if (!left)
            return left.error();
        for (const QDate d : left->dates) {
            if (d >= record.date)
                skips->dates.insert(d);
        }
        for (const data::SeriesSkips::Span& span : left->spans) {
            if (span.from >= record.date)
                skips->spans.append(span);
        }
    }
    // The save takes the series up again from its date: an end before stops there.
    skips->dates.remove(record.date);
    skips->spans.removeIf([&](const data::SeriesSkips::Span& span) { return span.from == record.date; });
    for (data::SeriesSkips::Span& span : skips->spans) {
        // A span that began earlier and is open-ended or runs past the saved date is cut off at
        // that date. One from 1 March with no end and a save on 10 April becomes 1 March to 10
        // April, and later dates can be filled again.
        if (span.from < record.date && (!span.until.isValid() || span.until > record.date))
            span.until = record.date;
    }

    // When joining, the members include rows of another series, and the record's stored rule says
    // nothing about gaps there. The dates found go into the skips at once, so the walk below does
    // not add them again.
    if (!joins) {
        plan.leftOut = deletedElsewhere(members, record, *skips, today);
        for (const QDate d : std::as_const(plan.leftOut))
            skips->dates.insert(d);
    }

    // The pointers refer to elements of `members`, which must not change from here on.
    std::map<QDate, QList<const Member*>> byDate;
    QSet<QDate> held; // dates where a row of the series stays whatever the save does
    for (const Member& m : std::as_const(members)) {
        if (touchable(m))
            byDate[m.row.date].append(&m);
        else
            held.insert(m.row.date);
    }
    QSet<qint64> handled;
    const Template ours = newTemplate(record);
    const Template stored = storedTemplate(record);
    QSet<QDate> seen;
    // The period horizon counts from today and the weekday horizon from the saved date, so expand
    // is given both.
    for (const Occurrence& o : expand(record.date, record.rule, periodHorizon(today), weekdayHorizon(record.date))) {
        // The saved row already covers its own date, which the weekday pass also returns. A held
        // date has a row that stays, so adding one would double it. When both period passes give a
        // date, the first one, the day pass, wins.
        if (o.date == record.date || held.contains(o.date) || seen.contains(o.date))
            continue;
        seen.insert(o.date);
        const QVariantMap mine = valuesFor(record.kind, ours, o.pass);
        const auto at = byDate.find(o.date);
        if (at != byDate.end() && !at->second.isEmpty()) {
            // Only the first row on a date is kept and updated. Others on the same date stay out
            // of `handled` and end up in `removed`.
            const Member& x = *at->second.constFirst();
            handled.insert(x.row.id);
            // The row's own values against what the series last agreed on: a row of the other series joined takes
            // the row's values whole.
            const bool joined = joins && x.key == record.joinKey;
            const QVariantMap base = joined ? x.row.values : valuesFor(record.kind, stored, x.pass());
            QVariantMap theirs, agreed;
            for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
                theirs.insert(it.key(), x.row.values.value(it.key()));
                // The stored pass of a row may differ from the new one, so a field can be missing
                // from the base: Website, for example, when a day row becomes a month row. Taking
                // the row's own value as agreed means that the row did not change it.
                agreed.insert(it.key(), base.contains(it.key()) ? base.value(it.key()) : theirs.value(it.key()));
            }
            data::MergePlan merge = data::planMerge(agreed, mine, theirs);
            SeriesChange change{x.row, merge.toTheirs, merge.clashes};
            // A clash is settled for the saved record, so its value is written. The clash stays
            // listed in the change, which makes asks() true and lets the caller put the question
            // first.
            for (const QString& field : std::as_const(merge.clashes))
                change.written.insert(field, mine.value(field));
            // Rows taken along from the series being left need the new key, even if nothing else
            // in them changes.
            if (x.key != plan.key)
                change.written.insert(QStringLiteral("SeriesKey"), plan.key);
            // A row that already agrees needs no write. It is in `handled` by now, so it is not
            // removed either.
            if (!change.written.isEmpty())
                plan.changed.append(change);
            continue;
        }
        // This comes after the branch for standing rows, so a skip prevents only an addition; a
        // row that stands on a skipped date is still kept and updated.
        if (skips->skips(o.date))
            continue;
        plan.added.append({0, o.date, mine});
    }
    // Open rows on no occurrence of the series as saved, or beside one already kept, are replaced.
    for (const auto& [date, rows] : byDate) {
        for (const Member* m : rows) {
            if (!handled.contains(m->row.id))
                plan.removed.append(m->row);
        }
    }
    std::sort(plan.removed.begin(), plan.removed.end(),
              [](const SeriesRow& a, const SeriesRow& b) { return a.date < b.date; });
    return plan;
}

// Opens no transaction and stops at the first error, leaving the statements already run for the
// caller to roll back, as rebuildSeries does.
dao::Status applySeriesPlan(dao::Database& db, const SeriesPlan& plan)
{
    if (plan.key.isEmpty())
        return {};
    const QString table = tableOf(plan.kind);
    // The order follows planSeries: the skips of the series being left are carried over first, and
    // then the series is reopened from the saved date, so the second step also sees the carried
    // ones.
    if (!plan.leftKey.isEmpty()) {
        if (dao::Status s = data::carrySeriesSkips(db, table, plan.leftKey, plan.key, plan.date); !s)
            return s;
    }
    if (dao::Status s = data::reopenSeriesFrom(db, table, plan.key, plan.date); !s)
        return s;
    // Recording these dates keeps the next save from filling them again.
    for (const QDate d : plan.leftOut) {
        if (dao::Status s = data::skipSeriesDate(db, table, plan.key, d); !s)
            return s;
    }
    for (const SeriesRow& r : plan.removed) {
        if (dao::Status s = db.execute(QStringLiteral("DELETE FROM [%1] WHERE [ID]=?").arg(table), {r.id}); !s)
            return s;
    }
    for (const SeriesChange& c : plan.changed) {
        // The assignments and their values are collected in one pass so that the placeholders and
        // parameters stay in the same order. The ID follows last, for the WHERE clause.
        QStringList sets;
        QVariantList params;
        for (auto it = c.written.cbegin(); it != c.written.cend(); ++it) {
            sets << QStringLiteral("[%1]=?").arg(it.key());
            params << it.value();
        }
        params << c.row.id;
        if (dao::Status s =
                db.execute(QStringLiteral("UPDATE [%1] SET %2 WHERE [ID]=?").arg(table, sets.join(u',')), params);
            !s)
            return s;
    }
    for (const SeriesRow& r : plan.added) {
        // The first three fields and the first three values must stay in the same order. DAY is
        // the weekday name derived from the date, so the two columns agree.
        QStringList fields{QStringLiteral("DATE"), QStringLiteral("DAY"), QStringLiteral("SeriesKey")};
        QVariantList values{vb::makeDate(r.date), vb::Format(r.date, u"ddd"), plan.key};
        for (auto it = r.values.cbegin(); it != r.values.cend(); ++it) {
            fields << it.key();
            values << it.value();
        }
        QStringList marks;
        for (qsizetype i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        if (dao::Status s = db.execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                                           .arg(table, fields.join(QStringLiteral("],[")), marks.join(u',')),
                                       values);
            !s)
            return s;
    }
    // The saved row gets the key as well. Without this, a new or joined key would be missing from
    // it, and the next save would not find its series.
    return db.execute(QStringLiteral("UPDATE [%1] SET [SeriesKey]=? WHERE [ID]=?").arg(table), {plan.key, plan.id});
}

dao::Status rebuildSeries(dao::Database& db, const SeriesRecord& record, QDate today)
{
    if (!record.rule.any() || !record.date.isValid())
        return {};
    // Done before the transaction opens. seriesKeyOf calls it again inside, as part of planSeries.
    if (dao::Status s = prepareKeys(db, record.kind); !s)
        return s;
    return inTransaction(db, [&]() -> dao::Status {
        const dao::Result<SeriesPlan> plan = planSeries(db, record, today);
        if (!plan)
            return plan.status();
        // Returning an error makes inTransaction roll back, so a plan that was not agreed to
        // changes no rows.
        if (plan->asks() && !record.takeOver)
            return dao::Error{dao::Err::Generic, QStringLiteral("Series"),
                              QStringLiteral("Other entries of this series would be replaced or changed.")};
        return applySeriesPlan(db, *plan);
    });
}

// Looks for another series with the same text that the saved row could join, and returns nothing
// if the row has no reason to move.
dao::Result<std::optional<OtherSeries>> seriesSharingText(dao::Database& db, const SeriesRecord& record, QDate today)
{
    if (!record.rule.any() || !record.date.isValid())
        return std::optional<OtherSeries>();
    const dao::Result<QString> storedKey = seriesKeyOf(db, record.kind, record.id);
    if (!storedKey)
        return storedKey.error();
    const QString stored = record.oldText.isNull() ? record.text : record.oldText;
    // Despite its name, this is also true for a row that starts a series or has no key yet. An
    // ordinary save of an unchanged text within a larger series ends without an offer to join.
    bool renamed = record.startsSeries || storedKey->isEmpty() || textOrEmpty(stored) != textOrEmpty(record.text);
    if (!renamed) {
        // A series of the row alone is new (a copy, or one just started): it may join one of its text.
        bool others = false;
        if (dao::Status s = db.forEachRow(
                QStringLiteral("SELECT 1 FROM [%1] WHERE [SeriesKey]=? AND [ID]<>? LIMIT 1").arg(tableOf(record.kind)),
                {*storedKey, record.id}, [&others](const dao::RowView&) { others = true; });
            !s)
            return s.error();
        renamed = !others;
    }
    if (!renamed)
        return std::optional<OtherSeries>();
    QList<Member> rows;
    // Only open rows from today on count, with a NULL done field taken as open. Letter case is
    // ignored for ASCII letters, so "rent" finds "Rent".
    if (dao::Status s = readMembers(db, record.kind,
                                    QStringLiteral("[%1]=? COLLATE NOCASE AND [SeriesKey] IS NOT NULL AND "
                                                   "[SeriesKey]<>? AND [ID]<>? AND IFNULL([%2],0)=0 AND [DATE]>=? "
                                                   "ORDER BY [DATE],[ID]")
                                        .arg(textFieldOf(record.kind), doneFieldOf(record.kind)),
                                    {textOrEmpty(record.text), *storedKey, record.id, vb::makeDate(today)}, rows);
        !s)
        return s.error();
    if (rows.isEmpty())
        return std::optional<OtherSeries>();
    // Several series may share the text. The one with the earliest row is offered, and rows of the
    // others are left out.
    OtherSeries other{rows.constFirst().key, {}};
    for (const Member& m : std::as_const(rows)) {
        if (m.key == other.key)
            other.rows << m.row;
    }
    return std::optional<OtherSeries>(other);
}

// Lists the open rows of the series after the later of `after` and today. deleteFutureOccurrences
// uses the same conditions, so this list shows what that call would delete; the two must be
// changed together.
dao::Result<QList<SeriesRow>> laterOccurrences(dao::Database& db, Kind kind, qint64 id, QDate after, QDate today)
{
    const dao::Result<QString> key = seriesKeyOf(db, kind, id);
    if (!key)
        return key.error();
    QList<SeriesRow> out;
    if (key->isEmpty())
        return out;
    QList<Member> rows;
    if (dao::Status s = readMembers(db, kind,
                                    QStringLiteral("[SeriesKey]=? AND [ID]<>? AND [DATE]>? AND IFNULL([%1],0)=0 "
                                                   "ORDER BY [DATE],[ID]")
                                        .arg(doneFieldOf(kind)),
                                    {*key, id, vb::makeDate(notBefore(after, today))}, rows);
        !s)
        return s.error();
    for (const Member& m : std::as_const(rows))
        out << m.row;
    return out;
}

dao::Status deleteFutureOccurrences(dao::Database& db, Kind kind, qint64 id, QDate after, QDate today, int* removed)
{
    const dao::Result<QString> key = seriesKeyOf(db, kind, id);
    if (!key)
        return key.status();
    if (key->isEmpty())
        return {};
    return inTransaction(db, [&]() -> dao::Status {
        if (dao::Status s = db.execute(QStringLiteral("DELETE FROM [%1] WHERE [SeriesKey]=? AND [ID]<>? AND [DATE]>? "
                                                      "AND IFNULL([%2],0)=0")
                                           .arg(tableOf(kind), doneFieldOf(kind)),
                                       {*key, id, vb::makeDate(notBefore(after, today))});
            !s)
            return s;
        // The count is taken right after the DELETE, before endSeriesAt can run statements of its
        // own. If the row is in no series, `removed` is not written.
        if (removed)
            *removed = db.recordsAffected();
        // The end is recorded at `after` itself, even when today is later and the deletion started
        // from today. A later save of the series from a date takes it up again in planSeries.
        return data::endSeriesAt(db, tableOf(kind), *key, after);
    });
}

dao::Status leaveSeries(dao::Database& db, Kind kind, qint64 id, QDate date)
{
    const dao::Result<QString> key = seriesKeyOf(db, kind, id);
    if (!key)
        return key.status();
    if (key->isEmpty())
        return {};
    // The date is skipped first, while the key is known, so that the series does not put a new row
    // where this one stood. The row itself stays in the table as a single entry.
    if (dao::Status s = data::skipSeriesDate(db, tableOf(kind), *key, date); !s)
        return s;
    return db.execute(QStringLiteral("UPDATE [%1] SET [SeriesKey]=NULL WHERE [ID]=?").arg(tableOf(kind)), {id});
}

QString amountText(const QVariant& amount)
{
    // The locale is fixed to English so that the result does not depend on the system: 1299
    // becomes "1,299.00".
    return QLocale(QLocale::English).toString(amountOf(amount), 'f', 2);
}

QString describeRows(Kind kind, const QList<SeriesRow>& rows, const std::function<QString(QDate)>& showDate)
{
    const QString valueField = kind == Kind::Bill ? QStringLiteral("AMOUNT") : QStringLiteral("APPTIME");
    struct Group
    {
        QString text;
        QString value;
        QList<QDate> dates;
    };
    QList<Group> groups;
    QList<SeriesRow> sorted = rows;
    // Sorting by date first puts the dates within each group in order, so the first and last of
    // them are the ends of the range shown below.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SeriesRow& a, const SeriesRow& b) { return a.date < b.date; });
    for (const SeriesRow& r : std::as_const(sorted)) {
        const QString text = r.values.value(textFieldOf(kind)).toString();
        const QString value =
            kind == Kind::Bill ? amountText(r.values.value(valueField)) : r.values.value(valueField).toString();
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& x) { return x.text == text && x.value == value; });
        if (g == groups.end()) {
            groups.append({text, value, {}});
            // append can move the list's storage, so the iterator is taken again.
            g = groups.end() - 1;
        }
        g->dates << r.date;
    }
    constexpr qsizetype kMostGroups = 4;
    QStringList parts;
    for (qsizetype i = 0; i < groups.size() && i < kMostGroups; ++i) {
        const Group& g = groups.at(i);
        const qsizetype n = g.dates.size();
        const QString noun = kind == Kind::Bill
                                 ? (n == 1 ? QStringLiteral("bill") : QStringLiteral("bills"))
                                 : (n == 1 ? QStringLiteral("appointment") : QStringLiteral("appointments"));
        QString part = QStringLiteral("%1 %2 '%3'").arg(n).arg(noun, g.text);
        if (!g.value.trimmed().isEmpty())
            part += kind == Kind::Bill ? QStringLiteral(" of ") + g.value : QStringLiteral(" at ") + g.value;
        if (n == 1) {
            part += QStringLiteral(" on ") + showDate(g.dates.constFirst());
        } else {
            // The same day of the month is preferred to the same weekday, and if neither holds,
            // only the range is given. Three bills on the 1st read "3 bills 'Rent' of 1,299.00 on
            // the 1st, " followed by the first and last date.
            const bool sameDay = std::all_of(g.dates.cbegin(), g.dates.cend(),
                                             [&](QDate d) { return d.day() == g.dates.constFirst().day(); });
            const bool sameWeekday = std::all_of(g.dates.cbegin(), g.dates.cend(), [&](QDate d) {
                return d.dayOfWeek() == g.dates.constFirst().dayOfWeek();
            });
            if (sameDay)
                part += QStringLiteral(" on the ") + ordinal(g.dates.constFirst().day());
            else if (sameWeekday)
                part += QStringLiteral(" on ") + QLocale(QLocale::English).dayName(g.dates.constFirst().dayOfWeek()) +
                        QStringLiteral("s");
            part +=
                QStringLiteral(", ") + showDate(g.dates.constFirst()) + QChar(0x2013) + showDate(g.dates.constLast());
        }
        parts << part;
    }
    if (groups.size() > kMostGroups) {
        // Counts the rows in the groups left out, not the groups: two groups of 3 and 5 rows give
        // "8 more".
        qsizetype rest = 0;
        for (qsizetype i = kMostGroups; i < groups.size(); ++i)
            rest += groups.at(i).dates.size();
        parts << QStringLiteral("%1 more").arg(rest);
    }
    // No rows give an empty string, and a single part needs no joining. Three parts become "a, b
    // and c".
    if (parts.size() <= 1)
        return parts.value(0);
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace diary::series

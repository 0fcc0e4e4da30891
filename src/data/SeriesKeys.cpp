#include "data/SeriesKeys.h"

#include "data/EngineIndexes.h"
#include "data/SeriesSkips.h"
#include "data/TableCreator.h"
#include "platform/VbRuntime.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <tuple>
#include <vector>

namespace data {

namespace {

// A series' rows are read by their key, and the series of a text by their text (a save asks whether another series
// has the text it takes); rows with a rule and no key are few (none once a file has been used), and their own index
// finds them without reading the table.
constexpr EngineIndexSpec kSeriesIndexes[] = {
    {"engine_APPOINTMENTS_series", "APPOINTMENTS", R"("SeriesKey","DATE")", R"("SeriesKey" IS NOT NULL)"},
    {"engine_BILLS_series", "BILLS", R"("SeriesKey","DATE")", R"("SeriesKey" IS NOT NULL)"},
    {"engine_APPOINTMENTS_series_text", "APPOINTMENTS", R"("APPOINTMENT","DATE")", R"("SeriesKey" IS NOT NULL)"},
    {"engine_BILLS_series_text", "BILLS", R"("BILL","DATE")", R"("SeriesKey" IS NOT NULL)"},
    {"engine_APPOINTMENTS_unkeyed", "APPOINTMENTS", R"("ID")",
     R"("SeriesKey" IS NULL AND ("PeriodMonth"<>0 OR "PeriodDays"<>0 OR "WeekNum"<>'' OR "WeekDay"<>''))"},
    {"engine_BILLS_unkeyed", "BILLS", R"("ID")",
     R"("SeriesKey" IS NULL AND ("PeriodMonth"<>0 OR "PeriodDays"<>0 OR "WeekNum"<>'' OR "WeekDay"<>''))"},
};

dao::Status addKeyField(dao::Database& db, const QString& table)
{
    const dao::Result<QStringList> names = db.fieldNames(table);
    if (!names)
        return names.status();
    if (names->contains(QLatin1String(kSeriesKeyField), Qt::CaseInsensitive))
        return {};
    dao::TableDef made(table);
    if (dao::Status s = AddField(made, QLatin1String(kSeriesKeyField), FieldAdder::AddTextField, 40); !s)
        return s;
    return db.appendField(table, made.fields().front());
}

// Folded as the database compares texts: A-Z without regard to case.
QString fold(QString text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return text;
}

// An unkeyed repeating row as the grouping reads it.
struct OldRow
{
    qint64 id = 0;
    QDate date;
    QString spelling; // the text as the row has it
    QString family;   // the text folded: rows of one series share it
    QString look;     // its rule, where in its period it falls, and its time or amount
};

// Rows of one text that follow each other in time: a series whose rule, day, time or amount an earlier version
// changed from some occurrence on.
struct Lane
{
    QString look;
    QDate last;
    QList<qint64> ids;
};

QString ruleText(const dao::RowView& row, int first)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(row.integer(first))
        .arg(row.integer(first + 1))
        .arg(fold(row.text(first + 2).trimmed()), fold(row.text(first + 3).trimmed()));
}

// Where in its period a row's date falls: the day of its cycle of days, or its day of the month.
QString phaseOf(QDate date, qint64 months, qint64 days)
{
    if (days > 0)
        return QString::number(date.toJulianDay() % days);
    if (months > 0)
        return QString::number(date.day());
    return {};
}

// A time as minutes of the day however it is spelt ("03:00 pm", "3:00:00 PM", "15:00"); other texts as they are.
QString timeOf(const QString& text)
{
    static const QRegularExpression clock(QStringLiteral(R"(^\s*(\d{1,2})[:.](\d{2})(?:[:.]\d{2})?\s*([ap])?)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = clock.match(text);
    if (!m.hasMatch())
        return fold(text.trimmed());
    int hour = m.captured(1).toInt() % 24;
    const QString half = m.captured(3).toLower();
    if (half == u"p" && hour < 12)
        hour += 12;
    else if (half == u"a" && hour == 12)
        hour = 0;
    return QString::number(hour * 60 + m.captured(2).toInt());
}

// The series of one text: the rows that share a look and a date are several series that cannot be told apart
// (each date's rows taken in the order they were written); groups that overlap in time are series of their own; a
// group that begins after another ends goes on as it.
QList<QList<qint64>> lanesOf(QList<OldRow> rows, bool* apart)
{
    std::sort(rows.begin(), rows.end(), [](const OldRow& a, const OldRow& b) {
        return std::tie(a.look, a.date, a.id) < std::tie(b.look, b.date, b.id);
    });
    struct Group
    {
        QString look;
        QDate first, last;
        QList<qint64> ids;
    };
    QList<Group> groups;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j < rows.size() && rows.at(j).look == rows.at(i).look)
            ++j;
        // The n-th row of each date goes to the n-th group of this look.
        QList<Group> chains;
        for (qsizetype k = i; k < j;) {
            qsizetype n = 0;
            for (; k < j && (n == 0 || rows.at(k).date == rows.at(k - 1).date); ++k, ++n) {
                if (n == chains.size())
                    chains.append({rows.at(k).look, rows.at(k).date, {}, {}});
                chains[n].last = rows.at(k).date;
                chains[n].ids << rows.at(k).id;
            }
        }
        if (chains.size() > 1)
            *apart = true;
        groups += chains;
        i = j;
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return std::tie(a.first, a.ids.constFirst()) < std::tie(b.first, b.ids.constFirst());
    });
    QList<Lane> lanes;
    for (const Group& g : std::as_const(groups)) {
        Lane* best = nullptr;
        for (Lane& lane : lanes) {
            if (lane.last >= g.first)
                continue;
            if (!best || (lane.look == g.look) > (best->look == g.look) ||
                ((lane.look == g.look) == (best->look == g.look) && lane.last > best->last))
                best = &lane;
        }
        if (!best) {
            lanes.append({g.look, g.last, {}});
            best = &lanes.last();
        }
        best->look = g.look;
        best->last = g.last;
        best->ids += g.ids;
    }
    QList<QList<qint64>> out;
    for (const Lane& lane : std::as_const(lanes))
        out << lane.ids;
    return out;
}

// The key of the one keyed series with the text, or none when no series or several have it.
dao::Result<QString> onlyKeyOfText(dao::Database& db, const QString& table, const QString& field,
                                   const QString& spelling)
{
    // By the index of the series' texts; an empty text is kept empty or as none, each found by itself.
    const QStringList matches = spelling.isEmpty() ? QStringList{QStringLiteral("[%1]=''").arg(field),
                                                                 QStringLiteral("[%1] IS NULL").arg(field)}
                                                   : QStringList{QStringLiteral("[%1]=? COLLATE NOCASE").arg(field)};
    QStringList selects;
    for (const QString& match : matches)
        selects << QStringLiteral("SELECT [SeriesKey] FROM [%1] WHERE %2 AND [SeriesKey] IS NOT NULL AND ")
                           .arg(table, match) +
                       carriesRuleSql();
    QStringList keys;
    if (dao::Status s = db.forEachRow(selects.join(QStringLiteral(" UNION ")),
                                      spelling.isEmpty() ? QVariantList() : QVariantList{spelling},
                                      [&keys](const dao::RowView& row) { keys << row.text(0); });
        !s)
        return s.error();
    return keys.size() == 1 ? keys.constFirst() : QString();
}

// Whether the keyed series `key` has rows between the first and last of `ids` on other dates than theirs.
dao::Result<bool> runsBeside(dao::Database& db, const QString& table, const QString& key, const QList<qint64>& ids,
                             const QHash<qint64, QDate>& dates)
{
    QSet<QDate> own;
    QDate first, last;
    for (const qint64 id : ids) {
        const QDate d = dates.value(id);
        own.insert(d);
        first = !first.isValid() || d < first ? d : first;
        last = std::max(last, d);
    }
    bool beside = false;
    if (dao::Status s = db.forEachRow(
            QStringLiteral("SELECT [DATE] FROM [%1] WHERE [SeriesKey]=? AND [DATE]>? AND [DATE]<?").arg(table),
            {key, vb::makeDate(first), vb::makeDate(last)},
            [&](const dao::RowView& row) { beside = beside || !own.contains(row.value(0).toDateTime().date()); });
        !s)
        return s.error();
    return beside;
}

dao::Status keyUnkeyedRows(dao::Database& db, const QString& table, QStringList* told)
{
    const QString field = seriesTextField(table);
    const bool bills = field == u"BILL";
    QHash<QString, QList<OldRow>> families;
    QHash<qint64, QDate> dates;        // of the unkeyed rows, by ID
    QHash<QString, QString> spellings; // by the text folded
    dao::Status read = db.forEachRow(
        QStringLiteral("SELECT [ID],[%1],[DATE],[PeriodMonth],[PeriodDays],[WeekNum],[WeekDay],[%2],%3 FROM [%4] "
                       "WHERE ")
                .arg(field, bills ? QStringLiteral("AMOUNT") : QStringLiteral("APPTIME"),
                     bills ? QStringLiteral("[FixedAmount]") : QStringLiteral("0"), table) +
            carriesRuleSql() + QStringLiteral(" AND [SeriesKey] IS NULL"),
        {}, [&](const dao::RowView& row) {
            OldRow r;
            r.id = row.integer(0);
            r.spelling = row.isNull(1) ? QStringLiteral("") : row.text(1);
            r.date = row.value(2).toDateTime().date();
            const qint64 months = row.integer(3);
            const qint64 days = row.integer(4);
            r.family = fold(r.spelling);
            // A bill's amount is the series' own unless a day series writes it only when fixed.
            const QString value = !bills ? timeOf(row.text(7))
                                  : (days == 0 || row.integer(8) != 0)
                                      ? QString::number(row.isNull(7) ? 0.0 : row.value(7).toDouble(), 'f', 2)
                                      : QString();
            r.look = ruleText(row, 3) + u'\x1f' + phaseOf(r.date, months, days) + u'\x1f' + value;
            families[r.family].append(r);
            dates.insert(r.id, r.date);
            spellings.insert(fold(r.spelling), r.spelling);
        });
    if (!read || families.isEmpty())
        return read;
    const dao::Result<bool> skipsKept = hasSeriesSkipsTable(db);
    if (!skipsKept)
        return skipsKept.status();
    if (*skipsKept) {
        if (dao::Status s = ensureSeriesSkipsTable(db); !s)
            return s;
    }
    QHash<QString, QList<QList<qint64>>> lanesByText;
    bool apart = false;
    for (auto it = families.cbegin(); it != families.cend(); ++it)
        lanesByText.insert(it.key(), lanesOf(*it, &apart));
    for (auto it = lanesByText.cbegin(); it != lanesByText.cend(); ++it) {
        const QString spelling = spellings.value(it.key());
        // A text of one series goes on as the one keyed series of that text, if there is one.
        QString only;
        if (it->size() == 1) {
            const dao::Result<QString> found = onlyKeyOfText(db, table, field, spelling);
            if (!found)
                return found.status();
            only = *found;
            // Unless that series goes on beside these rows: then they are another series of the same text.
            if (!only.isEmpty()) {
                const dao::Result<bool> beside = runsBeside(db, table, only, it->constFirst(), dates);
                if (!beside)
                    return beside.status();
                if (*beside)
                    only.clear();
            }
        }
        QStringList keys;
        for (const QList<qint64>& lane : *it) {
            const QString key = only.isEmpty() ? newSeriesKey() : only;
            keys << key;
            for (const qint64 id : lane) {
                if (dao::Status s =
                        db.execute(QStringLiteral("UPDATE [%1] SET [SeriesKey]=? WHERE [ID]=?").arg(table), {key, id});
                    !s)
                    return s;
            }
        }
        if (!*skipsKept)
            continue;
        // A date left out by text was left out of every series of the text: each keeps it.
        const QString unkeyedSkips = QStringLiteral("FROM [SeriesSkips] WHERE [TableName]=? AND [SeriesText]=? COLLATE "
                                                    "NOCASE AND ([SeriesKey] IS NULL OR [SeriesKey]='')");
        for (qsizetype k = 1; k < keys.size(); ++k) {
            if (dao::Status s = db.execute(QStringLiteral("INSERT INTO [SeriesSkips] ([TableName],[SeriesText],"
                                                          "[SkipDate],[FromThen],[SkipUntil],[SeriesKey]) SELECT "
                                                          "[TableName],'',[SkipDate],[FromThen],[SkipUntil],? ") +
                                               unkeyedSkips,
                                           {keys.at(k), table, spelling});
                !s)
                return s;
        }
        if (dao::Status s = db.execute(
                QStringLiteral("UPDATE [SeriesSkips] SET [SeriesKey]=? WHERE [TableName]=? AND [SeriesText]=? "
                               "COLLATE NOCASE AND ([SeriesKey] IS NULL OR [SeriesKey]='')"),
                {keys.constFirst(), table, spelling});
            !s)
            return s;
    }
    if (apart && told)
        told->append(
            QStringLiteral("Some repeating %1 from an earlier version share their text, rule and %2 and fall on the "
                           "same dates, so they could not be told apart: each was kept as a series of its own. An "
                           "edit of one of them changes that one only.")
                .arg(bills ? QStringLiteral("bills") : QStringLiteral("appointments"),
                     bills ? QStringLiteral("amount") : QStringLiteral("time")));
    return {};
}

} // namespace

QString newSeriesKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString seriesTextField(const QString& table)
{
    return table.compare(u"BILLS", Qt::CaseInsensitive) == 0 ? QStringLiteral("BILL") : QStringLiteral("APPOINTMENT");
}

QString carriesRuleSql()
{
    return QStringLiteral(R"(("PeriodMonth"<>0 OR "PeriodDays"<>0 OR "WeekNum"<>'' OR "WeekDay"<>''))");
}

dao::Status prepareSeriesKeys(dao::Database& db, const QString& table, QStringList* told)
{
    if (dao::Status s = addKeyField(db, table); !s)
        return s;
    // Only this table's: the other may not have its column yet.
    std::vector<EngineIndexSpec> own;
    for (const EngineIndexSpec& index : kSeriesIndexes) {
        if (table.compare(QLatin1String(index.table.data(), qsizetype(index.table.size())), Qt::CaseInsensitive) == 0)
            own.push_back(index);
    }
    if (dao::Status s = CreateEngineIndexes(db, own); !s)
        return s;
    // Looked for first: at an ordinary save there are none, and a write would wait for another program's.
    bool unkeyed = false;
    if (dao::Status s = db.forEachRow(QStringLiteral("SELECT 1 FROM [%1] WHERE [SeriesKey] IS NULL AND ").arg(table) +
                                          carriesRuleSql() + QStringLiteral(" LIMIT 1"),
                                      {}, [&unkeyed](const dao::RowView&) { unkeyed = true; });
        !s || !unkeyed)
        return s;
    if (dao::Status s = db.beginTrans(); !s)
        return s;
    if (dao::Status s = keyUnkeyedRows(db, table, told); !s) {
        (void)db.rollback();
        return s;
    }
    return db.commitTrans();
}

} // namespace data

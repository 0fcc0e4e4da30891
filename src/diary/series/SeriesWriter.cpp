#include "diary/series/SeriesWriter.h"

#include "common/EntryRules.h"
#include "platform/VbRuntime.h"

#include <QSet>
#include <QVariantList>
#include <algorithm>

namespace diary::series {

namespace {

// A row carries a rule when any of its rule fields is set.
constexpr const char* kCarriesRule = "(IFNULL([PeriodMonth],0)<>0 OR IFNULL([PeriodDays],0)<>0 OR "
                                     "IFNULL([WeekNum],'')<>'' OR IFNULL([WeekDay],'')<>'')";

QString doneFieldOf(Kind kind)
{
    return kind == Kind::Bill ? QStringLiteral("PAID") : QStringLiteral("MET");
}

QVariant textParam(const QString& value)
{
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

// The open rows of the series dated after `after` (never before today), other than the row `id`.
dao::Status deleteOthers(dao::Database& db, Kind kind, qint64 id, const QString& text, QDate after, QDate today,
                         int* removed)
{
    if (!after.isValid() || after < today)
        after = today;
    const QString sql = QStringLiteral("DELETE FROM [%1] WHERE [%2] = ? COLLATE NOCASE AND [ID]<>? AND [DATE]>? AND "
                                       "IFNULL([%3],0)=0 AND %4")
                            .arg(tableOf(kind), textFieldOf(kind), doneFieldOf(kind), QLatin1String(kCarriesRule));
    dao::Status s = db.execute(sql, {textParam(text), id, vb::makeDate(after)});
    if (s && removed)
        *removed = db.recordsAffected();
    return s;
}

// What tells a written occurrence apart: its date and the rule field of its pass.
QString occurrenceKey(QDate date, Pass pass, const QString& ruleValue)
{
    return QStringLiteral("%1|%2|%3").arg(date.toJulianDay()).arg(static_cast<int>(pass)).arg(ruleValue);
}

class Writer
{
public:
    Writer(dao::Database& db, const SeriesRecord& record) : m_db(db), m_r(record) {}

    dao::Status loadExisting()
    {
        auto rows = m_db.openRecordset(
            QStringLiteral("SELECT [DATE],[PeriodDays],[PeriodMonth],[WeekNum],[WeekDay] FROM [%1] WHERE [%2] = ? "
                           "COLLATE NOCASE")
                .arg(tableOf(m_r.kind), textFieldOf(m_r.kind)),
            dao::RecordsetType::Snapshot, {textParam(m_r.text)});
        if (!rows)
            return rows.status();
        dao::Recordset& rs = *rows;
        if (rs.recordCount() == 0)
            return {};
        if (dao::Status s = rs.moveFirst(); !s)
            return s;
        while (!rs.eof()) {
            const QVariant stored = rs.get(QStringLiteral("DATE"));
            if (!stored.isNull()) {
                const QDate d = stored.toDateTime().date();
                m_existing.insert(occurrenceKey(d, Pass::Days, rs.get(QStringLiteral("PeriodDays")).toString()));
                m_existing.insert(occurrenceKey(d, Pass::Months, rs.get(QStringLiteral("PeriodMonth")).toString()));
                m_existing.insert(occurrenceKey(d, Pass::Weekday,
                                                rs.get(QStringLiteral("WeekNum")).toString() + QLatin1Char('|') +
                                                    rs.get(QStringLiteral("WeekDay")).toString()));
            }
            if (dao::Status s = rs.moveNext(); !s)
                return s;
        }
        return {};
    }

    dao::Status write(const Occurrence& o)
    {
        if (m_existing.contains(occurrenceKey(o.date, o.pass, ruleValue(o.pass))))
            return {};
        QStringList fields{QStringLiteral("DATE"),   QStringLiteral("DAY"),         textFieldOf(m_r.kind),
                           QStringLiteral("Delete"), QStringLiteral("PeriodMonth"), QStringLiteral("PeriodDays")};
        QVariantList values{vb::makeDate(o.date),
                            vb::Format(o.date, u"ddd"),
                            textParam(m_r.text),
                            m_r.deleteFlag,
                            o.pass == Pass::Months ? m_r.rule.periodMonths : 0,
                            o.pass == Pass::Days ? m_r.rule.periodDays : 0};
        if (m_r.kind == Kind::Appointment) {
            fields << QStringLiteral("APPTIME");
            values << textParam(m_r.appTime);
        } else {
            fields << QStringLiteral("AMOUNT");
            values << (o.pass == Pass::Days && !m_r.fixedAmount ? QVariant(0) : amount());
            if (o.pass == Pass::Months) {
                fields << QStringLiteral("Website");
                values << textParam(m_r.website);
            }
        }
        if (o.pass == Pass::Weekday) {
            fields << QStringLiteral("WeekNum") << QStringLiteral("WeekDay");
            values << textParam(m_r.weekNumText) << textParam(m_r.weekDayText);
        }
        QStringList marks;
        for (qsizetype i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                                .arg(tableOf(m_r.kind), fields.join(QStringLiteral("],[")), marks.join(u','));
        return m_db.execute(sql, values);
    }

private:
    [[nodiscard]] QString ruleValue(Pass pass) const
    {
        switch (pass) {
        case Pass::Days:
            return QString::number(m_r.rule.periodDays);
        case Pass::Months:
            return QString::number(m_r.rule.periodMonths);
        case Pass::Weekday:
            return m_r.weekNumText + QLatin1Char('|') + m_r.weekDayText;
        }
        return {};
    }

    // The amount as the bill's own row stores it, by the one rule of typed amounts: "1,299.00" is 1299. A text the
    // rule refuses never reaches here stored, since the row's own write is refused with it.
    [[nodiscard]] QVariant amount() const
    {
        if (m_r.amount.isNull())
            return 0;
        if (m_r.amount.typeId() != QMetaType::QString)
            return m_r.amount.toDouble();
        return common::readNumberEntry(m_r.amount.toString()).value_or(0);
    }

    dao::Database& m_db;
    const SeriesRecord& m_r;
    QSet<QString> m_existing;
};

// Runs `work` in a transaction of its own: committed when it succeeds, rolled back when it fails.
template <typename Work> dao::Status inTransaction(dao::Database& db, Work&& work)
{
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

} // namespace

QString tableOf(Kind kind)
{
    return kind == Kind::Bill ? QStringLiteral("BILLS") : QStringLiteral("APPOINTMENTS");
}

QString textFieldOf(Kind kind)
{
    return kind == Kind::Bill ? QStringLiteral("BILL") : QStringLiteral("APPOINTMENT");
}

dao::Status rebuildSeries(dao::Database& db, const SeriesRecord& record, QDate today)
{
    if (!record.rule.any() || !record.date.isValid())
        return {};
    return inTransaction(db, [&]() -> dao::Status {
        const QDate from = record.movedFrom.isValid() ? std::min(record.movedFrom, record.date) : record.date;
        if (dao::Status s = deleteOthers(db, record.kind, record.id, record.text, from, today, nullptr); !s)
            return s;
        Writer writer(db, record);
        if (dao::Status s = writer.loadExisting(); !s)
            return s;
        for (const Occurrence& o :
             expand(record.date, record.rule, periodHorizon(today), weekdayHorizon(record.date))) {
            if (dao::Status s = writer.write(o); !s)
                return s;
        }
        return {};
    });
}

dao::Status deleteFutureOccurrences(dao::Database& db, Kind kind, qint64 id, const QString& text, QDate after,
                                    QDate today, int* removed)
{
    return inTransaction(db, [&] { return deleteOthers(db, kind, id, text, after, today, removed); });
}

dao::Result<bool> hasOtherOccurrences(dao::Database& db, Kind kind, qint64 id, const QString& text)
{
    auto rows = db.openRecordset(
        QStringLiteral("SELECT [ID] FROM [%1] WHERE [%2] = ? COLLATE NOCASE AND [ID]<>? AND %3 LIMIT 1")
            .arg(tableOf(kind), textFieldOf(kind), QLatin1String(kCarriesRule)),
        dao::RecordsetType::Snapshot, {textParam(text), id});
    if (!rows)
        return rows.error();
    return rows->recordCount() > 0;
}

} // namespace diary::series

#include "diary/series/SeriesWriter.h"

#include "data/SeriesSkips.h"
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

// The texts a series is found by: the saved row's text, and the one it had before when that differs.
QStringList textsOf(const SeriesRecord& record)
{
    QStringList texts{record.text.isNull() ? QStringLiteral("") : record.text};
    if (!record.oldText.isNull() && record.oldText.compare(record.text, Qt::CaseInsensitive) != 0)
        texts << record.oldText;
    return texts;
}

// "[field] = ? COLLATE NOCASE" for each text, joined by OR.
QString textMatch(Kind kind, qsizetype texts)
{
    QStringList terms;
    for (qsizetype i = 0; i < texts; ++i)
        terms << QStringLiteral("[%1] = ? COLLATE NOCASE").arg(textFieldOf(kind));
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The open rows of the series (any of `texts`) dated after `after` (never before today), other than the row `id`.
dao::Status deleteOthers(dao::Database& db, Kind kind, qint64 id, const QStringList& texts, QDate after, QDate today,
                         int* removed)
{
    if (!after.isValid() || after < today)
        after = today;
    const QString sql =
        QStringLiteral("DELETE FROM [%1] WHERE %2 AND [ID]<>? AND [DATE]>? AND IFNULL([%3],0)=0 AND %4")
            .arg(tableOf(kind), textMatch(kind, texts.size()), doneFieldOf(kind), QLatin1String(kCarriesRule));
    QVariantList params;
    for (const QString& text : texts)
        params << textParam(text);
    params << id << vb::makeDate(after);
    dao::Status s = db.execute(sql, params);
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

    // The occurrences the series (under its new or its old text) holds already.
    dao::Status loadExisting()
    {
        QVariantList params;
        for (const QString& text : textsOf(m_r))
            params << textParam(text);
        auto rows = m_db.openRecordset(
            QStringLiteral("SELECT [DATE],[PeriodDays],[PeriodMonth],[WeekNum],[WeekDay] FROM [%1] WHERE %2")
                .arg(tableOf(m_r.kind), textMatch(m_r.kind, params.size())),
            dao::RecordsetType::Snapshot, params);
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

    void leaveOut(data::SeriesSkips skips) { m_skips = std::move(skips); }

    dao::Status write(const Occurrence& o)
    {
        if (m_skips.skips(o.date) || m_existing.contains(occurrenceKey(o.date, o.pass, ruleValue(o.pass))))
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

    [[nodiscard]] QVariant amount() const
    {
        return m_r.amount.isNull() ? QVariant(0) : QVariant(vb::Val(m_r.amount.toString()));
    }

    dao::Database& m_db;
    const SeriesRecord& m_r;
    QSet<QString> m_existing;
    data::SeriesSkips m_skips;
};

// Keeps what the series leaves out in step with the save: a new series forgets an earlier one's, a new text takes
// them over, and a row saved after the series' end carries it on from there. Then reads them for the writer.
dao::Result<data::SeriesSkips> settleSkips(dao::Database& db, const SeriesRecord& record, QDate today)
{
    const QString table = tableOf(record.kind);
    const QStringList texts = textsOf(record);
    if (record.startsSeries) {
        if (dao::Status s = data::forgetSeriesSkips(db, table, record.text, record.date); !s)
            return s.error();
    } else if (texts.size() > 1) {
        if (dao::Status s = data::renameSeriesFrom(db, table, record.oldText, record.text, record.date, today); !s)
            return s.error();
    }
    if (dao::Status s = data::reopenSeriesFrom(db, table, record.text, record.date); !s)
        return s.error();
    return data::readSeriesSkips(db, table, record.text);
}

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
        if (dao::Status s = deleteOthers(db, record.kind, record.id, textsOf(record), from, today, nullptr); !s)
            return s;
        Writer writer(db, record);
        if (dao::Status s = writer.loadExisting(); !s)
            return s;
        dao::Result<data::SeriesSkips> skips = settleSkips(db, record, today);
        if (!skips)
            return skips.status();
        writer.leaveOut(std::move(*skips));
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
    return inTransaction(db, [&]() -> dao::Status {
        if (dao::Status s = deleteOthers(db, kind, id, {text}, after, today, removed); !s)
            return s;
        return data::endSeriesAt(db, tableOf(kind), text, after, today);
    });
}

dao::Status skipOccurrence(dao::Database& db, Kind kind, const QString& text, QDate date)
{
    return data::skipSeriesDate(db, tableOf(kind), text, date);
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

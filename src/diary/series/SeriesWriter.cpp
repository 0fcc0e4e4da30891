#include "diary/series/SeriesWriter.h"

#include "common/EntryRules.h"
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

// "the repeating rows of `texts` other than the row ID, open and dated after the first date, or on the second date
// (met or paid ones too when `doneOnDate`)", with its parameters but the two dates.
QString rowsWhere(Kind kind, const QStringList& texts, qint64 id, bool doneOnDate, QVariantList& params)
{
    for (const QString& text : texts)
        params << textParam(text);
    params << id;
    return QStringLiteral("%1 AND [ID]<>? AND %2 AND (([DATE]>? AND IFNULL([%3],0)=0) OR ([DATE]=? AND %4))")
        .arg(textMatch(kind, texts.size()), QLatin1String(kCarriesRule), doneFieldOf(kind),
             doneOnDate ? QStringLiteral("1=1") : QStringLiteral("IFNULL([%1],0)=0").arg(doneFieldOf(kind)));
}

QDate notBefore(QDate date, QDate today)
{
    return !date.isValid() || date < today ? today : date;
}

// The series is rebuilt after this date: the saved row's (or its old one's when the whole series moves earlier),
// never before today.
QDate rebuiltAfter(const SeriesRecord& record, QDate today)
{
    return notBefore(record.movedFrom.isValid() ? std::min(record.movedFrom, record.date) : record.date, today);
}

// The open rows of the series (any of `texts`) dated after `after` (never before today) or on `on`, other than the
// row `id`.
dao::Status deleteOthers(dao::Database& db, Kind kind, qint64 id, const QStringList& texts, QDate after, QDate on,
                         QDate today, int* removed)
{
    QVariantList params;
    const QString sql =
        QStringLiteral("DELETE FROM [%1] WHERE ").arg(tableOf(kind)) + rowsWhere(kind, texts, id, false, params);
    params << vb::makeDate(notBefore(after, today)) << (on.isValid() ? QVariant(vb::makeDate(on)) : QVariant());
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
                const auto text = [&](const char* field) { return rs.get(QLatin1String(field)).toString(); };
                if (text("PeriodDays").toInt() != 0 || text("PeriodMonth").toInt() != 0 ||
                    !text("WeekNum").trimmed().isEmpty() || !text("WeekDay").trimmed().isEmpty())
                    m_ruleDates.insert(d);
            }
            if (dao::Status s = rs.moveNext(); !s)
                return s;
        }
        return {};
    }

    void leaveOut(data::SeriesSkips skips) { m_skips = std::move(skips); }

    dao::Status write(const Occurrence& o)
    {
        // A date where a repeating row of the series stands already (met or paid, or history under another rule)
        // gets no second one.
        if (m_skips.skips(o.date) || m_ruleDates.contains(o.date) ||
            m_existing.contains(occurrenceKey(o.date, o.pass, ruleValue(o.pass))))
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
    QSet<QDate> m_ruleDates; // dates holding a repeating row of the series
    data::SeriesSkips m_skips;
};

// Keeps what the series leaves out in step with the save: a new series forgets an earlier one's, a new text takes
// them over, and a row saved after the series' end carries it on from there. Then reads them for the writer.
dao::Result<data::SeriesSkips> settleSkips(dao::Database& db, const SeriesRecord& record)
{
    const QString table = tableOf(record.kind);
    const QStringList texts = textsOf(record);
    if (record.startsSeries) {
        if (dao::Status s = data::forgetSeriesSkips(db, table, record.text, record.date); !s)
            return s.error();
    } else if (texts.size() > 1) {
        if (dao::Status s = data::renameSeriesFrom(db, table, record.oldText, record.text, record.date); !s)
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
        if (!record.takeOver) {
            const dao::Result<bool> meets = meetsOtherRows(db, record, today);
            if (!meets)
                return meets.status();
            if (*meets)
                return dao::Error{dao::Err::Generic, QStringLiteral("Series"),
                                  QStringLiteral("Other entries of this text would be moved or doubled.")};
        }
        if (dao::Status s = deleteOthers(db, record.kind, record.id, textsOf(record), rebuiltAfter(record, today),
                                         record.date, today, nullptr);
            !s)
            return s;
        Writer writer(db, record);
        if (dao::Status s = writer.loadExisting(); !s)
            return s;
        dao::Result<data::SeriesSkips> skips = settleSkips(db, record);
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
        if (dao::Status s = deleteOthers(db, kind, id, {text}, after, QDate(), today, removed); !s)
            return s;
        return data::endSeriesAt(db, tableOf(kind), text, after);
    });
}

dao::Status skipOccurrence(dao::Database& db, Kind kind, const QString& text, QDate date)
{
    return data::skipSeriesDate(db, tableOf(kind), text, date);
}

dao::Result<bool> meetsOtherRows(dao::Database& db, const SeriesRecord& record, QDate today)
{
    if (!record.rule.any() || !record.date.isValid())
        return false;
    QVariantList params;
    auto rows = [&] {
        const QString where = rowsWhere(record.kind, textsOf(record), record.id, true, params);
        params << vb::makeDate(rebuiltAfter(record, today)) << vb::makeDate(record.date);
        return db.openRecordset(QStringLiteral("SELECT [DATE],[%1],[PeriodDays],[PeriodMonth],[WeekNum],[WeekDay] FROM "
                                               "[%2] WHERE ")
                                        .arg(textFieldOf(record.kind), tableOf(record.kind)) +
                                    where,
                                dao::RecordsetType::Snapshot, params);
    }();
    if (!rows)
        return rows.error();
    struct Met
    {
        QDate date;
        bool ownText = false;
        QStringList keys;
    };
    QList<Met> met;
    const QString storedText = record.oldText.isNull() ? record.text : record.oldText;
    dao::Recordset& rs = *rows;
    if (rs.recordCount() > 0) {
        if (dao::Status s = rs.moveFirst(); !s)
            return s.error();
        while (!rs.eof()) {
            const QDate d = rs.get(QStringLiteral("DATE")).toDateTime().date();
            const auto text = [&](const char* field) { return rs.get(QLatin1String(field)).toString(); };
            met.append(
                {d,
                 rs.get(textFieldOf(record.kind)).toString().compare(storedText, Qt::CaseInsensitive) == 0,
                 {occurrenceKey(d, Pass::Days, QString::number(periodNumber(text("PeriodDays")))),
                  occurrenceKey(d, Pass::Months, QString::number(periodNumber(text("PeriodMonth")))),
                  occurrenceKey(d, Pass::Weekday,
                                QString::number(weekNumber(text("WeekNum")) * 10 + weekdayNumber(text("WeekDay"))))}});
            if (dao::Status s = rs.moveNext(); !s)
                return s.error();
        }
    }
    if (met.isEmpty())
        return false;
    // The later occurrences of the row's own series as it was stored: what the save may replace without a word.
    QSet<QString> own;
    if (record.storedRule.any() && record.storedDate.isValid()) {
        QDate horizon = periodHorizon(today);
        for (const Met& m : std::as_const(met))
            horizon = std::max(horizon, m.date);
        const Rule& r = record.storedRule;
        for (const Occurrence& o : expand(record.storedDate, r, horizon, horizon)) {
            const int value = o.pass == Pass::Days     ? r.periodDays
                              : o.pass == Pass::Months ? r.periodMonths
                                                       : r.weekNum * 10 + r.weekDay;
            if (o.date != record.storedDate)
                own.insert(occurrenceKey(o.date, o.pass, QString::number(value)));
        }
    }
    return std::any_of(met.cbegin(), met.cend(), [&](const Met& m) {
        const bool mine =
            m.ownText && m.date != record.date &&
            std::any_of(m.keys.cbegin(), m.keys.cend(), [&](const QString& k) { return own.contains(k); });
        return !mine;
    });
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

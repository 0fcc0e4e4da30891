#include "common/StartupPasses.h"

#include "common/DbValues.h"
#include "common/KeptConnection.h"
#include "data/Globals.h"
#include "data/SeriesKeys.h"
#include "data/SeriesRowDeletes.h"
#include "data/SeriesSkips.h"
#include "data/basDatabase.h"
#include "platform/VbRuntime.h"

#include <QHash>
#include <QLatin1StringView>
#include <QtGlobal>
#include <algorithm>
#include <optional>

namespace common {

namespace {

constexpr qsizetype kAppTimeLength = 11;

struct PeriodicTable
{
    const char* table;
    const char* textField;
};

constexpr PeriodicTable kPeriodicTables[] = {{"APPOINTMENTS", "APPOINTMENT"}, {"BILLS", "BILL"}};
constexpr const char* kPurgedTables[] = {"APPOINTMENTS", "BILLS", "EVENTS", "MESSAGES"};
// The subjects whose events the diary lists every year, as the Recurring ones.
constexpr QLatin1StringView kYearlySubjects[] = {QLatin1StringView("ANNIVERSARY"), QLatin1StringView("BIRTHDAY"),
                                                 QLatin1StringView("ON THIS DAY"), QLatin1StringView("HOLIDAY")};

// The rows of a table by text and date, as the look-up for an existing copy compares them: the text without
// regard to the letter case of A-Z (as the database compares texts) and the date exactly, with the series each
// belongs to. Kept up to date as rows move, so one read of the table replaces a query per row.
class CopyIndex
{
public:
    // Only the rows dated from `first` to `last`: the days the due rows can move to.
    dao::Status load(dao::Database& db, const PeriodicTable& table, QDate first, QDate last)
    {
        return data::forEachRow(
            db,
            QStringLiteral("SELECT [%1], [DATE], [SeriesKey] FROM [%2] WHERE [DATE] >= ? AND [DATE] <= ?")
                .arg(QLatin1String(table.textField), QLatin1String(table.table)),
            {vb::makeDate(first), vb::makeDate(last)}, [this](const dao::Recordset& row) {
                add(row.value(0).valueOr(QVariant()), row.value(1).valueOr(QVariant()),
                    db::text(row.value(2).valueOr(QVariant())));
            });
    }

    // A row of the text stands on the date that is of the series `series`, or of none; another series of the same
    // text is no copy. A row of no series looks for any row of its text.
    [[nodiscard]] bool contains(const QString& text, QDate date, const QString& series) const
    {
        const auto found = m_series.constFind(key(text, vb::makeDate(date)));
        if (found == m_series.cend())
            return false;
        return series.isEmpty() || std::any_of(found->cbegin(), found->cend(),
                                               [&series](const QString& s) { return s.isEmpty() || s == series; });
    }

    void move(const QVariant& text, const QVariant& from, QDate to, const QString& series)
    {
        if (const std::optional<QString> k = key(text, from)) {
            if (auto found = m_series.find(*k); found != m_series.end()) {
                found->removeOne(series);
                if (found->isEmpty())
                    m_series.erase(found);
            }
        }
        add(text, vb::makeDate(to), series);
    }

private:
    void add(const QVariant& text, const QVariant& date, const QString& series)
    {
        if (const std::optional<QString> k = key(text, date))
            m_series[*k].append(series);
    }

    // No key for a row without text or date: no look-up can find it.
    static std::optional<QString> key(const QVariant& text, const QVariant& date)
    {
        if (text.isNull() || date.isNull())
            return std::nullopt;
        return key(text.toString(), date.toDateTime());
    }
    static QString key(const QString& text, const QDateTime& date)
    {
        return vb::toStoredText(date) + u'|' + fold(text);
    }

public:
    // A text as the database compares it: A-Z without regard to letter case.
    static QString fold(QString text)
    {
        for (QChar& c : text) {
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        }
        return text;
    }

private:
    QHash<QString, QStringList> m_series; // the series keys of the rows there, empty for a row of no series
};

class RollForward
{
public:
    RollForward(dao::Database& db, const PeriodicTable& table, QDate today) : m_db(db), m_table(table), m_today(today)
    {
    }

    dao::Status run()
    {
        // Rows from before the series key take theirs first, so each series rolls on its own.
        if (dao::Status s = data::prepareSeriesKeys(m_db, QLatin1String(m_table.table)); !s)
            return s;
        // Only rows that are due: the condition is the one of the engine's index of repeating rows, so few rows
        // are read however long the diary is.
        auto rows = m_db.openRecordset(
            QStringLiteral("SELECT * FROM [%1] WHERE ([PeriodMonth]<>0 OR [PeriodDays]<>0) AND [DATE] < ?")
                .arg(QLatin1String(m_table.table)),
            dao::RecordsetType::Dynaset, {vb::makeDate(m_today)});
        if (!rows)
            return rows.status();
        data::RefreshDbCache();
        dao::Recordset& rs = *rows;
        if (rs.recordCount() == 0)
            return {};
        if (dao::Status s = loadCopies(rs); !s)
            return s;
        if (dao::Status s = loadLatest(); !s)
            return s;
        if (dao::Status s = rs.moveFirst(); !s)
            return s;
        while (!rs.eof()) {
            if (dao::Status s = moveRow(rs); !s)
                return s;
            if (dao::Status s = rs.moveNext(); !s)
                return s;
        }
        return {};
    }

private:
    struct Step
    {
        QDate date; // invalid for a row without a date
        int months = 0;
        int days = 0;
    };

    static Step stepOf(dao::Recordset& rs)
    {
        const QVariant stored = rs.get(QStringLiteral("DATE"));
        if (stored.isNull())
            return {};
        return {stored.toDateTime().date(), static_cast<int>(db::number(rs.get(QStringLiteral("PeriodMonth")))),
                static_cast<int>(db::number(rs.get(QStringLiteral("PeriodDays"))))};
    }

    static std::optional<QDate> added(const char16_t* unit, int count, QDate from)
    {
        if (const std::optional<QDateTime> next = vb::DateAdd(unit, count, vb::makeDate(from)))
            return next->date();
        return std::nullopt;
    }

    // The copies that matter stand on the days the due rows can reach: a month step, a day step from there, or a
    // day step from the row's own date when the month step is skipped.
    dao::Status loadCopies(dao::Recordset& rs)
    {
        QDate first, last;
        const auto reach = [&](std::optional<QDate> day) {
            if (!day || !day->isValid())
                return;
            first = first.isValid() ? qMin(first, *day) : *day;
            last = last.isValid() ? qMax(last, *day) : *day;
        };
        if (dao::Status s = rs.moveFirst(); !s)
            return s;
        while (!rs.eof()) {
            const Step step = stepOf(rs);
            if (step.date.isValid()) {
                const std::optional<QDate> monthOn =
                    step.months > 0 ? added(u"m", step.months, step.date) : std::nullopt;
                reach(monthOn);
                if (step.days > 0) {
                    reach(added(u"d", step.days, step.date));
                    if (monthOn)
                        reach(added(u"d", step.days, *monthOn));
                }
            }
            if (dao::Status s = rs.moveNext(); !s)
                return s;
        }
        if (!first.isValid())
            return {};
        return m_copies.load(m_db, m_table, first, last);
    }

    // The series a row belongs to: its key, or its text for a row the key could not be given.
    static QString seriesOf(const QString& key, const QString& text)
    {
        return key.isEmpty() ? QStringLiteral("text:") + CopyIndex::fold(text) : key;
    }

    // The last date of each series (its repeating rows): only a series' last row rolls forward. A row followed by
    // later ones of its series is history, and the day after it is free only because the user moved or deleted
    // that occurrence.
    dao::Status loadLatest()
    {
        return data::forEachRow(
            m_db,
            QStringLiteral("SELECT [SeriesKey], IFNULL([%1],''), [DATE] FROM [%2] WHERE ([PeriodMonth]<>0 OR "
                           "[PeriodDays]<>0)")
                .arg(QLatin1String(m_table.textField), QLatin1String(m_table.table)),
            {}, [this](const dao::Recordset& row) {
                const QVariant date = row.value(2).valueOr(QVariant());
                if (date.isNull())
                    return;
                const QString series =
                    seriesOf(db::text(row.value(0).valueOr(QVariant())), db::text(row.value(1).valueOr(QVariant())));
                const QDate d = date.toDateTime().date();
                if (const auto latest = m_latest.constFind(series); latest == m_latest.cend() || *latest < d)
                    m_latest.insert(series, d);
            });
    }

    // Whether the series leaves `date` out, or has a row on or after it.
    dao::Result<bool> blocked(const QString& key, const QString& text, QDate date)
    {
        const QString series = seriesOf(key, text);
        if (const auto latest = m_latest.constFind(series); latest != m_latest.cend() && *latest >= date)
            return true;
        if (key.isEmpty())
            return false;
        auto skips = m_skips.constFind(key);
        if (skips == m_skips.cend()) {
            dao::Result<data::SeriesSkips> read = data::readSeriesSkips(m_db, QLatin1String(m_table.table), key);
            if (!read)
                return read.error();
            skips = m_skips.insert(key, *read);
        }
        return skips->skips(date);
    }

    dao::Status moveRow(dao::Recordset& rs)
    {
        const Step step = stepOf(rs);
        if (!step.date.isValid() || step.date >= m_today)
            return {};
        const QVariant text = rs.get(QLatin1String(m_table.textField));
        QVariant current = rs.get(QStringLiteral("DATE"));
        if (step.months > 0) {
            if (const std::optional<QDate> next = added(u"m", step.months, step.date)) {
                if (dao::Status s = moveTo(rs, text, current, *next); !s)
                    return s;
            }
        }
        if (step.days > 0) {
            if (const std::optional<QDate> next = added(u"d", step.days, current.toDateTime().date())) {
                if (dao::Status s = moveTo(rs, text, current, *next); !s)
                    return s;
            }
        }
        return {};
    }

    // Moves the row to `next` unless a row of its series, or of its text and no series, stands there; `current`
    // follows the row's date.
    dao::Status moveTo(dao::Recordset& rs, const QVariant& text, QVariant& current, QDate next)
    {
        const QString key = db::text(rs.get(QStringLiteral("SeriesKey")));
        // A row without text looks for copies with the empty text.
        if (m_copies.contains(db::text(text), next, key))
            return {};
        const dao::Result<bool> isBlocked = blocked(key, db::text(text), next);
        if (!isBlocked)
            return isBlocked.status();
        if (*isBlocked)
            return {};
        if (dao::Status s = rs.edit(); !s)
            return s;
        if (dao::Status s = rs.setValue(QStringLiteral("DATE"), vb::makeDate(next)); !s) {
            rs.cancelUpdate();
            return s;
        }
        if (dao::Status s = rs.update(); !s) {
            rs.cancelUpdate();
            return s;
        }
        m_copies.move(text, current, next, key);
        m_latest.insert(seriesOf(key, db::text(text)), next);
        current = vb::makeDate(next);
        return {};
    }

    dao::Database& m_db;
    const PeriodicTable& m_table;
    QDate m_today;
    CopyIndex m_copies;
    QHash<QString, QDate> m_latest;            // by series (seriesOf)
    QHash<QString, data::SeriesSkips> m_skips; // by series key, read when first needed
};

bool shownEveryYear(const QVariant& subject, const QVariant& recurring)
{
    if (recurring.toBool())
        return true;
    const QString trimmed = db::text(subject).trimmed();
    return std::any_of(std::begin(kYearlySubjects), std::end(kYearlySubjects), [&trimmed](QLatin1StringView yearly) {
        return trimmed.compare(yearly, Qt::CaseInsensitive) == 0;
    });
}

// Events: a yearly one is judged by its occurrence, the others by their date. The marked rows are few, so they are
// read and judged here and deleted by their ID.
dao::Status purgeEvents(dao::Database& db, const QDateTime& limit, int deleteAfterDays, QDate today)
{
    QVariantList doomed;
    const dao::Status read = data::forEachRow(
        db, QStringLiteral("SELECT [ID], [DATE], [SUBJECT], [Recurring] FROM [EVENTS] WHERE [Delete]<>0 AND [DATE]<?"),
        {limit}, [&](const dao::Recordset& row) {
            const QVariant date = row.value(1).valueOr(QVariant());
            const bool yearly = shownEveryYear(row.value(2).valueOr(QVariant()), row.value(3).valueOr(QVariant()));
            const QDate counted = yearly ? purgeCountDate(date.toDateTime().date(), today) : QDate();
            if (!yearly || counted.daysTo(today) > deleteAfterDays)
                doomed << row.value(0).valueOr(QVariant());
        });
    if (!read)
        return read;
    for (const QVariant& id : doomed) {
        if (dao::Status s = db.execute(QStringLiteral("DELETE FROM [EVENTS] WHERE [ID]=?"), {id}); !s)
            return s;
    }
    return {};
}

dao::Status fillAppointmentTimes(dao::Database& db, const QLocale& locale)
{
    // The condition is the one of the engine's index of such rows, term for term, so the pass reads only them.
    auto rows = db.openRecordset(QStringLiteral("SELECT * FROM [APPOINTMENTS] WHERE [TimeUpdate]=0"),
                                 dao::RecordsetType::Dynaset);
    if (!rows)
        return rows.status();
    data::RefreshDbCache();
    dao::Recordset& rs = *rows;
    if (rs.recordCount() == 0)
        return {};
    if (dao::Status s = rs.moveFirst(); !s)
        return s;
    while (!rs.eof()) {
        const QVariant time = rs.get(QStringLiteral("TIME"));
        dao::Status s = rs.edit();
        // Without a TIME the row only gets an empty text where it has none: the grid stores its typed time in
        // APPTIME alone, and that must survive the pass.
        if (s && !time.isNull())
            s = rs.setValue(QStringLiteral("APPTIME"), appTimeText(time.toDateTime(), locale));
        else if (s && rs.get(QStringLiteral("APPTIME")).isNull())
            s = rs.setValue(QStringLiteral("APPTIME"), QStringLiteral(""));
        if (s)
            s = rs.setValue(QStringLiteral("TimeUpdate"), true);
        if (s)
            s = rs.update();
        if (!s) {
            rs.cancelUpdate();
            return s;
        }
        if (dao::Status moved = rs.moveNext(); !moved)
            return moved;
    }
    return {};
}

} // namespace

// A locale whose long time does not fit the 11 characters of APPTIME gets the 24-hour form, so one appointment
// cannot stop the pass.
QString appTimeText(const QDateTime& time, const QLocale& locale)
{
    const QString longTime = vb::Format(time, u"Long Time", locale);
    return longTime.size() <= kAppTimeLength ? longTime : vb::Format(time, u"hh:nn:ss", locale);
}

QDate purgeCountDate(QDate stored, QDate today)
{
    if (!stored.isValid() || !today.isValid())
        return stored;
    // 29 February falls on 1 March in a common year, as the due lists show it.
    const auto inYear = [&stored](int year) {
        return QDate::isLeapYear(year) || stored.month() != 2 || stored.day() != 29
                   ? QDate(year, stored.month(), stored.day())
                   : QDate(year, 3, 1);
    };
    QDate before; // the latest occurrence up to today
    QDate after;  // the first one after it
    for (int year = std::max(stored.year(), today.year() - 1); year <= today.year() + 1; ++year) {
        const QDate occurrence = year == stored.year() ? stored : inYear(year);
        if (occurrence <= today)
            before = occurrence;
        else if (!after.isValid())
            after = occurrence;
    }
    if (!before.isValid())
        return after.isValid() ? after : stored;
    return after.isValid() && today.daysTo(after) < before.daysTo(today) ? after : before;
}

namespace {

dao::Status rollForwardIn(dao::Database& database, QDate today)
{
    for (const PeriodicTable& table : kPeriodicTables) {
        // One transaction per table for speed; what moved before a failure is committed all the same.
        if (dao::Status s = database.beginTrans(); !s)
            return s;
        if (dao::Status s = db::commitKeeping(database, RollForward(database, table, today).run()); !s)
            return s;
    }
    return {};
}

dao::Status purgeIn(dao::Database& database, int deleteAfterDays, QDate today, const QLocale& locale)
{
    // More than n days between the row's day and today: the row's day lies before today - n.
    const QDateTime limit = vb::makeDate(today.addDays(-deleteAfterDays));
    // "[Delete]<>0" is the condition of the engine's index of deleted rows, so the purge reads only those.
    for (const char* table : kPurgedTables) {
        if (QLatin1StringView(table) == QLatin1StringView("EVENTS")) {
            if (dao::Status s = purgeEvents(database, limit, deleteAfterDays, today); !s)
                return s;
            continue;
        }
        // A purged occurrence stays out of its series, in the write that purges it.
        const QString tableName = QLatin1String(table);
        const QString purged = QStringLiteral("[Delete]<>0 AND [DATE]<?");
        if (dao::Status s = database.beginTrans(); !s)
            return s;
        dao::Status s = data::leaveOutDeletedRows(database, tableName, purged, {limit});
        if (s)
            s = database.execute(QStringLiteral("DELETE FROM [%1] WHERE %2").arg(tableName, purged), {limit});
        if (s)
            s = database.commitTrans();
        if (!s) {
            (void)database.rollback();
            return s;
        }
    }
    if (dao::Status s = database.beginTrans(); !s)
        return s;
    return db::commitKeeping(database, fillAppointmentTimes(database, locale));
}

dao::Result<int> deleteAfterDaysIn(dao::Database& database)
{
    auto rows =
        database.openRecordset(QStringLiteral("SELECT [DeleteAfterDays] FROM [Setup]"), dao::RecordsetType::Snapshot);
    if (!rows)
        return rows.error();
    if (rows->recordCount() == 0)
        return 0;
    return static_cast<int>(db::number(rows->get(QStringLiteral("DeleteAfterDays"))));
}

} // namespace

dao::Status RollForwardRecurring(const QString& dataPath, QDate today)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.status();
    if (dao::Status s = rollForwardIn(*opened, today); !s)
        return s;
    return opened->close();
}

dao::Status PurgeDeletedEntries(const QString& dataPath, int deleteAfterDays, QDate today, const QLocale& locale)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.status();
    if (dao::Status s = purgeIn(*opened, deleteAfterDays, today, locale); !s)
        return s;
    return opened->close();
}

dao::Result<int> ReadDeleteAfterDays(const QString& dataPath)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.error();
    return deleteAfterDaysIn(*opened);
}

QStringList RunDiaryStartupPasses(const QString& dataPath, QDate today)
{
    QStringList told;
    // The connection the main window reads the diary through: each open reads the file's whole schema again.
    auto opened = db::KeptConnection::instance().open(dataPath);
    if (!opened) {
        qWarning("Roll-forward and purge of the diary skipped: %d %s", opened.number(),
                 qUtf8Printable(opened.error().description));
        return told;
    }
    dao::Database& database = **opened;
    bool failed = false;
    // Repeating rows from an earlier version take their series' keys before they roll, and the user hears once of
    // those that could not be told apart.
    for (const PeriodicTable& table : kPeriodicTables) {
        if (const dao::Status s = data::prepareSeriesKeys(database, QLatin1String(table.table), &told); !s) {
            failed = true;
            qWarning("Series keys of %s not given: %d %s", table.table, s.number(),
                     qUtf8Printable(s.error().description));
        }
    }
    if (const dao::Status s = rollForwardIn(database, today); !s) {
        failed = true;
        qWarning("Roll-forward of recurring entries stopped: %d %s", s.number(), qUtf8Printable(s.error().description));
    }
    if (const dao::Result<int> days = deleteAfterDaysIn(database); !days) {
        failed = true;
        qWarning("Purge of deleted entries skipped: %d %s", days.number(), qUtf8Printable(days.error().description));
    } else if (const dao::Status s = purgeIn(database, *days, today, QLocale()); !s) {
        failed = true;
        qWarning("Purge of deleted entries stopped: %d %s", s.number(), qUtf8Printable(s.error().description));
    }
    // A failure may mean the file was replaced or locked: the next reader opens it anew.
    if (failed)
        db::KeptConnection::instance().forget();
    // What the passes freed goes back to the system once the main window is up (its read-ahead of the months
    // trims the heap): handed back here, the window being built would take it again at once.
    return told;
}

QStringList RunDiaryStartupPasses()
{
    return RunDiaryStartupPasses(data::appGlobals().DataPath);
}

} // namespace common

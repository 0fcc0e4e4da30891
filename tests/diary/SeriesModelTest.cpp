// A model of repeating appointments and bills lived through by a household: seeded random sequences of what the
// editor does to its series (start one - often with a text another series has -, change one occurrence's time or
// amount, rename one onto another series' text, move one, copy one with Replicate - dated on now and then -, delete
// one alone or a series from it, delete one in the main window's list or type a time, amount or text into its cell
// there, mark one met or paid, let days pass across month and year ends with a start between them) run both on a
// small model and on the table through the calls the editor and the start make; some sequences begin on a diary from
// an earlier version holding two series of one text without keys. Every question the editor would ask is asked of
// the model too, and either answer is taken. Now and then a save is killed part way (the file refuses its k-th write)
// and must leave the table as it was. After every step the table holds what the model holds, every series is one
// key, and no date holds two open rows of one series.
#include "common/StartupPasses.h"
#include "data/SeriesKeys.h"
#include "data/SeriesRowDeletes.h"
#include "data/SeriesSkips.h"
#include "dbsupport/DbFiles.h"
#include "diary/series/SeriesWriter.h"
#include "platform/VbRuntime.h"
#include "support/TempHome.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <tuple>

using namespace diary::series;

namespace {

struct ModelRow
{
    qint64 id = 0; // the table's, once known
    QDate date;
    QString text;
    QString value; // the time of an appointment, the amount of a bill as typed
    int months = 0;
    int days = 0;
    bool done = false;
    int series = 0; // the model's series, 0 for none

    [[nodiscard]] bool hasRule() const { return months != 0 || days != 0; }
    [[nodiscard]] QString values() const
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(date.toString(Qt::ISODate), text, value)
            .arg(months)
            .arg(days)
            .arg(done);
    }
};

struct ModelSkips
{
    QSet<QDate> dates;
    QList<std::pair<QDate, QDate>> spans; // from, up to the day before (invalid: on)
    [[nodiscard]] bool skips(QDate d) const
    {
        return dates.contains(d) || std::any_of(spans.cbegin(), spans.cend(), [d](const auto& s) {
                   return d >= s.first && (!s.second.isValid() || d < s.second);
               });
    }
    void reopen(QDate from)
    {
        dates.remove(from);
        spans.removeIf([&](const auto& s) { return s.first == from; });
        for (auto& s : spans) {
            if (s.first < from && (!s.second.isValid() || s.second > from))
                s.second = from;
        }
    }
    void endAt(QDate d)
    {
        spans.removeIf([&](const auto& s) { return s.first == d; });
        spans.append({d, QDate()});
    }
};

// As the database compares texts: A-Z without regard to case, every other letter as it is ("Даль" is not "ДАЛЬ").
bool sameText(const QString& a, const QString& b)
{
    const auto fold = [](QString t) {
        for (QChar& c : t) {
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        }
        return t;
    };
    return fold(a) == fold(b);
}

// What a save does to the rows of a series, as the model works it out.
struct ModelPlan
{
    int series = 0;
    int left = 0; // the series the row leaves by joining
    QList<qint64> removed;
    QHash<qint64, ModelRow> changed; // the rows as the save leaves them
    bool clash = false;
    QList<ModelRow> added;
    QList<QDate> leftOut; // dates kept out from now on
    [[nodiscard]] bool asks() const { return clash || !removed.isEmpty(); }
};

// The reference: the rows of the table and what each series leaves out, changed as the editor's calls should.
class Model
{
public:
    QList<ModelRow> rows;
    QHash<int, ModelSkips> skips;
    QDate today;
    int lastSeries = 0;

    [[nodiscard]] const ModelRow* row(qint64 id) const
    {
        const auto it = std::find_if(rows.cbegin(), rows.cend(), [id](const ModelRow& r) { return r.id == id; });
        return it == rows.cend() ? nullptr : &*it;
    }

    // The series of another key with the saved row's text and open rows from today on, when the save may join it:
    // the row is renamed, or its series is new (it has no other rows).
    [[nodiscard]] int sharing(const ModelRow& r, const ModelRow& before) const
    {
        if (!r.hasRule())
            return 0;
        const bool alone = std::none_of(rows.cbegin(), rows.cend(), [&](const ModelRow& m) {
            return m.id != r.id && before.series != 0 && m.series == before.series;
        });
        if (!(!before.hasRule() || before.series == 0 || before.text != r.text || alone))
            return 0;
        const ModelRow* first = nullptr;
        for (const ModelRow& m : rows) {
            if (m.id != r.id && m.series != 0 && m.series != before.series && sameText(m.text, r.text) && !m.done &&
                m.date >= today && (!first || m.date < first->date || (m.date == first->date && m.id < first->id)))
                first = &m;
        }
        return first ? first->series : 0;
    }

    [[nodiscard]] bool laterOpen(const ModelRow& before) const
    {
        return before.series != 0 && std::any_of(rows.cbegin(), rows.cend(), [&](const ModelRow& m) {
                   return m.id != before.id && m.series == before.series && !m.done &&
                          m.date > std::max(before.date, today);
               });
    }

    // A save in place of a series whose later rows all follow its stored rule: an occurrence missing between them
    // was deleted by another way and stays out.
    [[nodiscard]] QList<QDate> missingBetween(const QList<ModelRow>& members, const ModelRow& r, const ModelRow& before,
                                              const ModelSkips& skip) const
    {
        if (!before.hasRule() || r.date != before.date)
            return {};
        QSet<QDate> standing;
        QDate last;
        for (const ModelRow& m : members) {
            if (m.date <= before.date)
                continue;
            if (m.days != 0 ? m.days != before.days : m.months != before.months)
                return {};
            standing.insert(m.date);
            last = std::max(last, m.date);
        }
        if (!last.isValid())
            return {};
        Rule rule;
        rule.periodMonths = before.months;
        rule.periodDays = before.days;
        const QList<Occurrence> onRule = expand(before.date, rule, last, last);
        if (std::any_of(standing.cbegin(), standing.cend(), [&](QDate d) {
                return std::none_of(onRule.cbegin(), onRule.cend(), [d](const Occurrence& o) { return o.date == d; });
            }))
            return {};
        QList<QDate> out;
        const QDate from = std::max(before.date, today);
        for (const Occurrence& o : onRule) {
            if (o.date > from && o.date < last && !standing.contains(o.date) && !skip.skips(o.date) &&
                !out.contains(o.date))
                out << o.date;
        }
        return out;
    }

    [[nodiscard]] ModelPlan plan(const ModelRow& r, const ModelRow& before, QDate movedFrom, int join)
    {
        ModelPlan p;
        p.series = join != 0 ? join : before.series != 0 ? before.series : ++lastSeries;
        if (join != 0 && before.series != 0 && before.series != join)
            p.left = before.series;
        const QDate cut = std::max(movedFrom.isValid() ? std::min(movedFrom, r.date) : r.date, today);
        const auto touchable = [&](const ModelRow& m) { return !m.done && (m.date > cut || m.date == r.date); };
        QList<ModelRow> members;
        for (const ModelRow& m : rows) {
            if (m.id != r.id && (m.series == p.series || (p.left != 0 && m.series == p.left && touchable(m))))
                members << m;
        }
        // On a date both series hold, the joined series' row is the one kept: the rows it takes along come after.
        const auto along = [&](const ModelRow& m) { return p.left != 0 && m.series == p.left; };
        std::sort(members.begin(), members.end(), [&](const ModelRow& a, const ModelRow& b) {
            return std::tuple(a.date, along(a), a.id) < std::tuple(b.date, along(b), b.id);
        });
        ModelSkips skip = skips.value(p.series);
        if (p.left != 0) {
            const ModelSkips& own = skips[p.left];
            for (QDate d : own.dates) {
                if (d >= r.date)
                    skip.dates.insert(d);
            }
            for (const auto& s : own.spans) {
                if (s.first >= r.date)
                    skip.spans.append(s);
            }
        }
        skip.reopen(r.date);
        if (join == 0) {
            p.leftOut = missingBetween(members, r, before, skip);
            for (QDate d : std::as_const(p.leftOut))
                skip.dates.insert(d);
        }
        QSet<QDate> held, seen;
        QSet<qint64> handled;
        for (const ModelRow& m : std::as_const(members)) {
            if (!touchable(m))
                held.insert(m.date);
        }
        Rule rule;
        rule.periodMonths = r.months;
        rule.periodDays = r.days;
        for (const Occurrence& o : expand(r.date, rule, periodHorizon(today), weekdayHorizon(r.date))) {
            if (o.date == r.date || held.contains(o.date) || seen.contains(o.date))
                continue;
            seen.insert(o.date);
            const int months = o.pass == Pass::Months ? r.months : 0;
            const int days = o.pass == Pass::Days ? r.days : 0;
            const auto x = std::find_if(members.cbegin(), members.cend(),
                                        [&](const ModelRow& m) { return touchable(m) && m.date == o.date; });
            if (x != members.cend()) {
                handled.insert(x->id);
                const bool joined = join != 0 && x->series == join;
                const bool xMonths = x->days == 0 && x->months != 0;
                ModelRow after = *x;
                // Field by field against what the row agreed on: the stored row's values, or its own when it joins.
                const auto merge = [&](auto ours, auto base, auto theirs, auto& into) {
                    if (ours == base || theirs == ours)
                        return;
                    if (theirs != base)
                        p.clash = true;
                    into = ours;
                };
                merge(r.text, joined ? x->text : before.text, x->text, after.text);
                merge(r.value, joined ? x->value : before.value, x->value, after.value);
                merge(months, joined ? x->months : (xMonths ? before.months : 0), x->months, after.months);
                merge(days, joined ? x->days : (x->days != 0 ? before.days : 0), x->days, after.days);
                after.series = p.series;
                if (after.values() != x->values() || x->series != p.series)
                    p.changed.insert(x->id, after);
                continue;
            }
            if (skip.skips(o.date))
                continue;
            p.added.append({0, o.date, r.text, r.value, months, days, false, p.series});
        }
        for (const ModelRow& m : std::as_const(members)) {
            if (touchable(m) && !handled.contains(m.id))
                p.removed << m.id;
        }
        return p;
    }

    void apply(const ModelPlan& p, const ModelRow& r)
    {
        if (p.left != 0) {
            ModelSkips& own = skips[p.left];
            ModelSkips& to = skips[p.series];
            own.dates.removeIf([&](QDate d) {
                if (d < r.date)
                    return false;
                to.dates.insert(d);
                return true;
            });
            own.spans.removeIf([&](const auto& s) {
                if (s.first < r.date)
                    return false;
                to.spans.append(s);
                return true;
            });
            own.endAt(r.date);
        }
        skips[p.series].reopen(r.date);
        for (QDate d : p.leftOut)
            skips[p.series].dates.insert(d);
        rows.removeIf([&](const ModelRow& m) { return p.removed.contains(m.id); });
        for (ModelRow& m : rows) {
            if (p.changed.contains(m.id))
                m = p.changed.value(m.id);
            if (m.id == r.id)
                m.series = p.series;
        }
        rows.append(p.added);
    }

    void leave(ModelRow& r, const ModelRow& before)
    {
        if (before.series != 0)
            skips[before.series].dates.insert(before.date);
        r.months = 0;
        r.days = 0;
        r.series = 0;
    }

    // The start's roll-forward: a passed series' last row takes one step when nothing of its series stands there.
    void roll()
    {
        QHash<int, QDate> latest;
        for (const ModelRow& r : std::as_const(rows)) {
            if (r.hasRule() && (!latest.contains(r.series) || latest[r.series] < r.date))
                latest[r.series] = r.date;
        }
        std::sort(rows.begin(), rows.end(), [](const ModelRow& a, const ModelRow& b) { return a.id < b.id; });
        for (ModelRow& r : rows) {
            if (!r.hasRule() || r.date >= today)
                continue;
            const auto step = [&](QDate next) {
                const bool copy = std::any_of(rows.cbegin(), rows.cend(), [&](const ModelRow& o) {
                    return sameText(o.text, r.text) && o.date == next && (o.series == 0 || o.series == r.series);
                });
                if (copy || latest.value(r.series) >= next || skips.value(r.series).skips(next))
                    return;
                r.date = next;
                latest[r.series] = next;
            };
            if (r.months > 0)
                step(r.date.addMonths(r.months));
            if (r.days > 0)
                step(r.date.addDays(r.days));
        }
    }
};

class SeriesModelTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        path = homeFile(QStringLiteral("ZELTO.MDB"));
        ASSERT_TRUE(QFile::copy(testdb::emptyMainDatabase(), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        auto opened = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(opened.ok());
        db.emplace(std::move(*opened));
        // The test's own connection writes without waiting for the disk: thousands of steps stay quick.
        ASSERT_TRUE(db->execute(QStringLiteral("PRAGMA synchronous=OFF")).ok());
        for (const Kind k : {Kind::Appointment, Kind::Bill})
            ASSERT_TRUE(prepareKeys(*db, k).ok());
        ASSERT_TRUE(data::ensureSeriesSkipsTable(*db).ok());
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE [KillCount] ([N] INTEGER)")).ok());
        ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO [KillCount] VALUES (1000000)")).ok());
        // The k-th write to a diary table fails, as a stop between two writes would leave it.
        for (const char* table : {"APPOINTMENTS", "BILLS", "SeriesSkips"}) {
            for (const char* what : {"INSERT", "UPDATE", "DELETE"}) {
                ASSERT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER [kill_%1_%2] BEFORE %2 ON [%1] BEGIN UPDATE "
                                                       "[KillCount] SET [N]=[N]-1; SELECT RAISE(ABORT, 'killed') "
                                                       "WHERE (SELECT [N] FROM [KillCount]) < 0; END")
                                            .arg(QLatin1String(table), QLatin1String(what)))
                                .ok());
            }
        }
    }
    void TearDown() override
    {
        db.reset();
        TempHomeTest::TearDown();
    }

    QString table() const { return tableOf(kind); }
    QString textField() const { return textFieldOf(kind); }
    QString valueField() const { return kind == Kind::Bill ? QStringLiteral("AMOUNT") : QStringLiteral("APPTIME"); }
    QString doneField() const { return kind == Kind::Bill ? QStringLiteral("PAID") : QStringLiteral("MET"); }

    struct Stored
    {
        ModelRow row;
        QString key;
    };

    QList<Stored> stored()
    {
        QList<Stored> out;
        const dao::Status read = db->forEachRow(
            QStringLiteral(
                "SELECT [ID],[DATE],[%1],[%2],[PeriodMonth],[PeriodDays],[%3],[SeriesKey] FROM [%4] ORDER BY "
                "[ID]")
                .arg(textField(), valueField(), doneField(), table()),
            {}, [&](const dao::RowView& rs) {
                const QVariant value = rs.value(3);
                out.append({{rs.integer(0), rs.value(1).toDateTime().date(), rs.text(2),
                             kind == Kind::Bill ? (rs.isNull(3) ? QString() : QString::number(value.toDouble(), 'f', 0))
                                                : rs.text(3),
                             static_cast<int>(rs.integer(4)), static_cast<int>(rs.integer(5)), rs.integer(6) != 0, 0},
                            rs.text(7)});
            });
        EXPECT_TRUE(read.ok());
        return out;
    }

    SeriesRecord record(const ModelRow& r, const ModelRow& before, QDate movedFrom) const
    {
        SeriesRecord s;
        s.kind = kind;
        s.id = r.id;
        s.date = r.date;
        s.movedFrom = movedFrom;
        s.text = r.text;
        s.oldText = before.text;
        s.startsSeries = !before.hasRule();
        s.storedDate = before.date;
        s.storedRule.periodMonths = before.months;
        s.storedRule.periodDays = before.days;
        s.storedAppTime = before.value;
        s.storedAmount = before.value;
        s.storedFixedAmount = true;
        s.rule.periodMonths = r.months;
        s.rule.periodDays = r.days;
        s.appTime = r.value;
        s.amount = r.value;
        s.fixedAmount = true;
        return s;
    }

    // A value as its field stores it: a bill's amount as a number.
    QVariant stored(const QString& value) const
    {
        if (kind == Kind::Appointment)
            return value;
        return value.isEmpty() ? QVariant() : QVariant(value.toDouble());
    }

    void setKill(int writes)
    {
        ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [KillCount] SET [N]=?"), {writes}).ok());
    }

    // The editor's save: the row written and its series' plan carried out in one transaction, or neither.
    dao::Status writeAndApply(const ModelRow& r, const std::optional<SeriesPlan>& plan, bool leaves, QDate leftOn)
    {
        if (dao::Status s = db->beginTrans(); !s)
            return s;
        dao::Status s = db->execute(QStringLiteral("UPDATE [%1] SET [DATE]=?,[%2]=?,[%3]=?,[PeriodMonth]=?,"
                                                   "[PeriodDays]=?,[%4]=? WHERE [ID]=?")
                                        .arg(table(), textField(), valueField(), doneField()),
                                    {vb::makeDate(r.date), r.text, stored(r.value), r.months, r.days, r.done, r.id});
        if (s && leaves)
            s = leaveSeries(*db, kind, r.id, leftOn);
        if (s && plan)
            s = applySeriesPlan(*db, *plan);
        if (!s) {
            (void)db->rollback();
            return s;
        }
        return db->commitTrans();
    }

    // The editor's save of `r` over the stored `before`, the whole series moved from `movedFrom` when valid, each
    // question answered by the next of `answers`.
    void save(Model& model, ModelRow r, const ModelRow& before, QDate movedFrom, QRandomGenerator& random)
    {
        const auto yes = [&] { return random.bounded(2) == 0; };
        std::optional<SeriesPlan> plan;
        std::optional<ModelPlan> expected;
        bool leaves = false;
        if (!r.hasRule()) {
            leaves = before.hasRule();
        } else {
            SeriesRecord pending = record(r, before, movedFrom);
            const auto other = seriesSharingText(*db, pending, model.today);
            ASSERT_TRUE(other.ok());
            const int join = model.sharing(r, before);
            ASSERT_EQ(other->has_value(), join != 0)
                << "whether the save asks to join another series: " << r.values().toStdString() << " over "
                << before.values().toStdString() << " of series " << before.series;
            if (join != 0) {
                ASSERT_EQ((*other)->key, keys.value(join)) << "the series it asks about";
                ++asked;
                if (yes()) {
                    pending.joinKey = (*other)->key;
                    const auto joined = planSeries(*db, pending, model.today);
                    ASSERT_TRUE(joined.ok());
                    plan = *joined;
                    expected = model.plan(r, before, movedFrom, join);
                } else {
                    const auto later = laterOccurrences(*db, kind, r.id, before.date, model.today);
                    ASSERT_TRUE(later.ok());
                    ASSERT_EQ(!later->isEmpty(), model.laterOpen(before)) << "whether No takes the row out";
                    leaves = !later->isEmpty();
                }
            }
            if (!plan && !leaves) {
                const auto own = planSeries(*db, pending, model.today);
                ASSERT_TRUE(own.ok());
                expected = model.plan(r, before, movedFrom, 0);
                ASSERT_EQ(own->asks(), expected->asks()) << "whether the save asks about its series";
                if (own->asks())
                    ++asked;
                if (!own->asks() || yes())
                    plan = *own;
                else
                    leaves = true;
            }
        }
        if (leaves) {
            // This entry only: it keeps no rule.
            expected.reset();
            plan.reset();
            r.months = 0;
            r.days = 0;
        }
        const QDate leftOn = before.date;
        // Now and then the file refuses a write part way: nothing of the save may stay.
        if (random.bounded(5) == 0) {
            setKill(static_cast<int>(random.bounded(6)));
            if (!writeAndApply(r, plan, leaves && before.hasRule(), leftOn).ok()) {
                ++kills;
                setKill(1000000);
                compare(model, "killed save");
                if (HasFatalFailure())
                    return;
            } else {
                setKill(1000000);
                finish(model, r, before, plan, expected, leaves);
                return;
            }
        }
        ASSERT_TRUE(writeAndApply(r, plan, leaves && before.hasRule(), leftOn).ok());
        finish(model, r, before, plan, expected, leaves);
    }

    void finish(Model& model, ModelRow r, const ModelRow& before, const std::optional<SeriesPlan>& plan,
                const std::optional<ModelPlan>& expected, bool leaves)
    {
        if (leaves)
            model.leave(r, before);
        r.series = leaves ? 0 : r.series;
        if (!leaves && !r.hasRule() && before.series != 0)
            r.series = 0;
        for (ModelRow& m : model.rows) {
            if (m.id == r.id)
                m = r;
        }
        if (expected) {
            model.apply(*expected, r);
            keys.insert(expected->series, plan->key);
        }
    }

    // A diary from an earlier version: two series of one text on other days and at other times or amounts, each row
    // written as that version wrote it, without a key; the start keys them. They must stay two series.
    void startOldDiary(Model& model, const QString& text, QRandomGenerator& random)
    {
        const auto value = [&] {
            return kind == Kind::Bill ? QString::number(random.bounded(1, 3000))
                                      : QStringLiteral("%1:%2 pm")
                                            .arg(random.bounded(1, 13))
                                            .arg(random.bounded(0, 12) * 5, 2, 10, QLatin1Char('0'));
        };
        ModelRow first{0, model.today.addDays(random.bounded(10)), text, value(), 0, 0, false, 0};
        if (first.date.day() > 20)
            first.date = first.date.addDays(-10); // both stay on days every month has
        if (random.bounded(3) == 0)
            first.days = random.bounded(2) ? 7 : 30;
        else
            first.months = random.bounded(4) == 0 ? 12 : 1 + random.bounded(3);
        ModelRow second = first;
        second.date = first.date.addDays(random.bounded(1, 6));
        while (second.value == first.value)
            second.value = value();
        for (ModelRow start : {first, second}) {
            start.series = ++model.lastSeries;
            Rule rule;
            rule.periodMonths = start.months;
            rule.periodDays = start.days;
            QList<ModelRow> written{start};
            for (const Occurrence& o :
                 expand(start.date, rule, periodHorizon(model.today), weekdayHorizon(start.date))) {
                ModelRow r = start;
                r.date = o.date;
                r.months = o.pass == Pass::Months ? start.months : 0;
                r.days = o.pass == Pass::Days ? start.days : 0;
                written << r;
            }
            for (ModelRow& r : written) {
                r.id = insertRow(r);
                model.rows.append(r);
            }
        }
        ASSERT_TRUE(prepareKeys(*db, kind).ok());
        for (const Stored& a : stored()) {
            for (const ModelRow& r : std::as_const(model.rows)) {
                if (r.id == a.row.id && !keys.contains(r.series))
                    keys.insert(r.series, a.key);
            }
        }
        ASSERT_NE(keys.value(model.lastSeries), keys.value(model.lastSeries - 1))
            << "two series of one text became one";
    }

    qint64 insertRow(const ModelRow& r, const QString& key = {})
    {
        const dao::Status s =
            db->execute(QStringLiteral("INSERT INTO [%1] ([DATE],[%2],[%3],[PeriodMonth],[PeriodDays],"
                                       "[SeriesKey]) VALUES (?,?,?,?,?,?)")
                            .arg(table(), textField(), valueField()),
                        {vb::makeDate(r.date), r.text, stored(r.value), r.months, r.days,
                         key.isEmpty() ? QVariant() : QVariant(key)});
        EXPECT_TRUE(s.ok()) << (s ? "" : s.error().description.toStdString());
        return db->lastInsertRowId();
    }

    // The model's rows take the table's IDs: a row the model added matches the stored row of the same values in
    // the same series.
    void compare(Model& model, const char* step)
    {
        const QList<Stored> actual = stored();
        QStringList want, got;
        const auto keyOf = [&](int series) { return series == 0 ? QString() : keys.value(series); };
        for (const ModelRow& r : std::as_const(model.rows))
            want << r.values() + u'|' + keyOf(r.series);
        for (const Stored& a : actual)
            got << a.row.values() + u'|' + a.key;
        want.sort();
        got.sort();
        ASSERT_EQ(got, want) << step << " on " << model.today.toString(Qt::ISODate).toStdString();
        QSet<qint64> taken;
        for (const ModelRow& m : std::as_const(model.rows))
            taken.insert(m.id);
        QMultiHash<QString, qint64> free;
        for (const Stored& a : actual) {
            if (!taken.contains(a.row.id))
                free.insert(a.row.values() + u'|' + a.key, a.row.id);
        }
        for (ModelRow& r : model.rows) {
            if (r.id == 0)
                r.id = free.take(r.values() + u'|' + keyOf(r.series));
        }
        // No date holds two open rows of one series; a rule row always has a series.
        QSet<QString> seen;
        for (const Stored& a : actual) {
            ASSERT_EQ(a.row.hasRule(), !a.key.isEmpty()) << "a rule row without a series, or a key without a rule";
            if (!a.row.hasRule() || a.row.done)
                continue;
            const QString day = a.key + a.row.date.toString(Qt::ISODate);
            ASSERT_FALSE(seen.contains(day)) << "doubled " << day.toStdString() << " after " << step;
            seen.insert(day);
        }
    }

    Kind kind = Kind::Appointment;
    QHash<int, QString> keys; // the model's series by the table's key
    int asked = 0;
    int kills = 0;
    QString path;
    std::optional<dao::Database> db;
};

} // namespace

TEST_F(SeriesModelTest, TheTableHoldsWhatTheHouseholdDidThroughEveryStep)
{
    constexpr int kSequences = 300;
    constexpr int kSteps = 14;
    // A household reuses its texts: two series share one often.
    const QStringList pool{QStringLiteral("Strom"), QStringLiteral("Miete"), QStringLiteral("Bill 9999"),
                           QStringLiteral("Klavierstunde 山田 Škoda Даль 🎹")};
    QRandomGenerator random(110);
    int steps = 0;
    QHash<QString, int> done;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        SCOPED_TRACE(sequence);
        kind = random.bounded(2) ? Kind::Bill : Kind::Appointment;
        setKill(1000000);
        for (const char* t : {"APPOINTMENTS", "BILLS", "SeriesSkips"})
            ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(t))).ok());
        keys.clear();
        const auto newText = [&] {
            const QString text = pool.at(random.bounded(pool.size()));
            return random.bounded(6) == 0 ? text.toUpper() : text;
        };
        const auto newValue = [&] {
            return kind == Kind::Bill ? QString::number(random.bounded(1, 3000))
                                      : QStringLiteral("%1:%2 am")
                                            .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                                            .arg(random.bounded(0, 12) * 5, 2, 10, QLatin1Char('0'));
        };
        const auto newRule = [&](ModelRow& r) {
            r.months = 0;
            r.days = 0;
            if (random.bounded(3) == 0)
                r.days = random.bounded(2) ? 7 : 30;
            else
                r.months = random.bounded(4) == 0 ? 12 : 1 + random.bounded(3);
        };
        // Starts now and then on a month's last day, the 31st above all.
        const auto startDate = [&](QDate from) {
            QDate d = from.addDays(random.bounded(40));
            if (random.bounded(3) == 0)
                d = QDate(d.year(), d.month(), d.daysInMonth());
            return d;
        };

        Model model;
        model.today = QDate(2003, 11, 20).addDays(random.bounded(60));
        // New, text typed, a rule applied, saved: the blank row New wrote becomes the series' first.
        const auto startSeries = [&](QDate date) {
            ModelRow blank{0, date, QString(), QString(), 0, 0, false, 0};
            blank.id = insertRow(blank);
            model.rows.append(blank);
            ModelRow first = blank;
            first.text = newText();
            first.value = newValue();
            newRule(first);
            save(model, first, blank, {}, random);
        };
        // What an earlier version left and where Replicate dates its copy on are drawn apart from the rest.
        QRandomGenerator older(static_cast<quint32>(1220 + sequence));
        if (older.bounded(4) == 0) {
            startOldDiary(model, pool.at(older.bounded(pool.size())), older);
            ++done[QStringLiteral("earlier version")];
        }
        startSeries(startDate(model.today));
        compare(model, "start");
        if (HasFatalFailure())
            return;

        for (int step = 0; step < kSteps; ++step, ++steps) {
            QList<int> open;
            for (int i = 0; i < model.rows.size(); ++i) {
                const ModelRow& r = model.rows.at(i);
                if (r.hasRule() && !r.done && r.date >= model.today)
                    open << i;
            }
            const int op = open.isEmpty() ? (random.bounded(2) ? 8 : 10) : static_cast<int>(random.bounded(13));
            const char* name = "";
            if (op <= 3) {
                // A new time or amount (0), a rename onto a text of the pool - often another series' - (1), the
                // row moved (2), the rule changed (3).
                const ModelRow before = model.rows.at(open.at(random.bounded(open.size())));
                ModelRow r = before;
                QDate movedFrom;
                if (op == 0) {
                    name = "value";
                    r.value = newValue();
                } else if (op == 1) {
                    name = "rename";
                    r.text = newText();
                } else if (op == 2) {
                    name = "move";
                    r.date = r.date.addDays(random.bounded(1, 6));
                    movedFrom = before.date;
                } else {
                    name = "rule";
                    newRule(r);
                }
                save(model, r, before, movedFrom, random);
            } else if (op <= 5) {
                // Delete: this entry only (4) or the series from it (5).
                const ModelRow r = model.rows.at(open.at(random.bounded(open.size())));
                if (op == 4) {
                    name = "delete alone";
                    ASSERT_TRUE(leaveSeries(*db, kind, r.id, r.date).ok());
                    model.skips[r.series].dates.insert(r.date);
                } else {
                    name = "delete series";
                    ASSERT_TRUE(deleteFutureOccurrences(*db, kind, r.id, r.date, model.today).ok());
                    const QDate cut = std::max(r.date, model.today);
                    model.rows.removeIf([&](const ModelRow& m) {
                        return m.id != r.id && m.series == r.series && m.date > cut && !m.done;
                    });
                    model.skips[r.series].endAt(r.date);
                }
                ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [%1] WHERE [ID]=?").arg(table()), {r.id}).ok());
                model.rows.removeIf([&](const ModelRow& m) { return m.id == r.id; });
            } else if (op == 6) {
                name = "done";
                const ModelRow before = model.rows.at(open.at(random.bounded(open.size())));
                ModelRow r = before;
                r.done = true;
                save(model, r, before, {}, random);
            } else if (op == 7) {
                // Replicate: a copy dated today with the row's text, value and rule, a series of its own, then saved
                // as it is or dated on first (the whole copy moves from today).
                const ModelRow source = model.rows.at(open.at(random.bounded(open.size())));
                ModelRow copy = source;
                copy.date = model.today;
                copy.done = false;
                copy.series = ++model.lastSeries;
                keys.insert(copy.series, data::newSeriesKey());
                copy.id = insertRow(copy, keys.value(copy.series));
                model.rows.append(copy);
                if (older.bounded(2) == 0) {
                    name = "replicate";
                    save(model, copy, copy, {}, random);
                } else {
                    name = "replicate dated on";
                    ModelRow later = copy;
                    later.date = model.today.addDays(older.bounded(1, 120));
                    save(model, later, copy, copy.date, random);
                }
            } else if (op == 8 || op == 9) {
                // Days pass, across month and year ends; the program starts.
                name = "days pass";
                model.today = model.today.addDays(random.bounded(1, 45));
                ASSERT_TRUE(common::RollForwardRecurring(path, model.today).ok());
                model.roll();
            } else if (op == 10) {
                name = "new series";
                startSeries(startDate(model.today));
            } else if (op == 11) {
                // Delete in the main window's list: the grid keeps the date out of the series as it deletes.
                name = "list delete";
                const ModelRow r = model.rows.at(open.at(random.bounded(open.size())));
                ASSERT_TRUE(db->beginTrans().ok());
                ASSERT_TRUE(data::leaveOutDeletedRow(*db, table(), r.id).ok());
                ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [%1] WHERE [ID]=?").arg(table()), {r.id}).ok());
                ASSERT_TRUE(db->commitTrans().ok());
                model.skips[r.series].dates.insert(r.date);
                model.rows.removeIf([&](const ModelRow& m) { return m.id == r.id; });
            } else {
                // A time or amount typed in the list, or a text of the pool: the row leaves its series.
                name = "list cell";
                const ModelRow before = model.rows.at(open.at(random.bounded(open.size())));
                ModelRow r = before;
                const bool text = random.bounded(2) == 0;
                if (text)
                    r.text = newText();
                else
                    r.value = newValue();
                const QString field = text ? textField() : valueField();
                QVariantMap values{{field, text ? QVariant(r.text) : stored(r.value)}};
                ASSERT_TRUE(db->beginTrans().ok());
                ASSERT_TRUE(data::leaveSeriesOnWrite(*db, table(), r.id, values).ok());
                QStringList sets;
                QVariantList params;
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    sets << QStringLiteral("[%1]=?").arg(it.key());
                    params << it.value();
                }
                params << r.id;
                ASSERT_TRUE(
                    db->execute(QStringLiteral("UPDATE [%1] SET %2 WHERE [ID]=?").arg(table(), sets.join(u',')), params)
                        .ok());
                ASSERT_TRUE(db->commitTrans().ok());
                if (r.text != before.text || r.value != before.value) {
                    model.leave(r, before);
                    r.series = 0;
                }
                for (ModelRow& m : model.rows) {
                    if (m.id == r.id)
                        m = r;
                }
            }
            ++done[QString::fromLatin1(name)];
            compare(model, name);
            if (HasFatalFailure()) {
                for (const Stored& r : stored())
                    std::cout << "  " << r.row.id << " " << r.row.values().toStdString() << " " << r.key.toStdString()
                              << "\n";
                return;
            }
        }
    }
    std::cout << "[ model    ] " << kSequences << " sequences, " << steps << " steps, " << asked << " questions, "
              << kills << " saves killed part way;";
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        std::cout << " " << it.key().toStdString() << " " << it.value();
    std::cout << "\n";
    EXPECT_GT(kills, 0);
    EXPECT_GT(asked, 0);
}

// Two monthly bills on the same days, the older one renamed onto the newer one's text and joined: on every date both
// hold, the joined series keeps its own row and the renamed series' row goes. A later amount change of that row is a
// save within its series and asks nothing about joining.
TEST_F(SeriesModelTest, AJoinKeepsTheJoinedSeriesRowOnADateBothHold)
{
    kind = Kind::Bill;
    Model model;
    model.today = QDate(2005, 1, 10);
    const auto writeSeries = [&](const QString& text, const QString& value) {
        ModelRow start{0, QDate(2005, 2, 16), text, value, 1, 0, false, ++model.lastSeries};
        keys.insert(start.series, data::newSeriesKey());
        Rule rule;
        rule.periodMonths = 1;
        QList<ModelRow> written{start};
        for (const Occurrence& o : expand(start.date, rule, periodHorizon(model.today), weekdayHorizon(start.date))) {
            ModelRow r = start;
            r.date = o.date;
            written << r;
        }
        QSet<qint64> ids;
        for (ModelRow& r : written) {
            r.id = insertRow(r, keys.value(r.series));
            ids.insert(r.id);
            model.rows.append(r);
        }
        return ids;
    };
    const QSet<qint64> renamedIds = writeSeries(QStringLiteral("Strom"), QStringLiteral("80"));
    const QSet<qint64> joinedIds = writeSeries(QStringLiteral("Miete"), QStringLiteral("650"));
    compare(model, "two series");
    ASSERT_FALSE(HasFatalFailure());

    const auto at = [&](QDate date, int series) {
        const auto it = std::find_if(model.rows.cbegin(), model.rows.cend(),
                                     [&](const ModelRow& m) { return m.date == date && m.series == series; });
        EXPECT_NE(it, model.rows.cend());
        return it == model.rows.cend() ? ModelRow() : *it;
    };
    const ModelRow before = at(QDate(2005, 2, 16), 1);
    ModelRow renamed = before;
    renamed.text = QStringLiteral("Miete");
    SeriesRecord pending = record(renamed, before, {});
    const auto other = seriesSharingText(*db, pending, model.today);
    ASSERT_TRUE(other.ok() && other->has_value());
    ASSERT_EQ((*other)->key, keys.value(2));
    ASSERT_EQ(model.sharing(renamed, before), 2);
    pending.joinKey = (*other)->key;
    const auto joined = planSeries(*db, pending, model.today);
    ASSERT_TRUE(joined.ok());
    const ModelPlan expected = model.plan(renamed, before, {}, 2);

    QList<qint64> removed, kept;
    for (const SeriesRow& r : joined->removed)
        removed << r.id;
    for (const SeriesChange& c : joined->changed)
        kept << c.row.id;
    std::sort(removed.begin(), removed.end());
    std::sort(kept.begin(), kept.end());
    QList<qint64> modelRemoved = expected.removed;
    QList<qint64> modelKept = expected.changed.keys();
    std::sort(modelRemoved.begin(), modelRemoved.end());
    std::sort(modelKept.begin(), modelKept.end());
    ASSERT_FALSE(removed.isEmpty());
    // The joined series gives up only its row on the renamed bill's own date, where the renamed bill stands.
    const qint64 standsThere = at(before.date, 2).id;
    for (const qint64 id : std::as_const(removed))
        EXPECT_TRUE(renamedIds.contains(id) || id == standsThere) << "the joined series' row " << id << " was removed";
    for (const qint64 id : std::as_const(kept))
        EXPECT_TRUE(joinedIds.contains(id)) << "the renamed series' row " << id << " was kept";
    EXPECT_EQ(modelRemoved, removed);
    EXPECT_EQ(modelKept, kept);

    ASSERT_TRUE(writeAndApply(renamed, *joined, false, before.date).ok());
    finish(model, renamed, before, *joined, expected, false);
    compare(model, "join");
    ASSERT_FALSE(HasFatalFailure());

    // The amount of the June bill changed: it stays in the series it joined, and only its own plan is asked about.
    const ModelRow june = at(QDate(2005, 6, 16), 2);
    ASSERT_TRUE(joinedIds.contains(june.id));
    ModelRow changed = june;
    changed.value = QStringLiteral("700");
    const auto again = seriesSharingText(*db, record(changed, june, {}), model.today);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->has_value());
    EXPECT_EQ(model.sharing(changed, june), 0);
    QRandomGenerator answers(1);
    save(model, changed, june, {}, answers);
}

// A quarterly bill: December's moved to the 25th with the later ones, then deleted with them (March already paid).
// Marking September paid keeps December out: the bill the user deleted does not come back on the 20th.
TEST_F(SeriesModelTest, AnOccurrenceMovedAndDeletedWithItsSeriesStaysOut)
{
    kind = Kind::Bill;
    Model model;
    model.today = QDate(2004, 1, 6);
    ModelRow blank{0, QDate(2004, 9, 20), QString(), QString(), 0, 0, false, 0};
    blank.id = insertRow(blank);
    model.rows.append(blank);
    const auto saveYes = [&](ModelRow r, const ModelRow& before, QDate movedFrom) {
        const SeriesRecord pending = record(r, before, movedFrom);
        const auto other = seriesSharingText(*db, pending, model.today);
        ASSERT_TRUE(other.ok());
        ASSERT_FALSE(other->has_value());
        const auto plan = planSeries(*db, pending, model.today);
        ASSERT_TRUE(plan.ok());
        const ModelPlan expected = model.plan(r, before, movedFrom, 0);
        ASSERT_EQ(plan->asks(), expected.asks());
        ASSERT_TRUE(writeAndApply(r, *plan, false, before.date).ok());
        finish(model, r, before, *plan, expected, false);
        compare(model, "save");
    };
    const auto at = [&](QDate date) {
        const auto it =
            std::find_if(model.rows.cbegin(), model.rows.cend(), [&](const ModelRow& m) { return m.date == date; });
        EXPECT_NE(it, model.rows.cend());
        return it == model.rows.cend() ? ModelRow() : *it;
    };
    ModelRow first = blank;
    first.text = QStringLiteral("Miete");
    first.value = QStringLiteral("2671");
    first.months = 3;
    saveYes(first, blank, {});
    ASSERT_FALSE(HasFatalFailure());
    ModelRow paid = at(QDate(2005, 3, 20));
    paid.done = true;
    saveYes(paid, at(QDate(2005, 3, 20)), {});
    ASSERT_FALSE(HasFatalFailure());
    ModelRow moved = at(QDate(2004, 12, 20));
    moved.date = QDate(2004, 12, 25);
    saveYes(moved, at(QDate(2004, 12, 20)), QDate(2004, 12, 20));
    ASSERT_FALSE(HasFatalFailure());

    const ModelRow december = at(QDate(2004, 12, 25));
    ASSERT_TRUE(deleteFutureOccurrences(*db, kind, december.id, december.date, model.today).ok());
    ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [BILLS] WHERE [ID]=?"), {december.id}).ok());
    model.rows.removeIf(
        [&](const ModelRow& m) { return m.series == december.series && !m.done && m.date >= december.date; });
    model.skips[december.series].endAt(december.date);
    compare(model, "delete series");
    ASSERT_FALSE(HasFatalFailure());

    model.today = QDate(2004, 2, 23);
    ModelRow september = at(QDate(2004, 9, 20));
    september.done = true;
    saveYes(september, at(QDate(2004, 9, 20)), {});
    ASSERT_FALSE(HasFatalFailure());
    for (const Stored& s : stored())
        EXPECT_NE(s.row.date, QDate(2004, 12, 20)) << "the deleted December bill came back";
}

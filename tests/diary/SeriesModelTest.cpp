// A model of a repeating appointment or bill lived through: seeded random sequences of what the editor does to a series
// (start it, change one occurrence's time, amount or text, move one with either answer, delete one alone or the
// whole series, mark one met or paid, let days pass with a start between them) run both on a small model and on the
// table through the calls the editor and the start make; after every step the table holds what the model holds.
#include "common/StartupPasses.h"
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

    [[nodiscard]] bool hasRule() const { return months != 0 || days != 0; }
    [[nodiscard]] QString key() const
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(date.toString(Qt::ISODate), text, value)
            .arg(months)
            .arg(days)
            .arg(done);
    }
};

// What a series leaves out, by text: dates one by one and the dates from which it stops.
struct ModelSkips
{
    QSet<QDate> dates;
    QSet<QDate> ends;
    [[nodiscard]] bool skips(QDate d) const
    {
        if (dates.contains(d))
            return true;
        return std::any_of(ends.cbegin(), ends.cend(), [d](QDate end) { return d >= end; });
    }
};

// The reference: the rows of the table and what each series leaves out, changed as the editor's calls should.
class Model
{
public:
    QList<ModelRow> rows;
    QHash<QString, ModelSkips> skips; // by lower-case text
    QDate today;

    void rebuild(const ModelRow& saved, const QString& oldText, QDate movedFrom)
    {
        const auto inSeries = [&](const QString& text) {
            return text.compare(saved.text, Qt::CaseInsensitive) == 0 ||
                   text.compare(oldText, Qt::CaseInsensitive) == 0;
        };
        QDate cut = movedFrom.isValid() ? std::min(movedFrom, saved.date) : saved.date;
        cut = std::max(cut, today);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const ModelRow& r) {
                                      return r.id != saved.id && inSeries(r.text) && r.date > cut && !r.done &&
                                             r.hasRule();
                                  }),
                   rows.end());
        const QString now = saved.text.toLower();
        if (oldText.compare(saved.text, Qt::CaseInsensitive) != 0) {
            ModelSkips& old = skips[oldText.toLower()];
            for (auto it = old.dates.begin(); it != old.dates.end();) {
                if (*it >= saved.date) {
                    skips[now].dates.insert(*it);
                    it = old.dates.erase(it);
                } else {
                    ++it;
                }
            }
            endAt(oldText, saved.date);
        }
        ModelSkips& own = skips[now];
        for (auto it = own.ends.begin(); it != own.ends.end();)
            it = *it <= saved.date ? own.ends.erase(it) : std::next(it);
        Rule rule;
        rule.periodMonths = saved.months;
        rule.periodDays = saved.days;
        for (const Occurrence& o : expand(saved.date, rule, periodHorizon(today), weekdayHorizon(saved.date))) {
            const bool held = std::any_of(rows.cbegin(), rows.cend(), [&](const ModelRow& r) {
                return inSeries(r.text) && r.date == o.date &&
                       (o.pass == Pass::Months ? r.months == saved.months : r.days == saved.days);
            });
            if (held || skips[now].skips(o.date))
                continue;
            rows.append({0, o.date, saved.text, saved.value, o.pass == Pass::Months ? saved.months : 0,
                         o.pass == Pass::Days ? saved.days : 0, false});
        }
    }

    void endAt(const QString& text, QDate date)
    {
        ModelSkips& s = skips[text.toLower()];
        s.dates.insert(date);
        s.ends.insert(date > today ? date : today.addDays(1));
    }

    // The start's roll-forward: a passed series' last row takes one step when nothing of its series stands there.
    void roll()
    {
        QHash<QString, QDate> latest;
        for (const ModelRow& r : std::as_const(rows)) {
            if (r.hasRule() && (!latest.contains(r.text.toLower()) || latest[r.text.toLower()] < r.date))
                latest[r.text.toLower()] = r.date;
        }
        std::sort(rows.begin(), rows.end(), [](const ModelRow& a, const ModelRow& b) { return a.id < b.id; });
        for (ModelRow& r : rows) {
            if (!r.hasRule() || r.date >= today)
                continue;
            const auto step = [&](QDate next) {
                const QString t = r.text.toLower();
                const bool copy = std::any_of(rows.cbegin(), rows.cend(), [&](const ModelRow& o) {
                    return o.text.compare(r.text, Qt::CaseInsensitive) == 0 && o.date == next;
                });
                if (copy || latest.value(t) >= next || skips.value(t).skips(next))
                    return;
                r.date = next;
                latest[t] = next;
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
        openDb();
    }

    // The test's own connection writes without waiting for the disk: thousands of steps stay quick.
    void openDb()
    {
        auto opened = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(opened.ok());
        db.emplace(std::move(*opened));
        ASSERT_TRUE(db->execute(QStringLiteral("PRAGMA synchronous=OFF")).ok());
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

    QList<ModelRow> stored()
    {
        QList<ModelRow> out;
        auto rs = db->openRecordset(QStringLiteral("SELECT [ID],[DATE],[%1],[%2],[PeriodMonth],[PeriodDays],[%3] FROM "
                                                   "[%4] ORDER BY [ID]")
                                        .arg(textField(), valueField(), doneField(), table()),
                                    dao::RecordsetType::Snapshot);
        EXPECT_TRUE(rs.ok());
        if (!rs || rs->recordCount() == 0)
            return out;
        (void)rs->moveFirst();
        while (!rs->eof()) {
            const QVariant value = rs->get(valueField());
            out.append({rs->get(QStringLiteral("ID")).toLongLong(), rs->get(QStringLiteral("DATE")).toDate(),
                        rs->get(textField()).toString(),
                        kind == Kind::Bill ? QString::number(value.toDouble(), 'f', 0) : value.toString(),
                        rs->get(QStringLiteral("PeriodMonth")).toInt(), rs->get(QStringLiteral("PeriodDays")).toInt(),
                        rs->get(doneField()).toBool()});
            (void)rs->moveNext();
        }
        return out;
    }

    SeriesRecord record(const ModelRow& r, const QString& oldText, QDate movedFrom) const
    {
        SeriesRecord s;
        s.kind = kind;
        s.id = r.id;
        s.date = r.date;
        s.movedFrom = movedFrom;
        s.text = r.text;
        s.oldText = oldText;
        s.rule.periodMonths = r.months;
        s.rule.periodDays = r.days;
        s.appTime = r.value;
        s.amount = r.value;
        s.fixedAmount = true;
        return s;
    }

    void write(const ModelRow& r)
    {
        ASSERT_TRUE(db->execute(QStringLiteral("UPDATE [%1] SET [DATE]=?,[%2]=?,[%3]=?,[PeriodMonth]=?,[PeriodDays]=?,"
                                               "[%4]=? WHERE [ID]=?")
                                    .arg(table(), textField(), valueField(), doneField()),
                                {vb::makeDate(r.date), r.text, r.value, r.months, r.days, r.done, r.id})
                        .ok());
    }

    // The model's rows take the table's IDs: a row the model wrote matches the stored row of the same values.
    void compare(Model& model, const char* step)
    {
        QList<ModelRow> actual = stored();
        QStringList want, got;
        for (const ModelRow& r : std::as_const(model.rows))
            want << r.key();
        for (const ModelRow& r : std::as_const(actual))
            got << r.key();
        want.sort();
        got.sort();
        ASSERT_EQ(got, want) << step << " on " << model.today.toString(Qt::ISODate).toStdString();
        for (ModelRow& r : model.rows) {
            if (r.id != 0)
                continue;
            for (const ModelRow& a : std::as_const(actual)) {
                const bool taken = std::any_of(model.rows.cbegin(), model.rows.cend(),
                                               [&](const ModelRow& m) { return m.id == a.id; });
                if (!taken && a.key() == r.key()) {
                    r.id = a.id;
                    break;
                }
            }
        }
        // No date holds two repeating rows of one text.
        QSet<QString> seen;
        for (const ModelRow& r : std::as_const(actual)) {
            if (!r.hasRule())
                continue;
            const QString day = r.text.toLower() + r.date.toString(Qt::ISODate);
            ASSERT_FALSE(seen.contains(day)) << "doubled " << day.toStdString() << " after " << step;
            seen.insert(day);
        }
    }

    Kind kind = Kind::Appointment;
    QString path;
    std::optional<dao::Database> db;
};

} // namespace

TEST_F(SeriesModelTest, TheTableHoldsWhatTheUserDidThroughEveryStep)
{
    constexpr int kSequences = 1000;
    constexpr int kSteps = 6;
    QRandomGenerator random(92);
    int steps = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        SCOPED_TRACE(sequence);
        kind = random.bounded(2) ? Kind::Bill : Kind::Appointment;
        for (const char* t : {"APPOINTMENTS", "BILLS"})
            ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(t))).ok());
        (void)db->execute(QStringLiteral("DELETE FROM [SeriesSkips]"));
        int names = 0;
        const auto newText = [&] { return QStringLiteral("Serie %1-%2").arg(sequence).arg(++names); };
        const auto newValue = [&] {
            return kind == Kind::Bill ? QString::number(random.bounded(1, 3000))
                                      : QStringLiteral("%1:%2 am")
                                            .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                                            .arg(random.bounded(0, 12) * 5, 2, 10, QLatin1Char('0'));
        };

        Model model;
        model.today = QDate(2003, 12, 1).addDays(random.bounded(60));
        // New, a rule applied, saved: the blank row becomes the series' first.
        ModelRow first{0, model.today.addDays(random.bounded(20)), newText(), newValue(), 0, 0, false};
        if (random.bounded(3) == 0)
            first.days = random.bounded(2) ? 10 : 30;
        else
            first.months = 1 + random.bounded(3);
        ASSERT_TRUE(
            db->execute(QStringLiteral("INSERT INTO [%1] ([DATE]) VALUES (?)").arg(table()), {vb::makeDate(first.date)})
                .ok());
        first.id = stored().constFirst().id;
        write(first);
        SeriesRecord startRecord = record(first, first.text, {});
        startRecord.startsSeries = true;
        ASSERT_TRUE(rebuildSeries(*db, startRecord, model.today).ok());
        model.rows.append(first);
        model.rebuild(first, first.text, {});
        compare(model, "start");

        for (int step = 0; step < kSteps; ++step, ++steps) {
            // The open repeating rows from today on: what the user opens and changes.
            QList<int> open;
            for (int i = 0; i < model.rows.size(); ++i) {
                const ModelRow& r = model.rows.at(i);
                if (r.hasRule() && !r.done && r.date >= model.today)
                    open << i;
            }
            const int op = open.isEmpty() ? 7 : static_cast<int>(random.bounded(8));
            const char* name = "";
            if (op <= 3) {
                // Save with a new time or amount (0), a new text (1), or the row moved: the whole series (2) or
                // this entry only (3).
                ModelRow r = model.rows.at(open.at(random.bounded(open.size())));
                const ModelRow before = r;
                QDate movedFrom;
                if (op == 0) {
                    name = "value";
                    r.value = newValue();
                } else if (op == 1) {
                    name = "text";
                    r.text = newText();
                } else {
                    r.date = r.date.addDays(random.bounded(1, 6));
                    movedFrom = before.date;
                }
                if (op == 3) {
                    name = "move alone";
                    r.months = 0;
                    r.days = 0;
                    ASSERT_TRUE(skipOccurrence(*db, kind, before.text, before.date).ok());
                    write(r);
                    model.skips[before.text.toLower()].dates.insert(before.date);
                    *std::find_if(model.rows.begin(), model.rows.end(),
                                  [&](const ModelRow& m) { return m.id == r.id; }) = r;
                } else {
                    if (op == 2)
                        name = "move series";
                    write(r);
                    ASSERT_TRUE(rebuildSeries(*db, record(r, before.text, movedFrom), model.today).ok());
                    *std::find_if(model.rows.begin(), model.rows.end(),
                                  [&](const ModelRow& m) { return m.id == r.id; }) = r;
                    model.rebuild(r, before.text, movedFrom);
                }
            } else if (op <= 5) {
                // Delete: this entry only (4) or the whole series from it (5).
                const ModelRow r = model.rows.at(open.at(random.bounded(open.size())));
                if (op == 4) {
                    name = "delete alone";
                    ASSERT_TRUE(skipOccurrence(*db, kind, r.text, r.date).ok());
                    model.skips[r.text.toLower()].dates.insert(r.date);
                } else {
                    name = "delete series";
                    ASSERT_TRUE(deleteFutureOccurrences(*db, kind, r.id, r.text, r.date, model.today).ok());
                    const QDate cut = std::max(r.date, model.today);
                    model.rows.erase(std::remove_if(model.rows.begin(), model.rows.end(),
                                                    [&](const ModelRow& m) {
                                                        return m.id != r.id &&
                                                               m.text.compare(r.text, Qt::CaseInsensitive) == 0 &&
                                                               m.date > cut && !m.done && m.hasRule();
                                                    }),
                                     model.rows.end());
                    model.endAt(r.text, r.date);
                }
                ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [%1] WHERE [ID]=?").arg(table()), {r.id}).ok());
                model.rows.erase(std::find_if(model.rows.begin(), model.rows.end(),
                                              [&](const ModelRow& m) { return m.id == r.id; }));
            } else if (op == 6) {
                // Met or paid, and saved.
                name = "done";
                ModelRow r = model.rows.at(open.at(random.bounded(open.size())));
                r.done = true;
                write(r);
                ASSERT_TRUE(rebuildSeries(*db, record(r, r.text, {}), model.today).ok());
                *std::find_if(model.rows.begin(), model.rows.end(), [&](const ModelRow& m) { return m.id == r.id; }) =
                    r;
                model.rebuild(r, r.text, {});
            } else {
                // Days pass; the program starts.
                name = "days pass";
                model.today = model.today.addDays(random.bounded(1, 40));
                ASSERT_TRUE(common::RollForwardRecurring(path, model.today).ok());
                model.roll();
            }
            compare(model, name);
            if (HasFatalFailure())
                return;
        }
    }
    std::cout << "[ model    ] " << kSequences << " sequences, " << steps << " steps\n";
}

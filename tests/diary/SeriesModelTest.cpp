// A model of a repeating appointment or bill lived through: seeded random sequences of what the editor does to a series
// (start it, change one occurrence's time, amount or text - a new one or one the sequence had before -, move one
// with either answer, copy one, start a new series of a text used before, delete one alone or the whole series,
// mark one met or paid, let days pass with a start between them) run both on a small model and on the table through
// the calls the editor and the start make; after every step the table holds what the model holds. Where the editor
// would ask whether the whole series moves, the model says so too and either answer is taken.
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

// What a series leaves out, by text: dates one by one, and spans from a date up to the day before another (or on).
struct ModelSkips
{
    QSet<QDate> dates;
    QList<std::pair<QDate, QDate>> spans;
    [[nodiscard]] bool skips(QDate d) const
    {
        if (dates.contains(d))
            return true;
        return std::any_of(spans.cbegin(), spans.cend(),
                           [d](const auto& s) { return d >= s.first && (!s.second.isValid() || d < s.second); });
    }
};

// The reference: the rows of the table and what each series leaves out, changed as the editor's calls should.
class Model
{
public:
    QList<ModelRow> rows;
    QHash<QString, ModelSkips> skips; // by lower-case text
    QDate today;

    [[nodiscard]] static bool sameText(const QString& a, const QString& b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    // The rows a save removes: open repeating rows of its texts after the cut (never before today) or on its date.
    [[nodiscard]] bool removedBy(const ModelRow& r, const ModelRow& saved, const QString& oldText,
                                 QDate movedFrom) const
    {
        const QDate cut = std::max(movedFrom.isValid() ? std::min(movedFrom, saved.date) : saved.date, today);
        return r.id != saved.id && (sameText(r.text, saved.text) || sameText(r.text, oldText)) && !r.done &&
               r.hasRule() && (r.date > cut || r.date == saved.date);
    }

    // Whether the save removes rows that are not the later occurrences of the row's own series as stored, or leaves
    // the row beside a met or paid one of its texts on its date.
    [[nodiscard]] bool meets(const ModelRow& saved, const ModelRow& stored, QDate movedFrom) const
    {
        QSet<std::pair<QDate, int>> own; // date, pass (0 days, 1 months)
        if (stored.hasRule()) {
            Rule rule;
            rule.periodMonths = stored.months;
            rule.periodDays = stored.days;
            QDate horizon = periodHorizon(today);
            for (const ModelRow& r : rows)
                horizon = std::max(horizon, r.date);
            for (const Occurrence& o : expand(stored.date, rule, horizon, horizon))
                own.insert({o.date, o.pass == Pass::Months ? 1 : 0});
        }
        return std::any_of(rows.cbegin(), rows.cend(), [&](const ModelRow& r) {
            if (r.id != saved.id && r.done && r.hasRule() && r.date == saved.date &&
                (sameText(r.text, saved.text) || sameText(r.text, stored.text)))
                return true;
            if (!removedBy(r, saved, stored.text, movedFrom))
                return false;
            const bool mine = sameText(r.text, stored.text) && r.date != saved.date && r.date != stored.date &&
                              ((r.days != 0 && r.days == stored.days && own.contains({r.date, 0})) ||
                               (r.months != 0 && r.months == stored.months && own.contains({r.date, 1})));
            return !mine;
        });
    }

    void rebuild(const ModelRow& saved, const QString& oldText, QDate movedFrom, bool startsSeries = false)
    {
        const auto inSeries = [&](const QString& text) {
            return sameText(text, saved.text) || sameText(text, oldText);
        };
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const ModelRow& r) { return removedBy(r, saved, oldText, movedFrom); }),
                   rows.end());
        const QString now = saved.text.toLower();
        if (startsSeries) {
            // What an earlier series of the text left out from here on is forgotten.
            ModelSkips& own = skips[now];
            own.dates.removeIf([&](QDate d) { return d >= saved.date; });
            own.spans.removeIf([&](const auto& s) { return s.first >= saved.date; });
        } else if (!oldText.isNull() && !sameText(oldText, saved.text)) {
            // What the series left out from here on goes with it to the new text; the old text ends here.
            ModelSkips old = skips.take(oldText.toLower());
            ModelSkips& moved = skips[now];
            old.dates.removeIf([&](QDate d) {
                if (d < saved.date)
                    return false;
                moved.dates.insert(d);
                return true;
            });
            old.spans.removeIf([&](const auto& s) {
                if (s.first < saved.date)
                    return false;
                moved.spans.removeIf([&](const auto& m) { return m.first == s.first; });
                moved.spans.append(s);
                return true;
            });
            skips.insert(oldText.toLower(), old);
            endAt(oldText, saved.date);
        }
        // The series is taken up again here: an end before stops here, and this date is no longer left out.
        ModelSkips& own = skips[now];
        own.dates.remove(saved.date);
        own.spans.removeIf([&](const auto& s) { return s.first == saved.date; });
        for (auto& span : own.spans) {
            if (span.first < saved.date && (!span.second.isValid() || span.second > saved.date))
                span.second = saved.date;
        }
        Rule rule;
        rule.periodMonths = saved.months;
        rule.periodDays = saved.days;
        for (const Occurrence& o : expand(saved.date, rule, periodHorizon(today), weekdayHorizon(saved.date))) {
            const bool held = std::any_of(rows.cbegin(), rows.cend(), [&](const ModelRow& r) {
                return inSeries(r.text) && r.date == o.date && r.hasRule();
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
        s.spans.removeIf([&](const auto& span) { return span.first == date; });
        s.spans.append({date, QDate()});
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

    // The row `r` saved over `stored`, as the editor hands it to the writer.
    SeriesRecord record(const ModelRow& r, const ModelRow& stored, QDate movedFrom) const
    {
        SeriesRecord s;
        s.kind = kind;
        s.id = r.id;
        s.date = r.date;
        s.movedFrom = movedFrom;
        s.text = r.text;
        s.oldText = stored.text;
        s.startsSeries = !stored.hasRule();
        s.storedDate = stored.date;
        s.storedRule.periodMonths = stored.months;
        s.storedRule.periodDays = stored.days;
        s.rule.periodMonths = r.months;
        s.rule.periodDays = r.days;
        s.appTime = r.value;
        s.amount = r.value;
        s.fixedAmount = true;
        return s;
    }

    // The editor's save of `r` over the stored `before`, the whole series moved from `movedFrom` when valid: when the
    // editor would ask whether the whole series moves (the code and the model must agree on it), `yes` answers.
    void save(Model& model, ModelRow r, const ModelRow& before, QDate movedFrom, bool yes)
    {
        SeriesRecord pending = record(r, before, movedFrom);
        const bool others =
            movedFrom.isValid() && std::any_of(model.rows.cbegin(), model.rows.cend(), [&](const ModelRow& m) {
                return m.id != r.id && m.hasRule() && Model::sameText(m.text, before.text);
            });
        const dao::Result<bool> meets = meetsOtherRows(*db, pending, model.today);
        ASSERT_TRUE(meets.ok());
        ASSERT_EQ(*meets, model.meets(r, before, movedFrom)) << "whether the save meets other rows";
        const bool asked = others || *meets;
        auto stored =
            std::find_if(model.rows.begin(), model.rows.end(), [&](const ModelRow& m) { return m.id == r.id; });
        if (asked && !yes) {
            // This entry only: it leaves its series, which keeps its old date free.
            if (before.hasRule()) {
                ASSERT_TRUE(skipOccurrence(*db, kind, before.text, before.date).ok());
                model.skips[before.text.toLower()].dates.insert(before.date);
            }
            r.months = 0;
            r.days = 0;
            write(r);
            *stored = r;
            return;
        }
        pending.takeOver = asked;
        if (asked && r.hasRule() && std::any_of(model.rows.cbegin(), model.rows.cend(), [&](const ModelRow& m) {
                return m.id != r.id && m.done && m.hasRule() && m.date == r.date &&
                       (Model::sameText(m.text, r.text) || Model::sameText(m.text, before.text));
            }))
            keptBeside.insert(r.text.toLower() + r.date.toString(Qt::ISODate));
        write(r);
        *stored = r;
        if (!r.hasRule())
            return;
        ASSERT_TRUE(rebuildSeries(*db, pending, model.today).ok());
        model.rebuild(r, before.text, movedFrom, !before.hasRule());
    }

    qint64 insertRow(const ModelRow& r)
    {
        EXPECT_TRUE(
            db->execute(QStringLiteral("INSERT INTO [%1] ([DATE]) VALUES (?)").arg(table()), {vb::makeDate(r.date)})
                .ok());
        auto last = db->openRecordset(QStringLiteral("SELECT MAX([ID]) AS [LAST] FROM [%1]").arg(table()),
                                      dao::RecordsetType::Snapshot);
        EXPECT_TRUE(last.ok());
        return last ? last->get(QStringLiteral("LAST")).toLongLong() : 0;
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
        QSet<qint64> taken;
        for (const ModelRow& m : std::as_const(model.rows))
            taken.insert(m.id);
        QMultiHash<QString, qint64> free; // the table's rows no model row has taken yet, by their values
        for (const ModelRow& a : std::as_const(actual)) {
            if (!taken.contains(a.id))
                free.insert(a.key(), a.id);
        }
        for (ModelRow& r : model.rows) {
            if (r.id == 0)
                r.id = free.take(r.key());
        }
        // No date holds two repeating rows of one text, but where the user kept a row beside a met or paid one.
        QSet<QString> seen;
        for (const ModelRow& r : std::as_const(actual)) {
            if (!r.hasRule())
                continue;
            const QString day = r.text.toLower() + r.date.toString(Qt::ISODate);
            ASSERT_FALSE(seen.contains(day) && !keptBeside.contains(day))
                << "doubled " << day.toStdString() << " after " << step;
            seen.insert(day);
        }
    }

    Kind kind = Kind::Appointment;
    QSet<QString> keptBeside; // text and date where Yes kept the saved row beside a met or paid one
    QString path;
    std::optional<dao::Database> db;
};

} // namespace

TEST_F(SeriesModelTest, TheTableHoldsWhatTheUserDidThroughEveryStep)
{
    constexpr int kSequences = 400;
    constexpr int kSteps = 10;
    QRandomGenerator random(92);
    int steps = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        SCOPED_TRACE(sequence);
        kind = random.bounded(2) ? Kind::Bill : Kind::Appointment;
        for (const char* t : {"APPOINTMENTS", "BILLS"})
            ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(t))).ok());
        (void)db->execute(QStringLiteral("DELETE FROM [SeriesSkips]"));
        keptBeside.clear();
        QStringList texts;
        // A text not used before, or one of the sequence's earlier texts in another letter case now and then.
        const auto newText = [&] {
            if (!texts.isEmpty() && random.bounded(2) == 0) {
                const QString earlier = texts.at(random.bounded(texts.size()));
                return random.bounded(4) == 0 ? earlier.toUpper() : earlier;
            }
            texts << QStringLiteral("Serie %1-%2").arg(sequence).arg(texts.size() + 1);
            return texts.constLast();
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
                r.days = random.bounded(2) ? 10 : 30;
            else
                r.months = 1 + random.bounded(3);
        };

        Model model;
        model.today = QDate(2003, 12, 1).addDays(random.bounded(60));
        // New, text typed, a rule applied, saved: the blank row New wrote becomes the series' first.
        const auto startSeries = [&](QDate date) {
            ModelRow blank{0, date, QString(), QString(), 0, 0, false};
            blank.id = insertRow(blank);
            model.rows.append(blank);
            ModelRow first = blank;
            first.text = newText();
            first.value = newValue();
            newRule(first);
            save(model, first, blank, {}, random.bounded(2) == 0);
        };
        startSeries(model.today.addDays(random.bounded(20)));
        compare(model, "start");
        if (HasFatalFailure())
            return;

        for (int step = 0; step < kSteps; ++step, ++steps) {
            // The open repeating rows from today on: what the user opens and changes.
            QList<int> open;
            for (int i = 0; i < model.rows.size(); ++i) {
                const ModelRow& r = model.rows.at(i);
                if (r.hasRule() && !r.done && r.date >= model.today)
                    open << i;
            }
            const int op =
                open.isEmpty() ? 7 + static_cast<int>(random.bounded(2)) * 2 : static_cast<int>(random.bounded(10));
            const bool yes = random.bounded(2) == 0;
            const char* name = "";
            if (op <= 3) {
                // Save with a new time or amount (0), a new text (1), or the row moved: the whole series (2) or
                // this entry only (3).
                const ModelRow before = model.rows.at(open.at(random.bounded(open.size())));
                ModelRow r = before;
                QDate movedFrom;
                if (op == 0) {
                    name = "value";
                    r.value = newValue();
                } else if (op == 1) {
                    name = "text";
                    r.text = newText();
                } else {
                    name = op == 2 ? "move series" : "move alone";
                    r.date = r.date.addDays(random.bounded(1, 6));
                    movedFrom = before.date;
                }
                save(model, r, before, movedFrom, op == 2 || (op < 2 && yes));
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
                                                        return m.id != r.id && Model::sameText(m.text, r.text) &&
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
                const ModelRow before = model.rows.at(open.at(random.bounded(open.size())));
                ModelRow r = before;
                r.done = true;
                save(model, r, before, {}, yes);
            } else if (op == 7) {
                // Days pass; the program starts.
                name = "days pass";
                model.today = model.today.addDays(random.bounded(1, 40));
                ASSERT_TRUE(common::RollForwardRecurring(path, model.today).ok());
                model.roll();
            } else if (op == 8) {
                // Replicate: a copy of the row dated today, with its text, value and rule, then saved.
                name = "copy";
                ModelRow copy = model.rows.at(open.at(random.bounded(open.size())));
                copy.date = model.today;
                copy.id = insertRow(copy);
                write(copy);
                model.rows.append(copy);
                save(model, copy, copy, {}, yes);
            } else {
                // A new series, of a new text or of one used before.
                name = "new series";
                startSeries(model.today.addDays(random.bounded(40)));
            }
            compare(model, name);
            if (HasFatalFailure()) {
                // The table as the failing step left it.
                for (const ModelRow& r : stored())
                    std::cout << "  " << r.id << " " << r.key().toStdString() << "\n";
                return;
            }
        }
    }
    std::cout << "[ model    ] " << kSequences << " sequences, " << steps << " steps\n";
}

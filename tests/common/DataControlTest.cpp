/*
 * Exercises a control that walks the rows of a query by key, holds typed values pending and writes
 * them when the row is saved or left, together with the binder that ties such a control to
 * widgets. The fixture's file starts with four appointments, and a second control or a direct SQL
 * statement on the same file plays another program. Scripted answers replace the message boxes a
 * conflict would raise. What was stored is read back from the file, apart from what the control
 * itself still shows, because a pending value and a written one look the same from the control.
 */
#include "common/DataControl.h"

#include "DbFixture.h"
#include "common/FieldBinder.h"
#include "common/FormHelpers.h"
#include "common/KeptAtStop.h"
#include "platform/TerminateWatch.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using commontest::day;

namespace {

// Hands a test a control that knows its file but has no record source yet: openAll, or a source of
// the test's own followed by a refresh, has to come before rows can be read.
class DataControlTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        path = makeDatabase(data::DatabaseFile::Main);
        // The date is worked out from the list's size before the new key is appended, so the rows
        // fall on 1 to 4 December 2003: ids[0] is Dentist on the 1st and ids[3] is Dinner on the
        // 4th. Later tests rely on the order by date being the order of ids.
        for (const char* text : {"Dentist", "Bank", "Car service", "Dinner"})
            ids << insert(path, "APPOINTMENTS",
                          {{"DATE", day(2003, 12, 1 + static_cast<int>(ids.size()))},
                           {"APPOINTMENT", QString::fromLatin1(text)}});
        dc.setDatabaseName(path);
    }

    // The order is pasted behind ORDER BY, so it may carry a direction, as in "[APPOINTMENT]
    // DESC". A failed assertion in here ends this helper alone; a test that must stop with it
    // wraps the call in ASSERT_NO_FATAL_FAILURE.
    void openAll(const QString& order = QStringLiteral("[DATE]"))
    {
        dc.setRecordSource({QStringLiteral("select * from [APPOINTMENTS] ORDER BY ") + order, {}},
                           QStringLiteral("APPOINTMENTS"), QStringLiteral("ID"));
        ASSERT_TRUE(dc.refresh().ok());
    }

    // The column name goes into the statement's text because a parameter can stand for a value but
    // not for a name. A Null comes back as an empty string, so this helper cannot tell the two
    // apart.
    QString stored(qint64 id, const char* field)
    {
        return scalar(path, QStringLiteral("SELECT [%1] FROM [APPOINTMENTS] WHERE [ID]=?").arg(QLatin1String(field)),
                      {id})
            .toString();
    }

    QString path;
    QList<qint64> ids;
    common::DataControl dc;
};

TEST_F(DataControlTest, MovesOverTheSourceRowsInItsOrderAndWithItsFilter)
{
    // Dentist is on 1 December and the bound parameter is the 2nd, so three of the four rows are
    // in the source.
    dc.setRecordSource(
        {QStringLiteral("select * from [APPOINTMENTS] where [DATE] >= ? ORDER BY [APPOINTMENT]"), {day(2003, 12, 2)}},
        QStringLiteral("APPOINTMENTS"), QStringLiteral("ID"));
    ASSERT_TRUE(dc.refresh().ok());
    QStringList seen;
    // At the last row moveNext returns false and stays there. The loop therefore sees the three
    // rows once, and the position afterwards is 2, not one past the end.
    for (bool more = dc.hasRow(); more; more = dc.moveNext())
        seen << dc.value("appointment").toString();
    EXPECT_EQ(seen, QStringList({"Bank", "Car service", "Dinner"}));
    EXPECT_FALSE(dc.moveNext());
    EXPECT_EQ(dc.absolutePosition(), 2);
    EXPECT_TRUE(dc.moveToKey(ids[1]));
    EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Bank");
    // A key that is not found must leave the cursor alone, which the check of the current key
    // after it proves.
    EXPECT_FALSE(dc.moveToKey(ids[0])) << "a row outside the source";
    EXPECT_EQ(dc.currentKey(), ids[1]);
}

// A navigator opened on one row shows that row at once, the only one shown; a key that is not among the rows, and
// the refreshes after, start at the first row.
TEST_F(DataControlTest, ARefreshStartsAtTheKeyAskedForOnceWhenItIsAmongTheRows)
{
    int shown = 0;
    QObject::connect(&dc, &common::DataControl::repositioned, [&shown] { ++shown; });
    // The key has to be set before the refresh that uses it up; the second refresh below starts at
    // ids[0] again.
    dc.setStartKey(ids[2]);
    ASSERT_NO_FATAL_FAILURE(openAll());
    // Landing on the first row and stepping to the key from there would give two signals, and a
    // form would show the wrong row for a moment.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dc.currentKey(), ids[2]);
    EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Car service");
    EXPECT_EQ(dc.absolutePosition(), 2);
    ASSERT_TRUE(dc.refresh().ok());
    EXPECT_EQ(dc.currentKey(), ids[0]) << "once only";

    // A hundred past the last key inserted here, so no row can have it.
    dc.setStartKey(ids[3] + 100);
    ASSERT_TRUE(dc.refresh().ok());
    EXPECT_EQ(dc.currentKey(), ids[0]);
}

// A navigator shown on one row before the other rows' keys are read (a window opened on one row of a long source)
// steps, counts, deletes and adds from that row's place as one that read them all, reading them once; what was typed
// into the row meanwhile stays pending until a step writes it.
TEST_F(DataControlTest, ARowShownBeforeTheOtherKeysAreReadStepsFromItsPlace)
{
    // One action on a control that knows ids[2] alone, with the key, position and count it must
    // report once the action has made it read the rest.
    struct Case
    {
        const char* step;
        std::function<void(common::DataControl&)> take;
        qint64 current;
        int position;
        int count;
        const char* stored; // the shown row's text in the file afterwards
    };
    // Steps leave the shown row and so write "typed", while asking for the count, the place or the
    // keys leaves the file at "Car service". After the delete ids[3] moves up into position 2, the
    // count is 3, and looking up the deleted row's text gives an empty string.
    const QList<Case> cases = {
        {"next", [](common::DataControl& d) { EXPECT_TRUE(d.moveNext()); }, ids[3], 3, 4, "typed"},
        {"previous", [](common::DataControl& d) { EXPECT_TRUE(d.movePrevious()); }, ids[1], 1, 4, "typed"},
        {"first", [](common::DataControl& d) { EXPECT_TRUE(d.moveFirst()); }, ids[0], 0, 4, "typed"},
        {"last", [](common::DataControl& d) { EXPECT_TRUE(d.moveLast()); }, ids[3], 3, 4, "typed"},
        {"to a key", [this](common::DataControl& d) { EXPECT_TRUE(d.moveToKey(ids[0])); }, ids[0], 0, 4, "typed"},
        {"count", [](common::DataControl& d) { EXPECT_EQ(d.recordCount(), 4); }, ids[2], 2, 4, "Car service"},
        {"place", [](common::DataControl& d) { EXPECT_EQ(d.absolutePosition(), 2); }, ids[2], 2, 4, "Car service"},
        {"keys read", [](common::DataControl& d) { EXPECT_TRUE(d.readKeysToCome()); }, ids[2], 2, 4, "Car service"},
        {"delete", [](common::DataControl& d) { EXPECT_TRUE(d.deleteCurrent().ok()); }, ids[3], 2, 3, ""},
        {"add",
         [](common::DataControl& d) {
             // The new row gets the next key, ids[3] + 1, and stands last at position 4, though
             // its date of 1 November would sort it first. Adding leaves the shown row, so that
             // row's text is written as well.
             EXPECT_TRUE(d.addNew({{"DATE", day(2003, 11, 1)}}).ok());
         },
         ids[3] + 1, 4, 5, "typed"},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.step);
        const QString file = QDir(QFileInfo(path).path()).filePath(QStringLiteral("case%1.mdb").arg(i));
        // A copy of the file for each case keeps the row deleted or added in one of them from
        // shifting the keys and counts the next expects.
        ASSERT_TRUE(QFile::copy(path, file));
        common::DataControl lazy;
        lazy.setDatabaseName(file);
        lazy.setRecordSource({QStringLiteral("select * from [APPOINTMENTS] ORDER BY [DATE]"), {}},
                             QStringLiteral("APPOINTMENTS"), QStringLiteral("ID"));
        int reads = 0;
        int told = 0;
        QObject::connect(&lazy, &common::DataControl::keysRead, [&told] { ++told; });
        // The reader for the remaining keys reports a failed query as nullopt, not as an empty
        // list, which would say that the source has no rows. The counter shows how often the
        // control calls it.
        const auto readAll = [&reads](dao::Database& db) -> std::optional<QList<qint64>> {
            ++reads;
            QList<qint64> keys;
            if (!db.forEachRow(QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] ORDER BY [DATE]"), {},
                               [&keys](const dao::RowView& row) { keys << row.integer(0); }))
                return std::nullopt;
            return keys;
        };
        // The function given to refresh supplies the keys known so far, here ids[2] alone, and the
        // reader to call later for the rest. That is enough to show the row, while keysToCome
        // stays true until the reader has run.
        ASSERT_TRUE(lazy.refresh([&](dao::Database&) {
                            return std::optional(common::DataControl::KeysRead{{ids[2]}, readAll});
                        })
                        .ok());
        ASSERT_TRUE(lazy.keysToCome());
        EXPECT_FALSE(lazy.isEmpty());
        EXPECT_EQ(lazy.value("APPOINTMENT").toString(), "Car service");
        // Typed before the other keys are read, so the read that the action sets off must not
        // throw the edit away.
        lazy.setValue("APPOINTMENT", "typed");
        c.take(lazy);
        EXPECT_FALSE(lazy.keysToCome());
        EXPECT_EQ(lazy.currentKey(), c.current);
        EXPECT_EQ(lazy.absolutePosition(), c.position);
        EXPECT_EQ(lazy.recordCount(), c.count);
        // Checked after the calls for key, position and count, so it also shows that none of those
        // read the keys a second time.
        EXPECT_EQ(std::make_pair(reads, told), std::make_pair(1, 1)) << "read once";
        EXPECT_EQ(scalar(file, "SELECT [APPOINTMENT] FROM [APPOINTMENTS] WHERE [ID]=?", {ids[2]}).toString(),
                  QLatin1String(c.stored));
        // Cases that end on ids[2] did not leave the row, so the edit must still be in the control
        // though the file has the old text.
        if (c.current == ids[2]) {
            EXPECT_EQ(lazy.value("APPOINTMENT").toString(), "typed") << "still pending";
        }
    }
}

// The keys to come read after another program took the shown row out of the file: it stays current, before the
// others. A read that fails leaves the keys to come for the next step.
TEST_F(DataControlTest, TheRowShownStaysCurrentWhateverTheKeysToComeFind)
{
    // Sets the record source that the next refresh uses again; that refresh replaces the full list
    // of keys with ids[1] alone.
    openAll();
    bool fail = true;
    ASSERT_TRUE(dc.refresh([&](dao::Database&) {
                      return std::optional(common::DataControl::KeysRead{
                          {ids[1]}, [&fail](dao::Database& db) -> std::optional<QList<qint64>> {
                              // The flag is read by reference each time the reader runs, so the
                              // same reader can fail first and succeed after the flag is cleared.
                              if (fail)
                                  return std::nullopt;
                              QList<qint64> keys;
                              (void)db.forEachRow(QStringLiteral("SELECT [ID] FROM [APPOINTMENTS] ORDER BY [DATE]"), {},
                                                  [&keys](const dao::RowView& row) { keys << row.integer(0); });
                              return keys;
                          }});
                  }).ok());
    // A failed read must not count as done: keysToCome stays true, or the other rows would be out
    // of reach until the next refresh.
    EXPECT_FALSE(dc.readKeysToCome());
    EXPECT_TRUE(dc.keysToCome());
    EXPECT_FALSE(dc.moveNext()) << "the rows known: the shown one alone";
    EXPECT_EQ(dc.currentKey(), ids[1]);
    fail = false;
    ASSERT_TRUE(
        dao::Engine::instance().openDatabase(path)->execute("DELETE FROM [APPOINTMENTS] WHERE [ID]=?", {ids[1]}));
    // This step reads the keys and finds ids[0], ids[2] and ids[3]. The shown ids[1] is no longer
    // in the file but is put in front of them, so the next row is ids[0] and the count is 4 with
    // three rows stored.
    EXPECT_TRUE(dc.moveNext());
    EXPECT_EQ(dc.currentKey(), ids[0]);
    EXPECT_EQ(dc.recordCount(), 4);
    EXPECT_TRUE(dc.movePrevious());
    EXPECT_EQ(dc.currentKey(), ids[1]);
}

// A blank new row left untouched goes, unless another program on the same file typed into it meanwhile: then its
// text stays, and a row nobody touched still goes.
TEST_F(DataControlTest, ABlankRowIsDiscardedOnlyWhileNobodyElseTypedIntoIt)
{
    for (const bool typedElsewhere : {false, true}) {
        SCOPED_TRACE(typedElsewhere);
        openAll();
        ASSERT_TRUE(dc.addNew({{"DATE", day(2004, 1, 1)}}).ok());
        const qint64 blank = dc.currentKey();
        ASSERT_GT(blank, 0);
        if (typedElsewhere) {
            // Written past the control, which still takes its new row for blank; the text can be
            // noticed only by looking at the file again when the row is discarded.
            ASSERT_TRUE(dao::Engine::instance()
                            .openDatabase(path)
                            ->execute("UPDATE [APPOINTMENTS] SET [APPOINTMENT]='Plumber' WHERE [ID]=?", {blank})
                            .ok());
        }
        // Asks for the discard of whatever row is being left. The connection is cut right after
        // the move because dc is used again in the second round, where openAll leaves a row too
        // and would have it discarded.
        const QMetaObject::Connection discard =
            QObject::connect(&dc, &common::DataControl::aboutToWrite, [this] { dc.discardRow(); });
        ASSERT_TRUE(dc.moveFirst());
        QObject::disconnect(discard);
        const int left =
            scalar(path, QStringLiteral("SELECT COUNT(*) FROM [APPOINTMENTS] WHERE [ID]=?"), {blank}).toInt();
        EXPECT_EQ(left, typedElsewhere ? 1 : 0);
        if (typedElsewhere) {
            EXPECT_EQ(stored(blank, "APPOINTMENT"), "Plumber");
        }
    }
}

TEST_F(DataControlTest, AMoveWritesOnlyTheChangedFieldsOfTheRowLeft)
{
    openAll();
    dc.setValue("APPOINTMENT", "Dentist at 9");
    // The fixture stored no time, so an empty text is no change. The write leaves the column out,
    // and the 10:00 am set by the other program below survives without a question.
    dc.setValue("APPTIME", "");
    // Another program changes a field this form did not touch.
    auto other = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(other->execute("UPDATE [APPOINTMENTS] SET [APPTIME]='10:00 am' WHERE [ID]=?", {ids[0]}).ok());
    int written = 0;
    QObject::connect(&dc, &common::DataControl::written, [&written] { ++written; });
    ASSERT_TRUE(dc.moveNext());
    // Two values were set on the row, but the signal comes once for the row as a whole.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(stored(ids[0], "APPOINTMENT"), "Dentist at 9");
    EXPECT_EQ(stored(ids[0], "APPTIME"), "10:00 am");
    EXPECT_FALSE(dc.isDirty());
}

// Two programs on one file (two app homes of a family) have the same appointment open; A saves a new text, then B
// saves another, with another field changed too. B is shown both texts and chooses; nothing typed is dropped
// unasked, whichever way B saves (in place, alongside other rows, by moving on).
TEST_F(DataControlTest, TheSameFieldSavedInTwoProgramsAsksWhoseValueStays)
{
    using dialogs::Answer;
    // textAfter and timeAfter are what the file must hold, boxAfter what the bound edit must show.
    // A null timeAfter means that no time was stored; a null boxAfter means that the cursor has
    // moved on, so the box belongs to another row.
    struct Case
    {
        const char* name;
        std::optional<Answer> answer; // none: the box is closed
        int save;                     // 0 in place, 1 with a row written alongside, 2 by a move
        bool saved;
        const char* textAfter;
        const char* timeAfter;
        const char* boxAfter;
    };
    // Taking theirs gives up the contested text alone: the time, which only B changed, is still
    // written. Leaving the question open writes neither, so the time stays empty in those cases.
    const Case cases[] = {
        {"keep mine", Answer::Yes, 0, true, "Dentist, B's", "09:00 AM", "Dentist, B's"},
        {"keep mine, alongside", Answer::Yes, 1, true, "Dentist, B's", "09:00 AM", "Dentist, B's"},
        {"keep mine, moving on", Answer::Yes, 2, true, "Dentist, B's", "09:00 AM", nullptr},
        {"take theirs", Answer::No, 0, true, "Dentist, A's", "09:00 AM", "Dentist, A's"},
        {"take theirs, alongside", Answer::No, 1, true, "Dentist, A's", "09:00 AM", "Dentist, A's"},
        {"leave it", Answer::Cancel, 0, false, "Dentist, A's", nullptr, "Dentist, B's"},
        {"leave it, alongside", Answer::Cancel, 1, false, "Dentist, A's", nullptr, "Dentist, B's"},
        {"box closed, moving on", std::nullopt, 2, false, "Dentist, A's", nullptr, "Dentist, B's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one row, so its text and time are put back before either control reads
        // it.
        ASSERT_TRUE(
            dao::Engine::instance()
                .openDatabase(path)
                ->execute("UPDATE [APPOINTMENTS] SET [APPOINTMENT]='Dentist', [APPTIME]=NULL WHERE [ID]=?", {ids[0]})
                .ok());
        ASSERT_TRUE(ids.size() > 1);
        common::DataControl a;
        a.setDatabaseName(path);
        a.setRecordSource({QStringLiteral("select * from [APPOINTMENTS] ORDER BY [DATE]"), {}},
                          QStringLiteral("APPOINTMENTS"), QStringLiteral("ID"));
        // Both controls must have read "Dentist" before A saves. Had B read the row afterwards,
        // A's text would be its starting point and there would be nothing to ask.
        openAll();
        ASSERT_TRUE(a.refresh().ok());
        QLineEdit box;
        common::FieldBinder binder(dc);
        binder.bind(&box, "APPOINTMENT");
        binder.show();

        a.setValue("APPOINTMENT", "Dentist, A's");
        ASSERT_TRUE(a.updateRecord().ok());
        // One change goes through the bound box and the next straight to the control, so the save
        // has to gather both.
        box.setText("Dentist, B's");
        dc.setValue("APPTIME", "09:00 AM");

        // The answer is scripted before the save because the question comes up inside it.
        testsupport::ScriptedAnswers script;
        if (c.answer)
            script.answer(*c.answer);
        else
            script.cancel(testsupport::DialogKind::Message);
        int alongside = 0;
        bool saved = false;
        if (c.save == 0)
            saved = dc.updateRecord().ok();
        else if (c.save == 1)
            saved = dc.updateRecord([&alongside](dao::Database&) {
                          // Counts its runs, to show that a save given up at the question does not
                          // write the rows alongside either.
                          ++alongside;
                          return dao::Status();
                      }).ok();
        else
            saved = dc.moveNext();
        EXPECT_EQ(saved, c.saved);
        // Two fields are pending but one question is asked, since nobody else touched the time.
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.calls()[0].text.contains("changed by another user"));
        EXPECT_TRUE(script.calls()[0].text.contains("\"Dentist, B's\"")) << "mine shown";
        EXPECT_TRUE(script.calls()[0].text.contains("\"Dentist, A's\"")) << "theirs shown";
        EXPECT_EQ(stored(ids[0], "APPOINTMENT"), c.textAfter);
        EXPECT_EQ(stored(ids[0], "APPTIME"), c.timeAfter ? QString::fromLatin1(c.timeAfter) : QString());
        if (c.save == 1) {
            EXPECT_EQ(alongside > 0, c.saved) << "the rows alongside are written with the row or not at all";
        }
        if (c.boxAfter) {
            EXPECT_EQ(dc.currentKey(), ids[0]);
            EXPECT_EQ(box.text(), c.boxAfter);
        }
        if (!c.saved) {
            EXPECT_TRUE(dc.isDirty()) << "what B typed stays pending";
            EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Dentist, B's");
            // Drops the edit that is still pending; otherwise closing would try to write it and
            // bring the question up again with no answer scripted for it.
            dc.cancelUpdate();
        }
        (void)dc.close();
    }
}

// At a logout nobody answers the yours/theirs question and the save is left whole: every field the window changed is
// kept in the note, the one in question and those only this window changed alike, and the file keeps the other
// program's values.
TEST_F(DataControlTest, ASaveLeftAtALogoutKeepsEveryChangedFieldInTheNote)
{
    openAll();
    common::DataControl a;
    a.setDatabaseName(path);
    a.setRecordSource({QStringLiteral("select * from [APPOINTMENTS] ORDER BY [DATE]"), {}},
                      QStringLiteral("APPOINTMENTS"), QStringLiteral("ID"));
    ASSERT_TRUE(a.refresh().ok());
    a.setValue("APPOINTMENT", "Dentist, A's");
    ASSERT_TRUE(a.updateRecord().ok());
    dc.setValue("APPOINTMENT", "Dentist, B's");
    dc.setValue("APPTIME", "09:00 AM");

    // A note from an earlier run must not pass for the one this save is to leave.
    QFile::remove(common::keptAtStopPath());
    platform::TerminateWatch::setGraces(600000, 600000);
    // The watch is set up before the signal is raised, because SIGTERM would by default end the
    // test process. The loop then runs events until the stop has been noticed, as the save below
    // has to find it in force.
    const platform::TerminateWatch watch;
    ::raise(SIGTERM);
    while (!platform::TerminateWatch::stopping())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // No answer is scripted, since none should be needed; the object is there to record a question
    // if one were asked.
    testsupport::ScriptedAnswers script;
    EXPECT_FALSE(dc.updateRecord().ok());
    EXPECT_TRUE(script.calls().empty()) << "a logout asks nobody";
    EXPECT_EQ(stored(ids[0], "APPOINTMENT"), "Dentist, A's");
    // Nobody else changed the time, yet it is not written: the save is left as a whole, which is
    // why the note has to carry this field as well.
    EXPECT_EQ(stored(ids[0], "APPTIME"), QString());
    QFile note(common::keptAtStopPath());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << "nothing kept";
    const QString kept = QString::fromUtf8(note.readAll());
    for (const char* typed : {"Dentist, B's", "09:00 AM"})
        EXPECT_TRUE(kept.contains(QLatin1String(typed))) << typed << " lost: " << kept.toStdString();
    dc.cancelUpdate();
}

// Another program changed the text and the time; this window the text alone. Only the text is asked about, and the
// time stays the other program's whatever the answer.
TEST_F(DataControlTest, AFieldAnotherProgramChangedThatTheUserDidNotTouchIsNeitherAskedNorWrittenOver)
{
    for (const dialogs::Answer answer : {dialogs::Answer::Yes, dialogs::Answer::No}) {
        SCOPED_TRACE(answer == dialogs::Answer::Yes ? "keep mine" : "take theirs");
        auto other = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(other->execute("UPDATE [APPOINTMENTS] SET [APPOINTMENT]='Dentist', [APPTIME]='08:00 AM' WHERE "
                                   "[ID]=?",
                                   {ids[0]}));
        // Read between the two updates, so the control starts from "Dentist" and 08:00 AM, and the
        // second update changes both fields behind its back.
        openAll();
        dc.setValue("APPOINTMENT", "Dentist, mine");
        ASSERT_TRUE(other->execute("UPDATE [APPOINTMENTS] SET [APPOINTMENT]='Dentist, theirs', [APPTIME]='10:00 AM' "
                                   "WHERE [ID]=?",
                                   {ids[0]}));
        testsupport::ScriptedAnswers script;
        script.answer(answer);
        EXPECT_TRUE(dc.updateRecord().ok());
        ASSERT_EQ(script.calls().size(), 1u);
        // The time differs from what was read, but this window did not change it, so it has no
        // value of its own to offer and must not be named.
        EXPECT_FALSE(script.calls()[0].text.contains("APPTIME")) << script.calls()[0].text.toStdString();
        EXPECT_EQ(stored(ids[0], "APPOINTMENT"), answer == dialogs::Answer::Yes ? "Dentist, mine" : "Dentist, theirs");
        EXPECT_EQ(stored(ids[0], "APPTIME"), "10:00 AM");
        (void)dc.close();
    }
}

// A link's stamp the program itself cleared meanwhile (a card written for the contact) is no one's typing: the save
// writes the user's change without a question about it, and the file keeps its stamp.
TEST_F(DataControlTest, AValueTheProgramFillsItselfIsNeverAskedAbout)
{
    auto other = dao::Engine::instance().openDatabase(path);
    // The test makes a small Contacts table of its own, with just the key, a field the user edits
    // and the stamp.
    ASSERT_TRUE(other->execute("CREATE TABLE [Contacts] ([ID] INTEGER PRIMARY KEY, [LASTNAME] TEXT, "
                               "[LastModificationTime] TEXT)"));
    ASSERT_TRUE(other->execute("INSERT INTO [Contacts] VALUES (1, 'Novak', '16/12/2026 21:40:40')"));
    dc.setRecordSource({QStringLiteral("select * from [Contacts]"), {}}, QStringLiteral("Contacts"),
                       QStringLiteral("ID"));
    ASSERT_TRUE(dc.refresh().ok());
    dc.setValue("LASTNAME", "Nováková");
    dc.setValue("LastModificationTime", "16/12/2026 21:40:46");
    // Now there are three values for the stamp: 21:40:40 as read, 21:40:46 in the control and an
    // empty one in the file. For a field the user types into that would raise the question; here
    // the file's empty value wins silently.
    ASSERT_TRUE(other->execute("UPDATE [Contacts] SET [LastModificationTime]='' WHERE [ID]=1"));
    testsupport::ScriptedAnswers script;
    EXPECT_TRUE(dc.updateRecord().ok());
    EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
    const auto row =
        other->openRecordset("SELECT [LASTNAME],[LastModificationTime] FROM [Contacts]", dao::RecordsetType::Snapshot);
    ASSERT_TRUE(row.ok());
    // The user's own change in the same save must still arrive, so the stamp is left out without
    // giving up the row.
    EXPECT_EQ(row->get("LASTNAME").toString(), "Nováková");
    EXPECT_EQ(row->get("LastModificationTime").toString(), "");
    (void)dc.close();
}

// The record another program deleted under an edit: saved, left or closed, the window asks once and then does what
// the answer says; it can always be left.
TEST_F(DataControlTest, ARecordDeletedElsewhereIsSavedAsNewOrDroppedAsTheUserSays)
{
    using dialogs::Answer;
    // An answer to the question combined with the way the window leaves the record; saved is
    // whether that call must report success.
    struct Case
    {
        const char* name;
        Answer answer;
        int save; // 0 in place, 1 by a move to the next row, 2 by closing
        bool saved;
    };
    const Case cases[] = {
        {"save as new", Answer::Yes, 0, true},          {"save as new, moving on", Answer::Yes, 1, true},
        {"save as new, closing", Answer::Yes, 2, true}, {"drop", Answer::No, 0, true},
        {"drop, moving on", Answer::No, 1, true},       {"drop, closing", Answer::No, 2, true},
        {"leave it", Answer::Cancel, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 30 November sorts this row before the four of the fixture, so the row that follows it is
        // ids[0].
        const qint64 id = insert(path, "APPOINTMENTS", {{"DATE", day(2003, 11, 30)}, {"APPOINTMENT", "Movie night"}});
        openAll();
        ASSERT_TRUE(dc.moveToKey(id));
        // Taken while the row is still there, as the measure for both outcomes: unchanged when the
        // record is saved as new, one less when it is dropped.
        const int count = dc.recordCount();
        dc.setValue("APPOINTMENT", "Movie night, B's");
        // Deleted directly in the file, so the control still lists the row and holds an edit for
        // it.
        ASSERT_TRUE(
            dao::Engine::instance().openDatabase(path)->execute("DELETE FROM [APPOINTMENTS] WHERE [ID]=?", {id}).ok());
        testsupport::ScriptedAnswers script;
        script.answer(c.answer);
        bool saved = false;
        if (c.save == 0)
            saved = dc.updateRecord().ok();
        else if (c.save == 1)
            saved = dc.moveNext();
        else
            saved = dc.close().ok();
        EXPECT_EQ(saved, c.saved);
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.calls()[0].text.contains("deleted by another user")) << script.calls()[0].text.toStdString();
        const QList<QVariantMap> kept =
            rows(path, "SELECT * FROM [APPOINTMENTS] WHERE [APPOINTMENT] LIKE 'Movie night%'");
        if (c.answer == Answer::Yes) {
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(kept[0].value("APPOINTMENT"), "Movie night, B's");
            EXPECT_EQ(kept[0].value("DATE").toDate(), QDate(2003, 11, 30)) << "the fields not typed come along";
            EXPECT_NE(kept[0].value("ID").toLongLong(), id);
            // In place, the new record takes the lost one's spot in the control: the current key
            // becomes the new ID and the count does not grow.
            if (c.save == 0) {
                EXPECT_EQ(dc.currentKey(), kept[0].value("ID").toLongLong());
                EXPECT_EQ(dc.recordCount(), count);
            }
        } else {
            EXPECT_TRUE(kept.isEmpty());
        }
        // Dropping the row already puts the cursor on the one after it. A move to the next row
        // must end there too and not step once more, which would skip ids[0]. After closing there
        // is no current row to look at.
        if (c.answer == Answer::No && c.save != 2) {
            EXPECT_EQ(dc.recordCount(), count - 1);
            EXPECT_FALSE(dc.isDirty());
            EXPECT_EQ(dc.currentKey(), ids[0]) << "the row after the gone one";
        }
        if (!c.saved) {
            EXPECT_TRUE(dc.isDirty()) << "what B typed stays pending";
            EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Movie night, B's");
            // The answer left the edit pending, and closing with it would ask about the deleted
            // record again.
            dc.cancelUpdate();
        }
        (void)dc.close();
        // Takes away the row saved as new, so that the search for "Movie night" in the next case
        // finds that case's own row or none.
        ASSERT_TRUE(dao::Engine::instance()
                        .openDatabase(path)
                        ->execute("DELETE FROM [APPOINTMENTS] WHERE [APPOINTMENT] LIKE 'Movie night%'")
                        .ok());
    }
}

// The question names the boxes by their labels, quotes an amount as typed, and keeps a hidden box hidden unless the
// user asks to see it.
TEST_F(DataControlTest, TheYoursTheirsQuestionShowsFieldsAsTheWindowDoes)
{
    const qint64 id = insert(path, "BILLS", {{"BILL", "Power"}, {"AMOUNT", 100.0}});
    for (const bool reveal : {false, true}) {
        SCOPED_TRACE(reveal);
        ASSERT_TRUE(dao::Engine::instance()
                        .openDatabase(path)
                        ->execute("UPDATE [BILLS] SET [BILL]='Power', [AMOUNT]=100 WHERE [ID]=?", {id})
                        .ok());
        // New controls in each round read the row after it has been put back to Power and 100, so
        // both start from the same values.
        common::DataControl a;
        a.setDatabaseName(path);
        a.setRecordSource({"select * from [BILLS]", {}}, "BILLS", "ID");
        ASSERT_TRUE(a.refresh().ok());
        common::DataControl b;
        b.setDatabaseName(path);
        b.setRecordSource({"select * from [BILLS]", {}}, "BILLS", "ID");
        ASSERT_TRUE(b.refresh().ok());
        QLineEdit amount;
        QLineEdit secret;
        // The password echo mode is what marks this box as hidden; its value must not appear in a
        // question without the user's consent.
        secret.setEchoMode(QLineEdit::Password);
        common::FieldBinder binder(b);
        binder.bind(&amount, "AMOUNT");
        binder.setCaption(&amount, "Amount");
        binder.bind(&secret, "BILL");
        binder.setCaption(&secret, "Account code");
        binder.show();

        a.setValue("AMOUNT", 120.25);
        a.setValue("BILL", "Water");
        ASSERT_TRUE(a.updateRecord().ok());
        // Typed with two decimals, to tell the text of the box from a number turned back into
        // text, which would read 175.5.
        amount.setText("175.50");
        secret.setText("Gas");
        testsupport::ScriptedAnswers script;
        // The answers are used in order: the first says whether hidden values may be shown, the
        // second cancels the question itself. The save therefore fails in both rounds, and what is
        // compared is the wording alone.
        script.answer(reveal ? dialogs::Answer::Yes : dialogs::Answer::No).answer(dialogs::Answer::Cancel);
        EXPECT_FALSE(b.updateRecord().ok());
        ASSERT_EQ(script.calls().size(), 2u) << "the way to show, then the question";
        EXPECT_TRUE(script.calls()[0].text.contains("Account code")) << script.calls()[0].text.toStdString();
        // The first box may name the hidden field but must not give its value, as the user has not
        // agreed to that yet.
        EXPECT_FALSE(script.calls()[0].text.contains("Gas"));
        const QString asked = script.calls()[1].text;
        EXPECT_TRUE(asked.contains("Amount: yours \"175.50\", theirs \"120.25\"")) << asked.toStdString();
        EXPECT_FALSE(asked.contains("AMOUNT")) << "the label, not the column";
        EXPECT_EQ(asked.contains("Gas"), reveal) << asked.toStdString();
        EXPECT_EQ(asked.contains("Water"), reveal) << asked.toStdString();
        if (!reveal) {
            // The mask is eight bullets although "Gas" has three letters, so the question does not
            // give away the length of the value.
            EXPECT_TRUE(asked.contains(QString("Account code: yours \"%1\"").arg(QString(8, QChar(0x2022)))))
                << asked.toStdString();
        }
        b.cancelUpdate();
    }
}

// A changed field that both programs set to the same value, or that only the other program changed, asks nothing.
TEST_F(DataControlTest, ChangesThatDoNotMeetAreSavedWithoutAQuestion)
{
    openAll();
    auto other = dao::Engine::instance().openDatabase(path);
    // Runs after openAll, so the control still holds the old text and no time when the file
    // changes.
    ASSERT_TRUE(other
                    ->execute("UPDATE [APPOINTMENTS] SET [APPOINTMENT]='Dentist at 9', [APPTIME]='10:00 am' "
                              "WHERE [ID]=?",
                              {ids[0]})
                    .ok());
    testsupport::ScriptedAnswers script;
    // The same text the other program has just stored: both sides agree, so there is nothing to
    // choose between.
    dc.setValue("APPOINTMENT", "Dentist at 9");
    // Changed by this control alone, so it is written without a question, next to the other
    // program's 10:00 am that stays.
    dc.setValue("PeriodDays", 7);
    ASSERT_TRUE(dc.updateRecord().ok());
    EXPECT_TRUE(script.calls().empty());
    EXPECT_EQ(stored(ids[0], "APPOINTMENT"), "Dentist at 9");
    EXPECT_EQ(stored(ids[0], "APPTIME"), "10:00 am");
    EXPECT_EQ(stored(ids[0], "PeriodDays"), "7");
}

TEST_F(DataControlTest, ARefusedWriteKeepsTheCursorAndTheEditAndWritesNothingOfTheRow)
{
    openAll();
    int refused = 0;
    QObject::connect(&dc, &common::DataControl::writeRefused, [&refused] { ++refused; });
    // Not a number, so this column refuses it; the text set next would be accepted by itself and
    // shows whether half a row gets written.
    dc.setValue("PeriodMonth", "many");
    dc.setValue("APPOINTMENT", "Dentist, 9 am");
    // A move and a save in place must be refused alike. The second starts from the state the first
    // one left, so it also proves that a refusal changes neither the cursor nor the edit.
    for (const auto& write : {std::function<bool()>([this] { return dc.moveNext(); }),
                              std::function<bool()>([this] { return dc.updateRecord().ok(); })}) {
        EXPECT_FALSE(write());
        EXPECT_EQ(dc.absolutePosition(), 0);
        EXPECT_TRUE(dc.isDirty());
        EXPECT_EQ(dc.refusedFields(), QStringList({"PeriodMonth"}));
        EXPECT_EQ(stored(ids[0], "APPOINTMENT"), "Dentist") << "a row is written whole or not at all";
        EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Dentist, 9 am");
    }
    EXPECT_EQ(refused, 2);
    // Correcting the refused field is enough: the text is still pending and goes out in the same
    // write.
    dc.setValue("PeriodMonth", "3");
    EXPECT_TRUE(dc.moveNext());
    EXPECT_TRUE(dc.refusedFields().isEmpty());
    EXPECT_EQ(stored(ids[0], "PeriodMonth"), "3");
    EXPECT_EQ(stored(ids[0], "APPOINTMENT"), "Dentist, 9 am");
}

TEST_F(DataControlTest, AFormThatWritesWhatItCanKeepsOnlyTheRefusedFieldPending)
{
    openAll();
    // Turns off the rule that a row is written whole. The save still reports failure, because one
    // field remains unwritten and the caller has to know of it.
    dc.setWritesWhatItCan(true);
    dc.setValue("PeriodMonth", "many");
    dc.setValue("APPOINTMENT", "Dentist, 9 am");
    EXPECT_FALSE(dc.updateRecord().ok());
    EXPECT_EQ(stored(ids[0], "APPOINTMENT"), "Dentist, 9 am") << "the fields that could be written are";
    EXPECT_TRUE(dc.isDirty());
    // The refused text is kept as typed, so the user can correct it instead of typing it again.
    EXPECT_EQ(dc.value("PeriodMonth").toString(), "many");
}

TEST_F(DataControlTest, AHandlerCancellingBeforeTheMoveKeepsTheRowAndTheEditUnwritten)
{
    openAll();
    bool cancel = true;
    // The signal comes before anything is written, so a handler can still stop the move. Reading
    // the flag by reference lets the same handler give way at the end of the test.
    QObject::connect(&dc, &common::DataControl::aboutToWrite, [&] {
        if (cancel)
            dc.cancelMove();
    });
    dc.setValue("APPOINTMENT", "Dentist at 9");
    EXPECT_FALSE(dc.moveNext());
    // A refresh and a new row leave the current row just as a step does, so the handler can stop
    // them too; the count of 4 below shows that no row was added.
    EXPECT_FALSE(dc.refresh().ok());
    EXPECT_FALSE(dc.addNew().ok());
    EXPECT_EQ(dc.absolutePosition(), 0);
    EXPECT_EQ(dc.recordCount(), 4);
    EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Dentist at 9");
    EXPECT_EQ(stored(ids[0], "APPOINTMENT"), "Dentist") << "nothing written while the move is refused";
    // A save in place is no move: it goes on.
    EXPECT_TRUE(dc.updateRecord().ok());
    EXPECT_EQ(stored(ids[0], "APPOINTMENT"), "Dentist at 9");
    cancel = false;
    EXPECT_TRUE(dc.moveNext());
    EXPECT_EQ(dc.absolutePosition(), 1);
}

TEST_F(DataControlTest, ARowAHandlerDiscardsIsDeletedOnLeavingAndTheMoveLandsOnItsTarget)
{
    openAll();
    qint64 discard = 0;
    QObject::connect(&dc, &common::DataControl::aboutToWrite, [&] {
        // Discards just the row whose key is in the variable. While it is 0 no row matches, so the
        // handler can stay connected as the test moves about.
        if (dc.currentKey() == discard)
            dc.discardRow();
    });
    // Leaving forwards: the target row moved up by one.
    ASSERT_TRUE(dc.moveTo(1));
    discard = ids[1];
    dc.setValue("APPOINTMENT", "");
    // Position 3 is meant in the list as it stood before the move, where it is Dinner. Deleting
    // Bank at position 1 shifts Dinner to 2, and the cursor has to follow the row, not the number.
    ASSERT_TRUE(dc.moveTo(3));
    EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Dinner");
    EXPECT_EQ(dc.recordCount(), 3);
    EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [APPOINTMENTS] WHERE [ID]=?", {ids[1]}).toInt(), 0);
    // A save in place keeps the row; closing discards it.
    discard = ids[3];
    // The handler asks for the discard here as well, but a save in place does not leave the row,
    // so the request must have no effect.
    EXPECT_TRUE(dc.updateRecord().ok());
    EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [APPOINTMENTS] WHERE [ID]=?", {ids[3]}).toInt(), 1);
    EXPECT_TRUE(dc.close().ok());
    EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [APPOINTMENTS] WHERE [ID]=?", {ids[3]}).toInt(), 0);
    // A new row started from a discarded one.
    openAll();
    discard = dc.currentKey();
    // Dentist and Car service are left at this point. Starting the new row discards Dentist, so
    // the count below is 2 - 1 + 1 = 2.
    ASSERT_TRUE(dc.addNew({{"APPOINTMENT", "Fresh"}}).ok());
    EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Fresh");
    EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [APPOINTMENTS]").toInt(), 2);
}

// A row discarded with a step alongside (its detail rows) goes with what the step writes in one transaction: when
// either fails neither is stored, the write is refused and the cursor stays on the row, ready to leave again.
TEST_F(DataControlTest, ADiscardedRowGoesWithWhatIsWrittenAlongsideOrNeitherDoes)
{
    // Which half of the joint write is made to fail: the step alongside, the deletion of the row,
    // or neither.
    enum class Fails { Nothing, Alongside, Row };
    const auto count = [this](qint64 id) {
        return scalar(path, "SELECT COUNT(*) FROM [APPOINTMENTS] WHERE [ID]=?", {id}).toInt();
    };
    qint64 discard = 0;
    Fails fails = Fails::Nothing;
    QString marker;
    QObject::connect(&dc, &common::DataControl::aboutToWrite, [&] {
        if (dc.currentKey() != discard)
            return;
        // The step alongside leaves a marker in another row, ids[0], so the test can see whether
        // it was stored although the discarded row itself may be gone.
        dc.discardRow([&](dao::Database& database) {
            const dao::Status s =
                database.execute("UPDATE [APPOINTMENTS] SET [APPOINTMENT]=? WHERE [ID]=?", {marker, ids[0]});
            // The error is returned after the update has succeeded, so only undoing the
            // transaction can take the marker out again.
            if (s && fails == Fails::Alongside)
                return dao::Status(dao::Error{3022, "test", "the details stay"});
            return s;
        });
    });
    int refused = 0;
    QObject::connect(&dc, &common::DataControl::writeRefused, [&refused] { ++refused; });
    for (const bool byMove : {true, false}) {
        // The round without a failure comes last because it stores the marker in ids[0], while the
        // refused moves before it expect to read "Dentist" there. For the same reason the moves
        // are tried before the closes.
        for (const Fails f : {Fails::Alongside, Fails::Row, Fails::Nothing}) {
            SCOPED_TRACE(testing::Message() << (byMove ? "move " : "close ") << int(f));
            fails = f;
            const qint64 blank = insert(path, "APPOINTMENTS", {{"DATE", day(2004, 1, 1)}, {"APPOINTMENT", "Blank"}});
            // Built from the new row's key, so a marker stored in an earlier round cannot be taken
            // for this one's.
            marker = QStringLiteral("went with %1").arg(blank);
            openAll();
            ASSERT_TRUE(dc.moveToKey(blank));
            if (f == Fails::Row) {
                // Makes the file itself refuse the deletion. The condition and the name carry the
                // row's key, so the trigger left behind blocks no other row and does not clash
                // with the one of a later round.
                ASSERT_TRUE(dc.database()
                                ->execute(QStringLiteral("CREATE TRIGGER [keep%1] BEFORE DELETE ON [APPOINTMENTS] "
                                                         "WHEN OLD.[ID]=%1 BEGIN SELECT RAISE(ABORT, 'kept'); END")
                                              .arg(blank))
                                .ok());
            }
            discard = blank;
            refused = 0;
            const bool left = byMove ? dc.moveFirst() : dc.close().ok();
            const bool gone = f == Fails::Nothing;
            EXPECT_EQ(left, gone);
            EXPECT_EQ(refused, gone ? 0 : 1);
            EXPECT_EQ(count(blank), gone ? 0 : 1);
            EXPECT_EQ(stored(ids[0], "APPOINTMENT") == marker, gone);
            if (byMove && !gone) {
                EXPECT_EQ(dc.currentKey(), blank);
                EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Blank");
                // With the request withdrawn the same row can be left normally, which shows that a
                // refused discard does not stick to it.
                discard = 0;
                EXPECT_TRUE(dc.moveFirst());
                EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Dentist");
            }
            // After a refused close the row still exists, so the request is cleared before the
            // next round opens the source again.
            discard = 0;
        }
    }
}

TEST_F(DataControlTest, AddNewStoresAtOnceAndBecomesTheLastRow)
{
    openAll();
    int moved = 0;
    // Connected after openAll, so the one signal counted below belongs to the new row.
    QObject::connect(&dc, &common::DataControl::repositioned, [&moved] { ++moved; });
    // 1 November would come first in the order by date, which makes the last position a real check
    // that new rows are appended and not sorted in.
    ASSERT_TRUE(dc.addNew({{"DATE", day(2003, 11, 1)}, {"APPOINTMENT", "Early"}}).ok());
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(dc.recordCount(), 5);
    EXPECT_EQ(dc.absolutePosition(), 4) << "appended rows come last until the next refresh";
    EXPECT_EQ(stored(dc.currentKey(), "APPOINTMENT"), "Early");
    EXPECT_EQ(dc.value("PeriodMonth").toInt(), 0) << "defaults of the table";
}

TEST_F(DataControlTest, DeleteMovesToTheNextRowOrTheNewLastOrNone)
{
    struct Case
    {
        int at;
        int expectedPosition;
        const char* expectedText;
    };
    // The second case builds on the first. Deleting Bank at 1 brings Car service up to 1; of the
    // three rows left Dinner is the last, at 2, and deleting it puts the cursor back on Car
    // service at 1.
    for (const Case c : {Case{1, 1, "Car service"}, Case{2, 1, "Car service"}}) {
        openAll();
        ASSERT_TRUE(dc.moveTo(c.at));
        ASSERT_TRUE(dc.deleteCurrent().ok());
        EXPECT_EQ(dc.absolutePosition(), c.expectedPosition) << c.at;
        EXPECT_EQ(dc.value("APPOINTMENT").toString(), c.expectedText) << c.at;
    }
    openAll();
    // The loop ends because a deletion lands on a remaining row as long as there is one, and on
    // none after the last.
    while (dc.hasRow())
        ASSERT_TRUE(dc.deleteCurrent().ok());
    EXPECT_EQ(dc.recordCount(), 0);
    EXPECT_EQ(dc.absolutePosition(), -1);
    // With no current row, deleting reports a failure, so a caller can tell it from a deletion
    // that was done.
    EXPECT_FALSE(dc.deleteCurrent().ok());
    EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [APPOINTMENTS]").toInt(), 0);
}

TEST_F(DataControlTest, FindFirstFollowsTheSourceOrderAndStaysWhenNothingMatches)
{
    openAll("[APPOINTMENT] DESC");
    // Both Dinner and Dentist match. In descending order Dinner comes first, so finding it shows
    // that the search follows the source's order and not that of the keys.
    const auto startsWithD = [](const QVariant& v) { return v.toString().startsWith(u'D'); };
    // Starts from the end, so a search that went forward from the cursor would find nothing.
    ASSERT_TRUE(dc.moveLast());
    EXPECT_TRUE(dc.findFirst("APPOINTMENT", startsWithD));
    EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Dinner");
    EXPECT_FALSE(dc.findFirst("APPOINTMENT", [](const QVariant&) { return false; }));
    EXPECT_EQ(dc.value("APPOINTMENT").toString(), "Dinner");
}

TEST_F(DataControlTest, ASourceWithoutKeyIsEditedInPlaceAndWrittenOnClose)
{
    const QString accounts = makeDatabase(data::DatabaseFile::Accounts);
    common::DataControl setup;
    setup.setDatabaseName(accounts);
    // No table and no key are named, so the control has to manage without a key to find the row by
    // again.
    setup.setRecordSource({QStringLiteral("SELECT * FROM [SETUP]"), {}});
    ASSERT_TRUE(setup.refresh().ok());
    // The table may start without a row, and there has to be one to edit.
    if (!setup.hasRow()) {
        ASSERT_TRUE(setup.addNew({{"TradingName", "First"}}).ok());
    }
    setup.setValue("TradingName", "Smith Household");
    // No move or save comes before this, so closing alone must write the pending name.
    ASSERT_TRUE(setup.close().ok());
    EXPECT_EQ(scalar(accounts, "SELECT [TradingName] FROM [SETUP]").toString(), "Smith Household");
}

// ---- The binder ----

TEST_F(DataControlTest, BinderShowsDatesInTheDisplayFormatAndReadsThemBackInIt)
{
    openAll();
    QLineEdit date;
    QLineEdit billing;
    QCheckBox met;
    QLabel id;
    common::FieldBinder binder(dc);
    binder.setDateFormat("dd/mm/yyyy");
    // The last argument is the text that stands for no date. It is shown for a Null and, if left
    // untouched, is not read back as 1 January 1900.
    binder.bind(&date, "DATE", "01/01/1900");
    binder.bind(&billing, "TIME", "01/01/1900");
    binder.bind(&met, "MET");
    binder.bind(&id, "ID");
    binder.show();
    EXPECT_EQ(date.text(), "01/12/2003");
    EXPECT_EQ(billing.text(), "01/01/1900") << "a Null date shows the no-date text";
    EXPECT_EQ(id.text(), QString::number(ids[0]));

    date.setText("03/12/2003"); // 3 December, whatever order the locale reads
    met.setChecked(true);
    // The move makes the control collect what the widgets hold, so the new date and the ticked box
    // reach the file without a separate call to the binder.
    ASSERT_TRUE(dc.moveNext());
    EXPECT_EQ(scalar(path, "SELECT [DATE] FROM [APPOINTMENTS] WHERE [ID]=?", {ids[0]}).toDateTime().date(),
              QDate(2003, 12, 3))
        << "read day first, as shown";
    EXPECT_EQ(scalar(path, "SELECT [TIME] FROM [APPOINTMENTS] WHERE [ID]=?", {ids[0]}).isNull(), true)
        << "an untouched no-date text writes nothing";
    EXPECT_EQ(scalar(path, "SELECT [MET] FROM [APPOINTMENTS] WHERE [ID]=?", {ids[0]}).toBool(), true);
}

// A field as wide as its width in emoji is shown whole by its box, so saving another field leaves it as stored.
TEST_F(DataControlTest, AFieldFullOfEmojiSurvivesAnotherFieldsSave)
{
    const QString full = QString::fromUtf8("😀").repeated(11); // the width of APPTIME
    // 30 November sorts first, so openAll lands on this row.
    const qint64 id =
        insert(path, "APPOINTMENTS", {{"DATE", day(2003, 11, 30)}, {"APPTIME", full}, {"APPOINTMENT", "Dentist"}});
    openAll();
    QLineEdit time;
    // QLineEdit counts UTF-16 units, and this emoji takes two: 11 of them are 22 units, so a bare
    // limit of 11 would cut the text in half. A shortened box would no longer match the field, and
    // saving the row could store the shorter text.
    time.setMaxLength(11);
    common::sayWhenFull(time);
    QLineEdit appointment;
    common::FieldBinder binder(dc);
    binder.bind(&time, "APPTIME");
    binder.bind(&appointment, "APPOINTMENT");
    binder.show();
    EXPECT_EQ(time.text(), full);
    appointment.setText("Dentist at nine");
    ASSERT_TRUE(dc.moveNext());
    EXPECT_EQ(scalar(path, "SELECT [APPOINTMENT] FROM [APPOINTMENTS] WHERE [ID]=?", {id}).toString(),
              "Dentist at nine");
    EXPECT_EQ(scalar(path, "SELECT [APPTIME] FROM [APPOINTMENTS] WHERE [ID]=?", {id}).toString(), full);
}

// A control names its binder while it is bound, and none once unbound or the binder is gone.
TEST_F(DataControlTest, AControlNamesItsBinderOnlyWhileItIsBound)
{
    QLineEdit kept;
    QLineEdit unbound;
    {
        // The inner block destroys the binder while the edit lives on, so the last check asks
        // about a widget whose binder is gone and must not get a stale pointer back.
        common::FieldBinder binder(dc);
        binder.bind(&kept, "APPOINTMENT");
        binder.bind(&unbound, "DATE");
        EXPECT_EQ(common::FieldBinder::of(&kept), &binder);
        binder.unbind(&unbound);
        EXPECT_EQ(common::FieldBinder::of(&unbound), nullptr);
    }
    EXPECT_EQ(common::FieldBinder::of(&kept), nullptr);
}

TEST_F(DataControlTest, BinderShowsAPictureOfTheHomeInFullAndStoresItRelative)
{
    const QString original = home() + QStringLiteral("-original");
    writeHomeFile("Kanga.jpg", "jpeg");
    ASSERT_TRUE(QDir(home()).mkpath("EventPictures"));
    writeHomeFile("EventPictures/Roo.jpg", "jpeg");
    // Three kinds of stored name: a full path in a folder that is not there but whose file name
    // exists in the home, a path relative to the home, and a path with no counterpart in the home.
    const qint64 copied = insert(path, "EVENTS", {{"EVENT", "Copied"}, {"FILENAME", original + "/Kanga.jpg"}});
    const qint64 relative = insert(path, "EVENTS", {{"EVENT", "Relative"}, {"FILENAME", "EventPictures/Roo.jpg"}});
    const qint64 outside = insert(path, "EVENTS", {{"EVENT", "Outside"}, {"FILENAME", "/nowhere/Photo.jpg"}});
    dc.setRecordSource({QStringLiteral("SELECT * FROM [EVENTS] ORDER BY [ID]"), {}}, QStringLiteral("EVENTS"),
                       QStringLiteral("ID"));
    ASSERT_TRUE(dc.refresh().ok());
    QLabel picture;
    QLineEdit typed;
    common::FieldBinder binder(dc);
    // The field is bound to a label here, and a name in the home is turned into a full path for
    // it; the text box bound further down stores its text unchanged.
    binder.bind(&picture, "FILENAME");
    binder.show();
    // The folder it was made in is gone; its copy holds the picture.
    EXPECT_EQ(picture.text(), homeFile("Kanga.jpg"));
    ASSERT_TRUE(dc.moveNext());
    EXPECT_EQ(picture.text(), homeFile("EventPictures/Roo.jpg"));
    // A full path inside the home must be stored as the part below it, here "Kanga.jpg", so that
    // the name still holds when the home is copied elsewhere.
    picture.setText(homeFile("Kanga.jpg"));
    ASSERT_TRUE(dc.moveNext());
    EXPECT_EQ(picture.text(), "/nowhere/Photo.jpg");
    picture.setText("/nowhere/Other.jpg");
    // Stepping back writes the outside row, whose path stays as given because it is not under the
    // home, and leaves the cursor on the relative row for the last part.
    ASSERT_TRUE(dc.movePrevious());
    auto storedName = [this](qint64 id) {
        return scalar(path, "SELECT [FILENAME] FROM [EVENTS] WHERE [ID]=?", {id}).toString();
    };
    EXPECT_EQ(storedName(copied), original + "/Kanga.jpg") << "an untouched name is not rewritten by a move";
    EXPECT_EQ(storedName(relative), "Kanga.jpg");
    EXPECT_EQ(storedName(outside), "/nowhere/Other.jpg");
    // A text box bound to FILENAME (the backup register's file) keeps what it is given.
    binder.bind(&typed, "FILENAME");
    binder.show();
    typed.setText(homeFile("Kanga.jpg"));
    // The current row has "Kanga.jpg" stored, and the box was given the full path to that same
    // file. The full path must replace it as typed, without being shortened as it was for the
    // label.
    ASSERT_TRUE(dc.moveNext());
    EXPECT_EQ(storedName(relative), homeFile("Kanga.jpg"));
}

} // namespace

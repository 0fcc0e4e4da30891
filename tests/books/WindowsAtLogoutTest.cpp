#include "accounts/frmEnterBill.h"
#include "accounts/frmNewContact.h"
#include "books/EveryFormHome.h"
#include "common/DisplayDate.h"
#include "common/FormRegistry.h"
#include "common/KeptAtStop.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "diary/DiaryOpeners.h"
#include "diary/frmRecord.h"
#include "platform/TerminateWatch.h"
#include "platform/dao/Dao.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

// A window whose close asks whether to save what it holds (a new diary entry not saved yet, a new contact) keeps it
// at a logout, asking nothing, as far as each text fits; the next start is told what was cut.
namespace {

class WindowsAtLogoutTest : public EveryFormHomeTest
{
protected:
    // Runs `open` from the program's loop, which should show its window modally after filling it, and stops the
    // program as a logout does once the window waits; returns when the loop has ended.
    static void endedAtLogout(const std::function<void()>& open)
    {
        platform::TerminateWatch::setGraces(200, 600000);
        const platform::TerminateWatch watch;
        const common::FormRegistry loaded;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            open();
        });
        QApplication::exec();
    }
};

TEST_F(WindowsAtLogoutTest, AWindowThatAsksBeforeClosingKeepsWhatItHoldsAtALogout)
{
    const QString fits = QStringLiteral("Kept ") + QString(200, u'y');
    const QString tooLong = QStringLiteral("Kept ") + QString(300, u'y');
    struct Case
    {
        const char* window;
        std::function<void()> open;
        QString database;
        const char* table;
        const char* field;
        QString typed;
        bool cut;          // the field is shorter than the text
        const char* label; // the box's, which names it in the note
    };
    const data::AppGlobals& g = data::appGlobals();
    const Case cases[] = {
        {"a new appointment in the diary editor",
         [&] {
             diary::frmRecord& editor = diary::prepareEditor(QStringLiteral("A"), diary::wholeTableQuery("A"), 0);
             editor.txtAppointment->setPlainText(fits);
             editor.exec();
         },
         g.DataPath, "APPOINTMENTS", "APPOINTMENT", fits, false, ""},
        {"a new bill, its amount typed",
         [&] {
             accounts::frmEnterBill bill;
             bill.show();
             bill.cmdNew->click();
             bill.cboVendor->setEditText(QStringLiteral("Ferro Tiling"));
             bill.cboAccount->setEditText(QStringLiteral("Electricity"));
             bill.txtAmount->clear();
             QTest::keyClicks(bill.txtAmount, QStringLiteral("40"));
             // Still typing in the box when the logout comes.
             bill.TXT_Reference->setFocus();
             QTest::keyClicks(bill.TXT_Reference, QStringLiteral("Kept yy"));
             bill.exec();
         },
         g.AccountsDBPath, "Bill", "Reference", QStringLiteral("Kept yy"), false, ""},
        {"a new contact typed in the accounts",
         [&] {
             accounts::frmNewContact contact;
             contact.chkPrivate->setChecked(true);
             contact.txtFirstName->setText(QStringLiteral("Ann"));
             contact.txtSurname->setText(tooLong);
             contact.exec();
         },
         g.ContactsDBPath, "CONTACTS", "LASTNAME", tooLong, true, "Last Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QFile::remove(common::keptAtStopPath());
        endedAtLogout(c.open);
        const QList<QVariantMap> kept =
            testdb::rows(c.database, QStringLiteral("SELECT [%1] FROM [%2] WHERE UPPER([%1]) LIKE 'KEPT Y%'")
                                         .arg(QLatin1String(c.field), QLatin1String(c.table)));
        ASSERT_EQ(kept.size(), 1) << "what the window held was lost";
        const QString stored = kept.first().value(QString::fromLatin1(c.field).toUpper()).toString();
        EXPECT_TRUE(stored.size() > 5 && c.typed.startsWith(stored, Qt::CaseInsensitive)) << stored.toStdString();
        EXPECT_EQ(stored.size() < c.typed.size(), c.cut) << stored.size();
        QFile note(common::keptAtStopPath());
        if (c.cut) {
            ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << "the cut is not told";
            EXPECT_TRUE(note.readAll().contains(
                QStringLiteral("%1 cut to %2 characters").arg(QLatin1String(c.label)).arg(stored.size()).toUtf8()));
        }
    }
}

} // namespace

namespace {

// At a logout nobody answers the yours/theirs question: what the window typed is kept in the note (nothing is written
// over the other program's value), and the next start names it and the file it is kept in.
TEST_F(WindowsAtLogoutTest, WhatNeedsAQuestionIsKeptInTheNoteAtALogout)
{
    const data::AppGlobals& g = data::appGlobals();
    const qint64 plain = testdb::insert(g.DataPath, "APPOINTMENTS",
                                        {{"DATE", QDate::currentDate().addDays(3)}, {"APPOINTMENT", "Zahnarzt"}});
    const qsizetype rowsBefore = testdb::rows(g.DataPath, "SELECT ID FROM APPOINTMENTS").size();
    struct Case
    {
        const char* window;
        qint64 id;
        QString typed;
        std::function<void()> meanwhile;
        QString stays;
    };
    const Case cases[] = {
        {"an entry another program changed", plain, QStringLiteral("Zahnarzt Dr. Roth"),
         [&] {
             auto db = dao::Engine::instance().openDatabase(g.DataPath);
             ASSERT_TRUE(db);
             ASSERT_TRUE(db->execute("UPDATE APPOINTMENTS SET APPOINTMENT = 'Zahnarzt 10 Uhr' WHERE ID = ?", {plain}));
         },
         QStringLiteral("Zahnarzt 10 Uhr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QFile::remove(common::keptAtStopPath());
        endedAtLogout([&] {
            diary::frmRecord& editor = diary::prepareEditor(QStringLiteral("A"), diary::wholeTableQuery("A"), c.id);
            editor.txtAppointment->setPlainText(c.typed);
            c.meanwhile();
            editor.exec();
        });
        EXPECT_EQ(testdb::rows(g.DataPath, "SELECT APPOINTMENT FROM APPOINTMENTS WHERE ID = " + QString::number(c.id))
                      .value(0)
                      .value("APPOINTMENT")
                      .toString(),
                  c.stays);
        EXPECT_EQ(testdb::rows(g.DataPath, "SELECT ID FROM APPOINTMENTS").size(), rowsBefore) << "rows written";
        QFile note(common::keptAtStopPath());
        ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << "nothing kept";
        EXPECT_TRUE(note.readAll().contains(c.typed.toUtf8()));
        note.close();
        testsupport::ScriptedAnswers told;
        told.answer(dialogs::Answer::OK);
        common::TellKeptAtStop();
        EXPECT_TRUE(told.lastMessage().contains(c.typed)) << told.lastMessage().toStdString();
        EXPECT_TRUE(told.lastMessage().contains("KEPT-AT-STOP-")) << told.lastMessage().toStdString();
    }
}

// A repeating entry ended by a logout is saved alone: the series' other entries stay as they were and no occurrence is
// added that nobody confirmed. Its date and repeat rule, which would change the series, stay as stored, kept in the
// note; a date box that still shows the stored date is no change. The next start names what was kept and where.
TEST_F(WindowsAtLogoutTest, ARepeatingEntryIsSavedAloneAtALogoutItsSeriesAsStored)
{
    const data::AppGlobals& g = data::appGlobals();
    const QDate first = QDate::currentDate().addDays(2);
    for (const bool rescheduled : {false, true}) {
        SCOPED_TRACE(rescheduled ? "text, date and rule changed" : "text changed");
        auto db = dao::Engine::instance().openDatabase(g.DataPath);
        ASSERT_TRUE(db && db->execute("DELETE FROM APPOINTMENTS"));
        qint64 entry = 0;
        for (int week = 0; week < 3; ++week) {
            const qint64 id = testdb::insert(
                g.DataPath, "APPOINTMENTS",
                {{"DATE", first.addDays(7 * week)}, {"APPOINTMENT", "Yoga"}, {"APPTIME", "18:00"}, {"PeriodDays", 7}});
            entry = entry == 0 ? id : entry;
        }
        QFile::remove(common::keptAtStopPath());
        endedAtLogout([&] {
            diary::frmRecord& editor = diary::prepareEditor(QStringLiteral("A"), diary::wholeTableQuery("A"), entry);
            editor.txtAppointment->setPlainText(QStringLiteral("Yoga im Park"));
            if (rescheduled) {
                editor.txtDate->setText(first.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
                editor.txtPeriodDays->setText(QStringLiteral("14"));
            }
            editor.exec();
        });
        EXPECT_EQ(testdb::rows(g.DataPath, "SELECT DATE, APPOINTMENT, PeriodDays FROM APPOINTMENTS ORDER BY DATE"),
                  (QList<QVariantMap>{
                      {{"DATE", first.startOfDay()}, {"APPOINTMENT", "Yoga im Park"}, {"PERIODDAYS", 7}},
                      {{"DATE", first.addDays(7).startOfDay()}, {"APPOINTMENT", "Yoga"}, {"PERIODDAYS", 7}},
                      {{"DATE", first.addDays(14).startOfDay()}, {"APPOINTMENT", "Yoga"}, {"PERIODDAYS", 7}}}));
        EXPECT_EQ(testdb::rows(g.DataPath, "SELECT DISTINCT SeriesKey FROM APPOINTMENTS").size(), 1)
            << "the entry stays in its series";
        testsupport::ScriptedAnswers told;
        told.answer(dialogs::Answer::OK);
        common::TellKeptAtStop();
        const QString message = told.lastMessage();
        // Named as the diary shows the entry: its date, time and text as stored.
        EXPECT_TRUE(message.contains(QStringLiteral("The record \"%1 18:00 Yoga im Park\" in the window \"Edit "
                                                    "Record\" was saved alone")
                                         .arg(common::displayDate(first, g.DateDisplay))))
            << message.toStdString();
        EXPECT_EQ(message.contains("Date: \"" + first.addDays(1).toString(QStringLiteral("dd/MM/yyyy")) + "\""),
                  rescheduled)
            << message.toStdString();
        EXPECT_EQ(message.contains("Every so many days: \"14\""), rescheduled) << message.toStdString();
        EXPECT_EQ(message.contains("KEPT-AT-STOP-"), rescheduled) << message.toStdString();
    }
}

// A contact open at a logout on an entry another program saved: the note names the record once as the window does (its
// caption and the contact's name), however often the window writes it as it closes, and each box by the window's
// label, as the question would.
TEST_F(WindowsAtLogoutTest, TheNoteNamesAContactsBoxesByTheirLabelsOnce)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    const qint64 id = testdb::insert(contacts, "Contacts",
                                     {{"FirstName", "Ann"},
                                      {"LastName", "ADAMS"},
                                      {"Fullname", "Ann ADAMS"},
                                      {"NickName", "Ady"},
                                      {"SORTNAME", "ADAMS"},
                                      {"Private", true},
                                      {"Invisible", false}});
    QFile::remove(common::keptAtStopPath());
    endedAtLogout([&] {
        contacts::frmContacts form;
        ASSERT_TRUE(form.findRecord(id));
        form.control<QLineEdit>(QStringLiteral("txtNickname"))->setText(QStringLiteral("Addy"));
        auto db = dao::Engine::instance().openDatabase(contacts);
        ASSERT_TRUE(db && db->execute("UPDATE Contacts SET NickName = 'Ad' WHERE ID = ?", {id}));
        form.exec();
    });
    EXPECT_EQ(testdb::rows(contacts, "SELECT NickName FROM Contacts WHERE ID = ?", {id}).value(0).value("NICKNAME"),
              "Ad");
    QFile note(common::keptAtStopPath());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << "nothing kept";
    const QString noted = QString::fromUtf8(note.readAll());
    EXPECT_EQ(noted.count(QStringLiteral("The record \"Ann ADAMS\" in the window \"Contacts\"")), 1)
        << noted.toStdString();
    EXPECT_FALSE(noted.contains(QStringLiteral("CONTACTS.MDB"), Qt::CaseInsensitive)) << "named by its file";
    EXPECT_TRUE(noted.contains(QStringLiteral("Nickname: \"Addy\""))) << noted.toStdString();
    EXPECT_FALSE(noted.contains(QStringLiteral("NickName"))) << noted.toStdString();
}

} // namespace

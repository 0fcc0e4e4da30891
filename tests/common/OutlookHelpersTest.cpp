/*
 * Runs the task, contact, import reminder and program lookup helpers against a store of plain
 * files in a temporary home. The store helpers get the path of a settings file and find the store
 * through its PimStorePath, so a test switches or breaks the store by rewriting that setting. What
 * would be opened on the desktop is recorded, and message boxes take scripted answers, so the
 * tests can check both.
 */
#include "common/OutlookHelpers.h"

#include "common/SettingsFile.h"
#include "platform/VbRuntime.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::pim::Importance;

class OutlookHelpersTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_ini = homeFile("zeltoreminder.ini");
        m_store = homeFile("pim");
        ASSERT_TRUE(QDir().mkpath(m_store));
        setting("PimStorePath", m_store);
    }

    // A failed ASSERT leaves just this helper, not the test that called it; the failure is still
    // recorded.
    void setting(const QString& key, const QString& value)
    {
        ASSERT_TRUE(common::WriteIniSetting(m_ini, "Settings", key, value).ok());
    }
    QString storeFile(const QString& relative) const { return QDir(m_store).filePath(relative); }
    void put(const QString& relative, const QByteArray& bytes) const
    {
        // QFile creates a file but not its folders, so the parent path has to be made first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(storeFile(relative)).absolutePath()));
        QFile file(storeFile(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Reads the store anew at every call, through the PimStorePath set at that moment; a list
    // taken earlier does not follow later changes.
    QList<platform::pim::Task> tasks() const
    {
        QList<platform::pim::Task> out;
        for (const auto& stored : common::OutlookStore(m_ini).listTasks())
            out << stored.task;
        return out;
    }

    QString m_ini;
    QString m_store;
    // Records add up over a whole test, so the counts checked later include what earlier calls
    // opened.
    testsupport::LaunchRecorder desktop;
};

TEST_F(OutlookHelpersTest, TheStoreIsAvailableOnceItsFolderIsSetUp)
{
    EXPECT_TRUE(common::IsOutlookAvailable(m_ini));
    // A path in the settings is not enough: the folder must exist too.
    setting("PimStorePath", homeFile("not made yet"));
    EXPECT_FALSE(common::IsOutlookAvailable(m_ini));
    setting("PimStorePath", "");
    EXPECT_FALSE(common::IsOutlookAvailable(m_ini));
}

TEST_F(OutlookHelpersTest, PriorityTextsAsImportance)
{
    // The first character decides: "12" is High for its 1, while "High" and the empty text start
    // with neither 1 nor 2 and fall to Low.
    const std::pair<const char*, Importance> cases[] = {
        {"1 - High", Importance::High}, {"2 - Normal", Importance::Normal}, {"3 - Low", Importance::Low},
        {"", Importance::Low},          {"High", Importance::Low},          {"12", Importance::High},
    };
    for (const auto& [priority, importance] : cases)
        EXPECT_EQ(common::OutlookImportance(QString::fromLatin1(priority)), importance) << priority;
}

TEST_F(OutlookHelpersTest, ATodoIsAddedUnlessTheSameTaskIsThere)
{
    QString error;
    ASSERT_TRUE(common::AddOutlookTask(m_ini, "Paint the shed", "2 - Normal", false, &error)) << error.toStdString();
    ASSERT_EQ(tasks().size(), 1);
    EXPECT_EQ(tasks()[0].summary, "Paint the shed");
    EXPECT_EQ(tasks()[0].importance, Importance::Normal);
    // The false passed above is the completion flag: a task not complete is stored as in progress.
    EXPECT_TRUE(tasks()[0].inProgress);
    EXPECT_FALSE(tasks()[0].complete);

    // Letter case alone does not make another task; another importance does.
    ASSERT_TRUE(common::AddOutlookTask(m_ini, "PAINT THE SHED", "2 - Normal", true));
    // The call reports success although nothing was added, so true does not mean a new task. The
    // completion flag differed as well, true against false, and that did not make another task
    // either.
    EXPECT_EQ(tasks().size(), 1);
    ASSERT_TRUE(common::AddOutlookTask(m_ini, "paint the shed", "1 - High", true));
    const QList<platform::pim::Task> both = tasks();
    ASSERT_EQ(both.size(), 2);
    // Looked up by importance, so the test does not depend on the order in which the store lists
    // its tasks.
    const auto added = std::find_if(both.begin(), both.end(),
                                    [](const platform::pim::Task& t) { return t.importance == Importance::High; });
    ASSERT_NE(added, both.end());
    EXPECT_TRUE(added->complete);

    setting("PimStorePath", "");
    // Emptied first, so that the check below can pass only on a text set by the failing call.
    error.clear();
    EXPECT_FALSE(common::AddOutlookTask(m_ini, "Anything", "1", false, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(OutlookHelpersTest, ATaskIsShownWhenItMatches)
{
    ASSERT_TRUE(common::AddOutlookTask(m_ini, "Call the vet", "3 - Low", false));
    ASSERT_TRUE(common::ShowOutlookTask(m_ini, "call the VET", "3 - Low"));
    ASSERT_EQ(desktop.opened().size(), 1);
    EXPECT_TRUE(desktop.opened()[0].startsWith(storeFile("Tasks/")));
    ASSERT_TRUE(common::ShowOutlookTask(m_ini, "call the vet", "1 - High"));
    // Another importance is no match: nothing more is opened, yet the call returns true. The
    // result therefore does not tell whether a task was shown.
    EXPECT_EQ(desktop.opened().size(), 1);
}

TEST_F(OutlookHelpersTest, AContactIsShownByItsEntryIdWithinTheSearchedFolders)
{
    // The entry ID is matched with the card's UID; the file names differ from it on purpose of the
    // search, "direct.vcf" holding "id-direct".
    const QByteArray direct = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:id-direct\r\nFN:Direct\r\nEND:VCARD\r\n";
    const QByteArray deep = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:id-deep\r\nFN:Deep\r\nEND:VCARD\r\n";
    put("Contacts/Friends/direct.vcf", direct);
    put("Contacts/Friends/Old/deep.vcf", deep);

    common::ShowOutlookContact(m_ini, "id-direct", false);
    EXPECT_EQ(desktop.opened(), QStringList{storeFile("Contacts/Friends/direct.vcf")});
    common::ShowOutlookContact(m_ini, "id-deep", false);
    // deep.vcf lies two folders below Contacts. With false the search does not reach it, and
    // nothing is opened.
    EXPECT_EQ(desktop.opened().size(), 1);
    common::ShowOutlookContact(m_ini, "id-deep", true);
    // With true the call opens the Contacts folder itself rather than the card.
    EXPECT_EQ(desktop.opened().last(), storeFile("Contacts"));

    setting("PimStorePath", homeFile("gone"));
    testsupport::ScriptedAnswers script;
    // The answer is queued before the call, because the message box takes it while the call runs.
    script.answer(dialogs::Answer::OK);
    common::ShowOutlookContact(m_ini, "id-direct", true);
    // The user learns which folder failed and where to set another.
    EXPECT_EQ(script.lastMessage(), "The address book folder " + homeFile("gone") +
                                        " cannot be read: choose another in Setup (Address Book Folder).");
    setting("PimStorePath", "");
    script.answer(dialogs::Answer::OK);
    common::ShowOutlookContact(m_ini, "id-direct", true);
    EXPECT_EQ(script.lastMessage(), "No address book folder is set: choose one in Setup (Address Book Folder).");
    // Still the card and the Contacts folder from before: neither failing call opened anything.
    EXPECT_EQ(desktop.opened().size(), 2);
}

TEST_F(OutlookHelpersTest, TheImportReminderComesAfterThirtyDays)
{
    int imports = 0;
    const auto openImport = [&] { ++imports; };
    // Stored as Short Date text. From 1 March, 30 March is 29 days on and 31 March is 30, the
    // first of the two on which the question may come.
    setting("LastOutlookImportDate", vb::Format(QDate(2024, 3, 1), u"Short Date"));
    const QDate after29(2024, 3, 30);
    const QDate after30(2024, 3, 31);

    testsupport::ScriptedAnswers script;
    EXPECT_FALSE(common::PromptOutlookImport(m_ini, true, after29, openImport));
    EXPECT_FALSE(common::PromptOutlookImport(m_ini, false, after30, openImport));
    // Neither call asked: the first is a day early, the second is due but has its flag off.
    EXPECT_TRUE(script.calls().empty());

    // Answers are used up in this order, one for each of the three calls below. Yes alone runs
    // openImport and returns true.
    script.answer(dialogs::Answer::No).answer(dialogs::Answer::Cancel).answer(dialogs::Answer::Yes);
    EXPECT_FALSE(common::PromptOutlookImport(m_ini, true, after30, openImport));
    EXPECT_FALSE(common::PromptOutlookImport(m_ini, true, after30, openImport));
    EXPECT_EQ(imports, 0);
    EXPECT_TRUE(common::PromptOutlookImport(m_ini, true, after30, openImport));
    EXPECT_EQ(imports, 1);
    // No and Cancel do not put the reminder off: the same date asks again at the next call.
    ASSERT_EQ(script.calls().size(), 3u);
    EXPECT_EQ(script.calls()[0].title, "Update Address Book Contacts");
    EXPECT_EQ(script.calls()[0].style, dialogs::Icon::Exclamation | dialogs::Buttons::YesNoCancel);
    EXPECT_EQ(script.calls()[0].text,
              "Periodically, you should import your updated or new contacts of the address book folder! \r\n"
              "Depending on the number of contacts in it, this may take a few minutes\r\n"
              "Do you want to Update Now?");
}

TEST_F(OutlookHelpersTest, OfficeProgramsByName)
{
    QStringList asked;
    const auto onlyWriter = [&](const QString& program) {
        asked << program;
        return program == "lowriter";
    };
    EXPECT_TRUE(common::IsOfficeAppInstalled("Word", onlyWriter));
    EXPECT_FALSE(common::IsOfficeAppInstalled("Excel", onlyWriter));
    asked.clear();
    // Names are compared with their case, so "word" is as unknown as "Outlook".
    EXPECT_FALSE(common::IsOfficeAppInstalled("word", onlyWriter));
    EXPECT_FALSE(common::IsOfficeAppInstalled("Outlook", onlyWriter));
    EXPECT_TRUE(asked.isEmpty()); // unknown names are not looked for
    const auto suiteOnly = [](const QString& program) { return program == "soffice"; };
    // The suite's own program is enough for Word but not for PowerPoint.
    EXPECT_TRUE(common::IsOfficeAppInstalled("Word", suiteOnly));
    EXPECT_FALSE(common::IsOfficeAppInstalled("PowerPoint", suiteOnly));
}

} // namespace

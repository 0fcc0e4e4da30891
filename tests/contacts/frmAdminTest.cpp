#include "contacts/frmAdmin.h"

#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Engine.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class frmAdminTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
        data::AppGlobals& g = data::appGlobals();
        g.ContactsDBPath = m_path;
        g.IniPath = homeFile("zeltoreminder.ini");
        g.ContactsUpperCase = false;
        g.UseOutlook = false;
    }
    int contacts() const { return testdb::rows(m_path, "SELECT [ID] FROM [Contacts]").size(); }

    QString m_path;
};

TEST_F(frmAdminTest, CategoryDeleteAsksTwiceAndNoAtEitherKeepsEverything)
{
    testdb::insert(m_path, "Contacts", {{"SORTNAME", "A"}, {"Category", "Mum's"}});
    testdb::insert(m_path, "Contacts", {{"SORTNAME", "B"}, {"Category", "Work"}});
    contacts::frmAdmin admin;
    auto* category = admin.control<QComboBox>("cboCategory");
    ASSERT_EQ(category->count(), 2);
    auto* remove = admin.control<QPushButton>("cmdDeleteCategory");
    EXPECT_FALSE(remove->isEnabled());
    category->setCurrentIndex(category->findText("Mum's"));
    Q_EMIT category->activated(category->currentIndex());
    ASSERT_TRUE(remove->isEnabled());

    for (const auto& answers :
         {std::vector{dialogs::Answer::No}, std::vector{dialogs::Answer::Yes, dialogs::Answer::No}}) {
        testsupport::ScriptedAnswers script;
        for (dialogs::Answer a : answers)
            script.answer(a);
        remove->click();
        EXPECT_EQ(contacts(), 2);
    }
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
    remove->click();
    EXPECT_TRUE(script.lastMessage().startsWith("Are you positive?"));
    EXPECT_EQ(contacts(), 1);
}

TEST_F(frmAdminTest, SettingsLoadWithDefaultsAndAreStoredOnClose)
{
    data::appGlobals().UseOutlook = true;
    {
        contacts::frmAdmin admin;
        EXPECT_TRUE(admin.control<QCheckBox>("chkUpper")->isChecked()) << "a missing key counts as ticked";
        EXPECT_TRUE(data::appGlobals().ContactsUpperCase);
        EXPECT_FALSE(admin.control("cmdRemoveDuplicates")->isHidden()) << "shown when Outlook is the mail client";
        admin.control<QCheckBox>("chkUpper")->click();
        EXPECT_FALSE(data::appGlobals().ContactsUpperCase);
        admin.control<QComboBox>("cboBirthdayformat")->setCurrentText("LASTNAME, FIRSTNAME/S");
        admin.reject();
    }
    const QByteArray ini = readHomeFile("zeltoreminder.ini");
    EXPECT_TRUE(ini.contains("ContactsUpperCase=FALSE"));
    EXPECT_TRUE(ini.contains("BirthdayFormat=LASTNAME, FIRSTNAME/S"));
    data::appGlobals().UseOutlook = false;
    contacts::frmAdmin again;
    EXPECT_FALSE(again.control<QCheckBox>("chkUpper")->isChecked());
    EXPECT_TRUE(again.control("cmdRemoveDuplicates")->isHidden());
}

TEST_F(frmAdminTest, UpperCopiesTheBooksFirstThenConvertsTheNames)
{
    ASSERT_TRUE(testdb::makeNameCaseBooks(home()));
    testdb::insert(m_path, "Contacts", {{"LastName", "adams"}, {"FirstName", "bo"}, {"Private", true}});
    contacts::frmAdmin admin;
    admin.control<QPushButton>("cmdUpper")->click();
    EXPECT_EQ(testdb::rows(m_path, "SELECT [SORTNAME] FROM [Contacts]").value(0)["SORTNAME"].toString(), "ADAMS, Bo");
    for (const char* copy : {"CONTACTS.BAK", "BOOK1.BAK", "BOOK4.BAK"})
        EXPECT_TRUE(QFile::exists(homeFile(QLatin1String(copy)))) << copy;
    EXPECT_TRUE(admin.isEnabled()) << "the window is usable again";
}

TEST_F(frmAdminTest, ConversionButtonRunsOnceAndStaysOfferedWhenItFails)
{
    data::AppGlobals& g = data::appGlobals();
    g.DataPath = homeFile("ZELTO.MDB");
    ASSERT_TRUE(testdb::makeDatabase(g.DataPath, data::DatabaseFile::Main)); // no old phone list in it
    contacts::frmAdmin admin;
    auto* update = admin.control<QPushButton>("cmdUpdate");
    ASSERT_FALSE(update->isHidden()) << "offered while PhoneContactsDone is missing";
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        update->click();
        EXPECT_TRUE(script.lastMessage().contains("PHONE")) << script.lastMessage().toStdString();
        EXPECT_EQ(script.unanswered(), 0u);
    }
    EXPECT_FALSE(update->isHidden());
    EXPECT_EQ(update->text(), "Contact Conversion Utility");
    EXPECT_TRUE(admin.isEnabled());

    {
        auto db = dao::Engine::instance().openDatabase(g.DataPath);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("CREATE TABLE [PHONE] ([PRIVATE] INTEGER, [SURNAME] TEXT, [OTHERNAMES] TEXT, "
                                "[NAMES] TEXT, [ENTRYID] TEXT); CREATE TABLE [CONTACTDATA] ([PASSWORD] TEXT, "
                                "[USERNAME] TEXT)")
                        .ok());
    }
    testdb::insert(g.DataPath, "PHONE", {{"PRIVATE", true}, {"SURNAME", "Larkin"}, {"OTHERNAMES", "Ann"}});
    update->click();
    EXPECT_TRUE(update->isHidden());
    EXPECT_EQ(testdb::rows(m_path, "SELECT [SORTNAME] FROM [Contacts]").value(0)["SORTNAME"].toString(), "LARKIN, Ann");
    contacts::frmAdmin again;
    EXPECT_TRUE(again.control("cmdUpdate")->isHidden()) << "PhoneContactsDone \"false\" hides it";
}

TEST_F(frmAdminTest, HeadingsTakeTheScreenFontColourButFeatureKeepsItsOwn)
{
    struct Case
    {
        const char* stored; // nullptr: the key is missing
        QColor colour;      // invalid: the label's own colour
    };
    const Case cases[] = {{nullptr, QColor(0, 0, 0)},
                          {"12", QColor(255, 0, 0)},
                          {"9", QColor(0, 0, 255)},
                          {"4", QColor(128, 0, 0)},
                          {"99", QColor()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        if (c.stored) {
            ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", "ScreenFontColour",
                                                QString::fromLatin1(c.stored))
                            .ok());
        }
        contacts::frmAdmin admin;
        const auto colour = [&admin](const char* name) {
            return admin.control(QLatin1String(name))->palette().color(QPalette::WindowText);
        };
        const QColor own = colour("lblTitle3");
        for (const char* name : {"lblTitle0", "lblTitle1", "lblTitle2"})
            EXPECT_EQ(colour(name), c.colour.isValid() ? c.colour : own) << name;
        EXPECT_EQ(own, QApplication::palette().color(QPalette::WindowText));
    }
}

TEST_F(frmAdminTest, MainWindowPictureIsStretchedOverTheWindowAfterEveryResize)
{
    QImage picture(40, 30, QImage::Format_RGB32); // red on the left, blue on the right
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(20, 0, 20, 30, Qt::blue);
    contacts::frmAdmin admin;
    admin.setBackgroundPicture(QPixmap::fromImage(picture));
    admin.show();
    for (const QSize wanted : {QSize(700, 750), QSize(1100, 900)}) {
        admin.resize(wanted);
        const QImage shown = admin.grab().toImage();
        const int w = shown.width();
        const int h = shown.height();
        SCOPED_TRACE(w);
        // The window's edge shows the picture around its panels.
        EXPECT_EQ(QColor(shown.pixel(w / 4, 1)), QColor(Qt::red));
        EXPECT_EQ(QColor(shown.pixel(3 * w / 4, 1)), QColor(Qt::blue));
        EXPECT_EQ(QColor(shown.pixel(w - 2, h - 2)), QColor(Qt::blue));

        const QRect adminButton = admin.control("cmdAdmin")->geometry();
        const QRect help = admin.control("cmdHelp")->geometry();
        EXPECT_EQ(adminButton.top(), help.top());
        EXPECT_LT(adminButton.right(), help.left()) << "side by side, Help on the right";
        EXPECT_LE(help.bottom(), admin.control("panInfo2")->geometry().top()) << "above the lower panel";
    }
}

} // namespace

/*
 * Drives the help window and the about box in a home folder made for the test. ContextIDs learns
 * the folder through InitHelp and then opens, or refuses to open, the frmHelp that the tests look
 * up with common::isFormLoaded and common::defaultInstance. Message boxes are answered by a
 * script, and addresses handed to the desktop are collected in launches. A closed help window goes
 * by deferred delete, so the tests deliver those events before they check that it is gone.
 */
#include "common/ClickablePanel.h"
#include "common/FormRegistry.h"
#include "mainwindow/ContextIDs.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmHelp.h"
#include "platform/AppHome.h"
#include "support/LaunchRecorder.h"
#include "support/PlantedFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

class AboutHelpTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Made here and not as a plain member, so that its life lies within the base fixture's
        // set-up and tear-down.
        m_registry = std::make_unique<common::FormRegistry>();
        mainWindow.setWindowTitle("Zelto Reminder");
        mainWindow.resize(800, 600);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the registry goes first, while what the base set up still stands.
        m_registry.reset();
        TempHomeTest::TearDown();
    }

    // The help files as they ship, copied into the app home.
    void shipHelp() const { ASSERT_TRUE(platform::prepareAppHome(home(), platform::shippedResourcesDir())); }

    // Declared before help, so it is destroyed after it.
    QWidget mainWindow;
    ContextIDs help;
    testsupport::LaunchRecorder launches;

private:
    std::unique_ptr<common::FormRegistry> m_registry;
};

TEST_F(AboutHelpTest, TheHelpFileLiesInTheProgramFolderWithoutADoubledSeparator)
{
    EXPECT_EQ(helpFileIn("/home/jo/Zelto"), "/home/jo/Zelto/help/reminder.html");
    EXPECT_EQ(helpFileIn("/home/jo/Zelto/"), "/home/jo/Zelto/help/reminder.html");
    // The root folder is itself only a separator, so it must not gain a second one.
    EXPECT_EQ(helpFileIn("/"), "/help/reminder.html");
}

TEST_F(AboutHelpTest, HelpSaysWhenThereIsNoneOrItCannotBeRead)
{
    testsupport::ScriptedAnswers script;
    // One answer for each of the two showHelp calls that follow: the first before InitHelp, the
    // second after it.
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    help.showHelp(&mainWindow);
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text,
              "Unable to display Help Contents. There is no Help associated with this project.");
    EXPECT_EQ(script.calls()[0].title, "Zelto Reminder");
    EXPECT_EQ(script.calls()[0].style.icon(), dialogs::Icon::Information);

    help.InitHelp(&mainWindow, home()); // no help file shipped into this folder
    help.showHelp(&mainWindow);
    ASSERT_EQ(script.calls().size(), 2u);
    EXPECT_TRUE(script.calls()[1].text.contains("reminder.html"));
    EXPECT_FALSE(common::isFormLoaded<frmHelp>());

    // Something else put in its place is neither waited for nor followed.
    ASSERT_TRUE(QDir().mkpath(homeFile("help")));
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(helpFileIn(home()), kind, "<html><body>planted</body></html>");
        // One more answer each round, as showHelp has to report every kind of planted file with a
        // message.
        script.answer(dialogs::Answer::OK);
        help.showHelp(&mainWindow);
        EXPECT_TRUE(script.lastMessage().contains("cannot be read")) << script.lastMessage().toStdString();
        EXPECT_FALSE(common::isFormLoaded<frmHelp>()) << testsupport::plantedName(kind);
    }
}

TEST_F(AboutHelpTest, TheShippedHelpOpensOnEachMenuTopicAndHandsLinksOn)
{
    shipHelp();
    help.InitHelp(&mainWindow, home());
    // Context 0 asks for no topic, so no anchor is checked for it. The window stays open between
    // rounds, so from the second one on showHelp has to move a window already loaded.
    for (const int context : {0, 310, 320, 330, 340}) {
        SCOPED_TRACE(context);
        help.showHelp(&mainWindow, context);
        ASSERT_TRUE(common::isFormLoaded<frmHelp>());
        frmHelp& window = common::defaultInstance<frmHelp>();
        EXPECT_TRUE(window.isVisible());
        const QString html = window.txtHelp()->document()->toHtml();
        if (context > 0) {
            // The page itself is searched too, because a fragment that names no anchor would still
            // show in source().
            EXPECT_TRUE(html.contains(frmHelp::topicAnchor(context)));
            EXPECT_EQ(window.txtHelp()->source().fragment(), frmHelp::topicAnchor(context));
        }
    }
    frmHelp& window = common::defaultInstance<frmHelp>();
    // The signal is emitted by hand in place of a click. Only the mail address may reach the
    // desktop; the file outside the help folder is neither launched nor shown, so source() stays
    // on the reminder page.
    Q_EMIT window.txtHelp()->anchorClicked(QUrl("mailto:someone@example.org"));
    Q_EMIT window.txtHelp()->anchorClicked(QUrl("file:///etc/passwd"));
    EXPECT_EQ(launches.opened(), QStringList{"mailto:someone@example.org"});
    EXPECT_TRUE(window.txtHelp()->source().toLocalFile().endsWith("help/reminder.html"));
    // A page of the help folder that is a pipe shows nothing and holds nothing up.
    testsupport::plant(homeFile("help/planted.html"), testsupport::Planted::Fifo);
    // Opening a pipe for reading waits for a writer, and none comes here, so a plain open would
    // hang the test.
    Q_EMIT window.txtHelp()->anchorClicked(QUrl("planted.html"));
    EXPECT_FALSE(window.txtHelp()->toPlainText().contains("planted"));

    help.CloseHelp();
    // No event loop runs in the test body, so the pending delete has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(common::isFormLoaded<frmHelp>());
}

TEST_F(AboutHelpTest, AboutBoxShowsTheBuildAndHandsItsLinksToTheDesktop)
{
    shipHelp();
    help.InitHelp(&mainWindow, home());
    {
        // The block ends the box's life before the last check, which depends on its destructor
        // having run.
        frmAbout about(&mainWindow, &help, home());
        about.show();
        EXPECT_EQ(about.windowTitle(), "About - Zelto Reminder 2005");
        EXPECT_EQ(about.findChild<QLabel*>("lblTitle")->text(), "Zelto Reminder 2005 Build #5");
        const QString info = about.findChild<QLabel*>("lblInfo")->text();
        EXPECT_TRUE(info.startsWith("Email: " + frmAbout::salesMailAddress() + "\n"));
        EXPECT_TRUE(info.contains("SEE DETAILS ON SITE " + frmAbout::webSite() + "\n"));
        EXPECT_EQ(help.helpWindowOwner(), &about);
        // The product list as shipped.
        EXPECT_FALSE(about.findChild<QTextBrowser*>("rtbProducts")->toPlainText().isEmpty());
        // The fallback sentence is not empty either, so the check above would pass without a
        // product list.
        EXPECT_NE(about.findChild<QTextBrowser*>("rtbProducts")->toPlainText(),
                  "The list of products is not available.");

        for (const char* name : {"Label2", "Label3", "picIcon", "lblInfo"})
            QTest::mouseClick(about.findChild<common::ClickablePanel*>(name), Qt::LeftButton);
        // One address for each click, in click order: Label2 gives the bare "mailto:", Label3 the
        // sales address, picIcon and lblInfo the web site.
        EXPECT_EQ(launches.opened(), QStringList({"mailto:", "mailto:" + frmAbout::salesMailAddress(),
                                                  frmAbout::webSite(), frmAbout::webSite()}));

        // However small the box is made, nothing gets a negative size.
        about.resize(40, 30);
        QCoreApplication::processEvents();
        const QWidget* products = about.findChild<QTextBrowser*>("rtbProducts");
        EXPECT_GE(products->height(), 0);
        about.resize(900, 700);
        QCoreApplication::processEvents();
        EXPECT_LE(products->geometry().right(), about.width());
        EXPECT_LE(products->geometry().bottom(), about.height());
        EXPECT_GT(products->height(), 100);

        // Opened while the about box still owns the help window, so that the end of the block has
        // something to close.
        help.showHelp(&mainWindow);
        EXPECT_TRUE(common::isFormLoaded<frmHelp>());
    }
    // Closing the about box tells the help window that it is no longer needed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(common::isFormLoaded<frmHelp>());
}

TEST_F(AboutHelpTest, AMissingProductListIsSaid)
{
    // Neither a help object nor shipped files are given: the box must open with a null one and
    // fall back to the sentence.
    frmAbout about(&mainWindow, nullptr, home());
    EXPECT_EQ(about.findChild<QTextBrowser*>("rtbProducts")->toPlainText(), "The list of products is not available.");
}

} // namespace

/*
 * Checks the path from a section and mode code to a help window: InfoFile picks a file name, and
 * ShowSectionInfo reads that file from the given folder, shows it in a modal window and returns
 * whether it did. A separate check covers the short hint text found by button number. The reminder
 * timer is shared state: it is stopped while the window is open and runs again once it has closed.
 */
#include "common/SectionHelp.h"

#include "common/FormRegistry.h"
#include "common/ReminderTimer.h"
#include "common/frmInformation.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using common::GetSectionHint;
using common::InfoFile;

TEST(InfoFile, ChoosesTheHelpFileBySectionAndMode)
{
    // An empty file name means there is no help. Mode and section decide together: P gives the
    // payment help under EX but nothing under All or IN, while X gives the setup help even with an
    // empty section.
    const struct
    {
        const char* section;
        const char* mode;
        const char* file;
    } cases[] = {
        {"A", "", "INFOAPPOINTS.RTF"},
        {"A", "B", "INFOAPPOINTS.RTF"}, // a diary mode does not change a plain section
        {"MV", "", "INFOVEHICLE.RTF"},
        {"Z", "", "INFOGARDEN.RTF"},
        {"All", "B", "INFOBILLS.RTF"},
        {"All", "P", ""},
        {"All", "", ""},
        {"EX", "E", "INFOBILLENTER.RTF"},
        {"EX", "P", "INFOBILLPAY.RTF"},
        {"IN", "E", "INFOINCOME.RTF"},
        {"IN", "P", ""},
        {"K", "1", "INFOINVOICE.RTF"}, // the invoice's own help wins over the section's
        {"G", "X", "INFOACCOUNTSSETUP.RTF"},
        {"", "X", "INFOACCOUNTSSETUP.RTF"},
        {"G", "", ""},
        {"H", "", ""},
        {"AB", "", ""},
        {"C", "", ""},
        {"all", "A", ""}, // codes are told apart by case
        {"a", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfoFile(c.section, c.mode), QLatin1String(c.file)) << c.section << "/" << c.mode;
}

TEST(SectionHint, GivesEachButtonsTextAndNothingOutsideTheTable)
{
    EXPECT_EQ(GetSectionHint(0), " Record all of your engagements, meetings, or appointments in this section.\r\n"
                                 " You can be reminded by a message and/or a beep. See the setup area");
    EXPECT_EQ(GetSectionHint(1), " Record or Schedule your Bills in this this section");
    EXPECT_EQ(GetSectionHint(19), " you can profile with pictures, your favourite people.\r\n"
                                  " Ideal for your childrens achievements, family members, your friends,\r\n"
                                  " your sports team, your class members or famous people from \r\n"
                                  " movie stars to politicians. ");
    EXPECT_EQ(GetSectionHint(24), " Record all of your expenses in this section.");
    EXPECT_EQ(GetSectionHint(25), " Create an Invoice in this section.");
    for (int n = 0; n <= 25; ++n) {
        // Splitting an empty text gives one empty line, which fails the length check, so this also
        // proves that no number from 0 to 25 lacks a hint.
        for (const QString& line : GetSectionHint(n).split(QStringLiteral("\r\n")))
            EXPECT_TRUE(line.size() > 1 && line.startsWith(u' ')) << n;
    }
    // Numbers just outside the table on both sides, and one far beyond it, give an empty text.
    EXPECT_EQ(GetSectionHint(26), QString());
    EXPECT_EQ(GetSectionHint(-1), QString());
    EXPECT_EQ(GetSectionHint(32767), QString());
}

class ShowSectionInfoTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Long enough not to fire during a test, so a stopped timer was stopped by the code under
        // test.
        m_timer.setInterval(60000);
        m_timer.start();
        common::setReminderTimer(&m_timer);
        m_active.resize(800, 600);
    }
    void TearDown() override
    {
        // The timer belongs to the fixture, so the shared pointer is cleared before the fixture is
        // destroyed.
        common::setReminderTimer(nullptr);
        TempHomeTest::TearDown();
    }

    common::FormRegistry m_registry;
    QTimer m_timer;
    QWidget m_active;
};

TEST_F(ShowSectionInfoTest, MissingOrUnknownHelpShowsNothingAndLeavesTheTimer)
{
    EXPECT_FALSE(common::ShowSectionInfo(&m_active, "B", "", home())); // no file
    EXPECT_FALSE(common::ShowSectionInfo(&m_active, "G", "", home())); // no help for the section
    // The file now exists under the right name, so only its content can be the cause of the
    // refusal.
    writeHomeFile("INFOBILLS.RTF", "not rich text");
    EXPECT_FALSE(common::ShowSectionInfo(&m_active, "B", "", home())); // a file that is no rich text
    EXPECT_FALSE(common::isFormLoaded<frmInformation>());
    EXPECT_TRUE(m_timer.isActive());
}

TEST_F(ShowSectionInfoTest, ShowsTheFileModallySizedByTheActiveWindowWithTheTimerStopped)
{
    // The name has to be the one InfoFile gives for section EX with mode P.
    writeHomeFile("INFOBILLPAY.RTF", "{\\rtf1 \\b Paying\\b0  a bill\\par}");
    bool seen = false;
    // ShowSectionInfo does not return while the window is open, so the checks are queued
    // beforehand and run inside its event loop.
    QTimer::singleShot(0, [&] {
        // Asked before instance(), which hands out the form even when nothing has opened it.
        ASSERT_TRUE(common::isFormLoaded<frmInformation>());
        frmInformation& info = frmInformation::instance();
        seen = true;
        EXPECT_TRUE(info.isVisible());
        EXPECT_TRUE(info.isModal());
        EXPECT_EQ(info.windowTitle(), "INFORMATION");
        EXPECT_TRUE(info.txtInfo()->toPlainText().startsWith("Paying a bill"));
        const QSize outer = m_active.frameGeometry().size();
        // Integer arithmetic on the outer size including the frame: 800 by 600 would give 720 by
        // 300.
        EXPECT_EQ(info.width(), outer.width() * 9 / 10);
        EXPECT_EQ(info.height(), outer.height() / 2);
        EXPECT_FALSE(m_timer.isActive());
        // Closes the window and so lets ShowSectionInfo return.
        info.reject();
    });
    EXPECT_TRUE(common::ShowSectionInfo(&m_active, "EX", "P", home()));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(m_timer.isActive());
    // Closed means unloaded: the next use starts afresh.
    EXPECT_FALSE(common::isFormLoaded<frmInformation>());
}

} // namespace

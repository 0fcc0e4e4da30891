/*
 * Drives the print preview window, its page-range dialog and its mailing with clicks, keys and
 * typed text, then reads back labels, scroll bars and recorded calls. Fixture tests build the
 * window through open(), whose hooks answer in place of the print and range dialogs, so no modal
 * window halts a run. The mail tests build their own jobs and count the pictures handed to the
 * mailPage hook, while a recorder lists the links opened. The mail server is a setting shared by
 * the whole process, so tests that depend on it set it before building a window and leave it
 * empty.
 */
#include "print/ui/frmPreview.h"

#include "PreviewJobs.h"
#include "data/Globals.h"
#include "platform/Launcher.h"
#include "print/ui/PageView.h"
#include "print/ui/frmEmail.h"
#include "print/ui/frmPreviewPages.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using printing::PageRange;

namespace {

// The hooks given to the window capture this, so a window must not outlive its fixture; each test
// holds it in a local or a temporary, which ends first.
class PreviewWindowTest : public ::testing::Test
{
protected:
    // Orientation 1 gives a portrait page, 2 one that is wider than high. The window is shown
    // because Qt settles layouts, and with them the scroll bar ranges the tests read, when a
    // widget is shown.
    std::unique_ptr<printing::frmPreview> open(int pages, int orientation = 1)
    {
        printing::frmPreview::Hooks hooks;
        // Each print offers its range in the print dialog, which is cancelled here.
        hooks.chooser = [this](const printing::PrintRequest& request) -> std::optional<printing::PrintChoice> {
            // Kept as text, so a request for pages 2 to 3 is recorded as "2-3" and a whole run of
            // prints compares as one list.
            printed << QStringLiteral("%1-%2").arg(request.fromPage).arg(request.toPage);
            return std::nullopt;
        };
        hooks.askRange = [this](PageRange shown, int) {
            shownInDialog.push_back(shown);
            // Answers are used up from the front, one for each opening. A test must queue as many
            // as it opens dialogs, since front() on an empty vector is undefined.
            const std::optional<PageRange> answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        auto window = std::make_unique<printing::frmPreview>(testprint::recordedJob(pages, orientation), hooks);
        window->show();
        return window;
    }

    QStringList printed;
    // Replies for the range dialog, in the order of its openings; nullopt stands for Cancel.
    std::vector<std::optional<PageRange>> answers;
    // The range the window offered at each opening, whatever the answer was.
    std::vector<PageRange> shownInDialog;
};

TEST_F(PreviewWindowTest, ButtonsAndTypedPagesTurnThePages)
{
    const auto window = open(5);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Print Preview"));
    EXPECT_EQ(window->LBL_Page->text(), QStringLiteral("Page 1 of 5"));
    // QImage compares by content, so this copy shows later whether the drawn page changed and not
    // just its label.
    const QImage first = window->Page->image();

    // The buttons are indexed 0 for first, 1 for previous, 2 for next and 3 for last.
    window->CMD_Move[3]->click();
    EXPECT_EQ(window->LBL_Page->text(), QStringLiteral("Page 5 of 5"));
    EXPECT_NE(window->Page->image(), first);
    // Next on the last page stays there; it neither wraps to page 1 nor runs past the count.
    window->CMD_Move[2]->click();
    EXPECT_EQ(window->LBL_Page->text(), QStringLiteral("Page 5 of 5"));
    window->CMD_Move[1]->click();
    EXPECT_EQ(window->LBL_Page->text(), QStringLiteral("Page 4 of 5"));

    // Numbers are clamped to the job's pages: 0 rises to 1 and 99 falls to 5. Text that is no
    // number, and an empty box, lead to page 1.
    const std::pair<const char*, const char*> typed[] = {
        {"3", "Page 3 of 5"}, {"0", "Page 1 of 5"}, {"99", "Page 5 of 5"}, {"ab", "Page 1 of 5"}, {"", "Page 1 of 5"}};
    for (const auto& [text, label] : typed) {
        // Starting from page 5 makes a move to page 1 or 3 visible; typed text without effect
        // would leave the label at 5.
        window->CMD_Move[3]->click();
        window->txtPage->setText(QString::fromLatin1(text));
        EXPECT_EQ(window->LBL_Page->text(), QString::fromLatin1(label)) << "typed '" << text << "'";
    }
    window->CMD_Move[0]->click();
    EXPECT_EQ(window->Page->image(), first);
}

// The preview's caption names the report it shows, before the caption the report set.
TEST(PreviewCaption, LedByTheReportsName)
{
    struct Case
    {
        const char* preview;
        const char* document;
        const char* caption;
    };
    // The document title leads and the preview title follows after a dash. An empty preview title
    // is replaced by "Print Preview", equal titles appear once, and with both empty only the
    // replacement is left.
    const Case cases[] = {
        {"Zelto Reminder 2005 - REPORT", "APPOINTMENTS", "APPOINTMENTS - Zelto Reminder 2005 - REPORT"},
        {"", "EXPENSE REPORT - 01/07/2026 to 30/06/2027", "EXPENSE REPORT - 01/07/2026 to 30/06/2027 - Print Preview"},
        {"Envelope - Anna M\u00FCller", "Envelope - Anna M\u00FCller", "Envelope - Anna M\u00FCller"},
        {"", "", "Print Preview"},
    };
    for (const Case& c : cases) {
        printing::PrintJob job = testprint::recordedJob(1);
        job.previewTitle = QString::fromUtf8(c.preview);
        job.documentTitle = QString::fromUtf8(c.document);
        const printing::frmPreview window(job);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.caption)) << c.caption;
    }
}

TEST_F(PreviewWindowTest, ScrollKeysReachTheBarsWhateverHasTheFocus)
{
    const auto window = open(2);
    QScrollBar* vertical = window->Frame->verticalScrollBar();
    // More than one step of travel is required, so that a single Down lands exactly on
    // singleStep() and is not cut short at the maximum.
    ASSERT_GT(vertical->maximum(), vertical->singleStep()) << "the page box must be taller than the frame";
    EXPECT_EQ(window->Frame->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A line step is a sixtieth of the page's height, so 900 pixels would give 15; the tolerance
    // of 1 absorbs rounding to whole pixels.
    EXPECT_NEAR(vertical->singleStep(), window->Page->height() / 60.0, 1.0);
    EXPECT_EQ(vertical->pageStep(), window->Frame->viewport()->height());

    window->txtPage->setFocus();
    // The keys go in turn to the text box, the print button and the frame, and each must end at
    // the same scroll bar.
    QTest::keyClick(window->txtPage, Qt::Key_PageDown);
    // A page step may be longer than the way left: with a step of 500 and a maximum of 300 the bar
    // stops at 300.
    EXPECT_EQ(vertical->value(), std::min(vertical->pageStep(), vertical->maximum()));
    QTest::keyClick(window->cmdPrint, Qt::Key_PageUp);
    EXPECT_EQ(vertical->value(), 0);
    QTest::keyClick(window->txtPage, Qt::Key_Down);
    EXPECT_EQ(vertical->value(), vertical->singleStep());
    QTest::keyClick(window->Frame, Qt::Key_Up);
    EXPECT_EQ(vertical->value(), 0);
    // Keys move the view, never the page.
    EXPECT_EQ(window->LBL_Page->text(), QStringLiteral("Page 1 of 2"));

    // Left and Right of a portrait page stay with the page box.
    window->txtPage->setText(QStringLiteral("12"));
    window->txtPage->setCursorPosition(2);
    QTest::keyClick(window->txtPage, Qt::Key_Left);
    // Had the window taken the key for scrolling, the cursor would still stand at 2.
    EXPECT_EQ(window->txtPage->cursorPosition(), 1);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(PreviewWindowTest, ALandscapePageScrollsBothWays)
{
    const auto window = open(2, 2);
    EXPECT_NE(window->Frame->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(window->Page->width(), window->Page->height());
    QScrollBar* horizontal = window->Frame->horizontalScrollBar();
    ASSERT_GT(horizontal->maximum(), 0);
    // The text box has the key sent to it, yet the view scrolls: unlike on a portrait page, Right
    // belongs to the window here.
    QTest::keyClick(window->txtPage, Qt::Key_Right);
    EXPECT_EQ(horizontal->value(), horizontal->singleStep());
    // The next page starts at its top left corner, as the first did.
    QScrollBar* vertical = window->Frame->verticalScrollBar();
    // The horizontal bar is already one step in, so both bars are now off zero and the zeros below
    // can come only from the page turn.
    vertical->setValue(vertical->maximum());
    window->CMD_Move[2]->click();
    EXPECT_EQ(window->LBL_Page->text(), QStringLiteral("Page 2 of 2"));
    EXPECT_EQ(horizontal->value(), 0);
    EXPECT_EQ(vertical->value(), 0);
}

// A page turned to, by button or by a typed number, is shown from its top: a view left at the foot of the last
// page would show the next one's empty foot.
TEST_F(PreviewWindowTest, ATurnedPageStartsAtItsTop)
{
    const auto window = open(3);
    QScrollBar* vertical = window->Frame->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    // The order matters, as each turn must reach a different page: from 1 the steps lead to 2, 1,
    // 3, 1 and 2.
    const std::pair<const char*, std::function<void()>> turns[] = {
        {"next", [&window] { window->CMD_Move[2]->click(); }},
        {"previous", [&window] { window->CMD_Move[1]->click(); }},
        {"last", [&window] { window->CMD_Move[3]->click(); }},
        {"first", [&window] { window->CMD_Move[0]->click(); }},
        {"typed", [&window] { window->txtPage->setText(QStringLiteral("2")); }},
    };
    for (const auto& [name, turn] : turns) {
        // Back to the foot before each turn; otherwise the bar would rest at 0 after the first one
        // and the others would prove nothing.
        vertical->setValue(vertical->maximum());
        turn();
        EXPECT_EQ(vertical->value(), 0) << name;
    }
}

TEST_F(PreviewWindowTest, PagesDialogPrintsOnlyAChangedRangeAndCancelKeepsTheRange)
{
    const auto window = open(5);
    // The first OK with "All" is a change: the range was not yet set.
    answers = {PageRange{1, 5}, PageRange{2, 3}, PageRange{2, 3}, std::nullopt};
    window->cmdSetup->click();
    window->cmdSetup->click();
    window->cmdSetup->click();
    window->cmdSetup->click();
    // Four openings give two prints: 1-5 and then 2-3 are changes, the second 2-3 equals the range
    // already held, and the cancelled dialog prints nothing.
    EXPECT_EQ(printed, QStringList({"1-5", "2-3"}));
    ASSERT_EQ(shownInDialog.size(), 4u);
    // Before a range is set, the dialog is offered the whole document.
    EXPECT_EQ(shownInDialog[0], (PageRange{1, 5}));
    EXPECT_EQ(shownInDialog[3], (PageRange{2, 3}));
    // The print button uses the range held, which the cancelled dialog left at 2-3.
    window->cmdPrint->click();
    EXPECT_EQ(printed.back(), QStringLiteral("2-3"));
}

TEST_F(PreviewWindowTest, MailAndBookletButtonsFollowTheServerAndTheJob)
{
    // A server name of blanks counts as none.
    data::appGlobals().MailServer = QStringLiteral("  ");
    EXPECT_TRUE(open(1)->cmdEmail->isHidden());
    data::appGlobals().MailServer = QStringLiteral("mail.example.org");
    EXPECT_FALSE(open(1)->cmdEmail->isHidden());
    // A job that may not be mailed hides the button whatever the server; the booklet button follows its job.
    printing::PrintJob secret = testprint::recordedJob(1, 1);
    secret.mailAllowed = false;
    secret.bookletAllowed = false;
    // The server is still set, so the hidden mail button is due to the job's flag alone. This
    // window is not shown, which is why isHidden() is asked: isVisible() would be false whatever
    // the job allows.
    const printing::frmPreview window(secret);
    EXPECT_TRUE(window.cmdEmail->isHidden());
    EXPECT_TRUE(window.cmdBook->isHidden());
    EXPECT_FALSE(open(1)->cmdBook->isHidden());
    data::appGlobals().MailServer.clear();
}

// A document printed with its own mail (an invoice) can be mailed without a server: the recipient and subject go
// to the desktop's mail program as one mailto: link, each encoded inside its own part.
TEST(PreviewMailPresetTest, WithoutAServerTheDesktopGetsOneLinkOfRecipientAndSubject)
{
    // With no server set, the click goes to the desktop instead of the mailPage hook.
    data::appGlobals().MailServer.clear();
    struct Case
    {
        const char* to;
        const char* subject;
        const char* link;
    };
    // In the subject a space becomes %20 and # becomes %23, as a bare # would start the link's
    // fragment and cut off the invoice number. The address keeps its @ but has ?, = and & encoded.
    // An empty address still gives a link, with nothing between the colon and the question mark.
    const Case cases[] = {
        {"accounts@ferro.example", "Harlow Tiling - Invoice #57",
         "mailto:accounts@ferro.example?subject=Harlow%20Tiling%20-%20Invoice%20%2357"},
        // A quote, an ampersand or a line break cannot start a header or a query item of its own.
        {"accounts@ferro.example", "O'Brien & \"Sons\"\r\nBcc: eve@x.example - Invoice #8",
         "mailto:accounts@ferro.example?subject=O%27Brien%20%26%20%22Sons%22%0D%0ABcc%3A%20eve%40x.example%20-%20"
         "Invoice%20%238"},
        {"ann@x.example?cc=eve@x.example&body=\"hi\"\n", "Invoice #9",
         "mailto:ann@x.example%3Fcc%3Deve@x.example%26body%3D%22hi%22%0A?subject=Invoice%20%239"},
        {"", "Invoice #10", "mailto:?subject=Invoice%20%2310"},
    };
    for (const Case& c : cases) {
        const QString to = QString::fromUtf8(c.to);
        const QString subject = QString::fromUtf8(c.subject);
        printing::PrintJob job = testprint::recordedJob(1);
        // The sender is set too, but the expected links carry only recipient and subject.
        job.mailPreset =
            printing::PageMail{.to = to, .from = QStringLiteral("office@harlow.example"), .subject = subject};
        int picturesMailed = 0;
        printing::frmPreview::Hooks hooks;
        hooks.mailPage = [&](const QImage&, const std::optional<printing::PageMail>&) { ++picturesMailed; };
        printing::frmPreview window(job, hooks);
        // The preset alone keeps the button in view, as no server is set.
        ASSERT_FALSE(window.cmdEmail->isHidden()) << c.subject;

        testsupport::LaunchRecorder launches;
        window.cmdEmail->click();
        ASSERT_EQ(launches.opened(), QStringList{QString::fromUtf8(c.link)}) << c.subject;
        EXPECT_EQ(picturesMailed, 0);
        EXPECT_TRUE(launches.started().empty());
        // Read back as the desktop would: the address and a lone subject, as given.
        const QUrl url = platform::urlFor(launches.opened().front());
        EXPECT_EQ(url.path(QUrl::FullyDecoded), to);
        const QUrlQuery query(url);
        // A single item shows that no & or ? within the data opened another one, such as cc or
        // body.
        ASSERT_EQ(query.queryItems().size(), 1) << c.subject;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    }
}

TEST(PreviewMailPresetTest, ARefusedMailProgramIsReportedAndAServerSendsThePageWithThePreset)
{
    printing::PrintJob job = testprint::recordedJob(1);
    const printing::PageMail preset{.to = QStringLiteral("accounts@ferro.example"),
                                    .from = QStringLiteral("office@harlow.example"),
                                    .subject = QStringLiteral("Harlow Tiling - Invoice #57")};
    job.mailPreset = preset;
    std::optional<printing::PageMail> mailedWith;
    int picturesMailed = 0;
    printing::frmPreview::Hooks hooks;
    hooks.mailPage = [&](const QImage& page, const std::optional<printing::PageMail>& given) {
        EXPECT_FALSE(page.isNull());
        mailedWith = given;
        ++picturesMailed;
    };

    data::appGlobals().MailServer.clear();
    {
        // The block ends the window, the recorder and the scripted answers before the second half
        // builds its own.
        printing::frmPreview window(job, hooks);
        testsupport::LaunchRecorder launches;
        launches.setSucceeds(false);
        testsupport::ScriptedAnswers script;
        // The reply is queued before the click, because the failure message asks for it while the
        // click is still being handled.
        script.answer(dialogs::Answer::OK);
        window.cmdEmail->click();
        EXPECT_EQ(script.lastMessage(), QStringLiteral("The mail program could not be opened."));
        // The refused attempt is recorded as well, and it is made only once.
        EXPECT_EQ(launches.opened().size(), 1);
    }

    data::appGlobals().MailServer = QStringLiteral("mail.example.org");
    {
        printing::frmPreview window(job, hooks);
        testsupport::LaunchRecorder launches;
        window.cmdEmail->click();
        EXPECT_TRUE(launches.opened().isEmpty());
        // The counter is shared with the block above, so exactly 1 also shows that the refused
        // launch did not fall back to mailing the picture.
        ASSERT_EQ(picturesMailed, 1);
        ASSERT_TRUE(mailedWith);
        EXPECT_EQ(mailedWith->to, preset.to);
        EXPECT_EQ(mailedWith->from, preset.from);
        EXPECT_EQ(mailedWith->subject, preset.subject);
    }
    data::appGlobals().MailServer.clear();

    // The mail-out window takes the preset into its boxes.
    printing::frmEmail mailOut;
    mailOut.setAddressing(preset);
    EXPECT_EQ(mailOut.txt_email_to->text(), preset.to);
    EXPECT_EQ(mailOut.txt_email_from->text(), preset.from);
    EXPECT_EQ(mailOut.txt_subject->text(), preset.subject);
}

TEST(PreviewPagesDialog, AllOrTheTypedRange)
{
    // The boxes start with the range given, 2 to 4, but "All" is checked, so the choice is 1 to 7
    // until a box gets the focus.
    printing::frmPreviewPages dialog({2, 4}, 7);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Pages"));
    EXPECT_EQ(dialog.TXT_From->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.TXT_To->text(), QStringLiteral("4"));
    EXPECT_TRUE(dialog.optAll->isChecked());
    EXPECT_EQ(dialog.chosenRange(), (PageRange{1, 7}));

    // The focus event is sent by hand because the dialog is never shown and would not receive real
    // focus.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(dialog.TXT_To, &in);
    EXPECT_TRUE(dialog.optFrom->isChecked());
    EXPECT_EQ(dialog.TXT_To->palette().color(QPalette::Base), QColor(0, 255, 255));
    dialog.TXT_To->setText(QStringLiteral("40"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(dialog.TXT_To, &out);
    // Leaving the box corrects its text to the page count: 40 becomes 7.
    EXPECT_EQ(dialog.TXT_To->text(), QStringLiteral("7"));
    EXPECT_EQ(dialog.TXT_To->palette().color(QPalette::Base), QColor(Qt::white));

    dialog.TXT_From->setText(QStringLiteral("2.5"));
    // No focus-out follows this edit, so chosenRange() reads the raw text itself and takes "2.5"
    // as 2.
    EXPECT_EQ(dialog.chosenRange(), (PageRange{2, 7}));
    dialog.TXT_From->setText(QStringLiteral("x"));
    // Text that is no number counts as 0 and is returned so, without being raised to page 1.
    EXPECT_EQ(dialog.chosenRange(), (PageRange{0, 7}));
}

} // namespace

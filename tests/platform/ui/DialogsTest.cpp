/*
 * Tests the dialog functions at three levels: as plain values (styles, safe answers, file
 * filters), through a script that supplies the answers, and through real Qt widgets worked by
 * simulated clicks and keys. The free functions in dialogs ask whichever prompter is installed at
 * that moment, so a test swaps it for a limited time and the former one has to come back. A real
 * modal dialog blocks its caller, so those tests queue the user's action first and make the
 * blocking call second. The table from boxCases() ties button sets to their safe answers and
 * serves both the plain functions and the real boxes.
 */
#include "platform/ui/Dialogs.h"

#include "platform/AppHome.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <vector>

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::DefaultButton;
using dialogs::Icon;
using testsupport::DialogKind;
using testsupport::ScriptedAnswers;

namespace {

// Builds styles with | in different orders and checks that the parts read back and the combined
// number do not depend on the order. The parts add up: YesNo with Question is 36, and
// DefaultButton::Second adds 256, which gives 292.
TEST(DialogStyle, CombinesPartsInAnyOrderToTheClassicCode)
{
    struct Case
    {
        dialogs::Style style;
        Buttons buttons;
        Icon icon;
        DefaultButton defaultButton;
        int value;
    };
    // A part that is not given reads back as OK, None or First, and these add nothing to the
    // number: Icon::Information alone is 64 and the empty style is 0.
    const Case cases[] = {
        {dialogs::Style(), Buttons::OK, Icon::None, DefaultButton::First, 0},
        {Buttons::YesNo | Icon::Question, Buttons::YesNo, Icon::Question, DefaultButton::First, 36},
        {Icon::Question | Buttons::YesNo, Buttons::YesNo, Icon::Question, DefaultButton::First, 36},
        {Buttons::YesNo | Icon::Question | DefaultButton::Second, Buttons::YesNo, Icon::Question, DefaultButton::Second,
         292},
        {DefaultButton::Second | Icon::Critical | Buttons::YesNo, Buttons::YesNo, Icon::Critical, DefaultButton::Second,
         276},
        {Buttons::RetryCancel | Icon::Critical, Buttons::RetryCancel, Icon::Critical, DefaultButton::First, 21},
        {Icon::Information, Buttons::OK, Icon::Information, DefaultButton::First, 64},
        {Buttons::AbortRetryIgnore | Icon::Exclamation | DefaultButton::Third, Buttons::AbortRetryIgnore,
         Icon::Exclamation, DefaultButton::Third, 562},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.style.buttons(), c.buttons);
        EXPECT_EQ(c.style.icon(), c.icon);
        EXPECT_EQ(c.style.defaultButton(), c.defaultButton);
        EXPECT_EQ(c.style.value(), c.value);
    }
}

// One button set with what a box for it must show and the answer it must give when nobody chooses.
// The order of shown matters, because the default-button test indexes into it.
struct BoxCase
{
    Buttons buttons;
    std::vector<QMessageBox::StandardButton> shown; // left to right
    Answer safe;
};

// The static table is built on the first call and lives until the program ends, so callers may
// keep references into it.
const std::vector<BoxCase>& boxCases()
{
    static const std::vector<BoxCase> cases{
        {Buttons::OK, {QMessageBox::Ok}, Answer::OK},
        {Buttons::OKCancel, {QMessageBox::Ok, QMessageBox::Cancel}, Answer::Cancel},
        {Buttons::AbortRetryIgnore, {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, Answer::Abort},
        {Buttons::YesNoCancel, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, Answer::Cancel},
        {Buttons::YesNo, {QMessageBox::Yes, QMessageBox::No}, Answer::No},
        {Buttons::RetryCancel, {QMessageBox::Retry, QMessageBox::Cancel}, Answer::Cancel},
    };
    return cases;
}

// Translates a Qt button into the dialogs answer, so that one table of Qt buttons can check both
// offers() and the real boxes.
Answer answerFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return Answer::OK;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::Yes:
        return Answer::Yes;
    // This covers QMessageBox::No and also whatever has no case above. A button newly added to
    // boxCases() needs its own case here, or it would be compared as No.
    default:
        return Answer::No;
    }
}

// Checks each button set against all seven answers, so an answer offered by mistake fails just as
// a button left out does. For RetryCancel, offers() must be true for Retry and Cancel and false
// for the other five.
TEST(DialogStyle, SafeAnswerIsOfferedAndNeverRetry)
{
    const Answer all[] = {Answer::OK,     Answer::Cancel, Answer::Abort, Answer::Retry,
                          Answer::Ignore, Answer::Yes,    Answer::No};
    for (const BoxCase& c : boxCases()) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        EXPECT_EQ(dialogs::safeAnswer(c.buttons), c.safe);
        for (const Answer a : all) {
            bool shown = false;
            for (const auto b : c.shown)
                shown = shown || answerFor(b) == a;
            EXPECT_EQ(dialogs::offers(c.buttons, a), shown) << static_cast<int>(a);
        }
    }
}

// Answers are queued in the script and handed out in the order the dialogs are asked, while each
// request is recorded in calls() for checking afterwards.
TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasAsked)
{
    // The display name belongs to the whole process. It is set here because the first message
    // below passes no title and must be recorded under this name.
    QApplication::setApplicationDisplayName(QStringLiteral("Zeltoplan"));
    ScriptedAnswers script;
    script.answer(Answer::Retry).answer(Answer::No).type(QStringLiteral("[TITLE] desc"));

    EXPECT_EQ(dialogs::message(QStringLiteral("Locked"), Buttons::RetryCancel | Icon::Critical), Answer::Retry);
    EXPECT_EQ(dialogs::message(QStringLiteral("Do you want to Delete this Record ?"),
                               Buttons::YesNo | Icon::Question | DefaultButton::Second, QStringLiteral("Question?")),
              Answer::No);
    const dialogs::InputAnswer typed = dialogs::input(QStringLiteral("Enter Sort Column:"), {}, QStringLiteral("x"));
    EXPECT_FALSE(typed.cancelled);
    EXPECT_EQ(typed.text, QStringLiteral("[TITLE] desc"));

    // Stops the test if a call was not recorded, since the indexing below would otherwise read
    // past the end.
    ASSERT_EQ(script.calls().size(), 3u);
    const auto& first = script.calls()[0];
    EXPECT_EQ(first.kind, DialogKind::Message);
    EXPECT_EQ(first.title, QStringLiteral("Zeltoplan")) << "an empty title is the program's";
    EXPECT_EQ(first.style, Buttons::RetryCancel | Icon::Critical);
    const auto& second = script.calls()[1];
    EXPECT_EQ(second.title, QStringLiteral("Question?"));
    EXPECT_EQ(second.style.defaultButton(), DefaultButton::Second);
    const auto& third = script.calls()[2];
    EXPECT_EQ(third.kind, DialogKind::Input);
    EXPECT_EQ(third.text, QStringLiteral("Enter Sort Column:"));
    EXPECT_EQ(third.defaultText, QStringLiteral("x"));
    // The input box came last, yet lastMessage() still gives the text of the message box before
    // it.
    EXPECT_EQ(script.lastMessage(), QStringLiteral("Do you want to Delete this Record ?"));
    EXPECT_EQ(script.unanswered(), 0u);
}

// Runs through the choosers twice, once with a pick and once with a cancel, and checks that each
// kind has its own way of saying that nothing was chosen.
TEST(ScriptedDialogs, ChoosersReturnTheScriptedPickOrTheirCancelValue)
{
    ScriptedAnswers script;
    QFont courier(QStringLiteral("Courier"), 24);
    // The order of this chain must match the order of the calls further down, because each dialog
    // takes the next answer in the queue and an answer of another kind counts as a failure.
    script.openFile(QStringLiteral("/pics/a b.jpg"))
        .colour(QColor(Qt::red))
        .font(courier)
        .folder(QStringLiteral("/data"))
        .cancel(DialogKind::OpenFile)
        .cancel(DialogKind::SaveFile)
        .cancel(DialogKind::Folder)
        .cancel(DialogKind::Colour)
        .cancel(DialogKind::Font)
        .cancel(DialogKind::Input)
        .cancel(DialogKind::Message);

    const dialogs::FileRequest pictures{.title = {},
                                        .filter = QStringLiteral("Pictures(*.bmp;*.jpg)|*.bmp;*.jpg"),
                                        .folder = QStringLiteral("/pics"),
                                        .fileName = QStringLiteral("old.jpg")};
    EXPECT_EQ(dialogs::openFile(pictures), QStringLiteral("/pics/a b.jpg"));
    EXPECT_EQ(dialogs::chooseColour({QColor(Qt::white), {}}), QColor(Qt::red));
    EXPECT_EQ(dialogs::chooseFont({QFont(), {}}), std::optional<QFont>(courier));
    EXPECT_EQ(dialogs::chooseFolder({QStringLiteral("Data folder"), QStringLiteral("/home")}), QStringLiteral("/data"));

    // Cancelled choosers give an empty string, an invalid colour or an empty optional. Callers
    // have to test for these before using the result.
    EXPECT_TRUE(dialogs::openFile(pictures).isEmpty());
    EXPECT_TRUE(dialogs::saveFile({}).isEmpty());
    EXPECT_TRUE(dialogs::chooseFolder({}).isEmpty());
    EXPECT_FALSE(dialogs::chooseColour({}).isValid());
    EXPECT_FALSE(dialogs::chooseFont({}).has_value());
    // The preset text must not come back on a cancel, or a caller that looks only at the text
    // would take it for something the user entered.
    const dialogs::InputAnswer cancelled = dialogs::input(QStringLiteral("Name?"), {}, QStringLiteral("preset"));
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.text.isEmpty());
    EXPECT_EQ(dialogs::message(QStringLiteral("Save?"), Buttons::YesNoCancel), Answer::Cancel);

    const auto& open = script.calls()[0];
    EXPECT_EQ(open.kind, DialogKind::OpenFile);
    // The request is recorded with its filter in the classic form, exactly as the caller gave it.
    EXPECT_EQ(open.filter, pictures.filter);
    EXPECT_EQ(open.folder, QStringLiteral("/pics"));
    EXPECT_EQ(open.fileName, QStringLiteral("old.jpg"));
    // The record holds the colour the chooser was to start from, white, and not the red that was
    // answered.
    EXPECT_EQ(script.calls()[1].colour, QColor(Qt::white));
    EXPECT_EQ(script.calls()[3].title, QStringLiteral("Data folder"));
}

// A prompter that reports Cancel but still hands back text: the caller must not see it.
class LeakyInput final : public dialogs::Prompter
{
public:
    Answer message(const dialogs::MessageRequest&) override { return Answer::OK; }
    // The text and the cancelled flag contradict each other on purpose. The other overrides are
    // there only to complete the interface.
    dialogs::InputAnswer input(const dialogs::InputRequest&) override { return {QStringLiteral("typed"), true}; }
    QString openFile(const dialogs::FileRequest&) override { return {}; }
    QString saveFile(const dialogs::FileRequest&) override { return {}; }
    QString chooseFolder(const dialogs::FolderRequest&) override { return {}; }
    QColor chooseColour(const dialogs::ColourRequest&) override { return {}; }
    std::optional<QFont> chooseFont(const dialogs::FontRequest&) override { return std::nullopt; }
};

// Shows that dialogs::input() itself empties the text of a cancelled answer, so callers can rely
// on that whatever prompter is installed.
TEST(ScriptedDialogs, CancelledInputIsAlwaysEmptyAndScopesRestoreThePrompter)
{
    dialogs::Prompter* const before = &dialogs::prompter();
    {
        LeakyInput leaky;
        // Declared after leaky and therefore destroyed before it, so the earlier prompter is back
        // in place by the time leaky is gone.
        const dialogs::ScopedPrompter scope(leaky);
        EXPECT_EQ(&dialogs::prompter(), &leaky);
        const dialogs::InputAnswer answer = dialogs::input(QStringLiteral("Name?"));
        EXPECT_TRUE(answer.cancelled);
        EXPECT_TRUE(answer.text.isEmpty());
    }
    EXPECT_EQ(&dialogs::prompter(), before);
}

// EXPECT_NONFATAL_FAILURE cannot see locals, so results come out through statics.
Answer g_answer = Answer::Yes;
QString g_text;

// EXPECT_NONFATAL_FAILURE wants exactly one failure containing the given text. Each block
// therefore also proves that the script, on going out of scope, adds no second failure to the one
// for the unexpected dialog.
TEST(ScriptedDialogs, UnscriptedDialogFailsWithItsTextAndGetsTheSafeAnswer)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedAnswers script;
            g_answer = dialogs::message(QStringLiteral("Do you want to Delete this Record ?"), Buttons::YesNo);
        },
        "Do you want to Delete this Record ?");
    // g_answer starts as Yes, so No can only have come from the call above.
    EXPECT_EQ(g_answer, Answer::No);

    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedAnswers script;
            g_answer = dialogs::message(QStringLiteral("Database locked"), Buttons::RetryCancel);
        },
        "unexpected message box \"Database locked\"");
    EXPECT_EQ(g_answer, Answer::Cancel) << "a retry loop must end when nobody answers";

    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedAnswers script;
            g_text = dialogs::openFile({.title = QStringLiteral("Pick a picture")});
        },
        "open-file chooser");
    EXPECT_TRUE(g_text.isEmpty());

    // The test program itself answers nothing: a dialog in a test without a script fails it.
    EXPECT_NONFATAL_FAILURE(g_answer = dialogs::message(QStringLiteral("Path does not exists"), Buttons::OKCancel),
                            "unexpected message box \"Path does not exists\"");
    EXPECT_EQ(g_answer, Answer::Cancel);
}

// With a null prompter the functions must still return, each with its safe or cancelled value, so
// code that runs without a user neither hangs nor agrees to something.
TEST(ScriptedDialogs, WithNoPrompterNobodyIsAskedAndNothingIsAgreedTo)
{
    dialogs::Prompter* const previous = dialogs::setPrompter(nullptr);
    EXPECT_EQ(dialogs::message(QStringLiteral("Rebuild failed"), Buttons::RetryCancel), Answer::Cancel);
    // Yes is the default button here, but the result is No: the safe answer depends on the button
    // set and not on the default.
    EXPECT_EQ(dialogs::message(QStringLiteral("Delete?"), Buttons::YesNo | DefaultButton::First), Answer::No);
    EXPECT_TRUE(dialogs::input(QStringLiteral("Name?"), {}, QStringLiteral("preset")).cancelled);
    EXPECT_TRUE(dialogs::openFile({}).isEmpty());
    EXPECT_FALSE(dialogs::chooseColour({QColor(Qt::red)}).isValid());
    EXPECT_FALSE(dialogs::chooseFont({}).has_value());
    // Puts the former prompter back for the tests that follow. The null returned shows that none
    // was installed in the meantime.
    EXPECT_EQ(dialogs::setPrompter(previous), nullptr);
}

// Covers three ways a script can disagree with the code under test: an answer for another kind of
// dialog, an answer the box has no button for, and an answer left over at the end.
TEST(ScriptedDialogs, WrongKindMissingButtonAndUnusedAnswersFail)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedAnswers script;
            script.type(QStringLiteral("x"));
            g_answer = dialogs::message(QStringLiteral("Invalid Date"));
        },
        "an answer for a input box was scripted, but came the message box \"Invalid Date\"");
    // A message with no style has only an OK button, so OK is its safe answer. The mismatched text
    // must not be reported again as unused, since only one failure is accepted.
    EXPECT_EQ(g_answer, Answer::OK);

    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedAnswers script;
            script.answer(Answer::Yes);
            g_answer = dialogs::message(QStringLiteral("No Records to Preview"), Icon::Information);
        },
        "is not a button of the message box \"No Records to Preview\"");
    EXPECT_EQ(g_answer, Answer::OK);

    // Two answers are queued and one is asked for. The remaining colour is reported when the
    // script goes out of scope at the end of the block, which is why the script has to live inside
    // it.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedAnswers script;
            script.answer(Answer::OK).colour(Qt::blue);
            g_answer = dialogs::message(QStringLiteral("Saved"));
        },
        "1 scripted dialog answer(s) never asked for; the next was for a colour chooser");
}

// Builds real boxes for the six button sets with each of three defaults, 18 in all, and checks
// buttons, default and Escape without showing them.
TEST(WidgetMessageBox, ShowsClassicButtonsDefaultAndEscape)
{
    const DefaultButton defaults[] = {DefaultButton::First, DefaultButton::Second, DefaultButton::Third};
    for (const BoxCase& c : boxCases()) {
        for (const DefaultButton d : defaults) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(c.buttons) << "/" << static_cast<int>(d));
            const auto box = dialogs::makeMessageBox({QStringLiteral("text"), c.buttons | d, {}});
            std::vector<QMessageBox::StandardButton> shown;
            for (QAbstractButton* b : box->buttons())
                shown.push_back(box->standardButton(b));
            // Qt may order the buttons by platform, so both lists are sorted and only the set of
            // buttons is compared. The expected list is a copy, because c.shown has to stay in
            // left-to-right order for the index below.
            std::sort(shown.begin(), shown.end());
            auto expected = c.shown;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(shown, expected);

            // A default past the last button falls back to the first, as the classic box does.
            const std::size_t index = d == DefaultButton::Third ? 2 : d == DefaultButton::Second ? 1 : 0;
            // For YesNo with Third the index is 2, but there are only two buttons, so Yes is
            // expected. For YesNoCancel with Third the index is in range and gives Cancel.
            const auto wantDefault = c.shown[index < c.shown.size() ? index : 0];
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->standardButton(box->defaultButton()), wantDefault);
            // Escape must lead to the same answer that safeAnswer() gives, so closing a box and
            // having nobody to ask come to the same result.
            ASSERT_NE(box->escapeButton(), nullptr);
            EXPECT_EQ(answerFor(box->standardButton(box->escapeButton())), c.safe);
        }
    }
}

TEST(WidgetMessageBox, TitleIconAndTextAreShownAsGiven)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Zeltoplan"));
    const struct
    {
        Icon icon;
        QMessageBox::Icon qt;
    } icons[] = {{Icon::None, QMessageBox::NoIcon},
                 {Icon::Critical, QMessageBox::Critical},
                 {Icon::Question, QMessageBox::Question},
                 {Icon::Exclamation, QMessageBox::Warning},
                 {Icon::Information, QMessageBox::Information}};
    for (const auto& i : icons)
        EXPECT_EQ(dialogs::makeMessageBox({QStringLiteral("t"), i.icon, QStringLiteral("Calculator")})->icon(), i.qt);

    // One text checks two things: the tags and the ampersand must stay literal, and the \r\n must
    // arrive as a single \n. The empty title must turn into the display name.
    const auto box = dialogs::makeMessageBox({QStringLiteral("<b>Smith & Co</b>\r\nline two"), Buttons::OK, {}});
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Zeltoplan"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << "names with markup characters must show as typed";
    EXPECT_EQ(box->text(), QStringLiteral("<b>Smith & Co</b>\nline two"));
}

TEST(DialogsTest, AShortMessageLeavesRoomForItsWholeTitle)
{
    const QString title = QStringLiteral("Zeltoplan Household Organiser");
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The title bar also holds the window's icon and three buttons, each about a line and a half square.
    // The desktop shows the program's name after the title.
    const QString shown = title + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    // Without a display name the text measured above would lack its second part and the width
    // check would prove less.
    ASSERT_FALSE(QGuiApplication::applicationDisplayName().isEmpty());
    // Four squares of one and a half line heights each: at a height of 20 that is 4 * 20 * 3 / 2 =
    // 120 pixels. The multiplications come first, because 3 / 2 on its own would be cut to 1 in
    // integer arithmetic.
    const int titleText = QFontMetrics(bold).horizontalAdvance(shown) + 4 * QFontMetrics(bold).height() * 3 / 2;

    const auto box = dialogs::makeMessageBox({QStringLiteral("Saved."), Buttons::OK, title});
    // The width is read after show(), once the box has been laid out.
    box->show();
    EXPECT_GT(box->width(), titleText);

    const auto input = dialogs::makeInputDialog({QStringLiteral("Name?"), title, QString()}, nullptr);
    input->show();
    EXPECT_GT(input->width(), titleText);
}

// Runs once the modal dialog's own event loop is running.
void whenModal(std::function<void(QWidget*)> action)
{
    // The zero timer fires when an event loop next runs, which is the dialog's own if the blocking
    // call follows directly. So whenModal() has to come before that call, once per dialog. The
    // action is captured by copy, as this function has returned by then.
    QTimer::singleShot(0, qApp, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed assertion leaves only this lambda. The action is then skipped, and the test
        // goes on after the call it was queued for.
        ASSERT_NE(modal, nullptr) << "no modal dialog is showing";
        action(modal);
    });
}

TEST(WidgetPrompter, ReturnsTheButtonClickedOrTheSafeAnswerWhenClosed)
{
    dialogs::WidgetPrompter prompter;
    whenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Retry)->click(); });
    EXPECT_EQ(prompter.message({QStringLiteral("Locked"), Buttons::RetryCancel, QStringLiteral("t")}), Answer::Retry);

    whenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ignore)->click(); });
    EXPECT_EQ(prompter.message({QStringLiteral("?"), Buttons::AbortRetryIgnore, QStringLiteral("t")}), Answer::Ignore);

    // Closing the window clicks no button, so the box has to report the safe answer, which is
    // Cancel for RetryCancel.
    whenModal([](QWidget* w) { w->close(); });
    EXPECT_EQ(prompter.message({QStringLiteral("Locked"), Buttons::RetryCancel, QStringLiteral("t")}), Answer::Cancel);
}

// A question that comes up by itself takes no key typed before it could be read: a Return meant for a search the user
// was typing as it came up answers nothing, the user's own Return a moment later does. A question asked in answer to
// what the user did takes the key at once.
TEST(WidgetPrompter, AnUnbiddenQuestionTakesNoKeyTypedAsItComesUp)
{
    // Sends the key straight to the widget with the focus, or to the box if none has it, so the
    // test does not depend on the window system giving the box the keyboard. sendEvent() returns
    // only after the key has been handled.
    const auto pressReturn = [](QWidget* box) {
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    };
    dialogs::WidgetPrompter prompter;
    // Starts at the failing value, so the test also fails if the queued action never runs.
    bool stillAsking = false;
    whenModal([&](QWidget* box) {
        pressReturn(box);
        // Lets whatever the key press may have posted take effect before the visibility is read.
        QApplication::processEvents();
        stillAsking = box->isVisible();
        // With box as its context the timer is dropped if the box is destroyed first, so the
        // lambda cannot touch a dead widget. Capturing pressReturn by reference works because
        // message() keeps this test's frame alive while the box is open.
        QTimer::singleShot(900, box, [&pressReturn, box] { pressReturn(box); });
    });
    // The last field, true, marks the question as one that came up by itself. The Delete question
    // below leaves it out and must accept its Return at once.
    const dialogs::MessageRequest unbidden{QStringLiteral("Update now?"), Buttons::YesNoCancel, QStringLiteral("t"),
                                           true};
    EXPECT_EQ(prompter.message(unbidden), Answer::Yes);
    EXPECT_TRUE(stillAsking) << "the Return typed as it came up did not answer it";

    whenModal(pressReturn);
    EXPECT_EQ(prompter.message({QStringLiteral("Delete?"), Buttons::YesNo, QStringLiteral("t")}), Answer::Yes);

    // A search typed on as it comes up, its Return well past the first moment: the typing answers nothing; the
    // user's Return after a pause does.
    bool answeredByTyping = true;
    whenModal([&](QWidget* box) {
        QElapsedTimer typing;
        typing.start();
        // Letters go out about every 250 ms, at roughly 0, 250, 500, 750 and 1000 ms, and the
        // Return follows at about 1250. That is later than the 900 ms that was enough above, so a
        // fixed delay from the opening would let it through: the wait has to start again with each
        // key.
        while (typing.elapsed() < 1200) {
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            // The box has a No button. A letter taken as its shortcut would end the box with No,
            // and the Yes expected below would fail.
            QKeyEvent letter(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
            QApplication::sendEvent(target, &letter);
            QTest::qWait(250);
        }
        pressReturn(box);
        QApplication::processEvents();
        answeredByTyping = !box->isVisible();
        // This Return comes after 900 ms without a key, so it counts as the user's answer and also
        // ends the blocking call.
        QTimer::singleShot(900, box, [&pressReturn, box] { pressReturn(box); });
    });
    EXPECT_EQ(prompter.message(unbidden), Answer::Yes);
    EXPECT_FALSE(answeredByTyping) << "the Return ending the typing did not answer it";
}

// Checks the dialog first as it is built, with its title, preset and plain-text labels, and then
// the two ways it can end when run by the prompter.
TEST(WidgetPrompter, InputBoxGivesTypedTextOrCancelled)
{
    const auto dialog = dialogs::makeInputDialog(
        {QStringLiteral("Enter <i>Sort</i> Column:"), QStringLiteral("Sort"), QStringLiteral("TITLE")});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Sort"));
    EXPECT_EQ(dialog->textValue(), QStringLiteral("TITLE"));
    const auto labels = dialog->findChildren<QLabel*>();
    // With no labels the loop below would pass without having checked anything.
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    dialogs::WidgetPrompter prompter;
    whenModal([](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        input->setTextValue(QStringLiteral("[TITLE] desc"));
        input->accept();
    });
    const dialogs::InputAnswer typed = prompter.input({QStringLiteral("Enter Sort Column:"), QStringLiteral("t"), {}});
    EXPECT_FALSE(typed.cancelled);
    EXPECT_EQ(typed.text, QStringLiteral("[TITLE] desc"));

    // The dialog holds the preset when it is rejected, so the empty text expected below shows that
    // the preset is not passed on.
    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    const dialogs::InputAnswer cancelled =
        prompter.input({QStringLiteral("Enter Sort Column:"), QStringLiteral("t"), QStringLiteral("preset")});
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.text.isEmpty());
}

// A classic filter alternates descriptions and pattern lists, separated by bars. Each pair becomes
// "description (patterns)" with spaces instead of semicolons, and pairs are joined with two
// semicolons. The odd cases fix the rules: *.* becomes *, a description alone gets *, an empty
// description takes the pattern, a trailing bar adds no pair, and blanks and empty patterns are
// dropped.
TEST(FileFilter, ClassicFiltersBecomeQtFilters)
{
    const struct
    {
        const char* classic;
        const char* qt;
    } cases[] = {
        {"", ""},
        {"Pictures(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif", "Pictures(*.bmp;*.jpg;*.gif) (*.bmp *.jpg *.gif)"},
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "Text Files (*.txt) (*.txt);;All Files (*.*) (*)"},
        {"Databases|*.mdb|", "Databases (*.mdb)"},
        {"Everything", "Everything (*)"},
        {"|*.csv", "*.csv (*.csv)"},
        {"Pictures| *.bmp ; ;*.jpg", "Pictures (*.bmp *.jpg)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialogs::qtFileFilter(QString::fromUtf8(c.classic)), QString::fromUtf8(c.qt)) << c.classic;
}

// A chooser without a folder of its own starts in the user's documents folder, never the working folder.
TEST(WidgetPrompter, FileChoosersStartInTheDocumentsFolder)
{
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    // The working folder is moved to a temporary one so that it differs from the documents folder;
    // otherwise a chooser starting in the wrong place could go unnoticed. The setting applies to
    // the whole process and is put back before the temporary folder is deleted.
    QDir::setCurrent(work.path());
    QString shownFolder;
    QStringList shownFiles;
    // Queued before saveFile(), which blocks until the chooser is closed. The values are copied
    // out here, while the chooser is still open.
    testsupport::whenModalOpens<QFileDialog>([&](QFileDialog& chooser) {
        shownFolder = chooser.directory().absolutePath();
        shownFiles = chooser.selectedFiles();
        chooser.reject();
    });
    dialogs::WidgetPrompter prompter;
    EXPECT_TRUE(prompter.saveFile({.title = QStringLiteral("Print to PDF"), .fileName = QStringLiteral("PRINT.pdf")})
                    .isEmpty());
    QDir::setCurrent(before);
    EXPECT_EQ(shownFolder, QDir(platform::documentsFolder()).absolutePath());
    // A suggested name without a path must be placed in the documents folder as well.
    EXPECT_EQ(shownFiles, QStringList{QDir(platform::documentsFolder()).absoluteFilePath(QStringLiteral("PRINT.pdf"))});
}

} // namespace

// A list of thousands of records fits the screen: the list scrolls, the text, what the buttons do and the buttons stay
// in view; Enter gives the default button, Escape the safe answer, a click the button's; a ticked box is told.
TEST(WidgetListDialog, AThousandsLongListFitsTheScreenWithItsButtonsInView)
{
    // DefaultButton::Third is Cancel in a YesNoCancel box, and Cancel is also its safe answer, so
    // Enter and Escape are both expected to give it.
    dialogs::ListRequest request{.text = QStringLiteral("They hold 5000 records written then: the first three."),
                                 .after = QStringLiteral("Yes: bring them. No: keep them. Cancel: ask again."),
                                 .style = dialogs::Buttons::YesNoCancel | dialogs::Icon::Question |
                                          dialogs::DefaultButton::Third};
    // Item 7 alone gets true in its second field, and it is the one the last case ticks. None
    // starts out ticked.
    for (int i = 0; i < 5000; ++i)
        request.items.append({QStringLiteral("Contact Name%1, Jo (changed)").arg(i), i == 7, false});
    // The available geometry leaves out panels and docks, so the dialog has to fit the space that
    // is really free.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char* how;
        std::function<void(QDialog&)> act;
        dialogs::Answer answer;
        bool ticked;
    };
    const Case cases[] = {
        {"Enter", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, dialogs::Answer::Cancel, false},
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, dialogs::Answer::Cancel, false},
        {"Yes after a tick",
         [](QDialog& d) {
             d.findChild<QListWidget*>()->item(7)->setCheckState(Qt::Checked);
             const auto buttons = d.findChildren<QPushButton*>();
             const auto yes = std::ranges::find_if(buttons, [](const QPushButton* b) {
                 // Each button carries its answer as a number in the "answer" property. Searching
                 // by that keeps the test independent of the button's label.
                 return b->property("answer").toInt() == int(dialogs::Answer::Yes);
             });
             // Must come before the iterator is used, since the end iterator cannot be
             // dereferenced.
             ASSERT_NE(yes, buttons.end());
             (*yes)->click();
         },
         dialogs::Answer::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case gets a fresh dialog, so a tick or a closed window from one case cannot affect
        // the next.
        const auto dialog = dialogs::makeListDialog(request);
        dialog->show();
        // Gives the layout and the show events time to finish, as the geometry checked below is
        // not settled before that.
        QApplication::processEvents();
        EXPECT_LE(dialog->frameGeometry().height(), screen.height());
        const auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 5000);
        EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << "the list scrolls";
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // A button's own position is relative to its parent widget, so it is mapped to the
            // dialog before being compared with the dialog's rectangle.
            const QRect at(button->mapTo(dialog.get(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(button->isVisible() && dialog->rect().contains(at)) << button->text().toStdString();
        }
        c.act(*dialog);
        QApplication::processEvents();
        // The dialog object outlives its closing, so the answer and the ticks can still be read
        // from it here.
        const dialogs::ListAnswer answer = dialogs::listAnswerOf(*dialog, request);
        EXPECT_EQ(answer.answer, c.answer);
        // There must be one entry per item of the request, including those never ticked, so that
        // an index in checked is the index in items. Stopping here also protects the access to
        // entry 7.
        ASSERT_EQ(answer.checked.size(), 5000);
        EXPECT_EQ(answer.checked[7], c.ticked);
        // Counting the ticks makes sure that ticking item 7 marks no other: exactly 1 after the
        // tick, otherwise 0.
        EXPECT_EQ(std::ranges::count(answer.checked, true), c.ticked ? 1 : 0);
    }
}

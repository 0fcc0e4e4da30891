/*
 * Tests the helpers shared by the forms: placing a child form over the main window, clearing and
 * colouring controls, the busy bar, the registry of loaded forms, and the text boxes that limit
 * and select what they hold. Most tests build real widgets, call one helper and read the state
 * back from the widget. The text box tests send key, mouse and focus events, since the behaviour
 * depends on how the text or the focus arrived. Where a box would show a message, the answer is
 * scripted before the event is sent.
 */
#include "common/FormHelpers.h"

#include "common/ColourSample.h"
#include "common/FloodPanel.h"
#include "common/FormRegistry.h"
#include "common/SettingsFile.h"
#include "platform/Twips.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(ChildFormGeometry, CoversTheMainWindowWithMargins)
{
    struct Case
    {
        QRect main;
        QSize own;
        QRect expected;
    };
    // In twips the margins are 50 at the left and 400 at the top, and 100 and 800 come off the
    // size: 1000 + 50 = 1050, 500 + 400 = 900, 12000 - 100 = 11900 and 9000 - 800 = 8200. A rest
    // of 1 by 1 is still used. In the last row the width comes to 0, and the child then keeps both
    // its own width and height, although 4200 would be left for the height.
    const Case cases[] = {
        {{1000, 500, 12000, 9000}, {6000, 4000}, {1050, 900, 11900, 8200}},
        {{0, 0, 101, 801}, {6000, 4000}, {50, 400, 1, 1}},
        // A minimised main window is smaller than the margins: the child keeps its own size.
        {{-32000, -32000, 2400, 450}, {6000, 4000}, {-31950, -31600, 6000, 4000}},
        {{0, 0, 100, 5000}, {6000, 4000}, {50, 400, 6000, 4000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::childFormGeometry(c.main, c.own), c.expected);
}

TEST(PlaceChildForm, LaysTheChildOverTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(60, 40, 640, 480);
    QWidget child;
    child.resize(300, 200);
    common::PlaceChildForm(child, mainWindow);

    // The margins are defined in twips, so the expected rectangle goes from pixels to twips and
    // back at the screen's own resolution. At 96 dpi a pixel is 15 twips, so 640 pixels are 9600
    // twips and the child gets 9500 of them.
    const double dpi = platform::logicalDpi(mainWindow.screen());
    const QRect mainTwips = platform::pixelsToTwips(mainWindow.frameGeometry(), dpi);
    const QRect expected = platform::twipsToPixels(
        QRect(mainTwips.left() + 50, mainTwips.top() + 400, mainTwips.width() - 100, mainTwips.height() - 800), dpi);
    EXPECT_EQ(child.pos(), expected.topLeft());
    EXPECT_EQ(child.size(), expected.size());
    EXPECT_GT(child.width(), 0);
    EXPECT_LT(child.width(), mainWindow.width());
}

// A child form never runs off the screen, whatever the main window's size or the form's own wish.
TEST(PlaceChildForm, KeepsTheChildOnTheScreen)
{
    QWidget mainWindow;
    const QRect area = mainWindow.screen()->availableGeometry();
    // A main window twice the size of the screen makes the margins alone useless: a child laid
    // over it would run off to the right and below.
    mainWindow.setGeometry(area.left() + 100, area.top() + 100, area.width() * 2, area.height() * 2);
    QWidget child;
    child.setMinimumSize(100, 80);
    common::PlaceChildForm(child, mainWindow);
    EXPECT_TRUE(area.contains(child.frameGeometry())) << "the child lies on the screen";

    QWidget wide;
    // Starts near the lower right corner and is 300 pixels wider than the screen area. The width
    // has to shrink, while the height of 200 fits, so the form need only move up.
    wide.setGeometry(area.right() - 50, area.bottom() - 50, area.width() + 300, 200);
    common::KeepOnScreen(wide);
    EXPECT_TRUE(area.contains(wide.frameGeometry()));
    EXPECT_EQ(wide.height(), 200) << "what fits keeps its size";
}

// A colour sample's caption stays readable on any colour the user picks.
TEST(ColourSample, CaptionReadsOnEveryColour)
{
    common::ColourSample sample("MUSIC");
    // A colour number holds red in its lowest byte and blue in its highest, the reverse of the
    // usual RGB order. That is why 255 is red and 0x800000 is navy.
    const struct
    {
        std::int32_t colour;
        QColor text;
    } cases[] = {{0, Qt::white},
                 {0xFFFFFF, Qt::black},
                 {0x800000, Qt::white} /* navy */,
                 {0x00FFFF, Qt::black} /* yellow */,
                 {255, Qt::white} /* red */};
    for (const auto& c : cases) {
        sample.setColourNumber(c.colour);
        EXPECT_EQ(sample.palette().color(QPalette::WindowText), c.text) << c.colour;
        EXPECT_EQ(sample.palette().color(QPalette::Window), common::ColourFromNumber(c.colour)) << c.colour;
    }
}

// A form with one of each kind of control the helpers tell apart.
struct Form
{
    // Has to stay the first member: the controls below take it as their parent when they are
    // initialised, and it deletes them when the form is destroyed.
    QWidget form;
    QLineEdit* text = new QLineEdit("typed", &form);
    QPlainTextEdit* memo = new QPlainTextEdit("lines", &form);
    QComboBox* editableCombo = new QComboBox(&form);
    QComboBox* listCombo = new QComboBox(&form);
    QLabel* label = new QLabel("Caption", &form);
    QCheckBox* check = new QCheckBox("Check", &form);
    QPushButton* button = new QPushButton("OK", &form);
    QTextEdit* rich = new QTextEdit("rich", &form);

    Form()
    {
        // Comes before setEditText(), which has no effect on a combo box without an edit line.
        editableCombo->setEditable(true);
        editableCombo->addItems({"one", "two"});
        editableCombo->setEditText("typed");
        listCombo->addItems({"one", "two"});
        // Picks the second entry so that the list box shows a text that clearing must remove.
        listCombo->setCurrentIndex(1);
        check->setChecked(true);
    }
};

TEST(ClearFormFields, EmptiesTextAndComboBoxesOnly)
{
    Form f;
    common::ClearFormFields(f.form);
    EXPECT_EQ(f.text->text(), "");
    EXPECT_EQ(f.memo->toPlainText(), "");
    EXPECT_EQ(f.editableCombo->currentText(), "");
    EXPECT_EQ(f.listCombo->currentText(), "");
    EXPECT_EQ(f.label->text(), "Caption");
    EXPECT_TRUE(f.check->isChecked());
    // A QTextEdit is not among the text boxes the helper empties, though a QPlainTextEdit is.
    EXPECT_EQ(f.rich->toPlainText(), "rich");
}

TEST(ColourFormControls, ColoursTextAndComboBoxesOnly)
{
    Form f;
    // The colours are noted first because a widget's default palette depends on the platform's
    // style, so no fixed value could be expected afterwards.
    const QColor buttonBefore = f.button->palette().color(QPalette::Button);
    const QColor labelBefore = f.label->palette().color(QPalette::Window);
    const QColor richBefore = f.rich->palette().color(QPalette::Base);
    // The colour comes as decimal text: 65535 is 0x00FFFF, which gives red 255, green 255 and blue
    // 0.
    ASSERT_TRUE(common::ColourFormControls(f.form, "65535"));
    const QColor yellow(255, 255, 0);
    EXPECT_EQ(f.text->palette().color(QPalette::Base), yellow);
    EXPECT_EQ(f.memo->palette().color(QPalette::Base), yellow);
    EXPECT_EQ(f.editableCombo->palette().color(QPalette::Base), yellow);
    // A combo box without an edit line is checked through its Button colour, where the editable
    // one is checked through Base.
    EXPECT_EQ(f.listCombo->palette().color(QPalette::Button), yellow);
    EXPECT_EQ(f.button->palette().color(QPalette::Button), buttonBefore);
    EXPECT_EQ(f.label->palette().color(QPalette::Window), labelBefore);
    EXPECT_EQ(f.rich->palette().color(QPalette::Base), richBefore);

    // Text that is no number is refused, and the yellow from the call before must still be there.
    EXPECT_FALSE(common::ColourFormControls(f.form, "yellow"));
    EXPECT_EQ(f.text->palette().color(QPalette::Base), yellow);
}

TEST(UndoTextEdit, UndoesTheLastEditOfTextControls)
{
    QLineEdit line;
    // The word goes in with insert(), because setText() clears the undo history of a QLineEdit and
    // would leave nothing to undo.
    line.insert("word");
    common::UndoTextEdit(&line);
    EXPECT_EQ(line.text(), "");

    QTextEdit rich;
    rich.insertPlainText("word");
    common::UndoTextEdit(&rich);
    EXPECT_EQ(rich.toPlainText(), "");

    QLabel label("kept");
    // A control without undo and a null pointer are both accepted and change nothing.
    common::UndoTextEdit(&label);
    common::UndoTextEdit(nullptr);
    EXPECT_EQ(label.text(), "kept");
}

TEST(ShowBusyIndicator, OnThenOffLeavesBlackTextAndNoBar)
{
    common::FloodPanel panel;
    // Sets a percentage and a colour that differ from the expected ones, so the test shows that
    // switching the indicator on resets both.
    panel.setFloodPercent(40);
    panel.setFloodColour(Qt::green);
    common::ShowBusyIndicator(panel, true);
    EXPECT_EQ(panel.floodType(), 1);
    EXPECT_EQ(panel.floodPercent(), 0);
    EXPECT_EQ(panel.foreColour(), QColor(Qt::white));
    EXPECT_EQ(panel.floodColour(), QColor(Qt::blue));

    panel.setFloodPercent(75);
    common::ShowBusyIndicator(panel, false);
    EXPECT_EQ(panel.floodType(), 0);
    EXPECT_EQ(panel.foreColour(), QColor(Qt::black));
    EXPECT_EQ(panel.floodPercent(), 75); // percent and bar colour stay as they were
    EXPECT_EQ(panel.floodColour(), QColor(Qt::blue));
}

TEST(FloodPanelProgress, EndsWithTheBarOffAndTheCursorBack)
{
    common::FloodPanel panel;
    {
        common::FloodPanelProgress progress(panel);
        // Declared after the progress object it points to, so it is destroyed first, while that
        // object still exists.
        const common::BusyProgressScope scope(&progress);
        EXPECT_EQ(panel.floodType(), 1);
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        // 2 of 3 is 66.67 percent and must come out as 66: the value is cut, not rounded, so a bar
        // does not run ahead of the work.
        scope.percent(common::wholePercent(2, 3));
        EXPECT_EQ(panel.floodPercent(), 66);
    }
    // No call ends the progress; leaving the block above has to switch the bar off and restore the
    // cursor.
    EXPECT_EQ(panel.floodType(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A form that counts its loads, as a load handler would.
class CountingForm : public QWidget
{
public:
    CountingForm() { ++loads; }
    // One counter serves the whole program, so a test that checks it must set it to 0 first.
    static inline int loads = 0;
};

TEST(FormRegistry, ReferringLoadsUnloadingDeletes)
{
    CountingForm::loads = 0;
    // A QPointer becomes null when its widget is deleted, so the test can ask whether the form is
    // gone without touching freed memory.
    QPointer<QWidget> first;
    {
        common::FormRegistry registry;
        EXPECT_FALSE(common::isFormLoaded<CountingForm>());
        CountingForm& form = common::defaultInstance<CountingForm>();
        first = &form;
        // A second request gives the same form and loads nothing. The count of 1 also shows that
        // isFormLoaded() above did not load the form by asking.
        EXPECT_EQ(&common::defaultInstance<CountingForm>(), &form);
        EXPECT_EQ(CountingForm::loads, 1);
        EXPECT_FALSE(form.isVisible()); // loaded, not shown

        common::unloadForm<CountingForm>();
        EXPECT_TRUE(first.isNull());
        EXPECT_FALSE(common::isFormLoaded<CountingForm>());
        CountingForm& again = common::defaultInstance<CountingForm>();
        EXPECT_EQ(CountingForm::loads, 2);

        // A form that deletes itself on close counts as unloaded.
        again.setAttribute(Qt::WA_DeleteOnClose);
        again.show();
        again.close();
        // Closing such a widget only schedules its deletion. No event loop runs here, so the
        // pending deletion has to be carried out by hand before the registry is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(common::isFormLoaded<CountingForm>());
        // Loads a third form so that the registry still holds one when the block ends.
        first = &common::defaultInstance<CountingForm>();
        EXPECT_EQ(CountingForm::loads, 3);
    }
    EXPECT_TRUE(first.isNull()); // the registry unloads what is left
}

// An amount box the user has not worked in selects its amount on the first click, whichever way the focus came
// (as a dialog opens on it, by Tab); back from another window to a box the user was typing in, a click places the
// cursor.
TEST(SelectWholeOnFocus, TheFirstClickSelectsUnlessTheUserWasWorkingInTheBox)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* box = new QLineEdit(&window);
    box->move(0, 40);
    box->setText(QStringLiteral("68.00"));
    common::selectWholeOnFocus(*box);
    window.show();
    window.activateWindow();
    // Focus works only in an active window, so the test cannot go on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Near the left edge, where an ordinary click would only put the cursor before the text.
    const QPoint start(2, box->height() / 2);
    // Sends the focus events that switching windows would cause, so no second window is needed.
    const auto send = [box](QEvent::Type type, Qt::FocusReason reason) {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(box, &event);
    };

    box->setFocus(Qt::OtherFocusReason);
    // Removes a selection the focus itself may have made, so that what is selected afterwards
    // comes from the click.
    box->deselect();
    QTest::mouseClick(box, Qt::LeftButton, {}, start);
    EXPECT_EQ(box->selectedText(), QStringLiteral("68.00")) << "the box the window gave the focus";

    // The amount is selected at this point, so typing replaces 68.00 with 50 and counts as work in
    // the box. The focus events that follow carry the window reason and must not end that work.
    QTest::keyClicks(box, QStringLiteral("50"));
    send(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    send(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QTest::mouseClick(box, Qt::LeftButton, {}, start);
    EXPECT_FALSE(box->hasSelectedText()) << "back to the box the user was typing in";

    // Moving to another box ends the work in this one, so after the return by Tab the first click
    // selects the whole amount again.
    other->setFocus(Qt::TabFocusReason);
    box->setFocus(Qt::TabFocusReason);
    box->deselect();
    QTest::mouseClick(box, Qt::LeftButton, {}, start);
    EXPECT_EQ(box->selectedText(), QStringLiteral("50")) << "Tab into it again";
}

// A box holds its field's width in characters, an emoji one of them though Qt counts it as two units. What comes in
// past the keys (a drop, the menu's paste) is cut in whole characters, never leaving half a pair to be stored as "?".
TEST(KeepWholeCharacters, WhatComesInIsCutInWholeCharactersAndKeepsTheModifiedState)
{
    const QString smile = QString::fromUtf8("😀");
    // The box holds 3 characters. "ab", an emoji and "c" are 4 characters in 5 units; cut to 3
    // characters they keep the emoji whole and take 4 units. With the cursor between "a" and "b"
    // only one place is free, so one of two inserted emoji goes in.
    const struct
    {
        const char* label;
        QString before;
        // Counted in Qt's units, so 2 stands between two emoji and not after the second.
        int cursor;
        QString inserted; // at the cursor, as a drop does; empty: `before` set by the program
        QString expected;
    } cases[] = {
        {"a full box shown whole", smile + smile + smile, 0, {}, smile + smile + smile},
        {"a longer text set is cut at its end",
         QStringLiteral("ab") + smile + u'c',
         0,
         {},
         QStringLiteral("ab") + smile},
        {"past the units limit, no half is left", QStringLiteral("abcde") + smile, 0, {}, QStringLiteral("abc")},
        {"inserted past the end", QStringLiteral("abc"), 3, smile, QStringLiteral("abc")},
        {"inserted into an empty box", {}, 0, QStringLiteral("ab") + smile + u'c', QStringLiteral("ab") + smile},
        {"inserted into the middle", QStringLiteral("ab"), 1, smile + smile, QStringLiteral("a") + smile + u'b'},
        {"inserted among pairs", smile + smile, 2, QStringLiteral("xy"), smile + u'x' + smile},
        {"plain text cut as before", {}, 0, QStringLiteral("abcd"), QStringLiteral("abc")},
        {"plain text into the middle", QStringLiteral("ab"), 1, QStringLiteral("xyz"), QStringLiteral("axb")},
    };
    for (const auto& c : cases) {
        QLineEdit box;
        // The width is set before sayWhenFull(), as in the other tests here. Qt's own limit counts
        // units and would cut three emoji, which take 6, in the middle of the second.
        box.setMaxLength(3);
        common::sayWhenFull(box);
        box.setText(c.before);
        box.setCursorPosition(c.cursor);
        if (!c.inserted.isEmpty())
            box.insert(c.inserted);
        EXPECT_EQ(box.text(), c.expected) << c.label;
        // setText() clears the modified mark and insert() sets it. The mark is expected even where
        // the box was full and the inserted text left no trace.
        EXPECT_EQ(box.isModified(), !c.inserted.isEmpty()) << c.label << ": an edit, or the program's own text";
        EXPECT_LE(box.cursorPosition(), box.text().size()) << c.label;
        EXPECT_EQ(common::characterLimit(box), 3) << c.label;
    }
}

// The keys the user types or pastes with into a box of width 3: refused or cut in whole characters, and said.
TEST(KeepWholeCharacters, TypingAndPastingCountCharactersAndSayWhenTheBoxIsFull)
{
    const QString smile = QString::fromUtf8("😀");
    // The width is 3 here too. With "a" in the box two places are free, so pasting "bcde" gives
    // "abc" and a message. A paste over a selection has all three places, so "wxyz" loses only its
    // last letter.
    const struct
    {
        const char* label;
        QString before;
        bool selectAll;
        QString typed;  // the text of the key; empty: Ctrl+V
        QString pasted; // on the clipboard
        QString expected;
        bool saysFull;
    } cases[] = {
        {"a fourth character typed",
         smile + smile + smile,
         false,
         QStringLiteral("x"),
         {},
         smile + smile + smile,
         true},
        {"an emoji typed into the last place",
         QStringLiteral("ab"),
         false,
         smile,
         {},
         QStringLiteral("ab") + smile,
         false},
        {"an emoji typed into a full box", QStringLiteral("abc"), false, smile, {}, QStringLiteral("abc"), true},
        {"a paste cut in whole characters",
         {},
         false,
         {},
         QStringLiteral("ab") + smile + u'c',
         QStringLiteral("ab") + smile,
         true},
        {"a paste that fits",
         QStringLiteral("a"),
         false,
         {},
         smile + smile,
         QStringLiteral("a") + smile + smile,
         false},
        {"a paste over the selection",
         smile + smile + smile,
         true,
         {},
         QStringLiteral("wxyz"),
         QStringLiteral("wxy"),
         true},
        {"plain text typed into a full box",
         QStringLiteral("abc"),
         false,
         QStringLiteral("d"),
         {},
         QStringLiteral("abc"),
         true},
        {"plain text pasted and cut",
         QStringLiteral("a"),
         false,
         {},
         QStringLiteral("bcde"),
         QStringLiteral("abc"),
         true},
    };
    for (const auto& c : cases) {
        QLineEdit box;
        box.setMaxLength(3);
        common::sayWhenFull(box);
        box.setText(c.before);
        if (c.selectAll)
            box.selectAll();
        QGuiApplication::clipboard()->setText(c.pasted);
        testsupport::ScriptedAnswers script;
        // The answer is queued before the key is sent, because the message appears while the event
        // is being handled. Cases that fit queue none and expect no call.
        if (c.saysFull)
            script.answer(dialogs::Answer::OK);
        // The key code is X for every typed text, an emoji included, because the line edit inserts
        // the text the event carries.
        QKeyEvent press = c.typed.isEmpty() ? QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier)
                                            : QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, c.typed);
        QApplication::sendEvent(&box, &press);
        EXPECT_EQ(box.text(), c.expected) << c.label;
        // A key that was refused leaves the box unmodified, unlike the refused insert() in the
        // test above.
        EXPECT_EQ(box.isModified(), box.text() != c.before) << c.label;
        EXPECT_EQ(script.calls().size(), c.saysFull ? 1U : 0U) << c.label;
        if (c.saysFull) {
            EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("at most 3 characters"))) << c.label;
        }
    }
}

// A multi-line box counts characters the same way: a text of its width in emoji stays, what is typed past it goes.
TEST(LimitPlainText, CountsCharactersAndCutsWhatWasTyped)
{
    const QString smile = QString::fromUtf8("😀");
    const struct
    {
        const char* label;
        QString before;
        // Counted in units: three emoji end at 6.
        int cursor;
        QString typed;
        QString expected;
        bool saysFull;
    } cases[] = {
        {"an emoji into the last place", smile + smile, 2, smile, smile + smile + smile, false},
        {"a fourth character", smile + smile + smile, 6, QStringLiteral("x"), smile + smile + smile, true},
        {"a paste into the middle", QStringLiteral("ab"), 1, smile + QStringLiteral("xy"),
         QStringLiteral("a") + smile + u'b', true},
        {"plain text as before", QStringLiteral("ab"), 1, QStringLiteral("xyz"), QStringLiteral("axb"), true},
    };
    for (const auto& c : cases) {
        QPlainTextEdit box;
        common::LimitPlainText(box, 3);
        box.setPlainText(c.before);
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(c.cursor);
        // textCursor() returns a copy, so the moved cursor has no effect until it is set back.
        box.setTextCursor(cursor);
        testsupport::ScriptedAnswers script;
        if (c.saysFull)
            script.answer(dialogs::Answer::OK);
        box.insertPlainText(c.typed);
        EXPECT_EQ(box.toPlainText(), c.expected) << c.label;
        EXPECT_EQ(script.calls().size(), c.saysFull ? 1U : 0U) << c.label;
    }
}

// Every box a window limits to its field, the line edits of its editable lists among them, keeps whole characters.
TEST(KeepWholeCharacters, EveryLimitedBoxOfAWindowKeepsThem)
{
    QWidget window;
    auto* line = new QLineEdit(&window);
    line->setMaxLength(5);
    auto* list = new QComboBox(&window);
    list->setEditable(true);
    // The edit line exists only once the combo box is editable.
    list->lineEdit()->setMaxLength(5);
    // Called after both widths are set, so that each box already has its limit when the window is
    // searched.
    common::sayWhenFullInside(window);
    const QString cake = QString::fromUtf8("🎂");
    // The search goes through all levels of children, so it also finds the edit line inside the
    // combo box.
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        // Five cakes are 5 characters in 10 units and must stay whole. Of "abcd" and two cakes,
        // which are 6 characters, the last cake must go.
        box->setText(cake.repeated(5));
        EXPECT_EQ(box->text(), cake.repeated(5)) << box->metaObject()->className() << ": shown whole";
        box->clear();
        box->insert(QStringLiteral("abcd") + cake + cake);
        EXPECT_EQ(box->text(), QStringLiteral("abcd") + cake) << box->metaObject()->className();
    }
}

} // namespace

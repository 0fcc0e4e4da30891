/*
 * Checks the context menu of a rich text box, the copy, cut, paste, font and colour functions for
 * it, and the copying done by a right click in the information window. The fixture supplies a box
 * with one word selected; a test sets a selection, triggers an entry or calls a function, and
 * reads back the text or character format. Message boxes and choosers take their answers from a
 * ScriptedAnswers object prepared before the call. The book actions, the clipboard and the
 * reminder timer are shared across tests, so the actions and the timer are reset after use.
 */
#include "common/RichTextMenu.h"

#include "common/FormRegistry.h"
#include "common/ReminderTimer.h"
#include "common/frmInformation.h"
#include "platform/rtf/RtfText.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::DialogKind;
using testsupport::ScriptedAnswers;

// A box holding "alpha beta gamma" with "beta" selected.
class RichTextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_box.setPlainText(QStringLiteral("alpha beta gamma"));
        // The b of beta is at 6 and its last letter at 9; the end position is exclusive, hence 10.
        select(6, 10);
    }
    // The actions may hold lambdas that refer to local variables of a finished test, so they are
    // dropped before another test can trigger them.
    void TearDown() override { common::setRichTextBookActions({}); }

    void select(int from, int to)
    {
        QTextCursor cursor(m_box.document());
        cursor.setPosition(from);
        // The first position sets the anchor as well, and KeepAnchor leaves it there while the
        // cursor moves on. Equal positions therefore give an empty selection.
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        m_box.setTextCursor(cursor);
    }
    // The format of the character at a position.
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor cursor(m_box.document());
        // A cursor reports the format of the character before it, so reading character 6 needs
        // position 7.
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    QAction* entry(QMenu& menu, const char* name) const
    {
        // The search goes by object name, so it finds hidden entries as well as visible ones.
        QAction* action = menu.findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    QTextEdit m_box;
    QTemporaryDir m_folder;
};

TEST_F(RichTextMenuTest, BookEntriesFollowTheBookInFront)
{
    const struct
    {
        const char* section;
        bool example;
        bool recipe;
    } cases[] = {{"L", true, false}, {"R", false, true}, {"A", false, false}, {"", false, false}};
    for (const auto& c : cases) {
        const auto menu = common::buildRichTextMenu(m_box, c.section, m_folder.path());
        // The book entries are present in the menu for every case and are only hidden, so the test
        // asks for visibility and not for existence.
        EXPECT_EQ(entry(*menu, "mnuImportExample")->isVisible(), c.example) << c.section;
        EXPECT_EQ(entry(*menu, "mnuRecipeTitle")->isVisible(), c.recipe) << c.section;
        EXPECT_EQ(entry(*menu, "mnuRecipeProcess")->isVisible(), c.recipe) << c.section;
        EXPECT_TRUE(entry(*menu, "mnuPaste")->isVisible());
    }
    const auto menu = common::buildRichTextMenu(m_box, "A", m_folder.path());
    QStringList captions;
    // Separators and hidden entries are passed over, which leaves the entries a user sees for a
    // book without its own, in menu order.
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible())
            captions << action->text();
    }
    EXPECT_EQ(captions, (QStringList{"C&lear", "Copy", "Cut", "Paste", "&Undo", "Font General", "Font Colour",
                                     "Font Bold", "Font Normal"}));
}

TEST_F(RichTextMenuTest, BoldThenNormalKeepsItalicAndSurvivesSavingAndReopening)
{
    // Italic is set beforehand so that the later checks can tell a merged format from a replaced
    // one.
    QTextCharFormat italic;
    italic.setFontItalic(true);
    m_box.mergeCurrentCharFormat(italic);
    const auto menu = common::buildRichTextMenu(m_box, "A", m_folder.path());
    entry(*menu, "mnuFontBold")->trigger();
    EXPECT_EQ(formatAt(6).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(0).fontWeight(), QFont::Bold);

    // Saved as rich text and loaded into another box, the word is still bold and italic.
    QTextEdit reopened;
    // The RTF writer returns bytes; fromLatin1 turns each byte into one character, so nothing is
    // reinterpreted on the way to the reader.
    rtf::setRichOrPlainText(*reopened.document(), QString::fromLatin1(rtf::writeRtf(*m_box.document())));
    EXPECT_EQ(reopened.toPlainText(), m_box.toPlainText());
    QTextCursor word(reopened.document());
    // Just after the b of beta, and so the format of that letter; position 1 below does the same
    // for the first a of alpha.
    word.setPosition(7);
    EXPECT_EQ(word.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(word.charFormat().fontItalic());
    word.setPosition(1);
    EXPECT_NE(word.charFormat().fontWeight(), QFont::Bold);

    entry(*menu, "mnuFontNormal")->trigger();
    EXPECT_NE(formatAt(6).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(6).fontItalic());
}

TEST_F(RichTextMenuTest, CopyCutAndPasteUsePlainText)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    common::CopyText(m_box);
    EXPECT_EQ(clipboard->text(), "beta");
    common::CutText(m_box);
    // The blanks on both sides of the word remain, so two stand together.
    EXPECT_EQ(m_box.toPlainText(), "alpha  gamma");
    select(0, 0);
    common::CopyText(m_box); // nothing selected: an empty text on the emptied clipboard
    EXPECT_EQ(clipboard->text(), "");

    // Rich text from another program: its plain text only.
    auto* rich = new QMimeData;
    rich->setData("text/rtf", "{\\rtf1 \\b pasted}");
    rich->setHtml("<b>pasted</b>");
    rich->setText("pasted");
    clipboard->setMimeData(rich);
    // Selects alpha, which the paste has to replace.
    select(0, 5);
    common::PasteText(m_box);
    EXPECT_EQ(m_box.toPlainText(), "pasted  gamma");
    EXPECT_NE(formatAt(0).fontWeight(), QFont::Bold);

    // A picture: the message, and the selection stays.
    auto* picture = new QMimeData;
    // The data holds an image and no text, so there is nothing PasteText could insert.
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    clipboard->setMimeData(picture);
    select(0, 6);
    ScriptedAnswers script;
    // The answer is prepared before the paste, because the message asks for it while PasteText is
    // still running.
    script.answer(dialogs::Answer::OK);
    common::PasteText(m_box);
    ASSERT_EQ(script.calls().size(), 1U);
    EXPECT_EQ(script.calls()[0].text, "Clipboard contains unknown data type!");
    EXPECT_EQ(script.calls()[0].title, "Error");
    EXPECT_EQ(script.calls()[0].style.icon(), dialogs::Icon::Critical);
    EXPECT_EQ(m_box.toPlainText(), "pasted  gamma");
    EXPECT_EQ(m_box.textCursor().selectedText(), "pasted");
}

TEST_F(RichTextMenuTest, CancelInTheFontAndColourChoosersChangesNothing)
{
    // Weight, colour and size all differ from the defaults, so a chooser that applied its starting
    // values or reset the format would show up below.
    QTextCharFormat look;
    look.setFontWeight(QFont::Bold);
    look.setForeground(QColor(10, 20, 30));
    look.setFontPointSize(15);
    m_box.mergeCurrentCharFormat(look);
    ScriptedAnswers script;
    script.cancel(DialogKind::Colour).cancel(DialogKind::Font);
    common::FontColour(m_box);
    common::FontGeneral(m_box);
    const QTextCharFormat after = formatAt(6);
    EXPECT_EQ(after.foreground().color(), QColor(10, 20, 30));
    EXPECT_EQ(after.fontWeight(), QFont::Bold);
    EXPECT_EQ(after.fontPointSize(), 15);
}

TEST_F(RichTextMenuTest, ChosenFontAndColourApplyToTheSelection)
{
    // The selection spans two fonts: the chooser starts from the box's own font.
    QTextCharFormat serif;
    serif.setFontFamilies({"Serif"});
    // Covers "ta g". The wider selection from 6 to 12 then has "be" in the box's font and the rest
    // in Serif.
    select(8, 12);
    m_box.mergeCurrentCharFormat(serif);
    select(6, 12);
    QFont chosen(QStringLiteral("Monospace"));
    chosen.setPointSize(20);
    chosen.setItalic(true);
    chosen.setStrikeOut(true);
    ScriptedAnswers script;
    script.font(chosen).colour(QColor(200, 0, 0));
    common::FontGeneral(m_box);
    common::FontColour(m_box);
    // Calls are recorded in order, so index 0 is the font chooser and index 1 the colour chooser.
    ASSERT_EQ(script.calls().size(), 2U);
    EXPECT_EQ(script.calls()[0].font.family(), m_box.font().family());
    EXPECT_EQ(script.calls()[0].title, "Choose a font");
    const QTextCharFormat after = formatAt(7);
    EXPECT_EQ(after.fontFamilies().toStringList().value(0), "Monospace");
    EXPECT_EQ(after.fontPointSize(), 20);
    EXPECT_TRUE(after.fontItalic());
    EXPECT_TRUE(after.fontStrikeOut());
    EXPECT_EQ(after.foreground().color(), QColor(200, 0, 0));
    // The a of alpha lies outside the selection and must keep its colour.
    EXPECT_NE(formatAt(0).foreground().color(), QColor(200, 0, 0));
}

TEST_F(RichTextMenuTest, BookEntriesHandTheirTextToTheBook)
{
    QStringList titles;
    QStringList examples;
    // The lists are captured by reference and fill up as entries are triggered. No action is given
    // for the recipe process, which leaves that case unset for the trigger further down.
    common::setRichTextBookActions({.importExample = [&](const QString& path) { examples << path; },
                                    .recipeTitle = [&](const QString& text) { titles << text; }});
    const auto recipes = common::buildRichTextMenu(m_box, "R", m_folder.path());
    m_box.setPlainText("   Apple pie \nmore");
    select(0, 3); // blanks only
    entry(*recipes, "mnuRecipeTitle")->trigger();
    // Three blanks precede the text, so 3 to 13 is the ten characters "Apple pie " up to the line
    // break. The trailing blank is handed over as selected, and the blanks-only selection before
    // it hands over nothing.
    select(3, 13);
    entry(*recipes, "mnuRecipeTitle")->trigger();
    EXPECT_EQ(titles, QStringList{"Apple pie "});
    entry(*recipes, "mnuRecipeProcess")->trigger(); // no book listens: nothing happens

    const auto profile = common::buildRichTextMenu(m_box, "L", m_folder.path());
    // The entry is visible but its file does not exist yet. The same menu works once the file is
    // written, so the check is made at the click and not when the menu is built.
    entry(*profile, "mnuImportExample")->trigger(); // no example file
    EXPECT_TRUE(examples.isEmpty());
    QFile file(m_folder.filePath("PROFILE.RTF"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 example}");
    // Closing writes out buffered data, so the file is complete before the entry is triggered.
    file.close();
    entry(*profile, "mnuImportExample")->trigger();
    // The book receives the path of the file, not its contents.
    EXPECT_EQ(examples, QStringList{m_folder.filePath("PROFILE.RTF")});
}

TEST(InformationWindow, RightClickCopiesTheWholeTextAndPausesTheTimerWhileTheMenuIsOpen)
{
    common::FormRegistry registry;
    QTimer timer;
    // A minute is far longer than the test takes, so the timer does not fire and its state changes
    // only through start and stop.
    timer.setInterval(60000);
    timer.start();
    common::setReminderTimer(&timer);
    frmInformation& info = frmInformation::instance();
    EXPECT_EQ(info.windowTitle(), "INFORMATION");
    info.setText("{\\rtf1 Line \\b one\\par two}");
    EXPECT_EQ(info.txtInfo()->toPlainText(), "Line one\ntwo");
    info.show();

    bool menuSeen = false;
    // The menu runs its own event loop inside the signal below, so the checks are queued first and
    // run once that loop has started.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        // A failed assertion leaves only this lambda; menuSeen then stays false and fails the
        // outer test too.
        ASSERT_NE(popup, nullptr);
        menuSeen = true;
        EXPECT_EQ(popup->objectName(), "mnuFormat");
        EXPECT_FALSE(timer.isActive());
        // Ends the menu's loop; without it the emit below would not return.
        popup->close(); // no entry chosen
    });
    Q_EMIT info.txtInfo()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(menuSeen);
    // Nothing was selected and no entry was chosen, so the right click itself copied the text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Line one\ntwo");
    EXPECT_TRUE(timer.isActive());
    // The timer is a local variable, so the shared pointer must be cleared before it goes out of
    // scope.
    common::setReminderTimer(nullptr);
}

} // namespace

/*
 * Drives the enlarged edit window from outside: each test gives an editor a text box, changes or
 * keeps the text in txtEdit, closes the editor and reads the box again. The write back happens on
 * closing, so checks on the box come after the close. One test goes through enableCaptionEditor
 * instead, where the editor is opened by a double-click and must be handled while it is open.
 */
#include "common/frmEdit.h"

#include "support/ModalUser.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using common::frmEdit;

// How the editor is closed; each way must write the text back.
struct CloseWay
{
    const char* name;
    std::function<void(frmEdit&)> close;
};

// The double-click goes to the viewport because a scroll area such as QTextEdit gets its mouse
// events there; keys go to the edit itself.
const CloseWay kCloseWays[] = {
    {"close box", [](frmEdit& e) { e.close(); }},
    {"double-click", [](frmEdit& e) { QTest::mouseDClick(e.txtEdit->viewport(), Qt::LeftButton); }},
    {"Escape", [](frmEdit& e) { QTest::keyClick(e.txtEdit, Qt::Key_Escape); }},
};

} // namespace

TEST(frmEditTest, EveryWayOfClosingWritesTheEditedTextBack)
{
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        QWidget owner;
        // The box is owned by owner. The editor is declared later and so is destroyed first, while
        // the box still exists.
        auto* caption = new QPlainTextEdit(QStringLiteral("old"), &owner);
        frmEdit editor(caption, &owner);
        editor.show();
        EXPECT_EQ(editor.windowTitle(), QStringLiteral(" Enlarged Edit Feature"));
        EXPECT_EQ(editor.txtEdit->toPlainText(), QStringLiteral("old"));
        editor.txtEdit->setPlainText(QStringLiteral("Grandmother's garden,\nsummer"));
        way.close(editor);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(caption->toPlainText(), QStringLiteral("Grandmother's garden,\nsummer"));
    }
}

TEST(frmEditTest, UnchangedTextLeavesEachKindOfBoxAsItWas)
{
    QWidget owner;
    const QString text = QStringLiteral("  two spaces\nand a line  ");
    auto* plain = new QPlainTextEdit(text, &owner);
    auto* rich = new QTextEdit(&owner);
    rich->setPlainText(text);
    auto* line = new QLineEdit(QStringLiteral("one line "), &owner);
    // The list type is spelled out because the three pointers have different types and would not
    // deduce to a common one.
    for (QWidget* box : std::initializer_list<QWidget*>{plain, rich, line}) {
        const QString before = common::captionBoxText(box);
        frmEdit editor(box, &owner);
        editor.show();
        editor.close();
        EXPECT_EQ(common::captionBoxText(box), before);
    }
    // The loop compares two readings by the same helper; this pins the reading to the real text,
    // outer spaces and line break included.
    EXPECT_EQ(common::captionBoxText(plain), text);
}

TEST(frmEditTest, ATextLongerThanTheTypingLimitArrivesWhole)
{
    QWidget owner;
    auto* line = new QLineEdit(&owner);
    // QLineEdit cuts a plain setText at its maximum length, so 450 characters arrive whole only if
    // the write back gets past the 200.
    line->setMaxLength(200);
    frmEdit editor(line, &owner);
    const QString longText(450, QLatin1Char('x'));
    editor.show();
    editor.txtEdit->setPlainText(longText);
    editor.close();
    EXPECT_EQ(line->text(), longText);
}

TEST(frmEditTest, DoubleClickOnACaptionOpensTheEditorOnThatBoxOnly)
{
    QWidget owner;
    auto* first = new QPlainTextEdit(QStringLiteral("first"), &owner);
    auto* second = new QPlainTextEdit(QStringLiteral("second"), &owner);
    common::enableCaptionEditor(first);
    common::enableCaptionEditor(second);
    owner.show();
    bool opened = false;
    // Registered before the double-click, since the editor opens and closes inside that call.
    testsupport::whenModalOpens<frmEdit>([&](frmEdit& editor) {
        opened = true;
        EXPECT_EQ(editor.txtEdit->toPlainText(), QStringLiteral("second"));
        editor.txtEdit->setPlainText(QStringLiteral("second, edited"));
        editor.close();
    });
    QTest::mouseDClick(second->viewport(), Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(second->toPlainText(), QStringLiteral("second, edited"));
    EXPECT_EQ(first->toPlainText(), QStringLiteral("first"));
}

TEST(frmEditTest, TheTargetGoneBeforeClosingIsNoCrash)
{
    // Without a parent widget the test alone owns the box and can destroy it while the editor
    // still refers to it.
    auto box = std::make_unique<QPlainTextEdit>(QStringLiteral("x"));
    frmEdit editor(box.get());
    editor.show();
    box.reset();
    editor.close();
    EXPECT_FALSE(editor.isVisible());
}

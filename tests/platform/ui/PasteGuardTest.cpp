#include "platform/ui/PasteGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the clipboard gives when the program that owned it has quit: data of no format at all.
void emptyClipboard()
{
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
}

// Ctrl+V and Shift+Insert on a box while the clipboard holds nothing; the box keeps its text.
template <typename Box> void pasteIntoEmptyClipboard()
{
    const platform::PasteGuard guard;
    Box box;
    box.setPlainText(QStringLiteral("Dentist at 10, bring the card"));
    box.show();
    box.setFocus();
    emptyClipboard();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("Dentist at 10, bring the card"));
    // The box's own menu offers no Paste then.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            EXPECT_FALSE(action->isEnabled());
        }
    }

    QGuiApplication::clipboard()->setText(QStringLiteral(" – 山田"));
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("Dentist at 10, bring the card – 山田")) << "a usable clipboard pastes";
    QGuiApplication::clipboard()->clear();
}

TEST(PasteGuard, AnEmptyClipboardPastesNothingIntoAPlainBox)
{
    pasteIntoEmptyClipboard<QPlainTextEdit>();
}

TEST(PasteGuard, AnEmptyClipboardPastesNothingIntoARichBox)
{
    pasteIntoEmptyClipboard<QTextEdit>();
}

} // namespace

/*
 * Builds and runs the Format menu of a rich-text box, together with the edits its entries make. A
 * right click reaches the handler set by attachRichTextMenu, which has popupRichTextMenu build a
 * fresh menu for the current section and run it until it closes. The entries call the text and
 * font functions on the box, or the actions stored by setRichTextBookActions. Those actions are
 * one shared set, looked up when an entry is clicked, so a book can set them after a menu was
 * built.
 */
#include "common/RichTextMenu.h"

#include "common/FormHelpers.h"
#include "common/ReminderTimer.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace common {

namespace {

RichTextBookActions& bookActions()
{
    static RichTextBookActions actions;
    return actions;
}

// The selection as the user sees it: paragraph and line breaks as line ends.
QString selectedPlainText(const QTextEdit& box)
{
    // selectedText() marks paragraph ends with U+2029 and line breaks with U+2028 rather than with
    // '\n', so both are replaced before the text leaves the box.
    QString text = box.textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// Goes by the names of the offered formats, not by the data. PasteText asks it so that a clipboard
// offering RTF without plain text does not count as an unknown type.
bool isRichText(const QMimeData& data)
{
    const QStringList formats = data.formats();
    return std::any_of(formats.begin(), formats.end(), [](const QString& f) {
        return f == QLatin1String("text/rtf") || f == QLatin1String("text/richtext") ||
               f == QLatin1String("application/rtf");
    });
}

// The font families of the selection; one entry when it is in one font.
QStringList selectionFamilies(const QTextEdit& box)
{
    const QTextCursor cursor = box.textCursor();
    // Without a selection the format at the cursor decides, which gives exactly one entry.
    if (!cursor.hasSelection())
        return {box.currentCharFormat().font().family()};
    QStringList families;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = box.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments that merely touch the selection are skipped, as its end is exclusive. For
            // a selection from 5 to 10, a fragment covering 0 to 5 and one starting at 10 both
            // stay out. A selection holding no fragment, such as a lone paragraph break, gives an
            // empty list.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const QString family = fragment.charFormat().font().family();
            if (!families.contains(family))
                families << family;
        }
    }
    return families;
}

// A merge changes just the properties set in the format, so callers start from an empty
// QTextCharFormat and set what should change. With no selection it applies to the text typed next.
void mergeFormat(QTextEdit& box, const QTextCharFormat& format)
{
    box.mergeCurrentCharFormat(format);
}

} // namespace

void ClearText(QTextEdit& box)
{
    // QTextEdit also empties its undo history here.
    box.clear();
}

void CopyText(QTextEdit& box)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(selectedPlainText(box));
}

void CutText(QTextEdit& box)
{
    CopyText(box);
    // textCursor() returns a copy, but the copy edits the box's own document, so it need not be
    // set back.
    box.textCursor().removeSelectedText();
}

void PasteText(QTextEdit& box)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    // Tested before anything is inserted, so that the selection survives when the clipboard has
    // nothing usable.
    if (data == nullptr || (!data->hasText() && !isRichText(*data))) {
        dialogs::message(QStringLiteral("Clipboard contains unknown data type!"), dialogs::Icon::Critical,
                         QStringLiteral("Error"));
        return;
    }
    box.insertPlainText(clipboard->text());
}

void FontGeneral(QTextEdit& box)
{
    QFont initial = box.currentCharFormat().font();
    const QStringList families = selectionFamilies(box);
    // Two or more families, or none, give an empty name here, and the next line then falls back to
    // the box's font.
    const QString family = families.size() == 1 ? families.first().trimmed() : QString();
    initial.setFamilies({family.isEmpty() ? box.font().family() : family});
    const std::optional<QFont> chosen = dialogs::chooseFont({.initial = initial, .title = "Choose a font"});
    if (!chosen)
        return;
    QTextCharFormat format;
    format.setFontFamilies({chosen->family()});
    // A font sized in pixels reports a point size of -1; the text then keeps the size it has.
    if (chosen->pointSizeF() > 0)
        format.setFontPointSize(chosen->pointSizeF());
    // The weight is reduced to two steps, bold or normal, the same two that FontBold and
    // FontNormal set.
    format.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chosen->italic());
    format.setFontUnderline(chosen->underline());
    format.setFontStrikeOut(chosen->strikeOut());
    mergeFormat(box, format);
}

void FontColour(QTextEdit& box)
{
    const QColor colour = dialogs::chooseColour({.initial = box.textColor()});
    if (!colour.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(colour);
    mergeFormat(box, format);
}

void FontBold(QTextEdit& box)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    mergeFormat(box, format);
}

void FontNormal(QTextEdit& box)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    mergeFormat(box, format);
}

void setRichTextBookActions(RichTextBookActions actions)
{
    bookActions() = std::move(actions);
}

std::unique_ptr<QMenu> buildRichTextMenu(QTextEdit& box, const QString& sectionCode, const QString& programFolder)
{
    auto menu = std::make_unique<QMenu>(QStringLiteral("Format"));
    menu->setObjectName(QStringLiteral("mnuFormat"));
    // The entries hold the box through a QPointer, so a click after the box was destroyed does
    // nothing.
    QPointer<QTextEdit> target(&box);
    auto entry = [&](const char* name, const QString& caption, std::function<void(QTextEdit&)> run) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        QObject::connect(action, &QAction::triggered, menu.get(), [target, run = std::move(run)] {
            if (target)
                run(*target);
        });
        return action;
    };
    auto separator = [&](const char* name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    entry("mnuClear", QStringLiteral("C&lear"), ClearText);
    entry("mnuCopy", QStringLiteral("Copy"), CopyText);
    entry("mnuCut", QStringLiteral("Cut"), CutText);
    entry("mnuPaste", QStringLiteral("Paste"), PasteText);
    entry("mnuUndo", QStringLiteral("&Undo"), [](QTextEdit& b) { UndoTextEdit(&b); });
    separator("mnuDivision1");
    entry("mnuFontGeneral", QStringLiteral("Font General"), FontGeneral);
    entry("mnuFontColour", QStringLiteral("Font Colour"), FontColour);
    entry("mnuFontBold", QStringLiteral("Font Bold"), FontBold);
    entry("mnuFontNormal", QStringLiteral("Font Normal"), FontNormal);
    separator("mnuDivision2");
    const QString example = QDir(programFolder).filePath(QStringLiteral("PROFILE.RTF"));
    // The file is looked for on the click, not when the menu is built. The entry exists for every
    // section and is merely hidden outside "L", so it can always be found by its object name.
    entry("mnuImportExample", QStringLiteral("Import Example Text"), [example](QTextEdit&) {
        if (QFileInfo(example).isFile() && bookActions().importExample)
            bookActions().importExample(example);
    })->setVisible(sectionCode == QLatin1String("L"));
    separator("mnuDivision3");
    // A selection of blanks only changes nothing; any other is taken as it stands, blanks included.
    auto recipe = [](std::function<void(const QString&)> RichTextBookActions::*which) {
        return [which](QTextEdit& b) {
            const QString text = selectedPlainText(b);
            if (!text.trimmed().isEmpty() && bookActions().*which)
                (bookActions().*which)(text);
        };
    };
    const bool recipes = sectionCode == QLatin1String("R");
    entry("mnuRecipeTitle", QStringLiteral("Recipe Title"), recipe(&RichTextBookActions::recipeTitle))
        ->setVisible(recipes);
    entry("mnuRecipeProcess", QStringLiteral("Recipe Process"), recipe(&RichTextBookActions::recipeProcess))
        ->setVisible(recipes);
    return menu;
}

void popupRichTextMenu(QTextEdit& box, QPoint globalPos)
{
    const std::unique_ptr<QMenu> menu = buildRichTextMenu(box, data::appGlobals().SectionCode, platform::appHome());
    // Lives until exec() returns, which covers the whole time the menu is open and also the
    // entry's action when it runs inside exec().
    const ReminderTimerPause pause;
    menu->exec(globalPos);
}

void attachRichTextMenu(QTextEdit& box, std::function<void()> before)
{
    box.setContextMenuPolicy(Qt::CustomContextMenu);
    // With the box as context the connection ends when the box does, which keeps the captured
    // reference valid. For a scroll area the signal gives the position in viewport coordinates,
    // hence the mapping through viewport(). The section is read after `before` has run, so
    // `before` may still change it.
    QObject::connect(&box, &QWidget::customContextMenuRequested, &box,
                     [&box, before = std::move(before)](const QPoint& pos) {
                         if (before)
                             before();
                         popupRichTextMenu(box, box.viewport()->mapToGlobal(pos));
                     });
}

} // namespace common

#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QTextEdit;
class QWidget;

// The Format menu of the rich-text boxes: one menu for every box, acting on the box it was popped up from.
// Zeltonote's own Format menu uses FontBold, FontColour, FontNormal and PasteText.
namespace common {

// --- The entries, on one box ---

// The whole text goes.
void ClearText(QTextEdit& box);
// The clipboard is emptied, then the selection is put on it as plain text (an empty text when none is selected).
void CopyText(QTextEdit& box);
// CopyText, then the selection goes.
void CutText(QTextEdit& box);
// The clipboard's plain text replaces the selection, also when the clipboard holds rich text. Anything else on the
// clipboard (a picture) gives the message "Clipboard contains unknown data type!" and changes nothing.
void PasteText(QTextEdit& box);
// The font chooser, preset with the selection's font (the box's own when the selection spans two fonts); on OK the
// selection takes the chosen name, size, bold, italic, underline and strike-through. Cancel changes nothing.
void FontGeneral(QTextEdit& box);
// The colour chooser, preset with the selection's colour; on OK the selection takes the colour. Cancel changes
// nothing.
void FontColour(QTextEdit& box);
// The selection becomes bold.
void FontBold(QTextEdit& box);
// The selection loses bold only: italic, underline and colour stay.
void FontNormal(QTextEdit& box);

// --- The entries of two record books ---

// What the profile and recipe books do with their entries; each book sets its part when its window loads.
struct RichTextBookActions
{
    // Load the example profile text (the file's path) into the profile's notes.
    std::function<void(const QString& path)> importExample{};
    // The selected text becomes the recipe's title, or its process text.
    std::function<void(const QString& text)> recipeTitle{};
    std::function<void(const QString& text)> recipeProcess{};
};
void setRichTextBookActions(RichTextBookActions actions);

// --- The menu ---

// The menu for a box, its entries named as the form's (mnuClear ... mnuRecipeProcess). "Import Example Text" is
// shown only for the profile book ("L"), "Recipe Title" and "Recipe Process" only for the recipe book ("R").
// The example text is PROFILE.RTF of the program folder.
[[nodiscard]] std::unique_ptr<QMenu> buildRichTextMenu(QTextEdit& box, const QString& sectionCode,
                                                       const QString& programFolder);

// Pops the menu up at a screen position for the book in front, with the reminder timer stopped while it is open.
void popupRichTextMenu(QTextEdit& box, QPoint globalPos);

// Gives a box the menu on the right mouse button; `before` runs first on every right click.
void attachRichTextMenu(QTextEdit& box, std::function<void()> before = {});

} // namespace common

#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Helpers every form calls from its load handler or its edit menu.
namespace common {

// Where a child window goes over the main window, in twips (frame geometry): 50 in from each side, 400 down
// from the top and 400 up from the bottom. When that leaves no usable size (the main window is minimised or
// tiny) the child keeps `ownSize` at the same place.
[[nodiscard]] QRect childFormGeometry(const QRect& mainFrameTwips, QSize ownSizeTwips);

// Lays the child over the main window by childFormGeometry, in the main window's screen's pixels.
void PlaceChildForm(QWidget& child, const QWidget& mainWindow);

// Gives every text box and combo box of the form the background colour of the colour number in `colourText`
// (DefaultFieldColour); no other control changes. False, and nothing changed, when the text is no number.
[[nodiscard]] bool ColourFormControls(QWidget& form, const QString& colourText);
// The same with the program's DefaultFieldColour.
[[nodiscard]] bool ColourFormControls(QWidget& form);

// Empties every text box and combo box of the form; labels, check boxes and the rest keep their state.
void ClearFormFields(QWidget& form);

// Undoes the last edit of a text box or rich-text box; anything else (or nullptr) is left alone.
void UndoTextEdit(QWidget* control);

} // namespace common

#pragma once

#include "common/EntryRules.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Helpers every form calls from its load handler or its edit menu.
namespace common {

// The caption a box is known by to the user: its accessible name, else the text of the label that names it as
// its buddy, else the label nearest left of it on its row of a grid layout, else `fallback`.
[[nodiscard]] QString entryCaption(const QWidget& box, const QString& fallback = {});

// Tells the user that the box holds what its kind does not take (entryRefusal), then puts the cursor into the
// box with its text selected: the same way in every window.
void refuseEntry(QWidget& box, EntryKind kind, const QString& caption, const QString& displayFormat = {});
// The same with the message given (a number its field would keep as another).
void refuseEntry(QWidget& box, const QString& message);

// Where a child window goes over the main window, in twips (frame geometry): 50 in from each side, 400 down
// from the top and 400 up from the bottom. When that leaves no usable size (the main window is minimised or
// tiny) the child keeps `ownSize` at the same place.
[[nodiscard]] QRect childFormGeometry(const QRect& mainFrameTwips, QSize ownSizeTwips);

// Lays the child over the main window by childFormGeometry, in the main window's screen's pixels, and keeps it on
// the screen (KeepOnScreen).
void PlaceChildForm(QWidget& child, const QWidget& mainWindow);

// Rows of a list as high as the marks over capitals need (Ü, Š, Á), which the font's own line height cuts.
void GiveRowsRoomForMarks(QAbstractItemView& view);

// The widgets as a reader meets them in `frame`: line by line from the top, left to right within a line; a widget
// whose top lies above the middle of a line's first widget stands on that line.
[[nodiscard]] QList<QWidget*> inReadingOrder(QList<QWidget*> widgets, const QWidget& frame);

// Keeps a window inside the usable area of its screen: smaller when it is larger than that area (not below its
// minimum size), then moved in where it lies partly outside.
void KeepOnScreen(QWidget& window);

// Gives every text box and combo box of the form the background colour of the colour number in `colourText`
// (DefaultFieldColour); no other control changes. False, and nothing changed, when the text is no number.
[[nodiscard]] bool ColourFormControls(QWidget& form, const QString& colourText);
// The same with the program's DefaultFieldColour.
[[nodiscard]] bool ColourFormControls(QWidget& form);

// Paints a control's background (its base, window and button roles) and, when given, its text; an invalid
// colour leaves that part as it is.
void paintControl(QWidget& control, const QColor& background, const QColor& text = {});

// Black or white, whichever reads better on the background.
[[nodiscard]] QColor readableTextColour(const QColor& background);

// Gives a control the background of a colour number held as decimal text; a text that is no colour number
// leaves it as it is.
void setControlColour(QWidget& control, const QString& colourText);

// A list takes a text as its choice when the text is one of its items; otherwise it keeps its choice, or, when
// the list can be typed into, shows the text.
void showComboText(QComboBox& box, const QString& text);

// Empties every text box and combo box of the form; labels, check boxes and the rest keep their state.
void ClearFormFields(QWidget& form);

// Undoes the last edit of a text box or rich-text box; anything else (or nullptr) is left alone.
void UndoTextEdit(QWidget* control);

// Lets a multi-line box take at most `maxLength` characters, as a one-line box's limit does: typing past it
// does nothing and a paste keeps only what fits, so no text that its field cannot hold is ever taken. Whatever is
// cut is said (fullBoxMessage), never dropped without a word.
void LimitPlainText(QPlainTextEdit& box, int maxLength);

// A one-line box with a maximum length says so when a key typed into the full box or a paste is cut by it, as the
// grids say it of a cell. `bound` is the control bound to the field (the box, or the list it belongs to).
void sayWhenFull(QLineEdit& box, const QWidget* bound = nullptr);

// A box limited to its field holds that many characters, as the database counts them: a character outside the basic
// plane (an emoji) is one, though it takes two UTF-16 units. Qt's maximum length counts units, so a text the field
// holds would be cut as the program shows it. This takes the box's maximum length as its limit in characters, gives
// Qt a units limit no text of that many characters reaches, and keeps the limit itself: what the user types, pastes,
// drops or undoes is refused or cut in whole characters, as Qt refused or cut it, and a text set by the program past
// the limit is cut at its end. No half of a pair is ever left in the box (it would be stored as "?"); the box's
// modified state is kept. sayWhenFull does this for every box it watches.
void keepWholeCharacters(QLineEdit& box);

// The number of characters a box takes: the limit keepWholeCharacters took from it, else its maximum length. A
// maximum length the program sets later is the new limit.
[[nodiscard]] int characterLimit(const QLineEdit& box);

// sayWhenFull for every one-line box of the window that holds no more than its field (a maximum length), the
// line edits of its editable lists among them; a box already watched is left as it is.
void sayWhenFullInside(QWidget& window);

// "The box "Time" is too small for the data you tried to add. It holds at most 11 characters.", naming `bound` by
// the caption the user knows it by (FieldBinder::captionOf, else entryCaption); a box without one is "This box".
[[nodiscard]] QString fullBoxMessage(const QWidget& bound, int maxLength);

// A money or number box that takes the focus by a click or by Tab selects its whole text, so what is typed replaces
// the amount shown ("0.00") instead of going in before it, also when a question raised as the focus left the box
// before came up between the click and the focus; a click in a box that has the focus places the cursor.
void selectWholeOnFocus(QLineEdit& box);
// Whether selectWholeOnFocus was set on the box.
[[nodiscard]] bool selectsWholeOnFocus(const QLineEdit& box);

} // namespace common

#pragma once

#include <QString>

class QWidget;

// The help texts of the sections: an RTF file of the program folder for each section, shown in the information
// window, and the short description of each section button of the main window.
namespace common {

// The help file of a section ("INFOBILLPAY.RTF"), "" when the section has none. The help mode is what the
// window that asks sets for itself: "X" (the settings) and "1" (the invoice) choose their own file whatever the
// section; "All", "EX" and "IN" need a mode to choose among theirs; other windows pass none.
[[nodiscard]] QString InfoFile(const QString& sectionCode, const QString& helpMode);

// Shows the section's help file of the program folder in the information window, modally, sized 0.9 of the
// width and 0.5 of the height of `activeWindow`, with the reminder timer stopped while it is open. False, and
// nothing shown, when the section has no help file or the file is missing or no rich text.
bool ShowSectionInfo(QWidget* activeWindow, const QString& sectionCode, const QString& helpMode,
                     const QString& programFolder);
// The same for the app home.
bool ShowSectionInfo(QWidget* activeWindow, const QString& sectionCode, const QString& helpMode = {});

// The description of main-window section button `number` (0 to 24 the section buttons, 25 the invoice button):
// lines that each begin with a blank, joined with CR LF; "" for any other number.
[[nodiscard]] QString GetSectionHint(int number);

} // namespace common

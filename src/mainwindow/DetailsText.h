#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The pure rules of the details panel: how a long text is broken into printed lines and how large a record's
// picture is shown.
namespace mainwindow {

// The characters a printed line may hold. Capitals are wide, so a text without lower-case letters gets fewer
// (40, 60 with the main window maximised) than mixed text (50, 70; the how-to book 70, 90).
[[nodiscard]] int detailsLineWidth(const QString& text, bool maximised, bool howTo);

// The lines a text prints as: split at CR LF, else at the last blank within the line width, else cut at the
// width; each piece trimmed of blanks, empty pieces dropped.
[[nodiscard]] QStringList wrapDetailsText(const QString& text, bool maximised, bool howTo);

// The shown size (twips) of a picture whose own size is `natural` (twips) in a panel `panelHeight` twips high:
// the limit is the height plus 60; the longer side is cut to it and the other follows the proportions; a picture
// is never enlarged. Empty for an empty picture.
[[nodiscard]] QSize detailsPictureSize(QSizeF natural, double panelHeight);

} // namespace mainwindow

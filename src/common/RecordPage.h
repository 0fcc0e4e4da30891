#pragma once

#include "common/BookDef.h"
#include "platform/dao/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The record page a book shows in the browser: the book's page blocks filled from the window's boxes, so unsaved
// edits are on it. Values are HTML-escaped and the page is Windows-1252, a character the code page lacks written as
// a numeric reference; lines end in CR LF.
namespace books {

struct PageInputs
{
    // The text of a control by name, line breaks as CR LF; a rich-text box gives its plain text.
    std::function<QString(const QString& control)> text;
    // The record's own picture; empty when it has none or shows a default picture.
    QString picturePath;
    // The size the picture was drawn in, twips.
    double pictureWidth = 0;
    double pictureHeight = 0;
    // The share of the drawn size the picture takes on the page.
    double pictureScale = 0.1;
    // The pictures of the record's picture sets, set by set, at the size they take on the page.
    struct SetPicture
    {
        QString path; // empty: a missing file
        double width = 0;
        double height = 0;
        QString caption; // line breaks as CR LF
    };
    QList<SetPicture> setPictures;
    // For the detail blocks: the shown record and its file.
    qint64 recordId = 0;
    QString databasePath;
};

// One line of a page: the text in Windows-1252, a character the code page lacks as a numeric reference, then CR LF.
void appendPageLine(QByteArray& out, const QString& text);

// The lines of a multi-line value: split at each CR LF, no empty last line after a final CR LF.
[[nodiscard]] QStringList pageLines(const QString& value);

// The page's bytes. A detail block that cannot be read leaves its rows out and its error in `detailError`.
[[nodiscard]] QByteArray recordPageBytes(const BookDef& def, const PageInputs& in, dao::Status* detailError = nullptr);

// Fixed lines of a page of a book's own: each line encoded as the record pages are and ended by CR LF.
[[nodiscard]] QByteArray pageBytes(const QStringList& lines);
// A value as the record pages write it: HTML-escaped, quotes included.
[[nodiscard]] QString pageEscaped(const QString& value);

// Writes the page whole or not at all; the old page stays on failure.
[[nodiscard]] dao::Status writeRecordPage(const QString& path, const QByteArray& bytes);

} // namespace books

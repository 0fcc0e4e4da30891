/*
 * Builds an HTML page as bytes from a book's list of page blocks and writes it to a file. The
 * blocks are taken in order; each adds fixed lines, control texts fetched through a callback,
 * pictures or database rows. Values are escaped first, then every line is encoded by the same
 * function, which ends it with CR LF. Building and writing are separate steps, so a failed detail
 * query still gives a page that can be written.
 */
#include "common/RecordPage.h"

#include "common/DbValues.h"
#include "platform/PrivateFile.h"
#include "platform/rtf/Windows1252.h"

#include <QUrl>
#include <cerrno>
#include <cmath>

namespace books {

namespace {

class PageWriter
{
public:
    void line(const QString& text) { appendPageLine(m_bytes, text); }
    void lines(const QStringList& texts)
    {
        for (const QString& t : texts)
            line(t);
    }
    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The single quote is replaced last, because toHtmlEscaped leaves it alone and would turn the & of
// an earlier &#39; into &amp;. "O'Neil & Co" becomes "O&#39;Neil &amp; Co".
QString escaped(const QString& value)
{
    return value.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

const QString kSpan = QStringLiteral("<span style='font-style: normal'>");

// A quoted, encoded file link: blanks and quotes in the path cannot end the attribute.
QString fileLink(const QString& path)
{
    if (path.isEmpty())
        return {};
    // Percent-encoding leaves the apostrophe as it is, and it would end the single-quoted src
    // attribute. "Bob's cat.jpg" ends in "Bob%27s%20cat.jpg".
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()).replace(u'\'', QStringLiteral("%27"));
}
const QString kListEnd = QStringLiteral("</address> <address>");

} // namespace

// The lines are encoded but not escaped: values in them must have gone through pageEscaped before.
QByteArray pageBytes(const QStringList& lines)
{
    PageWriter page;
    page.lines(lines);
    return page.bytes();
}

QString pageEscaped(const QString& value)
{
    return escaped(value);
}

// Works on UTF-16 units and writes markup as it stands. Escaping has to come before this step,
// since afterwards it would break the & of the numeric references added here.
void appendPageLine(QByteArray& out, const QString& text)
{
    // Characters the code page lacks become numeric references, so nothing is lost.
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        // A surrogate pair is tested first and gives one reference: D83D DE00 becomes &#128512;.
        // Taken singly, the halves would name no character. The extra step forward passes over the
        // low half.
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            out += "&#" + QByteArray::number(QChar::surrogateToUcs4(*it, *(it + 1))) + ';';
            ++it;
        } else if (const auto byte = rtf::detail::windows1252Byte(*it)) {
            out += static_cast<char>(*byte);
        } else {
            out += "&#" + QByteArray::number(it->unicode()) + ';';
        }
    }
    out += "\r\n";
}

// Only CR LF splits; a lone LF stays inside its line. "a", CR LF, CR LF, "b", CR LF gives "a", an
// empty line and "b": the loop stops once nothing is left after the last break.
QStringList pageLines(const QString& value)
{
    QStringList out;
    QString rest = value;
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf(QStringLiteral("\r\n"));
        if (at < 0) {
            out << rest;
            break;
        }
        out << rest.left(at);
        rest = rest.mid(at + 2);
    }
    return out;
}

// `detailError` must be ok on entry, as it is only ever set, never cleared, and an error already
// in it is kept.
QByteArray recordPageBytes(const BookDef& def, const PageInputs& in, dao::Status* detailError)
{
    PageWriter page;
    const auto text = [&](const QString& control) { return in.text ? in.text(control) : QString(); };
    for (const PageBlock& block : def.page) {
        switch (block.kind) {
        case PageBlockKind::Picture:
            if (!in.picturePath.isEmpty()) {
                // Width and height are the drawn size times the scale, rounded to whole numbers:
                // 3000 at 0.1 gives width=300.
                page.line(QStringLiteral("<p><img border='0' src='") + fileLink(in.picturePath) +
                          QStringLiteral("' width=") +
                          QString::number(std::nearbyint(in.pictureWidth * in.pictureScale), 'f', 0) +
                          QStringLiteral(" height=") +
                          QString::number(std::nearbyint(in.pictureHeight * in.pictureScale), 'f', 0) +
                          QStringLiteral(" align='right'></i></p>"));
            }
            break;
        case PageBlockKind::Lines:
            page.lines(block.lines);
            break;
        // Written even when the control is empty, unlike a Field block. A second control is joined
        // with a blank before escaping, so prefix and suffix enclose both.
        case PageBlockKind::Value: {
            page.lines(block.lines);
            QString value = text(block.control);
            if (!block.secondControl.isEmpty())
                value += u' ' + text(block.secondControl);
            page.line(block.valuePrefix + escaped(value) + block.valueSuffix);
            break;
        }
        case PageBlockKind::Field: {
            const QString value = text(block.control);
            // A value of blanks only drops the label lines too. Trimming serves just this test;
            // the page gets the value untrimmed.
            if (value.trimmed().isEmpty())
                break;
            page.lines(block.lines);
            page.line(kSpan + escaped(value) + QStringLiteral("  </span> </address>"));
            page.lines(block.after);
            break;
        }
        case PageBlockKind::List:
            // The heading lines appear even when the list has no entries.
            page.lines(block.lines);
            for (const QString& l : pageLines(text(block.control)))
                page.line(kSpan + QStringLiteral(" - ") + escaped(l) + kListEnd);
            break;
        case PageBlockKind::Text:
            if (block.onlyWhenFilled && text(block.control).trimmed().isEmpty())
                break;
            page.lines(block.lines);
            for (const QString& l : pageLines(text(block.control)))
                page.line(kSpan + escaped(l) + kListEnd);
            break;
        // Exactly one of two forms is written: the `otherwise` lines for a blank value, else the
        // lines with the value and what follows it.
        case PageBlockKind::Choice: {
            const QString value = text(block.control);
            if (value.trimmed().isEmpty()) {
                page.lines(block.otherwise);
                break;
            }
            page.lines(block.lines);
            page.line(block.valuePrefix + escaped(value) + block.valueSuffix);
            page.lines(block.after);
            break;
        }
        case PageBlockKind::PictureSets:
            page.lines(block.lines);
            for (const PageInputs::SetPicture& p : in.setPictures) {
                // Sizes as plain decimals with a point, unrounded.
                page.line(QStringLiteral("<p><img border='0' src='") + fileLink(p.path) + QStringLiteral("' width=") +
                          QString::number(p.width, 'g', 15) + QStringLiteral(" height=") +
                          QString::number(p.height, 'g', 15) + QStringLiteral(" align='center'></ADDRESS>"));
                for (const QString& l : pageLines(p.caption))
                    page.line(kSpan + escaped(l) + kListEnd);
            }
            break;
        case PageBlockKind::Detail: {
            page.lines(block.lines);
            dao::Status status;
            auto database = common::db::open(in.databasePath);
            if (!database) {
                // Failures to open, to query and to step through the rows all end in `status`,
                // which is examined once after the loop.
                status = database.error();
            } else if (auto rs = database->openRecordset(block.detailSql, dao::RecordsetType::Snapshot, {in.recordId});
                       !rs) {
                status = rs.error();
            } else {
                // A failed moveNext is caught at the start of the next pass, or after the loop if
                // the set is then at its end. Rows written before the failure stay on the page.
                for (; !rs->eof(); status = rs->moveNext()) {
                    if (!status.ok())
                        break;
                    // One row makes one list line, its columns in query order with a blank
                    // between: "Oats" and "2 cups" give " - Oats 2 cups".
                    QStringList columns;
                    for (int i = 0; i < rs->fieldCount(); ++i)
                        columns << common::db::text(rs->get(rs->fieldName(i)));
                    page.line(kSpan + QStringLiteral(" - ") + escaped(columns.join(u' ')) + kListEnd);
                }
            }
            // Only the first error is kept when several detail blocks fail; the remaining blocks
            // are still written.
            if (detailError && !status.ok() && detailError->ok())
                *detailError = status;
            break;
        }
        }
    }
    return page.bytes();
}

// A full disk or an exhausted quota is reported as DiskFull, any other error number as
// PermissionDenied. The system's own text in the message tells the actual cause.
dao::Status writeRecordPage(const QString& path, const QByteArray& bytes)
{
    // Owner-only, as the databases it shows: a family folder or a home made group-readable shows nothing.
    if (const int error = platform::writePrivateFileError(path, bytes); error != 0)
        return common::db::error(
            error == ENOSPC || error == EDQUOT ? dao::Err::DiskFull : dao::Err::PermissionDenied,
            QStringLiteral("RecordPage"),
            QStringLiteral("The record page %1 could not be written: %2").arg(path, qt_error_string(error)));
    return {};
}

} // namespace books

/*
 * Fills a flat OpenDocument text template with one recipe and saves it under a name made from the
 * title. exportRecipe reads the template and passes its bytes to fillRecipeTemplate, which goes
 * through them twice. First scanTemplate checks that the needed bookmarks and cells exist and
 * counts each cell's paragraphs; then a second pass copies the XML token by token and inserts the
 * recipe at those places. Both passes find their position with a TablePlace, so its start and end
 * must be called in step with the reader's elements.
 */
#include "books/RecipeExport.h"

#include "common/DbValues.h"
#include "platform/AppHomeFile.h"
#include "platform/PictureFile.h"
#include "platform/PrivateFile.h"
#include "platform/TextCut.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cerrno>
#include <cmath>
#include <optional>

namespace books {

namespace {

const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kDrawNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString kSvgNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kFoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kTemplateName = QStringLiteral("RecipeTemplate.fodt");
const QStringList kBookmarks{QStringLiteral("Title"), QStringLiteral("Source"), QStringLiteral("Ingredients"),
                             QStringLiteral("Method")};
// Limits the part taken from the title; the extension and a possible " (recipe)" come on top.
constexpr int kMaxNameLength = 100;
// A flat document with its pictures inside; far larger than the shipped template.
constexpr qint64 kMostTemplateBytes = 32 * 1024 * 1024;

dao::Error exportError(const QString& description)
{
    return common::db::error(3044, QStringLiteral("RecipeExport"), description);
}

bool is(const QXmlStreamReader& r, const QString& ns, const char* name)
{
    // Compares the namespace URI and not the prefix, so the template may bind its namespaces to
    // other prefixes.
    return r.namespaceUri() == ns && r.name() == QLatin1String(name);
}

// A cell the export adds text to: table (1-based), row, cell.
struct CellRef
{
    int table;
    int row;
    int cell;
    bool operator==(const CellRef&) const = default;
};

// Where the reader stands among the tables.
class TablePlace
{
public:
    // Adds one m_inCell entry for every element, cell or not, which end takes off again. Tables
    // are numbered through the whole document, nested ones included, while rows restart with each
    // table and cells with each row: the second cell in the first row of the second table is {2,
    // 1, 2}.
    void start(const QXmlStreamReader& r)
    {
        if (is(r, kTableNs, "table")) {
            m_stack.append({++m_tables, 0, 0});
        } else if (is(r, kTableNs, "table-row") && !m_stack.isEmpty()) {
            ++m_stack.last().row;
            m_stack.last().cell = 0;
        } else if ((is(r, kTableNs, "table-cell") || is(r, kTableNs, "covered-table-cell")) && !m_stack.isEmpty()) {
            // A covered cell is the place hidden under a merged one; counting it keeps the numbers
            // of the cells to its right unchanged.
            ++m_stack.last().cell;
            m_inCell.append(true);
            return;
        }
        m_inCell.append(false);
    }
    // True when the element ending closed a cell.
    bool end(const QXmlStreamReader& r)
    {
        // After a nested table the outer one is on top again, with its row and cell as they were.
        if (is(r, kTableNs, "table") && !m_stack.isEmpty())
            m_stack.removeLast();
        return !m_inCell.isEmpty() && m_inCell.takeLast();
    }
    [[nodiscard]] std::optional<CellRef> cell() const
    {
        // The number outlives the end of its cell until the next cell or row starts, so a caller
        // that must know it is still inside needs depthInCell as well.
        if (m_stack.isEmpty() || m_stack.last().cell == 0)
            return std::nullopt;
        return m_stack.last();
    }
    // Depth of the element inside its cell: 1 for a paragraph directly in it.
    [[nodiscard]] qsizetype depthInCell() const
    {
        // Searches from the innermost element outwards. A paragraph inside a list item of a list
        // in the cell has depth 3; outside any cell the result is -1.
        for (qsizetype i = m_inCell.size() - 1; i >= 0; --i) {
            if (m_inCell[i])
                return m_inCell.size() - 1 - i;
        }
        return -1;
    }
    [[nodiscard]] int tables() const { return m_tables; }

private:
    QList<CellRef> m_stack;
    QList<bool> m_inCell; // per open element: whether it is a cell
    int m_tables = 0;
};

bool isParagraph(const QXmlStreamReader& r)
{
    return is(r, kTextNs, "p") || is(r, kTextNs, "h");
}

// What the first reading of the template finds.
struct TemplateScan
{
    QStringList bookmarks;
    QHash<int, int> paragraphs; // by cell key
    QSet<int> cells;
    QString pageWidth;
    int tables = 0;
};

int key(const CellRef& c)
{
    // Table 2, row 1, cell 2 gives 20102. Keys stay distinct as long as row and cell numbers are
    // below 100.
    return c.table * 10000 + c.row * 100 + c.cell;
}

QString bookmarkName(const QXmlStreamReader& r)
{
    // The end mark of a bookmark range yields no name, so a range is met once, at its start.
    if (is(r, kTextNs, "bookmark") || is(r, kTextNs, "bookmark-start"))
        return r.attributes().value(kTextNs, QStringLiteral("name")).toString();
    return {};
}

dao::Result<TemplateScan> scanTemplate(const QByteArray& bytes)
{
    TemplateScan scan;
    QXmlStreamReader r(bytes);
    TablePlace place;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            place.start(r);
            if (const QString name = bookmarkName(r); !name.isEmpty())
                scan.bookmarks << name;
            if (const auto cell = place.cell()) {
                scan.cells.insert(key(*cell));
                // Paragraphs nested deeper, as in a list, are not counted. The second pass must
                // use this same test, since it recognises a cell's last paragraph by comparing its
                // own count with this one.
                if (isParagraph(r) && place.depthInCell() == 1)
                    ++scan.paragraphs[key(*cell)];
            }
            // The first page layout that states a width wins; if none does, measure supplies a
            // default.
            if (is(r, kStyleNs, "page-layout-properties") && scan.pageWidth.isEmpty())
                scan.pageWidth = r.attributes().value(kFoNs, QStringLiteral("page-width")).toString();
        } else if (r.isEndElement()) {
            place.end(r);
        }
    }
    // Checked before the bookmarks and cells, because a document that breaks off early would
    // otherwise be reported as lacking one of them.
    if (r.hasError())
        return exportError(QStringLiteral("The recipe template could not be read: ") + r.errorString());
    scan.tables = place.tables();
    for (const QString& name : kBookmarks) {
        if (!scan.bookmarks.contains(name))
            return exportError(QStringLiteral("The recipe template has no bookmark \"%1\".").arg(name));
    }
    // The cells for preparation time, cooking time and yield in table 1, and the two ingredient
    // columns in table 2.
    for (const CellRef& c :
         {CellRef{1, 2, 1}, CellRef{1, 2, 2}, CellRef{1, 2, 3}, CellRef{2, 1, 1}, CellRef{2, 1, 2}}) {
        if (!scan.cells.contains(key(c)))
            return exportError(QStringLiteral("The recipe template has no cell %1 in row %2 of table %3.")
                                   .arg(c.cell)
                                   .arg(c.row)
                                   .arg(c.table));
    }
    return scan;
}

// Text as ODF keeps it: a blank after a blank (or at the start) as text:s, tabs as text:tab, line breaks as
// text:line-break; other control characters cannot stand in XML and are left out.
void writeText(QXmlStreamWriter& w, const QString& text)
{
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            w.writeCharacters(run);
        run.clear();
    };
    int blanks = 0;
    // Writes the blanks held back so far. ODF readers collapse a run of blanks into one, so only
    // the first stands as a character and the others become a counted text:s: three blanks between
    // two words give one blank and a text:s with a count of 2. At the start even the first would
    // be lost, so all three go into the text:s.
    const auto flushBlanks = [&](bool atStart) {
        if (blanks == 0)
            return;
        int extra = blanks;
        if (!atStart) {
            run += u' ';
            --extra;
        }
        flush();
        if (extra > 0) {
            w.writeEmptyElement(kTextNs, QStringLiteral("s"));
            if (extra > 1)
                w.writeAttribute(kTextNs, QStringLiteral("c"), QString::number(extra));
        }
        blanks = 0;
    };
    bool atStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ') {
            ++blanks;
            continue;
        }
        flushBlanks(atStart);
        if (c == u'\r' || c == u'\n') {
            // A CR LF pair is one line break; a CR or LF alone is one as well.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            flush();
            w.writeEmptyElement(kTextNs, QStringLiteral("line-break"));
            // Blanks that follow a line break or a tab are written as at the start of the text,
            // wholly as text:s.
            atStart = true;
            continue;
        }
        if (c == u'\t') {
            flush();
            w.writeEmptyElement(kTextNs, QStringLiteral("tab"));
            atStart = true;
            continue;
        }
        atStart = false;
        if (c.unicode() < 0x20)
            continue;
        run += c;
    }
    // Blanks at the end of the text have had no following character to write them out.
    flushBlanks(atStart);
    flush();
}

void writeParagraph(QXmlStreamWriter& w, const QString& text)
{
    w.writeStartElement(kTextNs, QStringLiteral("p"));
    writeText(w, text);
    w.writeEndElement();
}

// "21cm" -> 21 and "cm".
std::pair<double, QString> measure(const QString& text)
{
    static const QRegularExpression kMeasure(QStringLiteral("^\\s*([0-9]*\\.?[0-9]+)\\s*([a-z]*)\\s*$"));
    const QRegularExpressionMatch m = kMeasure.match(text);
    // Text that is empty, has no unit or does not match counts as 21 cm.
    if (!m.hasMatch() || m.captured(2).isEmpty())
        return {21.0, QStringLiteral("cm")};
    return {m.captured(1).toDouble(), m.captured(2)};
}

QString measureText(double value, const QString& unit)
{
    // QString::number ignores the locale, so the decimal sign is a point, as the XML needs.
    return QString::number(value, 'f', 3) + unit;
}

struct Picture
{
    QByteArray jpeg;
    QSize size;
};

// The picture re-encoded as JPEG, its longest side at most kExportPictureLongestSide; none when it does not decode.
std::optional<Picture> loadPicture(const QString& path)
{
    if (path.trimmed().isEmpty())
        return std::nullopt;
    // The size is asked for first so that a large picture can be requested already reduced instead
    // of in full.
    const QSize full = platform::pictureSize(path);
    QImage image = platform::readPicture(
        path, full.isValid() && std::max(full.width(), full.height()) > kExportPictureLongestSide
                  ? full.scaled(kExportPictureLongestSide, kExportPictureLongestSide, Qt::KeepAspectRatio)
                  : QSize());
    if (image.isNull())
        return std::nullopt;
    // Still needed when the size could not be told beforehand, as the picture was then requested
    // without a limit.
    if (std::max(image.width(), image.height()) > kExportPictureLongestSide)
        image = image.scaled(kExportPictureLongestSide, kExportPictureLongestSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    Picture picture;
    QBuffer buffer(&picture.jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG holds no transparency, so the image is brought to a format without an alpha channel
    // first.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90))
        return std::nullopt;
    picture.size = image.size();
    return picture;
}

void writePictureFrame(QXmlStreamWriter& w, const Picture& picture, const QString& pageWidth)
{
    const auto [page, unit] = measure(pageWidth);
    // The height is 16% of the page width, in the page's own unit, and the width follows the
    // picture's proportions. On a 21 cm page that is 3.36 cm, and a picture of 800 by 600 becomes
    // 4.48 cm wide. The lower bound of 1 avoids a division by zero.
    const double height = 0.16 * page;
    const double width = height * picture.size.width() / std::max(1, picture.size.height());
    w.writeStartElement(kTextNs, QStringLiteral("p"));
    w.writeStartElement(kDrawNs, QStringLiteral("frame"));
    w.writeAttribute(kDrawNs, QStringLiteral("name"), QStringLiteral("RecipePicture"));
    w.writeAttribute(kTextNs, QStringLiteral("anchor-type"), QStringLiteral("paragraph"));
    w.writeAttribute(kSvgNs, QStringLiteral("width"), measureText(width, unit));
    w.writeAttribute(kSvgNs, QStringLiteral("height"), measureText(height, unit));
    w.writeStartElement(kDrawNs, QStringLiteral("image"));
    w.writeStartElement(kOfficeNs, QStringLiteral("binary-data"));
    // A flat document is a single XML file, so the picture stands in it as Base64 text.
    w.writeCharacters(QString::fromLatin1(picture.jpeg.toBase64()));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
}

} // namespace

int firstCellLineCount(int n)
{
    // Halves go to the even number under the default rounding mode: 5 gives 2, 7 gives 4 and 1
    // gives 0.
    return static_cast<int>(std::nearbyint(n / 2.0));
}

QString recipeExportFileName(const QString& title)
{
    QString name;
    for (const QChar c : title) {
        // Control characters, path separators and the other characters Windows forbids in file
        // names each become an underscore.
        const bool unsafe = c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
        name += unsafe ? QChar(u'_') : c;
    }
    // Leading dots would make the file hidden on Unix-like systems. The title "../x" has become
    // ".._x" above and ends up as "_x".
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'.' || name[start].isSpace()))
        ++start;
    // Trimmed after the cut, which can leave a blank at the end.
    name = platform::cutToWidth(name.mid(start), kMaxNameLength).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Recipe");
    // Without this a recipe titled "RecipeTemplate" would get the template's own file name. Case
    // is ignored because some file systems do not tell it apart.
    if ((name + QStringLiteral(".fodt")).compare(kTemplateName, Qt::CaseInsensitive) == 0)
        name += QStringLiteral(" (recipe)");
    return name + QStringLiteral(".fodt");
}

dao::Result<QByteArray> fillRecipeTemplate(const QByteArray& templateBytes, const RecipeDocument& recipe)
{
    auto scanned = scanTemplate(templateBytes);
    if (!scanned)
        return scanned.error();
    const TemplateScan& scan = *scanned;

    // What each cell gets: paragraphs after its own, the first joined to its last paragraph.
    QHash<int, QStringList> additions;
    additions[key({1, 2, 1})] = {recipe.prepTime};
    additions[key({1, 2, 2})] = {recipe.cookTime};
    additions[key({1, 2, 3})] = {recipe.yield};
    const int n = static_cast<int>(recipe.ingredients.size());
    const int h = firstCellLineCount(n);
    for (int cell = 1; cell <= 2; ++cell) {
        QStringList pieces;
        // The split counts blank ingredients too, as they are dropped only inside the loop. Of
        // five entries the first cell takes indexes 0 and 1 and the second takes 2 to 4.
        for (int i = cell == 1 ? 0 : h; i < (cell == 1 ? h : n); ++i) {
            if (!recipe.ingredients[i].trimmed().isEmpty())
                pieces << recipe.ingredients[i];
        }
        // Each line ends with a paragraph mark, so the cell closes with an empty paragraph.
        if (!pieces.isEmpty())
            pieces << QString();
        additions[key({2, 1, cell})] = pieces;
    }
    const std::optional<Picture> picture = loadPicture(recipe.picturePath);

    QByteArray out;
    QXmlStreamReader r(templateBytes);
    QXmlStreamWriter w(&out);
    TablePlace place;
    QHash<int, int> seen;
    bool pictureWritten = false;
    // Set at a bookmark's start tag and written right after the next end tag, which is the
    // bookmark's own because the element is empty.
    std::optional<QString> pendingText;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            place.start(r);
            w.writeCurrentToken(r);
            // The frame becomes the first thing in the document body, directly after its start
            // tag.
            if (is(r, kOfficeNs, "text") && picture && !pictureWritten) {
                writePictureFrame(w, *picture, scan.pageWidth);
                pictureWritten = true;
            }
            if (const auto cell = place.cell(); cell && isParagraph(r) && place.depthInCell() == 1)
                ++seen[key(*cell)];
            // A bookmark element is empty in ODF (readers drop what it holds): its text follows it.
            const QString name = bookmarkName(r);
            // The "Ingredients" bookmark gets no text here: the ingredients go into the cells of
            // table 2 through additions.
            if (name == QLatin1String("Title"))
                pendingText = recipe.title;
            else if (name == QLatin1String("Source"))
                pendingText = recipe.source;
            else if (name == QLatin1String("Method"))
                pendingText = recipe.method;
            continue;
        }
        if (r.isEndElement() && pendingText) {
            w.writeCurrentToken(r);
            writeText(w, *pendingText);
            pendingText.reset();
            // This branch skips the general handling of end tags below, so the place has to be
            // kept in step here.
            place.end(r);
            continue;
        }
        if (r.isEndElement()) {
            // Cell and depth are read before place.end, which removes the entry of the element
            // that is ending.
            const std::optional<CellRef> cell = place.cell();
            const bool paragraphInCell = cell && isParagraph(r) && place.depthInCell() == 1;
            const bool cellEnds = place.end(r);
            if (paragraphInCell) {
                const int k = key(*cell);
                QStringList& pieces = additions[k];
                // In a cell with two paragraphs of its own, the first ends with a count of 1
                // against 2 and is copied unchanged; the second matches and takes the text.
                const bool last = seen.value(k) == scan.paragraphs.value(k);
                if (last && !pieces.isEmpty()) {
                    // The first piece is written before the end tag and so joins what the
                    // paragraph already holds; the others follow as paragraphs of their own. The
                    // pieces "flour", "sugar" and an empty one give flour in the template's
                    // paragraph, then a paragraph for sugar and an empty one.
                    writeText(w, pieces.takeFirst());
                    w.writeCurrentToken(r);
                    for (const QString& piece : pieces)
                        writeParagraph(w, piece);
                    // Emptied so that the end of the cell finds nothing left and does not write
                    // the text twice.
                    pieces.clear();
                    continue;
                }
            }
            if (cellEnds && cell) {
                // A cell without a paragraph of its own gets the text as paragraphs.
                for (const QString& piece : additions.take(key(*cell)))
                    writeParagraph(w, piece);
            }
            w.writeCurrentToken(r);
            continue;
        }
        w.writeCurrentToken(r);
    }
    if (r.hasError())
        return exportError(QStringLiteral("The recipe template could not be read: ") + r.errorString());
    return out;
}

dao::Result<QString> exportRecipe(const QString& templatePath, const QString& folder, const RecipeDocument& recipe)
{
    const platform::HomeFileRead in = platform::readAppHomeFile(templatePath, kMostTemplateBytes);
    if (!in.ok())
        return exportError(QStringLiteral("The recipe template %1 could not be read: %2")
                               .arg(QDir::toNativeSeparators(templatePath), in.state == platform::HomeFileState::Missing
                                                                                ? QStringLiteral("it does not exist")
                                                                                : in.reason));
    // The whole document is built in memory before the target is touched, so a template that
    // cannot be filled leaves no file behind.
    auto filled = fillRecipeTemplate(in.bytes, recipe);
    if (!filled)
        return filled.error();
    const QString path = QDir(folder).filePath(recipeExportFileName(recipe.title));
    // The result is 0 on success and otherwise a system error number; an exhausted quota is
    // reported as a full disk too.
    if (const int error = platform::writePrivateFileError(path, *filled); error != 0)
        return exportError(QStringLiteral("The recipe could not be saved as %1: %2")
                               .arg(QDir::toNativeSeparators(path), error == ENOSPC || error == EDQUOT
                                                                        ? QStringLiteral("Disk full.")
                                                                        : qt_error_string(error)));
    return path;
}

} // namespace books

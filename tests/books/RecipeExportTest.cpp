/*
 * Fills the flat ODF recipe template with sample recipes and checks the result by parsing it
 * again, so the tests compare paragraphs, table cells, bookmarks and picture bytes rather than raw
 * XML. A test takes the template's bytes, changes a sample recipe where needed, runs the fill or
 * the export to a file, and hands the output to one parser whose result answers lookups by
 * bookmark name or by cell position. The tests that need files on disk run inside a temporary
 * home. The last one passes an exported file through LibreOffice and looks for the recipe's texts
 * in the plain text that comes out.
 */
#include "books/RecipeExport.h"

#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using books::RecipeDocument;

// Elements are matched by namespace URI and local name, so the prefixes used in the document don't
// matter for these two vocabularies.
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");

// EXPECT is used because ASSERT can't be used in a function that returns a value. If the file
// doesn't open, the failure is recorded and the caller goes on with empty bytes.
QByteArray shippedTemplate()
{
    QFile f(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/../../../resources/RecipeTemplate.fodt")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The document read back: each paragraph's text (text:s as blanks, line breaks as "\n"), the cell holding it as
// "table.row.cell" (empty outside tables) and the bookmarks in it; the picture frame's size and bytes.
struct ReadBack
{
    struct Paragraph
    {
        QString text;
        QString cell;
        QStringList bookmarks;
    };
    // In document order. A paragraph is added when its start tag is met, so an empty one is still
    // listed, with empty text.
    QList<Paragraph> paragraphs;
    // Anything found inside a bookmark element, which ODF defines empty (readers drop it).
    QStringList insideBookmarks;
    // The size as the attribute spells it, unit included, such as "3.360cm".
    QString frameWidth;
    QString frameHeight;
    QByteArray picture;

    [[nodiscard]] QString bookmarked(const QString& name) const
    {
        for (const Paragraph& p : paragraphs)
            if (p.bookmarks.contains(name))
                return p.text;
        return QStringLiteral("<none>");
    }
    // Gives one entry for each paragraph of the cell, so an empty paragraph counts as an empty
    // string, while a position that doesn't exist gives an empty list.
    [[nodiscard]] QStringList cell(const QString& at) const
    {
        QStringList out;
        for (const Paragraph& p : paragraphs)
            if (p.cell == at)
                out << p.text;
        return out;
    }
};

// Walks the XML token by token and keeps just enough state to know which cell and paragraph the
// current text belongs to. Text, blanks, breaks and bookmarks go to the paragraph opened last.
ReadBack readBack(const QByteArray& bytes)
{
    ReadBack back;
    QXmlStreamReader r(bytes);
    int tables = 0;
    // One entry per open table, innermost last: table number, row, cell. Table numbers come from a
    // counter that doesn't go down when a table closes, and all three count from 1. The second
    // table's first row and second cell therefore give "2.1.2".
    QList<std::array<int, 3>> stack;
    bool inParagraph = false;
    bool inBinary = false;
    int bookmarkDepth = 0;
    while (!r.atEnd()) {
        r.readNext();
        // The prefix match also takes in bookmark-start and bookmark-end. Tokens that are not
        // elements have no namespace, so this is false for them.
        const bool isBookmark = r.namespaceUri() == kText && r.name().startsWith(u"bookmark");
        // This runs before the depth changes, so the outermost opening tag is not recorded, and
        // its own closing tag is exempted by the depth of 1. An empty bookmark element yields just
        // those two tokens and leaves the list untouched.
        if (bookmarkDepth > 0 && !(r.isEndElement() && isBookmark && bookmarkDepth == 1))
            back.insideBookmarks << r.tokenString() + u' ' + r.name().toString() + r.text().toString();
        if (isBookmark && r.isStartElement())
            ++bookmarkDepth;
        else if (isBookmark && r.isEndElement())
            --bookmarkDepth;
        if (r.isStartElement()) {
            const auto name = r.name();
            if (r.namespaceUri() == kTable && name == u"table")
                stack.append({++tables, 0, 0});
            else if (r.namespaceUri() == kTable && name == u"table-row")
                stack.last() = {stack.last()[0], stack.last()[1] + 1, 0};
            else if (r.namespaceUri() == kTable && name == u"table-cell")
                ++stack.last()[2];
            else if (r.namespaceUri() == kText && (name == u"p" || name == u"h")) {
                ReadBack::Paragraph p;
                if (!stack.isEmpty())
                    p.cell = QStringLiteral("%1.%2.%3").arg(stack.last()[0]).arg(stack.last()[1]).arg(stack.last()[2]);
                back.paragraphs << p;
                inParagraph = true;
            } else if (r.namespaceUri() == kText && name == u"s") {
                const QString c = r.attributes().value(kText, QStringLiteral("c")).toString();
                // A text:s without the count attribute stands for one blank. With c="2" it adds
                // two.
                back.paragraphs.last().text += QString(c.isEmpty() ? 1 : c.toInt(), u' ');
            } else if (r.namespaceUri() == kText && name == u"line-break") {
                back.paragraphs.last().text += u'\n';
            } else if (r.namespaceUri() == kText && name == u"bookmark") {
                // The name is attached to the latest paragraph, so the bookmark must come after
                // the start tag of at least one.
                back.paragraphs.last().bookmarks << r.attributes().value(kText, QStringLiteral("name")).toString();
            } else if (name == u"frame") {
                // Looked up by the qualified name, so the svg prefix must be spelled this way in
                // the document. With several frames the last one's size remains.
                back.frameWidth = r.attributes().value(QStringLiteral("svg:width")).toString();
                back.frameHeight = r.attributes().value(QStringLiteral("svg:height")).toString();
            } else if (name == u"binary-data") {
                inBinary = true;
            }
        } else if (r.isEndElement()) {
            if (r.namespaceUri() == kTable && r.name() == u"table")
                stack.removeLast();
            if (r.namespaceUri() == kText && (r.name() == u"p" || r.name() == u"h"))
                inParagraph = false;
            if (r.name() == u"binary-data")
                inBinary = false;
        } else if (r.isCharacters()) {
            // Tested ahead of the paragraph branches so that base64 text inside a paragraph goes
            // to the picture and not into the paragraph's text.
            if (inBinary)
                back.picture += QByteArray::fromBase64(r.text().toLatin1());
            else if (inParagraph && !r.isWhitespace())
                back.paragraphs.last().text += r.text();
            else if (inParagraph)
                back.paragraphs.last().text += r.text();
        }
    }
    // The loop also ends at a parse error, because atEnd() is true then. Without this check a
    // broken document would look like a short one.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return back;
}

// The values hold the awkward cases: "&" and "<" need escaping in XML, the method has a double
// blank and a CRLF, and the ingredient has a double blank that XML readers may collapse unless it
// is written as text:s.
RecipeDocument scones()
{
    RecipeDocument d;
    d.title = QStringLiteral("Scones & <jam>");
    d.source = QStringLiteral("Gran's book");
    d.prepTime = QStringLiteral("10 min");
    d.cookTime = QStringLiteral("12 min");
    d.yield = QStringLiteral("12");
    d.method = QStringLiteral("Rub in  the butter.\r\nBake hot.");
    d.ingredients = {QStringLiteral("2  eggs")};
    return d;
}

TEST(RecipeExport, BookmarksAndTimesTakeTheRecipe)
{
    const auto filled = books::fillRecipeTemplate(shippedTemplate(), scones());
    ASSERT_TRUE(filled.ok()) << filled.error().description.toStdString();
    const ReadBack back = readBack(*filled);
    EXPECT_EQ(back.bookmarked(QStringLiteral("Title")), QStringLiteral("Scones & <jam>"));
    // The fill puts the "Source: " label in front of the value, whereas the title goes in bare.
    EXPECT_EQ(back.bookmarked(QStringLiteral("Source")), QStringLiteral("Source: Gran's book"));
    EXPECT_EQ(back.bookmarked(QStringLiteral("Ingredients")), QStringLiteral("Ingredients"));
    // The CRLF comes back as a single line break, not as two breaks or a stray carriage return.
    EXPECT_EQ(back.bookmarked(QStringLiteral("Method")), QStringLiteral("Rub in  the butter.\nBake hot."));
    EXPECT_EQ(back.insideBookmarks, QStringList()) << "ODF readers drop the content of a bookmark";
    // In the first table, row 1 holds the headings and row 2 the values, so the times and the
    // yield land under their headings.
    EXPECT_EQ(back.cell(QStringLiteral("1.2.1")), QStringList{QStringLiteral("10 min")});
    EXPECT_EQ(back.cell(QStringLiteral("1.2.2")), QStringList{QStringLiteral("12 min")});
    EXPECT_EQ(back.cell(QStringLiteral("1.2.3")), QStringList{QStringLiteral("12")});
    EXPECT_EQ(back.cell(QStringLiteral("1.1.1")), QStringList{QStringLiteral("Preparation time")});
    // Two blanks stay two: the ingredient line keeps the gap of its empty measure.
    EXPECT_EQ(back.cell(QStringLiteral("2.1.2")), (QStringList{QStringLiteral("2  eggs"), QString()}));
    EXPECT_TRUE(back.picture.isEmpty()) << "no picture named";
}

// Half the lines go to the first cell, and a half is rounded to the even neighbour: 1 line gives
// 0.5 and so 0, 3 give 1.5 and so 2, 5 give 2.5 and so 2, 7 give 3.5 and so 4.
TEST(RecipeExport, IngredientLinesSplitHalfEvenWithAClosingEmptyParagraph)
{
    struct Case
    {
        int n;
        int first;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{5, 2}, Case{7, 4}}) {
        RecipeDocument d = scones();
        d.ingredients.clear();
        for (int i = 1; i <= c.n; ++i)
            d.ingredients << QStringLiteral("line %1").arg(i);
        EXPECT_EQ(books::firstCellLineCount(c.n), c.first);
        const ReadBack back = readBack(*books::fillRecipeTemplate(shippedTemplate(), d));
        QStringList first;
        QStringList second;
        for (int i = 1; i <= c.n; ++i)
            (i <= c.first ? first : second) << QStringLiteral("line %1").arg(i);
        // The template's own empty paragraph takes the first line; the last line's mark leaves an empty one.
        first << QString();
        // With no ingredients at all, each cell is expected to hold just this one empty paragraph.
        second << QString();
        EXPECT_EQ(back.cell(QStringLiteral("2.1.1")), first) << c.n;
        EXPECT_EQ(back.cell(QStringLiteral("2.1.2")), second) << c.n;
    }
    RecipeDocument blank = scones();
    // Three entries split as 2 and 1, so "a" and the blank belong to the first cell and "b" to the
    // second. If blanks were dropped before the split, two entries would be shared out as 1 and 1.
    blank.ingredients = {QStringLiteral("a"), QString(), QStringLiteral("b")};
    const ReadBack back = readBack(*books::fillRecipeTemplate(shippedTemplate(), blank));
    EXPECT_EQ(back.cell(QStringLiteral("2.1.1")), (QStringList{QStringLiteral("a"), QString()}))
        << "a blank line counts for the split but adds nothing";
    EXPECT_EQ(back.cell(QStringLiteral("2.1.2")), (QStringList{QStringLiteral("b"), QString()}));
}

TEST(RecipeExport, ATemplateLackingABookmarkOrTableIsRefused)
{
    QByteArray noMethod = shippedTemplate();
    // The text must match the template's spelling exactly. If it did not, nothing would be
    // removed, the fill would succeed and the next assertion would fail.
    noMethod.replace("<text:bookmark text:name=\"Method\"/>", "");
    const auto refused = books::fillRecipeTemplate(noMethod, scones());
    ASSERT_FALSE(refused.ok());
    // The message has to name the missing bookmark, so that the person editing a template knows
    // what to put back.
    EXPECT_TRUE(refused.error().description.contains(QStringLiteral("\"Method\"")));
    QByteArray oneTable = shippedTemplate();
    const qsizetype second = oneTable.lastIndexOf("<table:table ");
    // The cut also takes the document's closing tags, which are added again below so that the
    // refusal is about the missing table and not about XML that ends too soon.
    oneTable.truncate(second);
    oneTable += "</office:text></office:body></office:document>";
    EXPECT_FALSE(books::fillRecipeTemplate(oneTable, scones()).ok());
}

class RecipeExportFileTest : public testsupport::TempHomeTest
{
protected:
    // The shipped template written into the home; its path.
    QString writeTemplate() const
    {
        // The file is closed when t goes out of scope, so the bytes are written out before the
        // caller uses the path.
        const QString path = homeFile(QStringLiteral("RecipeTemplate.fodt"));
        QFile t(path);
        EXPECT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(shippedTemplate());
        return path;
    }
};

TEST_F(RecipeExportFileTest, APictureThatDecodesIsReEncodedAndFramed)
{
    // The picture is twice as wide as high and larger than the expected output. It must come out
    // at 1600 by 800, half the size with its shape kept.
    QImage wide(3200, 1600, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    const QString png = homeFile(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(png));
    RecipeDocument d = scones();
    d.picturePath = png;
    const ReadBack back = readBack(*books::fillRecipeTemplate(shippedTemplate(), d));
    // The height is 0.16 times 21, which is 3.36 cm, and the width follows from the 2:1 shape as
    // 6.72 cm.
    EXPECT_EQ(back.frameHeight, QStringLiteral("3.360cm")) << "0.16 of the 21 cm page";
    EXPECT_EQ(back.frameWidth, QStringLiteral("6.720cm"));
    // The source was a PNG, so the JPEG signature shows that the bytes were encoded anew and not
    // copied.
    ASSERT_TRUE(back.picture.startsWith("\xFF\xD8\xFF")) << "JPEG";
    const QImage again = QImage::fromData(back.picture);
    EXPECT_EQ(again.size(), QSize(1600, 800));

    const QString junk = homeFile(QStringLiteral("junk.jpg"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closed here so that the bytes reach the disk before the fill reads the file under its other
    // handle.
    f.close();
    d.picturePath = junk;
    // A .jpg name is not enough: content that can't be decoded is left out, and the rest of the
    // document is still produced.
    EXPECT_TRUE(readBack(*books::fillRecipeTemplate(shippedTemplate(), d)).picture.isEmpty());
}

TEST_F(RecipeExportFileTest, FileNamesAreSafeAndTheDocumentIsOverwritten)
{
    struct Case
    {
        const char* title;
        const char* file;
    };
    // A slash and a tab each become an underscore, leading blanks and dots are dropped, and a
    // title with nothing left becomes "Recipe". A title equal to the template's own name gets a
    // suffix, so that the export can't land on the template.
    for (const Case c :
         {Case{"a/b", "a_b.fodt"}, Case{"..", "Recipe.fodt"}, Case{"", "Recipe.fodt"}, Case{" ..hidden", "hidden.fodt"},
          Case{"tab\there", "tab_here.fodt"}, Case{"RecipeTemplate", "RecipeTemplate (recipe).fodt"}}) {
        EXPECT_EQ(books::recipeExportFileName(QString::fromUtf8(c.title)), QLatin1String(c.file)) << c.title;
    }
    // The title is cut to 100 characters, and ".fodt" adds 5.
    EXPECT_EQ(books::recipeExportFileName(QString(150, u'x')).size(), 105);

    const QString templatePath = writeTemplate();
    RecipeDocument d = scones();
    d.title = QStringLiteral("RecipeTemplate");
    // The template lies in the same folder the export writes to, so without the suffix this title
    // would overwrite it.
    const auto saved = books::exportRecipe(templatePath, home(), d);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(QFileInfo(*saved).fileName(), QStringLiteral("RecipeTemplate (recipe).fodt"));
    QFile again(templatePath);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), shippedTemplate()) << "the template stays as it was";
    // The same title gives the same file name, so the second export replaces the first and the
    // path in saved still holds.
    d.method = QStringLiteral("second");
    ASSERT_TRUE(books::exportRecipe(templatePath, home(), d).ok());
    QFile out(*saved);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBack(out.readAll()).bookmarked(QStringLiteral("Method")), QStringLiteral("second"));
}

// Where LibreOffice is installed, the document it reads shows the recipe's texts.
TEST_F(RecipeExportFileTest, LibreOfficeShowsTheTitleAndMethod)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString templatePath = writeTemplate();
    RecipeDocument d = scones();
    // Letters outside Latin-1 show that the encoding survives both the export and the reading by
    // another program.
    d.title = QStringLiteral("Škoda scones 山田");
    const auto saved = books::exportRecipe(templatePath, home(), d);
    ASSERT_TRUE(saved.ok());
    QProcess convert;
    convert.setWorkingDirectory(home());
    // A profile folder of its own inside the temporary home keeps the run apart from the user's
    // LibreOffice settings and from an instance already running.
    convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + homeFile(QStringLiteral("office")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text"),
                           QStringLiteral("--outdir"), home(), *saved});
    // Waits up to two minutes, since a first start has to build that profile. The result is also
    // false when the program could not be started.
    ASSERT_TRUE(convert.waitForFinished(120000)) << "LibreOffice did not finish";
    // The converter keeps the base name and swaps the extension. The file's presence is the real
    // test of success, because a finished process may still have failed.
    QFile text(QDir(home()).filePath(QFileInfo(*saved).completeBaseName() + QStringLiteral(".txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    const QString shown = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(shown.contains(d.title)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Gran's book"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Bake hot."))) << shown.toStdString();
}

} // namespace

#include "print/DocumentPrint.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

namespace {

// The pictographs of every run (bold ones too) become pictures in the copy; the letters, their formats and the
// document itself stay as they were.
TEST(DocumentPrintTest, EachPictographOfADocumentBecomesAPictureInItsPrintCopy)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial")));
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Call \u5C71\u7530 re \u0414\u0430\u043B\u044C \U0001F697 "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("now \U0001F600\U0001F600!"), bold);
    const QString before = document.toPlainText();

    const std::unique_ptr<QTextDocument> copy = printing::documentForPrinting(document);
    EXPECT_EQ(document.toPlainText(), before);
    const QString object(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(copy->toPlainText(), QStringLiteral("Call \u5C71\u7530 re \u0414\u0430\u043B\u044C ") + object +
                                       QStringLiteral(" now ") + object + QStringLiteral("!"));
    int pictures = 0;
    bool boldKept = false;
    for (auto it = copy->begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.isImageFormat()) {
            ++pictures;
            const QVariant picture = copy->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            EXPECT_FALSE(picture.value<QImage>().isNull());
        } else if (it.fragment().text().contains(QStringLiteral("now"))) {
            boldKept = format.fontWeight() == QFont::Bold;
        }
    }
    EXPECT_EQ(pictures, 2); // the two faces side by side are one picture
    EXPECT_TRUE(boldKept);

    QTextDocument plain;
    plain.setPlainText(QStringLiteral("M\u00DCLLER \u0160koda"));
    EXPECT_EQ(printing::documentForPrinting(plain)->toPlainText(), plain.toPlainText());
}

} // namespace

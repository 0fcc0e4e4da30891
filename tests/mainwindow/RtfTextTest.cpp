/*
 * Checks readRtf, which reads RTF bytes into a QTextDocument and returns whether it accepted them.
 * runs() flattens the document into one string, so that text, weight, slant and colour are
 * compared together. The second test feeds it damaged, cut off, deeply nested and oversized input,
 * where it must keep what it could read or refuse the whole.
 */
#include "mainwindow/RtfText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// Each run of text with its weight and colour, "|" between runs and "/" between paragraphs.
QString runs(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QStringList parts;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QString part = f.text();
            if (f.charFormat().fontWeight() == QFont::Bold)
                part = "*" + part + "*";
            // Applied after bold, so a run that is both reads _*text*_.
            if (f.charFormat().fontItalic())
                part = "_" + part + "_";
            // Text without a colour of its own has no brush, so it gets no mark, not even one for
            // black.
            if (f.charFormat().foreground().style() != Qt::NoBrush)
                part += "@" + f.charFormat().foreground().color().name();
            parts << part;
        }
        out << parts.join('|');
    }
    return out.join('/');
}

TEST(RtfText, ReadsTheFormattingTheShippedFilesUse)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                           "{\\*\\generator Some Writer;}"
                           "\\pard\\fs20 Plain \\b Bold\\b0  and \\i italic\\i0\\par "
                           "\\cf1 Red\\cf0  caf\\'e9 \\u8364? \\{braces\\}\\line next\\tab x\\par}";
    QTextDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    // \line stays within its paragraph as U+2028, while the last \par opens an empty paragraph,
    // hence the slash at the end.
    EXPECT_EQ(runs(doc), QString::fromUtf8("Plain |*Bold*| and |_italic_/Red@#ff0000| café € {braces}\u2028next\tx/"));
}

TEST(RtfText, BrokenInputIsReadAsFarAsItGoesOrRefused)
{
    const struct
    {
        QByteArray bytes;
        bool accepted;
        QString text;
    } cases[] = {
        {"", false, ""},
        {"plain words", false, ""},
        {"{\\rtf1 unclosed {\\b group", true, "unclosed group"},
        {"{\\rtf1 too many}}} closes}", true, "too many closes"},
        {"{\\rtf1 cut \\'4", true, "cut "},
        {"{\\rtf1 bad \\'zz hex}", true, "bad zz hex"},
        {"{\\rtf1 \\fs999999999999999999 huge}", true, "huge"},
        {"{\\rtf1 \\u-4064? neg}", true, QString(QChar(0xF020)) + " neg"},
        {"{\\rtf1 \\" + QByteArray(1000, 'a') + " long}", true, "long"},
        {"{\\rtf1 ends with a backslash\\", true, "ends with a backslash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.left(40).toStdString());
        QTextDocument doc;
        // Earlier text must disappear in every case, including those that are refused.
        doc.setPlainText("old");
        EXPECT_EQ(readRtf(c.bytes, doc), c.accepted);
        EXPECT_EQ(doc.toPlainText(), c.text);
    }

    // Deep nesting and a large file end without harm.
    QTextDocument doc;
    // A reader that called itself for each group could run out of stack at this depth.
    EXPECT_TRUE(readRtf("{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}'), doc));
    EXPECT_EQ(doc.toPlainText(), "deep");
    // The header takes the input just past the limit. The missing closing brace is not the reason
    // for the refusal, as unclosed groups are accepted above.
    EXPECT_FALSE(readRtf("{\\rtf1 " + QByteArray(kMaxRtfBytes, 'x'), doc));
}

} // namespace

/*
 * Feeds RTF text to the reader and writer and judges the outcome by the ReadResult and by what the
 * QTextDocument then holds. Formatting is compared through runs(), which flattens a document into
 * one string, so a wrong colour, size or font shows up as a text difference. The writing tests go
 * from document to bytes and back into a second document, and so depend on the reader being right.
 */
#include "platform/rtf/RtfText.h"

#include "platform/AppHome.h"
#include "support/PlantedFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

using rtf::ReadResult;

namespace {

// Each run of text with its look, "|" between runs and "/" between paragraphs: *bold*, _italic_, ~struck~,
// underlined as [text], then @colour, :size and #font where set.
QString runs(const QTextDocument& doc)
{
    // A fragment is a stretch of text with one format, so a "|" marks where the look changes. An
    // empty paragraph adds an empty string and shows as two slashes in a row.
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QStringList parts;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString part = it.fragment().text();
            // The marks wrap in the order of these tests, bold innermost and underline outermost,
            // so italic, struck and underlined text comes out as [~_text_~].
            if (f.fontWeight() >= QFont::DemiBold)
                part = "*" + part + "*";
            if (f.fontItalic())
                part = "_" + part + "_";
            if (f.fontStrikeOut())
                part = "~" + part + "~";
            if (f.fontUnderline())
                part = "[" + part + "]";
            if (f.foreground().style() != Qt::NoBrush)
                part += "@" + f.foreground().color().name();
            // Size 12 is left out, so a run set to 12 points and a run with no size look the same
            // here.
            if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() != 12)
                part += ":" + QString::number(f.fontPointSize());
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty())
                part += "#" + families.first();
            parts << part;
        }
        out << parts.join('|');
    }
    return out.join('/');
}

TEST(RtfRead, ReadsTheFormattingOfHelpFilesAndTextBoxes)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                           "{\\*\\generator Some Writer;}{\\info{\\title hidden}}"
                           "\\pard\\fs20 Plain \\b Bold\\b0  and \\i italic\\i0\\par "
                           "\\cf1 Red\\cf0  caf\\'e9 \\u8364? \\{braces\\}\\line next\\tab x\\par "
                           "{\\f1\\ul under}{\\strike gone} \\u-10179\\'3f\\u-8704\\'3f!}";
    QTextDocument doc;
    ASSERT_EQ(rtf::readRtf(rtf, doc), ReadResult::Read);
    EXPECT_EQ(runs(doc), QString::fromUtf8("Plain :10#Arial|*Bold*:10#Arial| and :10#Arial|_italic_:10#Arial/"
                                           "Red@#ff0000:10#Arial| café € {braces}\u2028next\tx:10#Arial/"
                                           "[under]:10#Times New Roman|~gone~:10#Arial| 😀!:10#Arial"));
}

TEST(RtfRead, BrokenInputGivesAClearResultAndNeverCrashes)
{
    const struct
    {
        QByteArray bytes;
        ReadResult result;
        QString text;
    } cases[] = {
        {"", ReadResult::NotRtf, ""},
        {"plain words", ReadResult::NotRtf, ""},
        {QByteArray("{\\rtf1 whole}\r\n") + '\0', ReadResult::Read, "whole"},
        {"{\\rtf1 unclosed {\\b group", ReadResult::Damaged, "unclosed group"},
        {"{\\rtf1 closed early} then more", ReadResult::Damaged, "closed early"},
        {"{\\rtf1 too many}}}", ReadResult::Damaged, "too many"},
        {"{\\rtf1 cut \\'4", ReadResult::Damaged, "cut "},
        {"{\\rtf1 bad \\'zz hex}", ReadResult::Damaged, "bad zz hex"},
        {"{\\rtf1 \\fs999999999999999999 huge}", ReadResult::Damaged, "huge"},
        {"{\\rtf1 \\fs-5 \\cf-3 \\uc-9 \\f-2 odd}", ReadResult::Read, "odd"},
        {"{\\rtf1 \\u-4064? neg}", ReadResult::Read, QString(QChar(0xF020)) + " neg"},
        {"{\\rtf1 \\u", ReadResult::Damaged, ""},
        {"{\\rtf1 \\" + QByteArray(1000, 'a') + " long}", ReadResult::Damaged, "long"},
        {"{\\rtf1 ends with a backslash\\", ReadResult::Damaged, "ends with a backslash"},
        {"{\\rtf1 {\\colortbl ;\\red999\\green-1\\blue12;}\\cf1 x\\cf88 y}", ReadResult::Read, "xy"},
        {"{\\rtf1 {\\fonttbl{\\f0 A;}{\\f1", ReadResult::Damaged, ""},
        {"{\\rtf1 a\\bin999999 bcd}", ReadResult::Damaged, "a"},
        {"{\\rtf1 a\\bin2 {}b}", ReadResult::Read, "ab"},
        {QByteArray("{\\rtf1 nul") + '\0' + QByteArray(" and \x01 control}"), ReadResult::Read, "nul and  control"},
    };
    for (const auto& c : cases) {
        // Only the first 40 bytes name the case, as one of them holds a control word of 1000
        // letters.
        SCOPED_TRACE(c.bytes.left(40).toStdString());
        QTextDocument doc;
        // The old text must be gone after every read, even one that ends in NotRtf.
        doc.setPlainText("old");
        EXPECT_EQ(rtf::readRtf(c.bytes, doc), c.result);
        EXPECT_EQ(doc.toPlainText(), c.text);
    }

    // Deep nesting and a too large file end without harm.
    QTextDocument doc;
    // The braces balance, 100001 opened and 100001 closed, so it is the depth alone that makes
    // this Damaged.
    EXPECT_EQ(rtf::readRtf("{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100001, '}'), doc),
              ReadResult::Damaged);
    EXPECT_EQ(doc.toPlainText(), "deep");
    // The seven bytes of the opening put this just over the limit. The document still holds "deep"
    // from the read before, so being empty proves it was cleared.
    EXPECT_EQ(rtf::readRtf("{\\rtf1 " + QByteArray(rtf::kMaxRtfBytes, 'x'), doc), ReadResult::TooLarge);
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_EQ(rtf::readRtfFile(QStringLiteral("/nonexistent/INFO.RTF"), doc), ReadResult::NotRtf);
    // A help file that is no plain file is neither waited for nor followed.
    const QTemporaryDir dir;
    // The planted bytes are valid RTF: following them would give Read and the text "planted",
    // failing both checks.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(dir.filePath("INFO.RTF"), kind, "{\\rtf1 planted}");
        EXPECT_EQ(rtf::readRtfFile(dir.filePath("INFO.RTF"), doc), ReadResult::NotRtf)
            << testsupport::plantedName(kind);
        EXPECT_TRUE(doc.isEmpty());
    }
}

TEST(RtfWrite, WhatIsWrittenReadsBackTheSame)
{
    // Both documents get the same default font. Its 12 points are the size runs() leaves out, so
    // only the run of 17 points shows one.
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSize(12);
    QTextDocument doc;
    doc.setDefaultFont(base);
    QTextCursor cursor(&doc);
    QTextCharFormat plain;
    cursor.insertText(QStringLiteral("Plain {braces} back\\slash\ttab"), plain);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(0, 128, 0));
    cursor.insertText(QStringLiteral(" bold green"), bold);
    cursor.insertBlock();
    cursor.insertBlock(); // an empty paragraph between
    QTextCharFormat mixed;
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontStrikeOut(true);
    mixed.setFontPointSize(17);
    mixed.setFontFamilies({QStringLiteral("Serif")});
    cursor.insertText(QString::fromUtf8("café € Ω 😀 line") + QChar::LineSeparator + "two\u00A0nbsp", mixed);

    const QByteArray written = rtf::writeRtf(doc);
    EXPECT_TRUE(rtf::isRtf(written));
    QTextDocument back;
    back.setDefaultFont(base);
    ASSERT_EQ(rtf::readRtf(written, back), ReadResult::Read) << written.toStdString();
    // Plain text turns the line separator into a newline and the no-break space into a space, so
    // only the runs() comparison below proves that both characters survive.
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(runs(back),
              QString::fromUtf8("Plain {braces} back\\slash\ttab#DejaVu Sans|* bold green*@#008000#DejaVu Sans//"
                                "[~_café € Ω 😀 line\u2028two\u00A0nbsp_~]:17#Serif"));
    // Writing what was read gives the same bytes.
    EXPECT_EQ(rtf::writeRtf(back), written);
}

TEST(RtfWrite, ShippedHelpFilesRoundTrip)
{
    const QDir resources(platform::shippedResourcesDir());
    const QStringList files = resources.entryList({QStringLiteral("INFO*.RTF")}, QDir::Files);
    // Without this, a wrong folder would leave the loop empty and the test would pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QTextDocument shipped;
        ASSERT_EQ(rtf::readRtfFile(resources.filePath(name), shipped), ReadResult::Read);
        // Two nearly empty documents would also compare equal, so the file must first have given
        // real text.
        EXPECT_GT(shipped.toPlainText().trimmed().size(), 40);
        QTextDocument back;
        ASSERT_EQ(rtf::readRtf(rtf::writeRtf(shipped), back), ReadResult::Read);
        EXPECT_EQ(runs(back), runs(shipped));
    }
}

TEST(RtfText, StoredTextIsRichOnlyWhenItBeginsAsRichText)
{
    QTextDocument doc;
    rtf::setRichOrPlainText(doc, QStringLiteral("plain {\\rtf1 \\b not bold}"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("plain {\\rtf1 \\b not bold}"));

    rtf::setRichOrPlainText(doc, QStringLiteral("{\\rtf1 \\b Bold\\b0  caf\u00E9 \u03A9}"));
    EXPECT_EQ(runs(doc), QStringLiteral("*Bold*| caf\u00E9 \u03A9"));
}

} // namespace

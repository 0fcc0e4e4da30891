/*
 * Feeds byte arrays to the CSV reader and compares what comes back, then holds the writer to its
 * exact bytes. Inputs with a known reading go through expectRecords, while the oversized and
 * random ones call the reader directly, since an error text, a count or the order of lines is what
 * matters there. The writer's output is read back through the same helper, so the two sides must
 * agree on quoting and encoding. The tests share no changing state and need no order.
 */
#include "exchange/CsvReader.h"
#include "exchange/CsvWriter.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using exchange::CsvReader;
using exchange::CsvRecord;

struct Expected
{
    // The line the record starts on, counted from 1. Blank lines and line breaks inside quoted
    // fields count too, so numbers may skip.
    qsizetype line;
    QStringList fields;
};

void expectRecords(const QByteArray& bytes, const QList<Expected>& expected, const char* name)
{
    const exchange::CsvReadResult result = CsvReader::read(bytes);
    EXPECT_TRUE(result.error.isEmpty()) << name << ": " << result.error.toStdString();
    // A wrong count leaves the helper here, before at(i) could run past the end; the caller goes
    // on with its next case.
    ASSERT_EQ(result.records.size(), expected.size()) << name;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.records.at(i).line, expected.at(i).line) << name << " record " << i;
        EXPECT_EQ(result.records.at(i).fields, expected.at(i).fields) << name << " record " << i;
    }
}

const QStringList kHeader = {"DATE", "DAY", "SUBJECT", "EVENT"};

TEST(CsvReaderTest, ReadsGoodAndBrokenInputs)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QList<Expected> records;
    };
    const QList<Case> cases = {
        {"empty", "", {}},
        {"only line ends", "\r\n\n\r", {}},
        {"header only", "\"DATE\",\"DAY\",\"SUBJECT\",\"EVENT\"\r\n", {{1, kHeader}}},
        {"quoted comma, doubled quote, line break",
         "\"1/2/2026\",\"Fri\",\"A, B\",\"say \"\"hi\"\"\r\nagain\"\r\n\"x\",\"y\",\"z\",\"w\"\r\n",
         {{1, {"1/2/2026", "Fri", "A, B", "say \"hi\"\r\nagain"}}, {3, {"x", "y", "z", "w"}}}},
        {"a 5-field line among 4-field ones",
         "\"a\",\"b\",\"c\",\"d\"\r\n\"a\",\"b\",\"c\",\"d\",\"e\"\r\n\"f\",\"g\",\"h\",\"i\"\r\n",
         {{1, {"a", "b", "c", "d"}}, {2, {"a", "b", "c", "d", "e"}}, {3, {"f", "g", "h", "i"}}}},
        {"older writer: unquoted field and an undoubled quote",
         "1/2/2026,Fri,\"he said \"no\" twice\",plain \"x\"\r\n",
         {{1, {"1/2/2026", "Fri", "he said \"no\" twice", "plain \"x\""}}}},
        {"unterminated quote on the last record runs to the end",
         "\"a\",\"b\"\r\n\"c\",\"open\r\nmore\r\n",
         {{1, {"a", "b"}}, {2, {"c", "open\r\nmore\r\n"}}}},
        {"a quote left open mid-file closes at the next quote before a comma",
         "\"c\",\"open\r\n\"d\",\"e\"\r\n\"f\"\r\n",
         {{1, {"c", "open\r\n\"d", "e"}}, {3, {"f"}}}},
        {"lone CR ends a line", "\"a\",\"b\"\r\"c\",\"d\"\r", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"LF only, blank lines skipped, no final line end", "\"a\"\n\n\n\"b\",\"c\"", {{1, {"a"}}, {4, {"b", "c"}}}},
        {"byte order mark makes UTF-8",
         "\xEF\xBB\xBF\"caf\xC3\xA9\",\"\xE2\x82\xAC\"\r\n",
         {{1, {"caf\u00E9", "\u20AC"}}}},
        {"Windows-1252 without one", "\"caf\xE9\",\"\x80\"\r\n", {{1, {"caf\u00E9", "\u20AC"}}}},
        {"NUL stays in its field", QByteArray("\"a\0b\",\"c\"\r\n", 11), {{1, {QString("a") + QChar(0) + "b", "c"}}}},
    };
    for (const Case& c : cases)
        expectRecords(c.bytes, c.records, c.name);
}

TEST(CsvReaderTest, ReadsAMegabyteField)
{
    const QByteArray big(1 << 20, 'x');
    const QByteArray bytes = "\"a\",\"" + big + "\"\r\n\"b\",\"c\"\r\n";
    const exchange::CsvReadResult result = CsvReader::read(bytes);
    EXPECT_TRUE(result.error.isEmpty());
    ASSERT_EQ(result.records.size(), 2);
    // value(1) gives an empty string if the field is missing, so the size check fails instead of
    // the access.
    EXPECT_EQ(result.records.at(0).fields.value(1).size(), big.size());
    EXPECT_EQ(result.records.at(1).line, 2);
    EXPECT_EQ(result.records.at(1).fields, QStringList({"b", "c"}));
}

TEST(CsvReaderTest, CommasWithoutEndAreRefusedInsteadOfFillingMemory)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        // A part of the message, not its whole text.
        const char* error;
        // The exact number of records kept before the refusal, or -1 where only an upper bound is
        // checked.
        qsizetype kept;
    };
    const QByteArray first = "\"a\",\"b\"\r\n";
    // 1000 commas make 1001 fields, so 3100 lines hold 3,103,100 fields while each line stays
    // short.
    const QByteArray manyLines = QByteArray(1000, ',').append("\r\n").repeated(3100);
    const Case cases[] = {
        {"a record of 20,000 fields", first + QByteArray(20'000, ',') + "\r\n\"c\"\r\n", "line 2", 1},
        {"a line of 3 MB", first + '"' + QByteArray(3 << 20, 'x') + "\"\r\n", "line 2", 1},
        {"three million fields in short lines", first + manyLines, "fields by line", -1},
    };
    for (const Case& c : cases) {
        const exchange::CsvReadResult result = CsvReader::read(c.bytes);
        EXPECT_TRUE(result.error.contains(c.error)) << c.name << ": " << result.error.toStdString();
        if (c.kept >= 0)
            EXPECT_EQ(result.records.size(), c.kept) << c.name;
        else
            EXPECT_LT(result.records.size(), 3001) << c.name << ": stopped before the end";
    }
}

TEST(CsvReaderTest, RandomBytesNeverBreakTheReader)
{
    // The fixed seed repeats the same inputs on every run, so a reported round can be replayed.
    QRandomGenerator random(41);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(static_cast<qsizetype>(random.bounded(2000)), '\0');
        // Index 9 is the literal's own terminator, so NUL comes up twice as often as the other
        // characters.
        for (char& b : bytes)
            b = "\",\r\n\0ab\xE9 "[random.bounded(10)];
        // Odd rounds use the whole byte range instead of mostly CSV punctuation.
        if (round % 2 == 1) {
            for (char& b : bytes)
                b = static_cast<char>(random.bounded(256));
        }
        const exchange::CsvReadResult result = CsvReader::read(bytes);
        EXPECT_TRUE(result.error.isEmpty()) << round;
        qsizetype previous = 0;
        for (const CsvRecord& record : result.records) {
            EXPECT_GE(record.line, previous) << round;
            EXPECT_GE(record.line, 1) << round;
            previous = record.line;
        }
    }
}

TEST(CsvWriterTest, QuotesEveryFieldAndReadsBack)
{
    exchange::CsvWriter writer;
    writer.addRecord({"DATE", "DAY", "SUBJECT", "EVENT"});
    writer.addRecord({"12/13/2026", "Sun", "Birthday", "Ren\u00E9e's \"big\" day, 40"});
    writer.addRecord({"", "two\r\nlines", "\u20AC", "\u4E2D"});
    // The bytes are Windows-1252 without a byte order mark: the euro sign becomes 0x80, and a
    // character outside that set becomes a question mark, which is also what reads back. The e
    // after 0xE9 is written as an escape because a plain e would be taken as another hex digit.
    EXPECT_EQ(writer.bytes(), QByteArray("\"DATE\",\"DAY\",\"SUBJECT\",\"EVENT\"\r\n"
                                         "\"12/13/2026\",\"Sun\",\"Birthday\",\"Ren\xE9\x65's \"\"big\"\" day, 40\"\r\n"
                                         "\"\",\"two\r\nlines\",\"\x80\",\"?\"\r\n"));
    expectRecords(writer.bytes(),
                  {{1, kHeader},
                   {2, {"12/13/2026", "Sun", "Birthday", "Ren\u00E9e's \"big\" day, 40"}},
                   {3, {"", "two\r\nlines", "\u20AC", "?"}}},
                  "written");
}

} // namespace

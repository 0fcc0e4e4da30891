// Reading and writing a 1 MB rich-text file (a long notes text: paragraphs of prose with bold, italic, coloured
// and resized words, accented letters and Unicode escapes), as a notes box or a help window loads and saves it.
// Aim: under 50 ms each.
#include "platform/rtf/RtfText.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// Appends random words until the size is reached. The fixed seed gives the same text in each run,
// so timings can be compared. The length is checked before a word is added, so the result ends
// slightly over the size.
QByteArray makeRtf(qsizetype size)
{
    static const char* const words[] = {"the",      "garden",  "needs",    "water",   "before",  "summer",
                                        "caf\\'e9", "recipe",  "birthday", "party",   "on",      "Saturday",
                                        "remember", "to",      "buy",      "bread",   "and",     "milk",
                                        "\\u8364?", "invoice", "paid",     "monthly", "vehicle", "service"};
    QRandomGenerator random(42);
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
                     "Roman;}}\r\n{\\colortbl ;\\red0\\green0\\blue128;\\red192\\green0\\blue0;}\r\n\\pard\\fs20 ";
    rtf.reserve(size + 1024);
    int inParagraph = 0;
    while (rtf.size() < size) {
        // Of 100 picks, 0 to 4 give bold, 5 to 7 coloured italic, 8 and 9 the second font at 14
        // points (fs counts half points), the rest plain. The braces end the formatting with the
        // word.
        const auto pick = random.bounded(100);
        const QByteArray word = words[random.bounded(int(std::size(words)))];
        if (pick < 5)
            rtf += "{\\b " + word + "}";
        else if (pick < 8)
            rtf += "{\\i\\cf2 " + word + "}";
        else if (pick < 10)
            rtf += "{\\f1\\fs28 " + word + "}";
        else
            rtf += word;
        rtf += ' ';
        // The count passes 60 at the 61st word, which closes the paragraph.
        if (++inParagraph > 60) {
            rtf += "\\par\r\n";
            inParagraph = 0;
        }
    }
    rtf += "}\r\n";
    return rtf;
}

// Built on the first call and then shared, so callers fetch it before their timed loop.
const QByteArray& oneMegabyte()
{
    static const QByteArray rtf = makeRtf(1024 * 1024);
    return rtf;
}

// Each turn reads into a new document, whose making and destruction are timed too.
void BM_ReadRtf1MB(benchmark::State& state)
{
    const QByteArray& rtf = oneMegabyte();
    for (auto _ : state) {
        QTextDocument document;
        if (rtf::readRtf(rtf, document) != rtf::ReadResult::Read)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ReadRtf1MB)->Unit(benchmark::kMillisecond);

// The document is read once, untimed. The rate is reckoned on the bytes written, which may differ
// from the input's size.
void BM_WriteRtf1MB(benchmark::State& state)
{
    QTextDocument document;
    if (rtf::readRtf(oneMegabyte(), document) != rtf::ReadResult::Read)
        state.SkipWithError("not read");
    qsizetype written = 0;
    for (auto _ : state) {
        // The variable may share the namespace's name, because a name before :: is looked up only
        // among namespaces, types and templates.
        const QByteArray rtf = rtf::writeRtf(document);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    state.counters["bytes"] = double(written);
    state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(BM_WriteRtf1MB)->Unit(benchmark::kMillisecond);

} // namespace

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The print script: one text line per drawing or setting command of a print job, in recording order. The
// writer side builds lines, the reader side takes them apart; both work on bytes, so neither needs a device.
//
// Bytes: UTF-8, every line ended by CR LF. A double quote inside a text is stored as the byte 0xFF, which
// never occurs in UTF-8, so the marker is unambiguous and a real "ÿ" survives.
namespace printing {

inline constexpr char kScriptFileName[] = "PRINT.TMP";
inline constexpr char kLineEnd[] = "\r\n";
inline constexpr char kQuoteMarker = '\xFF';

// --- Writing ---

// The four header lines (each with its CR LF): a rule, the job-start time in the short date format plus
// " HH:MM:SS", the program's title, the rule again.
[[nodiscard]] QByteArray scriptHeader(const QDateTime& jobStart, const QString& shortDateFormat,
                                      const QString& programTitle);

// A text item between double quotes: quotes become the marker byte; a lone CR or LF becomes a blank so that it
// cannot split the line.
[[nodiscard]] QByteArray quotedText(const QString& text);
void appendQuotedText(QByteArray& out, QStringView text);

// The optional arguments of a picture line after x and y, in their order.
struct PictureExtras
{
    std::optional<double> width{};
    std::optional<double> height{};
    std::optional<double> sourceX{};
    std::optional<double> sourceY{};
    std::optional<double> sourceWidth{};
    std::optional<double> sourceHeight{};
    std::optional<double> rasterOp{};
};

// Each without its line end.
[[nodiscard]] QByteArray textLine(QByteArrayView word, double x, double y, const QString& text);
[[nodiscard]] QByteArray lineLine(double x1, double y1, bool step, double x2, double y2, std::optional<double> colour,
                                  const QString& box);
// The same lines appended to `out`: a long report builds its script in place, without a text per line.
void appendTextLine(QByteArray& out, QByteArrayView word, double x, double y, QStringView text);
void appendLineLine(QByteArray& out, double x1, double y1, bool step, double x2, double y2,
                    std::optional<double> colour, QStringView box);
[[nodiscard]] QByteArray pictureLine(const QString& file, double x, double y, const PictureExtras& extras);

// --- Reading ---

// The command word: the text before the first blank, or the whole line, in upper case. A line that begins with
// a blank gives an empty word.
[[nodiscard]] QByteArray GetScriptCommand(QByteArrayView line);
// Blanks removed at both ends.
[[nodiscard]] QByteArrayView trimmedLine(QByteArrayView line);

// The lines of a script up to its end, without their line ends. Everything after "ENDDOC" is still returned;
// the player stops there itself.
class ScriptLines
{
public:
    explicit ScriptLines(QByteArrayView bytes) : m_bytes(bytes) {}
    [[nodiscard]] bool atEnd() const { return m_pos >= m_bytes.size(); }
    // The next line (a lone LF or CR LF ends it).
    QByteArrayView next();
    void rewind() { m_pos = 0; }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

// 1 plus the number of "NEWPAGE" lines (the word taken on the line as it stands, untrimmed).
[[nodiscard]] int countPages(QByteArrayView script);

struct TextArgs
{
    double x = 0;
    double y = 0;
    QString text;
};
// Arguments of LPRINT, CPRINT and RPRINT: x, y, then quoted items, "[n]" field items and a "'" comment.
[[nodiscard]] TextArgs parseTextArgs(QByteArrayView line, const QStringList& fieldList);

struct LineArgs
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    bool step = false;
    std::optional<double> colour; // empty field: the surface's own colour
    QByteArray box;               // "", "B", "BF" or anything else
};
[[nodiscard]] LineArgs parseLineArgs(QByteArrayView line);

struct PictureArgs
{
    QString file;
    double x = 0;
    double y = 0;
    double width = 0; // 0: the picture's natural size
    double height = 0;
};
// The file between the first "[" and the first "]" after it; x, y and the size are looked for after the "]",
// so a name holding "(" or "<" still reads.
[[nodiscard]] PictureArgs parsePictureArgs(QByteArrayView line);

// The classic 16-colour palette of filled boxes; no colour outside 0 to 15.
[[nodiscard]] std::optional<QRgb> paletteColour(int index);
// An RGB colour number (red + 256 green + 65536 blue).
[[nodiscard]] QRgb colourFromNumber(double number);

} // namespace printing

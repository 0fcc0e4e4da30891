#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace printing {
class PrintDevice;
}

// The sheet of business cards: up to ten copies of the card text in two columns of five.
namespace stickynote {

inline constexpr int kMaxCardLines = 8;
inline constexpr int kMaxFirstLinesWidth = 37;
inline constexpr int kMaxCopies = 10;

// The card's lines: the text split at line ends (a final line end gives a last, empty line).
[[nodiscard]] QStringList cardTextLines(const QString& plainText);
// The message that refuses printing, or none when the card can be printed.
[[nodiscard]] std::optional<QString> cardPrintRefusal(const QStringList& lines);
// The copies box's text held to at most 10.
[[nodiscard]] QString clampCopiesText(const QString& text);
// Where card k (1 to 10) goes, in twips: five down the left margin, then five from the page's middle.
[[nodiscard]] QPoint cardPlace(int k, int topTwips, int leftTwips, int pageWidthTwips);

struct CardSheet
{
    QStringList lines;
    QImage picture;     // none: text only
    QSize pictureTwips; // the card's picture box; printed at 1.5 times its size
    int topTwips = 700;
    int leftTwips = 1000;
    int copies = kMaxCopies;
};

// Draws the sheet on the device and ends the page.
void printCardSheet(printing::PrintDevice& device, const CardSheet& sheet);

} // namespace stickynote

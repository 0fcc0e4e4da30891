/*
 * Picks a picture name and works out its display size by plain calculation, without opening any
 * file or keeping state.
 */
#include "mainwindow/CalculatorPicture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mainwindow::calculatorpicture {

// A name ending in ".jpeg" is refused, since its last three letters are "PEG".
QString pictureFromSetting(const QString& value)
{
    const QString ending = value.right(3).toUpper();
    return ending == u"BMP" || ending == u"JPG" ? value : QString();
}

QString defaultPictureName(double draw)
{
    static constexpr std::array<char, 24> kLetters = {'A', 'B', 'C', 'D', 'J', 'F', 'G', 'B', 'I', 'J', 'K', 'L',
                                                      'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'A'};
    // A draw of 0.5 gives slot 12, the letter M. The clamp keeps the index inside the table even
    // for a draw of 1.0 or a negative one.
    const int slot = std::clamp(static_cast<int>(std::floor(draw * 24.0)), 0, 23);
    return QStringLiteral("DefaultPic%1.jpg").arg(QChar::fromLatin1(kLetters[static_cast<std::size_t>(slot)]));
}

QSize fittedPictureSize(QSize picture, QSize box)
{
    // Also keeps a zero height out of the division below; negative box sides are raised to 0.
    if (picture.isEmpty() || box.isEmpty()) {
        return box.expandedTo(QSize(0, 0));
    }
    const double aspect = static_cast<double>(picture.width()) / picture.height();
    double width = std::min(box.width(), picture.width());
    double height = std::min(box.height(), picture.height());
    // A 400 x 200 picture in a 100 x 100 box has aspect 2; 100 / 100 is not above it, so the width
    // stays and the height becomes 50.
    if (width / height > aspect) {
        width = aspect * height;
    } else {
        height = width / aspect;
    }
    // A very flat picture could round to a side of 0, so each side is at least 1.
    return QSize(std::max(1, static_cast<int>(std::lround(width))), std::max(1, static_cast<int>(std::lround(height))));
}

} // namespace mainwindow::calculatorpicture

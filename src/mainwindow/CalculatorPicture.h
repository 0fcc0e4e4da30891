#pragma once

#include <QSize>
#include <QString>

// How the calculator finds and sizes its picture: the file stored under CalPicFile, a default picture of the
// program folder when there is none, fitted into the picture area without being enlarged.
namespace mainwindow::calculatorpicture {

// The stored picture when it names a BMP or JPG file (by its last three letters, any case); else empty.
[[nodiscard]] QString pictureFromSetting(const QString& value);

// The name of the default picture of the program folder for a draw r in [0, 1): 24 equal slots over the
// 22 pictures DefaultPicA.jpg to DefaultPicW.jpg (no H), A, B and J taking two slots and E none.
[[nodiscard]] QString defaultPictureName(double draw);

// The size a picture is shown at within a box: never larger than the picture itself, proportions kept,
// filling the limiting side. An empty picture or box gives the box as it is.
[[nodiscard]] QSize fittedPictureSize(QSize picture, QSize box);

} // namespace mainwindow::calculatorpicture

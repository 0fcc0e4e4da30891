#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

class QLabel;

// Showing picture files in the windows: a picture fitted into its box with its proportions kept, a default
// picture where a record has none, the picture folders of the program folder and the month pictures.
namespace common {

// The size (twips) in which a picture of `source` size is painted into a box of `box` inner size: the limiting
// side fills the box and the other keeps the picture's proportions. A picture is never enlarged beyond its own
// size, unless `enlarge` is set (Zeltoscene's preview). Empty for an empty source.
[[nodiscard]] QSizeF fittedPictureSize(QSizeF source, QSizeF box, bool enlarge = false);

// The visible picture box (picImage) of a window: paints its picture over its whole size.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setImage(QImage image);
    void clear();
    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] bool hasPicture() const { return !m_image.isNull(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};

// The picture's own size in twips on the box's screen; empty when the file is no picture.
[[nodiscard]] QSizeF pictureSizeTwips(const QString& file, const QWidget& onScreen);

// Paints the file into the box, fitted into the box's present inner size, and makes the box that size and
// visible. Only as many pixels are decoded as the box shows. The fitted size (twips) is kept in
// FittedPictureWidth/Height and returned; empty, with the box emptied, when the file cannot be loaded.
QSizeF FitPictureToBox(const QString& file, PictureBox& target, bool enlarge = false);
// The same, first redrawing the box; the loader every window uses.
QSizeF LoadPictureScaled(PictureBox& picImage, const QString& file);

// The picture controls of a window that shows pictures.
struct PictureControls
{
    QString formName; // decides the picker's exemption from default pictures and the label handling
    PictureBox* picImage = nullptr;
    QLabel* lblPicInfo1 = nullptr; // record-book windows only: the labels over a default picture
    QLabel* lblPicInfo2 = nullptr;
};

struct ShownPicture
{
    QString path;           // the file shown ("" for none); the default picture's full path when one was chosen
    bool isDefault = false; // a default picture stands in for the record's own
};

// Places the window's picture box in `areaTwips` and shows `file` in it, or a default picture when the file is
// missing, blank or holds "*" (never on the picker window "frmDataPath"). The caller's value is not touched:
// what was shown comes back. `draw` is a number in [0, 1) that chooses the default picture; `sectionCode` the
// book in front (some books have their own default).
ShownPicture ShowFormPicture(const PictureControls& window, const QString& file, QRect areaTwips,
                             const QString& sectionCode, double draw);
// The same with the program folder, SectionCode and a random draw.
ShownPicture ShowFormPicture(const PictureControls& window, const QString& file, QRect areaTwips);

// The file name of the default picture for a draw r in [0, 1) ("DefaultPicA.jpg" ...): 24 equal chances over
// the letters A to W without E and H, A, B and J twice; the books "K", "Q", "Z" and "R" have their own.
[[nodiscard]] QString defaultPictureName(const QString& sectionCode, double draw);
// The colours of lblPicInfo1 and lblPicInfo2 over a default picture, by the end of its file name; none for the
// pictures whose labels keep their own colours.
[[nodiscard]] std::optional<std::pair<QColor, QColor>> defaultPictureLabelColours(const QString& fileName);

// Names of the windows whose labels lie over their picture (compared in capitals).
[[nodiscard]] bool isRecordBookPictureWindow(const QString& formName);

// The thirteen picture folders under the program folder, in their order.
[[nodiscard]] const QStringList& pictureFolders();
// Makes each picture folder where nothing of that name exists; stops at the first that cannot be made (false).
[[nodiscard]] bool CreatePictureFolders(const QString& programFolder);

// The picture of month 1-12, or 13 for the calendar picture, from the settings file; "" for another month or a
// value that does not end in BMP or JPG.
[[nodiscard]] QString GetMonthPictureFile(int month, const QString& iniPath);
[[nodiscard]] QString GetMonthPictureFile(int month);

} // namespace common

/*
 * Chooses, scales and paints the picture of a window, and finds picture files and folders. A
 * window's request places the box in its reserved area, falls back to a default picture when the
 * file cannot be used, then fits the box to the picture's proportions. On record book windows the
 * two hints over a default picture are laid out last and coloured by what lies behind them. Sizes
 * are computed in twips and turned into pixels by the screen's dpi; the last fitted size is kept
 * in the application globals.
 */
#include "common/PictureDisplay.h"

#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/HomeFiles.h"
#include "platform/PictureFile.h"
#include "platform/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <array>
#include <cmath>

namespace common {

namespace {

// A blank name, a name with an asterisk and a path that is no existing file all count as unusable;
// whether the file holds a picture is not tested here.
bool unusable(const QString& file)
{
    return file.trimmed().isEmpty() || file.contains(u'*') || !QFileInfo(file).isFile();
}

// Relative luminance, 0 for black to 1 for white.
double luminance(const QColor& c)
{
    // Channel values are gamma-encoded, so they are made linear before being weighted; the weights
    // add up to 1, which keeps the result between 0 and 1.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The order of the colours does not matter. The ratio runs from 1 for equal luminance to 21 for
// black and white: (1 + 0.05) / (0 + 0.05).
double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colour a hint over the picture is drawn in: the one given where it stands out from the part of the picture
// behind it, else black or white, whichever stands out more. The given colours suit dark pictures; the default
// pictures shipped are pale.
QColor readableOn(const PictureBox& box, const QLabel* label, const QColor& wanted)
{
    const QImage& image = box.image();
    if (!label || image.isNull() || box.width() <= 0 || box.height() <= 0)
        return wanted;
    // Going through window coordinates gives the label's place within the box whether or not the
    // box is its parent.
    const QPoint at = label->mapTo(label->window(), QPoint()) - box.mapTo(box.window(), QPoint());
    // Scales the label's rectangle from box to image pixels: with a box 200 wide and an image 400
    // wide, x 10 becomes 20. A side that would round to 0 is kept at 1, and the part outside the
    // image is cut off.
    const QRect behind = QRect(at.x() * image.width() / box.width(), at.y() * image.height() / box.height(),
                               std::max(1, label->width() * image.width() / box.width()),
                               std::max(1, label->height() * image.height() / box.height()))
                             .intersected(image.rect());
    // The label lies wholly beside the picture, so there is nothing to compare with.
    if (behind.isEmpty())
        return wanted;
    // Smooth scaling down to a single pixel serves as the average colour.
    const QColor average =
        image.copy(behind).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    // Yellow on white reaches only 1.05 / 0.98, about 1.07, and is replaced by black; on black it
    // reaches about 19.6 and stays.
    constexpr double kReadable = 3.0;
    if (contrast(wanted, average) >= kReadable)
        return wanted;
    return contrast(Qt::black, average) >= contrast(Qt::white, average) ? QColor(Qt::black) : QColor(Qt::white);
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

// Both sizes must be in the same unit. A 3000 x 2000 source in a 1500 x 1500 box has the aspect
// 1.5; the box's ratio 1 is not above it, so the width stays 1500 and the height becomes 1000. An
// empty source or box gives an invalid size.
QSizeF fittedPictureSize(QSizeF source, QSizeF box, bool enlarge)
{
    if (source.width() <= 0 || source.height() <= 0)
        return {};
    const float aspect = static_cast<float>(source.width() / source.height());
    float w = static_cast<float>(box.width());
    float h = static_cast<float>(box.height());
    // Capping the box at the source's own size keeps a small picture from growing: 300 x 200 stays
    // so in a larger box.
    if (!enlarge) {
        w = std::min(w, static_cast<float>(source.width()));
        h = std::min(h, static_cast<float>(source.height()));
    }
    if (h <= 0 || w <= 0)
        return {};
    // A box wider than the picture's shape is bound by its height, otherwise by its width.
    if (w / h > aspect)
        w = aspect * h;
    else
        h = w / aspect;
    return {w, h};
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picImage"));
    setAutoFillBackground(true);
}

// The repaint is only scheduled here; the widget keeps its size, so the caller resizes it to the
// picture's proportions.
void PictureBox::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

void PictureBox::clear()
{
    m_image = QImage();
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A style sheet's frame (an empty picture slot's border) is drawn as for any styled widget.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched over the whole widget without regard to its proportions, which is why
    // the box itself is resized to the fitted size.
    painter.drawImage(rect(), m_image);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the box cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

// Takes one image pixel as one screen pixel: at 96 dpi, 200 pixels are 200 * 1440 / 96 = 3000
// twips. An unreadable size gives an invalid result, which the fitting turns into no picture.
QSizeF pictureSizeTwips(const QString& file, const QWidget& onScreen)
{
    const QSize pixels = platform::pictureSize(file);
    if (!pixels.isValid())
        return {};
    const double dpi = platform::logicalDpi(onScreen.screen());
    return {pixels.width() * platform::kTwipsPerInch / dpi, pixels.height() * platform::kTwipsPerInch / dpi};
}

// The box's size on entry is the room available, and success shrinks it to the picture. Callers
// must therefore set the full area again before each call, or the room gets smaller from picture
// to picture. On failure the box stays hidden and empty, the globals keep their old values and the
// result is invalid.
QSizeF FitPictureToBox(const QString& file, PictureBox& target, bool enlarge)
{
    target.hide();
    target.clear();
    const double dpi = platform::logicalDpi(target.screen());
    const QSizeF inner(target.width() * platform::kTwipsPerInch / dpi, target.height() * platform::kTwipsPerInch / dpi);
    const QSizeF fitted = fittedPictureSize(pictureSizeTwips(file, target), inner, enlarge);
    // At 96 dpi a 200 x 200 box and a 400 x 300 picture fit at 3000 x 2250 twips, so 200 x 150
    // pixels. An invalid fitted size of -1 rounds to 0 and is caught by the check below.
    const QSize pixels(static_cast<int>(std::lround(fitted.width() * dpi / platform::kTwipsPerInch)),
                       static_cast<int>(std::lround(fitted.height() * dpi / platform::kTwipsPerInch)));
    if (pixels.isEmpty())
        return {};
    // Decoding straight to the shown size keeps a large photograph from being decoded in full.
    QImage image = platform::readPicture(file, pixels);
    if (image.isNull())
        return {};
    target.setImage(std::move(image));
    target.resize(pixels);
    data::AppGlobals& g = data::appGlobals();
    // Stored in twips before rounding to pixels, the same values that are returned.
    g.FittedPictureWidth = static_cast<float>(fitted.width());
    g.FittedPictureHeight = static_cast<float>(fitted.height());
    target.show();
    return fitted;
}

QSizeF LoadPictureScaled(PictureBox& picImage, const QString& file)
{
    picImage.update();
    return FitPictureToBox(file, picImage);
}

// Four sections have a fixed picture; for the rest `draw`, from 0 up to 1, picks one.
QString defaultPictureName(const QString& sectionCode, double draw)
{
    if (sectionCode == u"K")
        return QStringLiteral("DefaultPicE.jpg");
    if (sectionCode == u"Q")
        return QStringLiteral("DefaultPicS.jpg");
    if (sectionCode == u"Z")
        return QStringLiteral("garden.jpg");
    if (sectionCode == u"R")
        return QStringLiteral("recipes.jpg");
    static constexpr std::array<char, 24> kLetters{'A', 'B', 'C', 'D', 'J', 'F', 'G', 'B', 'I', 'J', 'K', 'L',
                                                   'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'A'};
    // A draw of 0 gives 1 and the letter A, 0.5 gives 13 and M, 0.999 gives 24 and A again. The
    // clamp keeps a draw of exactly 1 inside the table. A, B and J stand in it twice and so come
    // up twice as often.
    const int n = std::clamp(static_cast<int>(24 * draw + 1), 1, 24);
    return QStringLiteral("DefaultPic%1.jpg").arg(QLatin1Char(kLetters[static_cast<std::size_t>(n - 1)]));
}

// The first colour is for the upper hint, the second for the lower. Only the last five characters
// are compared, in exact case, so a full path works as well as a bare name.
std::optional<std::pair<QColor, QColor>> defaultPictureLabelColours(const QString& fileName)
{
    const QString ending = fileName.right(5);
    const QColor yellow(255, 255, 0);
    for (const char* e : {"B.jpg", "E.jpg", "J.jpg", "G.jpg"}) {
        if (ending == QLatin1String(e))
            return std::pair{QColor(0, 0, 255), yellow};
    }
    for (const char* e : {"H.jpg", "I.jpg", "K.jpg"}) {
        if (ending == QLatin1String(e))
            return std::pair{QColor(0, 0, 0), yellow};
    }
    for (const char* e : {"A.jpg", "C.jpg", "D.jpg", "F.jpg"}) {
        if (ending == QLatin1String(e))
            return std::pair{QColor(255, 255, 255), yellow};
    }
    // Pictures such as DefaultPicL.jpg or garden.jpg have no colours of their own; the caller
    // falls back to the box's text colour.
    return std::nullopt;
}

bool isRecordBookPictureWindow(const QString& formName)
{
    static const QStringList kWindows{
        QStringLiteral("FRMGARDEN"),   QStringLiteral("FRMVEHICLE"),   QStringLiteral("FRMRECIPES"),
        QStringLiteral("FRMCONTACTS"), QStringLiteral("FRMINVENTORY"), QStringLiteral("FRMMOVIES"),
        QStringLiteral("FRMMUSIC"),    QStringLiteral("FRMPROFILE"),   QStringLiteral("FRMHEALTH"),
        QStringLiteral("FRMSPORT"),    QStringLiteral("FRMBOOKS"),
    };
    // The list is in capitals because the name is raised to capitals before the look-up; a new
    // entry must be too.
    return kWindows.contains(formName.toUpper());
}

ShownPicture ShowFormPicture(const PictureControls& window, const QString& file, QRect areaTwips,
                             const QString& sectionCode, double draw)
{
    ShownPicture shown;
    PictureBox* box = window.picImage;
    if (!box)
        return shown;
    box->hide();
    const int width = areaTwips.width() < 0 ? 10 : areaTwips.width();
    const int height = areaTwips.height() < 0 ? 10 : areaTwips.height() - 40;
    // The area is set anew each time because the fitting of the previous picture may have shrunk
    // the box.
    box->setGeometry(platform::twipsToPixels(QRect(areaTwips.left(), areaTwips.top(), width, height), box->screen()));

    shown.path = QFileInfo(file).isFile() ? file : QString();
    // The picker window, matched in exact case, gets no default picture.
    if (window.formName != u"frmDataPath" && unusable(shown.path)) {
        shown.path = platform::appHomeFile(defaultPictureName(sectionCode, draw));
        shown.isDefault = true;
    }
    // Tested again because the default picture may be absent as well.
    if (unusable(shown.path)) {
        // The reserved area shows an empty box; the picker shows nothing at all.
        box->clear();
        box->setVisible(!shown.path.isEmpty() || window.formName != u"frmDataPath");
    } else {
        LoadPictureScaled(*box, shown.path);
    }

    if (isRecordBookPictureWindow(window.formName)) {
        // The hints explain an empty slot, so they show over a default picture only; either label
        // may be null.
        for (QLabel* label : {window.lblPicInfo1, window.lblPicInfo2}) {
            if (label)
                label->setVisible(shown.isDefault);
        }
        if (shown.isDefault) {
            // The hints wrap to the box's width; the second stands at the foot, below the first however short the box.
            for (QLabel* label : {window.lblPicInfo1, window.lblPicInfo2}) {
                if (!label)
                    continue;
                // Wrapping must be on before the height is asked for, or the height would not
                // allow for wrapped lines.
                label->setWordWrap(true);
                // Leaves the same margin right as left: x 8 in a box 200 wide gives 184.
                const int room = std::max(1, box->width() - 2 * label->x());
                label->resize(room, label->heightForWidth(room));
            }
            if (window.lblPicInfo2) {
                // In a box 150 high a second hint of 30 goes to y 120; if the first one ends at
                // 129, it moves down to 130.
                const int below = window.lblPicInfo1 ? window.lblPicInfo1->geometry().bottom() + 1 : 0;
                window.lblPicInfo2->move(window.lblPicInfo2->x(),
                                         std::max(below, box->height() - window.lblPicInfo2->height()));
            }
            // A picture with no colours of its own takes the box's text colour, not the last picture's.
            const QColor plain = box->palette().color(QPalette::WindowText);
            const auto colours = defaultPictureLabelColours(shown.path);
            // Has to follow the sizing and moving above, since the colour depends on the part of
            // the picture each label now covers.
            setLabelColour(window.lblPicInfo1, readableOn(*box, window.lblPicInfo1, colours ? colours->first : plain));
            setLabelColour(window.lblPicInfo2, readableOn(*box, window.lblPicInfo2, colours ? colours->second : plain));
        }
    }
    return shown;
}

// Takes the section from the globals and a random draw; the longer form is given both, so its
// choice can be repeated.
ShownPicture ShowFormPicture(const PictureControls& window, const QString& file, QRect areaTwips)
{
    return ShowFormPicture(window, file, areaTwips, data::appGlobals().SectionCode,
                           QRandomGenerator::global()->generateDouble());
}

const QStringList& pictureFolders()
{
    static const QStringList kFolders{
        QStringLiteral("AssetPictures"),    QStringLiteral("VehiclePictures"), QStringLiteral("ContactPictures"),
        QStringLiteral("BookPictures"),     QStringLiteral("GardenPictures"),  QStringLiteral("MoviePictures"),
        QStringLiteral("MusicPictures"),    QStringLiteral("EventPictures"),   QStringLiteral("RecipePictures"),
        QStringLiteral("ProfilePictures"),  QStringLiteral("SportsPictures"),  QStringLiteral("HealthPictures"),
        QStringLiteral("CalendarPictures"),
    };
    return kFolders;
}

bool CreatePictureFolders(const QString& programFolder)
{
    const QDir home(programFolder);
    for (const QString& folder : pictureFolders()) {
        const QFileInfo path(home.filePath(folder));
        // A link whose target is missing does not count as existing, yet its name is taken and
        // mkdir would fail on it, so links are skipped too.
        if (path.exists() || path.isSymLink())
            continue;
        // Stops at the first failure; folders already made stay, and another call passes over
        // them. The program folder itself must exist, as mkdir makes no parents.
        if (!home.mkdir(folder))
            return false;
    }
    return true;
}

QString GetMonthPictureFile(int month, const QString& iniPath)
{
    static constexpr std::array<const char*, 13> kKeys{
        "JanPicFile", "FebPicFile", "MarPicFile", "AprPicFile", "MayPicFile", "JunPicFile", "JulPicFile",
        "AugPicFile", "SepPicFile", "OctPicFile", "NovPicFile", "DecPicFile", "CalPicFile"};
    // Months 1 to 12 have a key each and 13 stands for CalPicFile; the check keeps the index below
    // within 0 to 12.
    if (month < 1 || month > 13)
        return {};
    const QString value = ReadIniSetting(iniPath, QStringLiteral("Settings"),
                                         QLatin1String(kKeys[static_cast<std::size_t>(month - 1)]), QString());
    // Only the last three characters are looked at, in any case: "may.Jpg" passes, "may.jpeg" ends
    // in PEG and gives an empty result.
    const QString ending = value.right(3).toUpper();
    // The settings file lies in the app home, whose files it names relative to it.
    return ending == u"BMP" || ending == u"JPG" ? platform::homeFilePath(value, QFileInfo(iniPath).absolutePath())
                                                : QString();
}

QString GetMonthPictureFile(int month)
{
    return GetMonthPictureFile(month, data::appGlobals().IniPath);
}

} // namespace common

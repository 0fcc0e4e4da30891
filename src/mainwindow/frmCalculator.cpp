/*
 * Shows a keypad calculator with a picture beside it and a conversion panel below. The arithmetic
 * is left to the engine: a click on a key calls its slot, the slot calls the engine, and the
 * readout is then refreshed from the engine's display text. Typed keys take the same path, because
 * keyPressEvent looks up the matching button and clicks it. The background colour and the
 * picture's file name live in the settings file and are read again by startUp, which runs at
 * construction and for the C key. The main window is handed over after construction, so the
 * placing over it happens in setMainWindow.
 */
#include "mainwindow/frmCalculator.h"

#include "common/FormHelpers.h"
#include "common/FormRegistry.h"
#include "common/SettingsFile.h"
#include "common/frmDataPath.h"
#include "data/Globals.h"
#include "mainwindow/CalculatorPicture.h"
#include "mainwindow/frmCalculatorConversion.h"
#include "platform/AppHome.h"
#include "platform/HomeFiles.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtDebug>

namespace picture = mainwindow::calculatorpicture;
using Engine = mainwindow::CalculatorEngine;

namespace {

// Section and key names are shared by the reading and the writing code; changing one here leaves
// values already saved under the old name unread.
const QString kSettings = QStringLiteral("Settings");
const QString kBackColourKey = QStringLiteral("CalculatorBackColour");
const QString kPictureKey = QStringLiteral("CalPicFile");

// Keypad grid, in twips from the window's top left.
constexpr std::array<int, 4> kRowTops = {1200, 1800, 2400, 3000};
// Columns are 600 twips apart, which leaves 120 between keys of 480. The step from 1350 to 2070 is
// 720, and the wider gap sets the operator columns off from the digits.
constexpr std::array<int, 5> kColumnLefts = {150, 750, 1350, 2070, 2670};
constexpr int kKeySize = 480;
// Two keys and the gap between them: 600 + 480 = 1080.
constexpr int kZeroKeyWidth = 1080;

constexpr QRect kLabel1Twips(150, 100, 3000, 420);
// Spans the keypad exactly: the right edge is 150 + 3000 = 3150, the same as 2670 + 480 for the
// last column. The bottom is at 1080, above the first key row at 1200.
constexpr QRect kReadoutTwips(150, 600, 3000, 480);
constexpr int kColourButtonTwips = 330;
// The smallest inner area that holds the keypad above the converter without overlap.
constexpr QSize kMinimumTwips(9600, 5250);
// The size when there is no main window to lie over.
constexpr QSize kDefaultTwips(9900, 6300);

// Operator keys by index: the order of the keypad's control array.
constexpr std::array<Engine::Operator, 5> kOperators = {Engine::Operator::Divide, Engine::Operator::Add,
                                                        Engine::Operator::Multiply, Engine::Operator::Subtract,
                                                        Engine::Operator::Equals};
// Runs parallel to kOperators: the same index picks the operator, its tip, its place on the keypad
// and the button in m_Operator.
const std::array<QString, 5> kOperatorTips = {QStringLiteral("Divide"), QStringLiteral("Add"),
                                              QStringLiteral("Multiply"), QStringLiteral("Minus"),
                                              QStringLiteral("Equals")};

// The shared picture picker of kind "CalcPic": Apply gives the chosen file, Remove the empty text (the window
// goes back to a default picture), the close box no choice.
std::optional<QString> choosePictureFile(const QString& currentFile, QWidget* parent)
{
    common::FilePickerRequest request;
    request.kind = QStringLiteral("CalcPic");
    request.path = currentFile;
    // Searching is asked for only when there is a current file to start from.
    request.autoSearch = !currentFile.isEmpty();
    const common::FilePickerResult result = common::ShowFilePicker(request, parent);
    if (result.closedBy == common::FilePickerResult::ClosedBy::CloseBox)
        return std::nullopt;
    // May be the empty text, which is a real choice and differs from the missing value returned
    // for the close box.
    return result.path;
}

QIcon colourSwatchIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, 8, 8, Qt::red);
    painter.fillRect(8, 0, 8, 8, Qt::yellow);
    painter.fillRect(0, 8, 8, 8, Qt::blue);
    painter.fillRect(8, 8, 8, 8, Qt::green);
    return QIcon(pixmap);
}

void writeSetting(const QString& key, const QString& value)
{
    // A failure is logged by the settings call; the window goes on with what it shows.
    const platform::IniWriteResult result = common::WriteIniSetting(data::appGlobals().IniPath, kSettings, key, value);
    Q_UNUSED(result);
}

bool usablePictureFile(const QString& file)
{
    // Blank text, a name with an asterisk, a folder and a file that does not exist all fail here,
    // and showPicture then turns to a default picture.
    return !file.trimmed().isEmpty() && !file.contains(u'*') && QFileInfo(file).isFile();
}

} // namespace

void frmCalculator::showCalculator(QWidget* mainWindow)
{
    // The reference ends with exec: for a dialog with WA_DeleteOnClose, QDialog::exec deletes the
    // object before it returns, so nothing may touch `window` after that call.
    frmCalculator& window = common::defaultInstance<frmCalculator>();
    window.setMainWindow(mainWindow);
    window.exec();
}

frmCalculator::frmCalculator()
    : m_chooser([this](const QString& currentFile) { return choosePictureFile(currentFile, this); })
{
    setObjectName(QStringLiteral("frmCalculator"));
    setWindowTitle(QStringLiteral("Calculator"));
    // Closing unloads: the next opening builds a new window whose calculator starts from zero.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    buildControls();
    setMinimumSize(px(kMinimumTwips.width()), px(kMinimumTwips.height()));
    resize(px(kDefaultTwips.width()), px(kDefaultTwips.height()));
    // No main window is known yet, so the placing inside startUp does nothing on this first run;
    // setMainWindow does it afterwards.
    startUp();
}

frmCalculator::~frmCalculator() = default;

void frmCalculator::setMainWindow(QWidget* mainWindow)
{
    // setParent without flags would turn the dialog into a plain child widget drawn inside the
    // main window. A null or unchanged parent skips the step, because setParent also hides the
    // widget.
    if (mainWindow != nullptr && mainWindow != parentWidget()) {
        // Kept above the main window; the dialog's own flags stay.
        setParent(mainWindow, windowFlags());
    }
    m_mainWindow = mainWindow;
    placeOverMainWindow();
}

int frmCalculator::px(int twips) const
{
    return platform::twipsToPixels(twips, screen());
}

QPushButton* frmCalculator::makeKey(const QString& objectName, const QString& caption, int row, int column)
{
    auto* key = new QPushButton(caption, this);
    key->setObjectName(objectName);
    // Enter means "=" here, never "press the focused key".
    key->setAutoDefault(false);
    // Row and column index the two tables of the grid, so they must lie in 0 to 3 and 0 to 4. Row
    // 3, column 4 gives the key at left 2670, top 3000.
    key->setGeometry(platform::twipsToPixels(QRect(kColumnLefts[static_cast<std::size_t>(column)],
                                                   kRowTops[static_cast<std::size_t>(row)], kKeySize, kKeySize),
                                             screen()));
    return key;
}

void frmCalculator::buildControls()
{
    m_Label1 = new QLabel(QStringLiteral("Calculator"), this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPointSizeF(15.75);
    titleFont.setBold(true);
    m_Label1->setFont(titleFont);
    QPalette titlePalette = m_Label1->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::yellow);
    m_Label1->setPalette(titlePalette);
    m_Label1->setAlignment(Qt::AlignCenter);
    m_Label1->setGeometry(platform::twipsToPixels(kLabel1Twips, screen()));

    m_Readout = new QLabel(QStringLiteral("0."), this);
    m_Readout->setObjectName(QStringLiteral("Readout"));
    QFont readoutFont(QStringLiteral("MS Sans Serif"));
    readoutFont.setStyleHint(QFont::SansSerif);
    readoutFont.setPointSizeF(13.5);
    readoutFont.setBold(true);
    m_Readout->setFont(readoutFont);
    m_Readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_Readout->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_Readout->setAutoFillBackground(true);
    QPalette readoutPalette = m_Readout->palette();
    readoutPalette.setColor(QPalette::Window, Qt::yellow);
    readoutPalette.setColor(QPalette::WindowText, Qt::black);
    m_Readout->setPalette(readoutPalette);
    m_Readout->setGeometry(platform::twipsToPixels(kReadoutTwips, screen()));

    // Rows and columns of the digit keys; "0" spans the first two columns of the last row.
    constexpr std::array<std::array<int, 2>, 10> digitPlaces = {
        {{3, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}}};
    // The digit is both the index into digitPlaces and the engine's input: 5 has the place {1, 1},
    // which is left 750, top 1800. The lambda copies d because the loop variable is gone when the
    // click comes.
    for (int d = 0; d < 10; ++d) {
        const auto [row, column] = digitPlaces[static_cast<std::size_t>(d)];
        QPushButton* key = makeKey(QStringLiteral("Number(%1)").arg(d), QString::number(d), row, column);
        connect(key, &QPushButton::clicked, this, [this, d] { numberClicked(d); });
        m_Number[static_cast<std::size_t>(d)] = key;
    }
    // Reaches from 150 to 1230, which keeps it clear of the point key in the third column at 1350.
    m_Number[0]->resize(px(kZeroKeyWidth), m_Number[0]->height());

    // Operator keys by index: "/", "+", "X", "-", "=".
    constexpr std::array<std::array<int, 2>, 5> operatorPlaces = {{{2, 4}, {1, 3}, {2, 3}, {1, 4}, {3, 3}}};
    // The index has to keep its meaning, since keyFor names the buttons by number and index 4 is
    // "=" there and in the setFocus call at the end.
    for (int i = 0; i < 5; ++i) {
        const auto [row, column] = operatorPlaces[static_cast<std::size_t>(i)];
        QPushButton* key = makeKey(QStringLiteral("Operator(%1)").arg(i),
                                   Engine::caption(kOperators[static_cast<std::size_t>(i)]), row, column);
        key->setToolTip(kOperatorTips[static_cast<std::size_t>(i)]);
        connect(key, &QPushButton::clicked, this, [this, i] { operatorClicked(i); });
        m_Operator[static_cast<std::size_t>(i)] = key;
    }

    m_Decimal = makeKey(QStringLiteral("Decimal"), QStringLiteral("."), 3, 2);
    m_Decimal->setToolTip(QStringLiteral("Point"));
    connect(m_Decimal, &QPushButton::clicked, this, &frmCalculator::decimalClicked);
    m_Percent = makeKey(QStringLiteral("Percent"), QStringLiteral("%"), 3, 4);
    m_Percent->setToolTip(QStringLiteral("Percent"));
    connect(m_Percent, &QPushButton::clicked, this, &frmCalculator::percentClicked);
    m_Cancel = makeKey(QStringLiteral("Cancel"), QStringLiteral("C"), 0, 3);
    connect(m_Cancel, &QPushButton::clicked, this, &frmCalculator::cancelClicked);
    m_CancelEntry = makeKey(QStringLiteral("CancelEntry"), QStringLiteral("CE"), 0, 4);
    connect(m_CancelEntry, &QPushButton::clicked, this, &frmCalculator::cancelEntryClicked);

    m_cmdColor = new QPushButton(this);
    m_cmdColor->setObjectName(QStringLiteral("cmdColor"));
    m_cmdColor->setAutoDefault(false);
    m_cmdColor->setIcon(colourSwatchIcon());
    m_cmdColor->setToolTip(QStringLiteral(" Change Page Colour "));
    // Gets a size but no place here; layOut moves it to the top right corner whenever the window
    // is resized.
    m_cmdColor->resize(px(kColourButtonTwips), px(kColourButtonTwips));
    connect(m_cmdColor, &QPushButton::clicked, this, &frmCalculator::colourClicked);

    m_picImage = new QLabel(this);
    m_picImage->setObjectName(QStringLiteral("picImage"));
    m_picImage->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the click on the picture is caught in eventFilter.
    m_picImage->installEventFilter(this);

    m_panConversion = new ConversionPanel(this);

    // Keys typed into the window reach the keypad from the start.
    m_Operator[4]->setFocus();
}

void frmCalculator::startUp()
{
    // Matters when the C key runs startUp again: the window goes back to its place over the main
    // window.
    placeOverMainWindow();
    // Without the key the window is black; a value that is no colour leaves the colour as it is.
    if (const std::optional<QColor> colour = common::ReadColourSetting(kBackColourKey, QStringLiteral("0"))) {
        applyBackColour(*colour);
    }
    // The engine is cleared before showDisplay, which copies the engine's text, so the readout
    // starts with the cleared state.
    m_engine.clearAll();
    showDisplay();
    DisplayPicture();
    m_panConversion->FillFromList();
}

void frmCalculator::placeOverMainWindow()
{
    if (m_mainWindow.isNull()) {
        return;
    }
    // The main window may be handed over as an inner widget; window() gives the top-level window
    // around it.
    common::PlaceChildForm(*this, *m_mainWindow->window());
}

void frmCalculator::layOut()
{
    const QSize inner = size();
    m_cmdColor->move(inner.width() - m_cmdColor->width(), 0);
    // The panel keeps its design height and hangs 50 twips above the bottom edge, with 50 twips
    // free at each side. Only the panel and the colour button follow the window's size here; the
    // picture is placed by DisplayPicture.
    const int panelHeight = px(ConversionPanel::kDesignHeightTwips);
    m_panConversion->setGeometry(px(50), std::max(0, inner.height() - panelHeight - px(50)),
                                 std::max(0, inner.width() - px(100)), panelHeight);
}

void frmCalculator::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void frmCalculator::applyBackColour(const QColor& colour)
{
    // The picture area and the converter panel take the window's colour with it.
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, colour);
    setPalette(windowPalette);
}

void frmCalculator::DisplayPicture()
{
    // The name comes from the settings file on each call, so a new choice has to be written there
    // before this runs.
    const QString file = platform::homeFilePath(picture::pictureFromSetting(
        common::ReadIniSetting(data::appGlobals().IniPath, kSettings, kPictureKey, QString())));
    const QSize inner = size();
    // Starts 100 twips right of the readout, at 3150 + 100 = 3250. In a window of 9900 by 6300
    // twips the area is 9900 - 3250 - 200 = 6450 wide and 66 percent of the height, 4158, high.
    const int left = m_Readout->x() + m_Readout->width() + px(100);
    const QRect area(left, px(400), inner.width() - left - px(200), static_cast<int>(inner.height() * 0.66));
    const QString shown = showPicture(file, area);
    // Has to follow showPicture, which resizes the label to the fitted picture. The centre is
    // taken over all the space right of `left`: in a window 9900 wide it lies at 6575, so a
    // picture 6450 wide runs from 3350 to 9800.
    m_picImage->move(left + (inner.width() - left) / 2 - m_picImage->width() / 2, area.top());
    m_picImage->show();
    // This is the file on show and may be a default picture, which is why GetFilePath asks the
    // settings file instead of this field.
    m_pictureFile = shown;
}

QString frmCalculator::showPicture(const QString& file, const QRect& area)
{
    // A window too narrow or too low for the area gives a negative size, replaced by 10 twips;
    // expandedTo below then keeps the label at one pixel or more each way.
    const QSize box(area.width() < 0 ? px(10) : area.width(), area.height() < 0 ? px(10) : area.height() - px(40));
    // Hidden while its contents change. DisplayPicture shows it again after every outcome,
    // including the early returns.
    m_picImage->hide();
    m_picImage->clear();
    m_picImage->resize(box.expandedTo(QSize(1, 1)));

    // A missing or unnamed picture gives one of the program folder's default pictures.
    QString path = usablePictureFile(file) ? file : QString();
    if (path.isEmpty()) {
        // The random number lies from 0 up to but not including 1, so without a picture of the
        // user's own each call may show a different default.
        path = platform::appHomeFile(picture::defaultPictureName(QRandomGenerator::global()->generateDouble()));
    }
    if (!usablePictureFile(path)) {
        return path; // an empty box holds the place
    }
    // Only the size is read first, so that the picture can then be read at the size it will be
    // shown.
    const QSize fitted = picture::fittedPictureSize(platform::pictureSize(path), box);
    const QImage image = platform::readPicture(path, fitted);
    if (image.isNull()) {
        return path;
    }
    m_picImage->setPixmap(QPixmap::fromImage(image));
    // Shrinks the label to the picture, so the caller can centre it by its width and a click
    // beside the picture does not open the picker.
    m_picImage->resize(image.size());
    return path;
}

void frmCalculator::QuitMe()
{
    close();
}

void frmCalculator::GetFilePath()
{
    // The user's own choice, never the default picture shown in its place: that one is no choice to keep.
    const QString own = platform::homeFilePath(picture::pictureFromSetting(
        common::ReadIniSetting(data::appGlobals().IniPath, kSettings, kPictureKey, QString())));
    // An empty chooser counts as closing the picker: the setting and the picture stay.
    const std::optional<QString> chosen = m_chooser ? m_chooser(own) : std::nullopt;
    if (!chosen) {
        return; // closed without a choice: the setting stays as it is
    }
    m_pictureFile = *chosen;
    // Before DisplayPicture, which reads the name back from the setting. After Remove the text is
    // empty and a default picture is the result.
    writeSetting(kPictureKey, platform::storedHomeFile(m_pictureFile));
    DisplayPicture();
}

void frmCalculator::GetList()
{
    m_panConversion->GetList();
}

void frmCalculator::setPictureChooser(PictureChooser chooser)
{
    // Replaces the picker set up by the constructor, so a picture can be chosen without opening
    // that dialog.
    m_chooser = std::move(chooser);
}

void frmCalculator::showDisplay()
{
    m_Readout->setText(m_engine.display());
}

void frmCalculator::report(Engine::Outcome outcome)
{
    // The readout is brought up to date before the message opens, so it already shows the engine's
    // state after the failed step.
    showDisplay();
    if (outcome == Engine::Outcome::Done) {
        return;
    }
    // An outcome other than Done and DivideByZero gets the second text, so a further outcome in
    // the engine needs a branch of its own here.
    const QString text = outcome == Engine::Outcome::DivideByZero
                             ? QStringLiteral("Can't divide by zero")
                             : QStringLiteral("The number is too large for the calculator");
    dialogs::message(text, dialogs::Buttons::OK | dialogs::Icon::Exclamation, QStringLiteral("Calculator"));
}

void frmCalculator::numberClicked(int digit)
{
    m_engine.digit(digit);
    showDisplay();
}

void frmCalculator::operatorClicked(int index)
{
    report(m_engine.operatorKey(kOperators[static_cast<std::size_t>(index)]));
}

void frmCalculator::decimalClicked()
{
    m_engine.point();
    showDisplay();
}

void frmCalculator::percentClicked()
{
    report(m_engine.percent());
}

void frmCalculator::cancelEntryClicked()
{
    m_engine.clearEntry();
    showDisplay();
}

void frmCalculator::cancelClicked()
{
    // C does more than clear the engine: colour and picture are read again and the converter's
    // list is refilled.
    startUp();
}

void frmCalculator::colourClicked()
{
    m_panConversion->hide();
    const QColor chosen = dialogs::chooseColour({.initial = palette().color(QPalette::Window), .title = {}});
    // Shown again before the validity test, so that a cancelled choice does not leave the
    // converter hidden.
    m_panConversion->show();
    if (!chosen.isValid()) {
        return;
    }
    applyBackColour(chosen);
    writeSetting(kBackColourKey, QString::number(common::ColourNumber(chosen)));
    DisplayPicture();
}

QPushButton* frmCalculator::keyFor(const QKeyEvent* event) const
{
    // Enter and Delete are told by key code, as their text is no printable character; the other
    // keys go by the character typed, whatever the keyboard layout. Null means that no button
    // stands for the key.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return m_Operator[4];
    case Qt::Key_Delete:
        return m_CancelEntry;
    default:
        break;
    }
    const QString text = event->text();
    // Keys without text, such as the arrows, end here.
    if (text.size() != 1) {
        return nullptr;
    }
    const QChar c = text.front();
    if (c >= u'0' && c <= u'9') {
        // The distance from '0' is the index: '7' gives 7. The range test admits just the ten
        // ASCII digits, so the index stays within m_Number.
        return m_Number[static_cast<std::size_t>(c.unicode() - u'0')];
    }
    switch (c.unicode()) {
    case u'.':
    // Point and comma both serve, as keyboards differ in the decimal sign they type.
    case u',':
        return m_Decimal;
    case u'/':
        return m_Operator[0];
    case u'+':
        return m_Operator[1];
    case u'*':
    case u'x':
    case u'X':
        return m_Operator[2];
    case u'-':
        return m_Operator[3];
    case u'=':
        return m_Operator[4];
    case u'%':
        return m_Percent;
    default:
        return nullptr;
    }
}

void frmCalculator::keyPressEvent(QKeyEvent* event)
{
    // Tested before the focus, so Escape closes the window from inside the converter too.
    if (event->matches(QKeySequence::Close) || event->key() == Qt::Key_Escape) {
        QuitMe();
        return;
    }
    const QWidget* focus = focusWidget();
    // While the focus is in the converter, digits and signs belong to its own controls and must
    // not reach the keypad.
    const bool inConverter = focus != nullptr && m_panConversion->isAncestorOf(focus);
    // Shift is left out of the test on purpose, since many layouts need it to type "+", "*" or
    // "%".
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (plain && !inConverter) {
        if (QPushButton* key = keyFor(event)) {
            // A click rather than a direct call of the slot, so typed and clicked keys share one
            // path.
            key->click();
            return;
        }
        // Has no button on the keypad, so it goes to the engine directly.
        if (event->key() == Qt::Key_Backspace && !inConverter) {
            m_engine.backspace();
            showDisplay();
            return;
        }
    }
    if (inConverter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        return; // the number box converts on every key release already
    }
    QDialog::keyPressEvent(event);
}

void frmCalculator::mousePressEvent(QMouseEvent* event)
{
    // Labels pass on the mouse presses they do not use, so a press on the readout arrives here as
    // well; childAt tells it from one on the bare window.
    m_barePress = event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr;
    QDialog::mousePressEvent(event);
}

void frmCalculator::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the bare window, not on one of its controls, closes it.
    const bool bare = m_barePress && event->button() == Qt::LeftButton &&
                      rect().contains(event->position().toPoint()) && childAt(event->position().toPoint()) == nullptr;
    // Cleared on every release, so an old press cannot count for a later one. A press on the bare
    // window that ends over a control, or the other way round, does not close the window.
    m_barePress = false;
    if (bare) {
        QuitMe();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

bool frmCalculator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picImage && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        GetFilePath();
        // The release is used up here; other events of the picture go on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

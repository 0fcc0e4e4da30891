/*
 * Builds the unit converter's controls and turns list picks and typed numbers into a shown result.
 * The constructor leaves both lists empty, so FillFromList has to run before a unit can be picked.
 * From then on eventFilter steers: a From pick goes to GetList, which rebuilds the To list, while
 * a To pick or a key released in the number box goes to ConvertUnits. The widgets hold all the
 * state, and each conversion reads the selections and the text afresh.
 */
#include "mainwindow/frmCalculatorConversion.h"

#include "mainwindow/CalculatorEngine.h"
#include "mainwindow/UnitConversions.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Goes by the selection, not the current row, because a list can have a current row with nothing
// selected. With no selection the callers pass on an empty text.
QString selectedText(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

// Keys that move the selection of a list: they count as picking a unit, as a mouse release over the list does.
bool movesSelection(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    // The empty test must come first, as front() needs a character. A released Shift has no text
    // and Tab's is no letter or digit, so neither counts as a pick.
    default:
        // Typing a name's first letters selects it.
        return !event->text().isEmpty() && event->text().front().isLetterOrNumber();
    }
}

} // namespace

// Children are placed once, here, without a layout, so a later resize of the panel moves none of
// them. The panel owns them as their parent.
ConversionPanel::ConversionPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("panConversion"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);

    QFont listFont(QStringLiteral("Arial"), 9);
    listFont.setStyleHint(QFont::SansSerif);
    QFont boldFont = listFont;
    boldFont.setBold(true);

    // The headings look like small panels of their own, so they read on any background colour.
    QPalette headingPalette = palette();
    const QPalette standard = QApplication::palette();
    headingPalette.setColor(QPalette::Window, standard.color(QPalette::Button));
    headingPalette.setColor(QPalette::WindowText, standard.color(QPalette::ButtonText));

    const std::array<QString, 4> headings = {QStringLiteral("From"), QStringLiteral("To"),
                                             QStringLiteral(" Convert What ?"), QStringLiteral("Result ")};
    // Paired by index with the captions and m_panTitle; the three arrays must keep the same
    // length.
    const std::array<QPoint, 4> headingPlaces = {QPoint(150, 30), QPoint(3930, 30), QPoint(7830, 90),
                                                 QPoint(7830, 570)};
    for (std::size_t i = 0; i < m_panTitle.size(); ++i) {
        auto* heading = new QLabel(headings[i], this);
        heading->setObjectName(QStringLiteral("panTitle(%1)").arg(i));
        heading->setFont(boldFont);
        heading->setAutoFillBackground(true);
        heading->setPalette(headingPalette);
        heading->adjustSize();
        heading->move(twips(headingPlaces[i].x(), headingPlaces[i].y(), 0, 0).topLeft());
        m_panTitle[i] = heading;
    }

    m_lstFrom = new QListWidget(this);
    m_lstFrom->setObjectName(QStringLiteral("lstFrom"));
    m_lstFrom->setGeometry(twips(120, 240, 3705, 1155));
    m_lstTo = new QListWidget(this);
    m_lstTo->setObjectName(QStringLiteral("lstTo"));
    m_lstTo->setGeometry(twips(3900, 240, 3705, 1155));
    for (QListWidget* list : {m_lstFrom, m_lstTo}) {
        list->setFont(listFont);
        // Sorting is on before any names are added, so row numbers follow the sorted order, not
        // the order in which names are supplied.
        list->setSortingEnabled(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->installEventFilter(this);
        // Mouse events arrive at the viewport and key events at the list itself, so both need the
        // filter.
        list->viewport()->installEventFilter(this);
    }

    m_txtConvert = new QLineEdit(this);
    m_txtConvert->setObjectName(QStringLiteral("txtConvert"));
    m_txtConvert->setFont(listFont);
    m_txtConvert->setGeometry(twips(7830, 300, 1515, 255));
    // Digits, points and the decimal comma only, typed or pasted: a minus sign or a letter never reaches the box.
    m_txtConvert->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_txtConvert));
    m_txtConvert->installEventFilter(this);
    // A paste through the box's menu converts too, as a typed key does.
    connect(m_txtConvert, &QLineEdit::textEdited, this, &ConversionPanel::ConvertUnits);

    m_lblResult = new QLabel(this);
    m_lblResult->setObjectName(QStringLiteral("lblResult"));
    m_lblResult->setFont(boldFont);
    m_lblResult->setGeometry(twips(7830, 810, 1485, 255));
    m_lblResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblResult->setAutoFillBackground(true);
    QPalette resultPalette = m_lblResult->palette();
    resultPalette.setColor(QPalette::Window, Qt::white);
    resultPalette.setColor(QPalette::WindowText, Qt::blue);
    m_lblResult->setPalette(resultPalette);
    m_lblResult->setToolTip(QStringLiteral(" Varnik will not be held liable for any incorrect conversions "));

    m_cmdConvert = new QPushButton(QStringLiteral("Convert"), this);
    m_cmdConvert->setObjectName(QStringLiteral("cmdConvert"));
    // In a dialog a push button is auto-default unless told otherwise, and Enter in the number box
    // could then press Convert.
    m_cmdConvert->setAutoDefault(false);
    m_cmdConvert->setGeometry(twips(7830, 1110, 1515, 405));
    connect(m_cmdConvert, &QPushButton::clicked, this, &ConversionPanel::ConvertUnits);

    // The lowest control ends at 1110 + 405 = 1515 twips, so the design height of 1605 leaves 90
    // below it.
    setMinimumHeight(twips(0, 0, 0, kDesignHeightTwips).height());
}

// A twip is 1/1440 inch: at 96 dpi 15 twips make a pixel, so a left edge of 120 lands at 8.
QRect ConversionPanel::twips(int left, int top, int width, int height) const
{
    return platform::twipsToPixels(QRect(left, top, width, height), screen());
}

void ConversionPanel::FillFromList()
{
    m_lstFrom->clear();
    m_lstFrom->addItems(mainwindow::fromUnitNames());
    m_lstFrom->setCurrentRow(0);
    // Selecting a row in code sends no mouse or key event, so eventFilter would not refresh the To
    // list.
    GetList();
}

void ConversionPanel::GetList()
{
    m_lstTo->clear();
    m_lstTo->addItems(mainwindow::toUnitNames(selectedText(m_lstFrom)));
    m_lstTo->clearSelection();
}

void ConversionPanel::ConvertUnits()
{
    // Cleared first, so a conversion without a result cannot leave the previous figure standing.
    m_lblResult->clear();
    const std::optional<double> value = mainwindow::conversionInput(m_txtConvert->text());
    if (!value) {
        m_lblResult->setText(QStringLiteral("Not a number"));
        return;
    }
    const std::optional<double> result =
        mainwindow::convertUnits(selectedText(m_lstFrom), selectedText(m_lstTo), *value);
    // A result beyond the range of a number shows nothing rather than a wrong figure.
    if (result) {
        m_lblResult->setText(mainwindow::CalculatorEngine::numberText(*result));
    }
}

bool ConversionPanel::eventFilter(QObject* watched, QEvent* event)
{
    const bool fromList = watched == m_lstFrom || watched == m_lstFrom->viewport();
    const bool toList = watched == m_lstTo || watched == m_lstTo->viewport();
    bool picked = false;
    // Acts on release because the press has already moved the selection by then; the filter sees
    // an event before its widget does.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_lstFrom->viewport() || watched == m_lstTo->viewport())) {
        picked = true;
    } else if (event->type() == QEvent::KeyRelease && (watched == m_lstFrom || watched == m_lstTo)) {
        picked = movesSelection(static_cast<QKeyEvent*>(event));
    } else if (event->type() == QEvent::KeyRelease && watched == m_txtConvert) {
        ConvertUnits();
    }
    if (picked && fromList) {
        GetList();
    } else if (picked && toList) {
        ConvertUnits();
    }
    // The base class lets the event through, so the lists and the box still handle it themselves.
    return QFrame::eventFilter(watched, event);
}

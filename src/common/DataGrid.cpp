#include "common/DataGrid.h"

#include "common/DeleteQuestion.h"
#include "common/FormHelpers.h"
#include "platform/Prompter.h"
#include "platform/TerminateWatch.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace common {

namespace {

const char* const kColumnProperty = "dataGridColumn";
const char* const kOriginalProperty = "dataGridOriginalText";

// The button drawn at the right end of a cell: as wide as a scroll bar arrow.
QRect cellButtonRect(const QRect& cell)
{
    const int width = qMin(cell.height(), 18);
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

QLineEdit* lineEditOf(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit();
    return nullptr;
}

// A picture drawn at a whole device pixel ratio lands on the pixels the style would draw on; at a fraction its
// place is rounded and it is no longer the style's drawing.
bool wholePixelRatio(qreal ratio)
{
    return ratio == std::floor(ratio);
}

} // namespace

// Cell texts laid out for drawing, kept for the paints that follow: a list repeats its dates, weekdays and times on
// many rows, a paint after a hover or a scroll repeats them all, and laying a text out (shaping it) is much of the
// cost of drawing it. A layout is kept by all it depends on, so none can show an old text; the texts of the last
// two rounds of kRound layouts are kept.
class CellLayouts
{
public:
    // The text laid out on one line of `width` in `font`, cut short with an ellipsis where it does not fit.
    const QTextLayout& layout(const QString& text, const QFont& font, int width, Qt::Alignment alignment)
    {
        Key key{text, font, width, alignment};
        if (const auto recent = m_recent.find(key); recent != m_recent.end())
            return *recent->second;
        std::unique_ptr<QTextLayout> made;
        if (const auto older = m_older.find(key); older != m_older.end()) {
            made = std::move(older->second);
            m_older.erase(older);
        } else {
            made = layOut(text, font, width, alignment);
        }
        if (m_recent.size() >= kRound)
            m_older = std::exchange(m_recent, {});
        return *m_recent.emplace(std::move(key), std::move(made)).first->second;
    }

private:
    static constexpr std::size_t kRound = 512;

    struct Key
    {
        QString text;
        QFont font;
        int width;
        Qt::Alignment alignment;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const
        {
            return qHashMulti(0, key.text, key.font, key.width, key.alignment.toInt());
        }
    };
    using Layouts = std::unordered_map<Key, std::unique_ptr<QTextLayout>, KeyHash>;

    static std::unique_ptr<QTextLayout> layOut(const QString& text, const QFont& font, int width,
                                               Qt::Alignment alignment)
    {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(Qt::LeftToRight);
        textOption.setAlignment(alignment);
        auto layout = std::make_unique<QTextLayout>(text, font);
        layout->setTextOption(textOption);
        // The shaped glyphs are kept with the layout; by default they are dropped once laid out and shaped again
        // at every draw.
        layout->setCacheEnabled(true);
        if (layOutLine(*layout, width).naturalTextWidth() > width) {
            layout->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
            layOutLine(*layout, width);
        }
        return layout;
    }

    static QTextLine layOutLine(QTextLayout& layout, int width)
    {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        return line;
    }

    Layouts m_recent;
    Layouts m_older;
};

// All a cell drawn by the style looks like but its place; none where a brush would draw differently at another place.
struct CellLook
{
    const QStyle* style;
    QSize size;
    QStyle::State state;
    QStyleOptionViewItem::ViewItemFeatures features;
    Qt::LayoutDirection direction;
    qreal pixelRatio;
    qreal fontDpi;
    QPalette::ColorGroup group;
    std::array<QRgb, QPalette::NColorRoles> colours;
    bool operator==(const CellLook&) const = default;
    friend std::size_t qHash(const CellLook& look, std::size_t seed = 0)
    {
        return qHashMulti(qHashRange(look.colours.cbegin(), look.colours.cend(), seed), look.style, look.size.width(),
                          look.size.height(), look.state.toInt(), look.features.toInt(), int(look.direction),
                          look.pixelRatio, look.fontDpi, int(look.group));
    }

    static std::optional<CellLook> of(const QStyle& style, const QStyleOptionViewItem& cell, qreal pixelRatio)
    {
        CellLook look{&style,
                      cell.rect.size(),
                      cell.state,
                      cell.features,
                      cell.direction,
                      pixelRatio,
                      cell.fontMetrics.fontDpi(),
                      cell.palette.currentColorGroup(),
                      {}};
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& brush = cell.palette.brush(static_cast<QPalette::ColorRole>(role));
            if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
                return std::nullopt;
            look.colours[static_cast<std::size_t>(role)] = brush.color().rgba();
        }
        return look;
    }
};

// What `draw` draws for an option moved to the origin of a transparent image of the option's size.
template <typename Option, typename Draw> QImage drawnAtOrigin(const Option& option, qreal pixelRatio, Draw draw)
{
    QImage image(option.rect.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    Option atOrigin = option;
    atOrigin.rect.moveTopLeft(QPoint(0, 0));
    QPainter painter(&image);
    draw(atOrigin, painter);
    return image;
}

// What the style drew, kept by all it depends on: a list draws the same few looks on every row, one for each
// column's width and each state a cell is in.
template <typename Look, typename Kept> class KeptLooks
{
public:
    const Kept* find(const Look& look) const
    {
        const auto kept = m_kept.constFind(look);
        return kept == m_kept.cend() ? nullptr : &*kept;
    }

    const Kept& keep(const Look& look, Kept value)
    {
        if (m_kept.size() >= kMost)
            m_kept.clear();
        return *m_kept.insert(look, std::move(value));
    }

    // The picture kept for `look`, else the one `draw` makes of `option` moved to the origin, kept.
    template <typename Option, typename Draw>
    const QPixmap& picture(const Look& look, const Option& option, qreal pixelRatio, Draw draw)
    {
        if (const QPixmap* kept = find(look))
            return *kept;
        return keep(look, QPixmap::fromImage(drawnAtOrigin(option, pixelRatio, draw)));
    }

private:
    static constexpr qsizetype kMost = 256;
    QHash<Look, Kept> m_kept;
};

// Check boxes: the style draws each with gradients and paths.
class CheckBoxes
{
public:
    // The box the style draws for `box` (its rectangle giving the size only); null when it cannot be kept.
    QPixmap box(const QStyle& style, const QStyleOptionViewItem& box, const QWidget* widget, qreal pixelRatio)
    {
        if (!wholePixelRatio(pixelRatio))
            return {};
        const std::optional<CellLook> look = CellLook::of(style, box, pixelRatio);
        if (!look)
            return {};
        return m_kept.picture(*look, box, pixelRatio, [&](const QStyleOptionViewItem& atOrigin, QPainter& on) {
            style.drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &atOrigin, &on, widget);
        });
    }

private:
    KeptLooks<CellLook, QPixmap> m_kept;
};

// Cell buttons without a picture, by size: every row of a list shows the same, which the style draws with gradients.
class CellButtons
{
public:
    QPixmap button(const QStyle& style, const QStyleOptionButton& button, const QWidget* widget, qreal pixelRatio)
    {
        const Key key{&style, button.rect.size(), button.state, pixelRatio, button.palette.cacheKey()};
        return m_kept.picture(key, button, pixelRatio, [&](const QStyleOptionButton& atOrigin, QPainter& on) {
            style.drawControl(QStyle::CE_PushButton, &atOrigin, &on, widget);
        });
    }

private:
    struct Key
    {
        const QStyle* style;
        QSize size;
        QStyle::State state;
        qreal pixelRatio;
        qint64 palette;
        bool operator==(const Key&) const = default;
        friend std::size_t qHash(const Key& key, std::size_t seed = 0)
        {
            return qHashMulti(seed, key.style, key.size.width(), key.size.height(), key.state.toInt(), key.pixelRatio,
                              key.palette);
        }
    };

    KeptLooks<Key, QPixmap> m_kept;
};

// Blank row headings, by all they depend on: every row's record selector but the add row's is a blank section, which
// the style draws with gradients and lines, row after row.
class BlankSections
{
public:
    // The section the style draws for `section`, moved to the origin; null when it has a text or a picture, or a
    // brush that would draw otherwise at another place.
    QPixmap section(const QStyle& style, const QStyleOptionHeaderV2& section, const QWidget* widget, qreal pixelRatio)
    {
        if (!wholePixelRatio(pixelRatio) || !section.text.isEmpty() || !section.icon.isNull())
            return {};
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Window}) {
            const Qt::BrushStyle brush = section.palette.brush(role).style();
            if (brush != Qt::SolidPattern && brush != Qt::NoBrush)
                return {};
        }
        const Key key{&style,
                      section.rect.size(),
                      section.state,
                      section.position,
                      section.selectedPosition,
                      section.sortIndicator,
                      section.orientation,
                      section.direction,
                      pixelRatio,
                      section.palette.cacheKey()};
        return m_kept.picture(key, section, pixelRatio, [&](const QStyleOptionHeaderV2& atOrigin, QPainter& on) {
            style.drawControl(QStyle::CE_Header, &atOrigin, &on, widget);
        });
    }

private:
    struct Key
    {
        const QStyle* style;
        QSize size;
        QStyle::State state;
        QStyleOptionHeader::SectionPosition position;
        QStyleOptionHeader::SelectedPosition selected;
        QStyleOptionHeader::SortIndicator sort;
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        qreal pixelRatio;
        qint64 palette;
        bool operator==(const Key&) const = default;
        friend std::size_t qHash(const Key& key, std::size_t seed = 0)
        {
            return qHashMulti(seed, key.style, key.size.width(), key.size.height(), key.state.toInt(),
                              int(key.position), int(key.selected), int(key.sort), int(key.orientation),
                              int(key.direction), key.pixelRatio, key.palette);
        }
    };

    KeptLooks<Key, QPixmap> m_kept;
};

// Cell backgrounds the style draws nothing for: most cells of a list are neither selected, current nor coloured, and
// a style asked to draw such a cell's background still works out its colours and brushes.
class BlankBackgrounds
{
public:
    bool blank(const QStyle& style, const QStyleOptionViewItem& cell, const QWidget* widget, qreal pixelRatio)
    {
        if (cell.backgroundBrush.style() != Qt::NoBrush)
            return false;
        const std::optional<CellLook> look = CellLook::of(style, cell, pixelRatio);
        if (!look)
            return false;
        if (const bool* kept = m_kept.find(*look))
            return *kept;
        const QImage drawn = drawnAtOrigin(cell, pixelRatio, [&](const QStyleOptionViewItem& atOrigin, QPainter& on) {
            style.drawControl(QStyle::CE_ItemViewItem, &atOrigin, &on, widget);
        });
        bool nothing = true;
        for (int y = 0; y < drawn.height() && nothing; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            nothing = std::all_of(line, line + drawn.width(), [](QRgb pixel) { return pixel == 0; });
        }
        return m_kept.keep(*look, nothing);
    }

private:
    KeptLooks<CellLook, bool> m_kept;
};

// Cell editors (a line or an editable drop-down list), cell buttons, and the grid's key rules inside editors.
class DataGridDelegate final : public QStyledItemDelegate
{
public:
    DataGridDelegate(DataGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    // A cell with a button keeps room for its text beside the button.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QList<GridColumn>& columns = m_grid.model().columns();
        if (index.column() >= 0 && index.column() < columns.size() && columns.at(index.column()).cellButton)
            size.rwidth() += cellButtonRect(QRect(QPoint(), option.rect.size().expandedTo(size))).width();
        return size;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Q_UNUSED(option);
        const GridColumn& spec = m_grid.model().columns().at(index.column());
        QWidget* editor = nullptr;
        QLineEdit* line = nullptr;
        if (spec.dropDown) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(m_grid.dropDownList(index.column()));
            line = combo->lineEdit();
            editor = combo;
        } else {
            line = new QLineEdit(parent);
            editor = line;
        }
        line->setFrame(false);
        if (spec.maxLength > 0) {
            line->setMaxLength(spec.maxLength);
            keepWholeCharacters(*line);
        }
        if (spec.password)
            line->setEchoMode(QLineEdit::Password);
        if (!spec.inputMask.isEmpty())
            line->setInputMask(spec.inputMask);
        editor->setProperty(kColumnProperty, index.column());
        m_grid.editorCreated(*line, index.column());
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        QStyledItemDelegate::destroyEditor(editor, index);
        m_grid.editorDestroyed(editor);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        editor->setProperty(kOriginalProperty, text);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setEditText(text);
            // As in a plain cell, the first key typed replaces the text rather than adding to it.
            combo->lineEdit()->selectAll();
        } else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QLineEdit* line = lineEditOf(editor);
        if (!line)
            return;
        // Only what the user changed is written: a value that does not fit the cell's input mask ("All Day" in a
        // time cell) must survive the editor being opened and closed.
        const bool changed = qobject_cast<QComboBox*>(editor)
                                 ? line->text() != editor->property(kOriginalProperty).toString()
                                 : line->isModified();
        if (!changed)
            return;
        QString text = line->text();
        // A masked cell left blank holds only the mask's separators.
        if (!line->inputMask().isEmpty() &&
            !std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            text.clear();
        if (m_grid.m_replaceApostrophes && !m_grid.model().columns().at(index.column()).keepApostrophes)
            text.replace(u'\'', u'`');
        model->setData(index, text, Qt::EditRole);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString& active = m_grid.m_activeRowStyle;
        if (active.isEmpty() || index.row() != m_grid.currentRow())
            return;
        const std::optional<StyleSet> style = m_grid.model().styleSet(active);
        if (!style)
            return;
        // The mark shows also on the selected cell, over the selection colours.
        if (style->background.isValid()) {
            option->backgroundBrush = style->background;
            option->palette.setColor(QPalette::Highlight, style->background);
        }
        if (style->foreground.isValid()) {
            option->palette.setColor(QPalette::Text, style->foreground);
            option->palette.setColor(QPalette::HighlightedText, style->foreground);
        }
        if (style->font)
            option->font = *style->font;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const GridColumn& spec = m_grid.model().columns().at(index.column());
        if (spec.kind == GridColumnKind::Button) {
            drawButton(painter, option, option.rect, index);
            return;
        }
        if (!spec.cellButton) {
            drawCell(painter, option, index);
            return;
        }
        QStyleOptionViewItem text = option;
        text.rect = textArea(spec, option.rect);
        drawCell(painter, text, index);
        drawButton(painter, option, cellButtonRect(option.rect), {});
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && index.isValid()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const GridColumn& spec = m_grid.model().columns().at(index.column());
            const bool onButton =
                spec.kind == GridColumnKind::Button ||
                (spec.cellButton && cellButtonRect(option.rect).contains(mouse->position().toPoint()));
            if (mouse->button() == Qt::LeftButton && onButton) {
                Q_EMIT m_grid.cellButtonClicked(index.row(), index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Runs before the base class, which would commit on Enter before the grid could keep the key.
        if (event->type() == QEvent::KeyPress) {
            auto* editor = qobject_cast<QWidget*>(object);
            QLineEdit* line = lineEditOf(editor);
            auto* key = static_cast<QKeyEvent*>(event);
            if (editor && line && m_grid.editorKey(editor->property(kColumnProperty).toInt(), *key, *line))
                return true;
            if (editor && line && leavesCell(key->key()))
                return commitAndClose(*editor, *line, key->key());
        }
        if (event->type() == QEvent::FocusOut) {
            // A click elsewhere that the cell's text holds back goes nowhere: the focus comes back, the press is eaten.
            const int refusals = m_grid.m_refusals;
            const bool handled = QStyledItemDelegate::eventFilter(object, event);
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && m_grid.m_refusals != refusals)
                m_grid.eatLeavingPress();
            return handled;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static bool leavesCell(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }

    // Writes the cell as the key leaving it would; a value the cell refuses keeps the editor open on the text typed,
    // for the user to mend or leave with Escape, never the stored text with the typed one lost.
    bool commitAndClose(QWidget& editor, QLineEdit& line, int key)
    {
        m_grid.m_writeFailed = false;
        Q_EMIT commitData(&editor);
        if (m_grid.m_writeFailed) {
            line.selectAll();
            return true;
        }
        Q_EMIT closeEditor(&editor, key == Qt::Key_Tab       ? EditNextItem
                                    : key == Qt::Key_Backtab ? EditPreviousItem
                                                             : SubmitModelCache);
        return true;
    }

    // A plain one-line cell draws as the style draws it, but lays its text out once where the style lays it out
    // twice (once to elide it, once to draw it), and a text laid out before not again: most of a grid's paint time.
    // Any other cell goes to the style.
    void drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (checkOnlyCell(cell) && drawCheckCell(painter, cell))
            return;
        if (!plainTextCell(cell)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const QString text = cell.text;
        const QRect textRect = plainTextRect(*style, cell);
        drawBackground(painter, *style, cell);
        if (text.isEmpty())
            return;

        const QTextLayout& layout = plainTextLayout(text, cell, textRect);
        const QTextLine line = layout.lineAt(0);
        const QRect placed = QStyle::alignedRect(cell.direction, cell.displayAlignment,
                                                 QSize(textRect.width(), int(line.height())), textRect);
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : cell.state & QStyle::State_Active   ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        const QColor colour =
            cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        const QPointF at(textRect.x(), placed.top());
        if (painter->hasClipping()) {
            painter->save();
            painter->setClipRect(cell.rect);
            painter->setPen(colour);
            layout.draw(painter, at);
            painter->restore();
            return;
        }
        // A view's painter has no clip of its own: the cell's clip is taken off again and the pen put back, which is
        // all a saved state would bring back, without copying the painter's whole state for every cell.
        const QPen pen = painter->pen();
        painter->setClipRect(cell.rect);
        painter->setPen(colour);
        layout.draw(painter, at);
        painter->setClipping(false);
        painter->setPen(pen);
    }

    // The part of a cell its text is drawn in: the text keeps clear of the cell's button.
    static QRect textArea(const GridColumn& spec, QRect cell)
    {
        if (spec.cellButton)
            cell.setRight(cellButtonRect(cell).left() - 1);
        return cell;
    }

    // Where a plain cell's text goes. The style measures a cell's text for its rectangles, laying it out once more,
    // but a table's cell gives its text the whole cell whatever the text: the rectangles are asked for without it,
    // and the cell is left without it.
    static QRect plainTextRect(const QStyle& style, QStyleOptionViewItem& cell)
    {
        const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
        cell.text.clear();
        cell.features &= ~QStyleOptionViewItem::HasDisplay;
        return style.subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget).adjusted(margin, 0, -margin, 0);
    }

    const QTextLayout& plainTextLayout(const QString& text, const QStyleOptionViewItem& cell,
                                       const QRect& textRect) const
    {
        return m_layouts.layout(text, cell.font, textRect.width(),
                                QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    }

    // A check box alone in its cell, drawn as the style draws it: the background, then the box from those kept. The
    // cell's option is lent to the box and then to the background rather than copied for each, and a box inside its
    // cell (as the style places it) needs no clip.
    bool drawCheckCell(QPainter* painter, QStyleOptionViewItem& cell) const
    {
        const QWidget* widget = cell.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect cellRect = cell.rect;
        const QStyle::State cellState = cell.state;
        const QRect boxRect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, widget);
        cell.rect = boxRect;
        cell.state |= cell.checkState == Qt::Unchecked          ? QStyle::State_Off
                      : cell.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                : QStyle::State_On;
        const QPixmap drawn = m_boxes.box(*style, cell, widget, painter->device()->devicePixelRatio());
        cell.rect = cellRect;
        cell.state = cellState;
        if (drawn.isNull())
            return false;
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        drawBackground(painter, *style, cell);
        if (cellRect.contains(boxRect)) {
            painter->drawPixmap(boxRect.topLeft(), drawn);
            return true;
        }
        painter->save();
        painter->setClipRect(cellRect);
        painter->drawPixmap(boxRect.topLeft(), drawn);
        painter->restore();
        return true;
    }

    // A cell's background as the style draws it, which for most cells is nothing.
    void drawBackground(QPainter* painter, const QStyle& style, const QStyleOptionViewItem& cell) const
    {
        if (!m_blanks.blank(style, cell, cell.widget, painter->device()->devicePixelRatio()))
            style.drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    }

    static bool checkOnlyCell(const QStyleOptionViewItem& cell)
    {
        constexpr auto others =
            QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
        return cell.features & QStyleOptionViewItem::HasCheckIndicator && !(cell.features & others) &&
               cell.text.isEmpty() && !(cell.state & (QStyle::State_HasFocus | QStyle::State_Editing));
    }

    // One line of left-to-right text with nothing else in the cell but its background, which fills the whole cell.
    static bool plainTextCell(const QStyleOptionViewItem& cell)
    {
        constexpr auto others = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                                QStyleOptionViewItem::HasDecoration;
        if (cell.features & others || cell.state & (QStyle::State_HasFocus | QStyle::State_Editing) ||
            cell.direction != Qt::LeftToRight || cell.textElideMode != Qt::ElideRight || !cell.showDecorationSelected)
            return false;
        // Latin letters, digits and signs only: shaping, fallback fonts and line breaks stay with the style.
        return std::all_of(cell.text.cbegin(), cell.text.cend(),
                           [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x0300 && c.unicode() != 0x7f; });
    }

    void drawButton(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                    const QModelIndex& index) const
    {
        QStyleOptionButton button;
        button.rect = rect;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (index.isValid()) {
            const QImage picture = qvariant_cast<QImage>(index.data(Qt::DecorationRole));
            if (!picture.isNull())
                button.icon = QIcon(QPixmap::fromImage(picture));
        }
        button.iconSize = QSize(rect.height() - 4, rect.height() - 4);
        const QWidget* widget = option.widget;
        const QStyle& style = widget ? *widget->style() : *QApplication::style();
        const qreal ratio = painter->device()->devicePixelRatio();
        if (!button.icon.isNull() || !wholePixelRatio(ratio)) {
            style.drawControl(QStyle::CE_PushButton, &button, painter, widget);
            return;
        }
        painter->drawPixmap(rect.topLeft(), m_buttons.button(style, button, widget, ratio));
    }

    DataGrid& m_grid;
    mutable CellLayouts m_layouts;
    mutable CheckBoxes m_boxes;
    mutable BlankBackgrounds m_blanks;
    mutable CellButtons m_buttons;
};

// Every role a heading is drawn and measured with.
constexpr int kHeadingRoles[] = {Qt::DisplayRole,    Qt::TextAlignmentRole, Qt::FontRole,     Qt::ForegroundRole,
                                 Qt::BackgroundRole, Qt::DecorationRole,    Qt::SizeHintRole, Qt::InitialSortOrderRole};

QVariantList headingLook(const QAbstractItemModel& model, int section, Qt::Orientation orientation)
{
    QVariantList values;
    for (const int role : kHeadingRoles)
        values << model.headerData(section, orientation, role);
    return values;
}

// The record selectors at the left of the rows. Every row's heading is blank but the add row's star, so the widest
// heading is the wider of the first and the last row's: the base class measures up to two hundred rows for its width
// after every reload.
class RecordSelectors final : public QHeaderView
{
public:
    explicit RecordSelectors(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        // As the table's own vertical header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        int first = 0;
        while (first < count() && isSectionHidden(first))
            ++first;
        int last = count() - 1;
        while (last > first && isSectionHidden(last))
            --last;
        if (first >= count() || !model())
            return QHeaderView::sizeHint();
        // Asked at every layout of the table: measured again only when a measured heading, the font or the style
        // changed.
        Measured now{first, last, headingLook(*model(), first, Qt::Vertical),
                     headingLook(*model(), last, Qt::Vertical)};
        if (!m_measured || !(m_measured->first == now)) {
            const QSize size = sectionSizeFromContents(first).expandedTo(sectionSizeFromContents(last));
            m_measured.emplace(std::move(now), size);
        }
        return m_measured->second;
    }

protected:
    bool event(QEvent* event) override
    {
        forgetMeasureOn(event->type());
        return QHeaderView::event(event);
    }

    bool viewportEvent(QEvent* event) override
    {
        forgetMeasureOn(event->type());
        return QHeaderView::viewportEvent(event);
    }

    // As the base class draws a section, a blank one from those kept.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeaderV2 section;
        initStyleOption(&section);
        initStyleOptionForIndex(&section, logicalIndex);
        section.rect = rect;
        const QPixmap kept = m_blanks.section(*style(), section, this, painter->device()->devicePixelRatio());
        if (kept.isNull()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        painter->drawPixmap(rect.topLeft(), kept);
    }

private:
    struct Measured
    {
        int first = 0;
        int last = 0;
        QVariantList firstLook;
        QVariantList lastLook;
        bool operator==(const Measured&) const = default;
    };

    void forgetMeasureOn(QEvent::Type type)
    {
        switch (type) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
        case QEvent::LayoutDirectionChange:
        case QEvent::ApplicationFontChange:
        case QEvent::ScreenChangeInternal:
            m_measured.reset();
            break;
        default:
            break;
        }
    }

    mutable BlankSections m_blanks;
    mutable std::optional<std::pair<Measured, QSize>> m_measured;
};

// The column headings. A reload of the rows resets the model but leaves the headings as they were: they are then
// neither laid out nor painted again, which their style sheet makes dear. New headings reset them as ever.
class Headings final : public QHeaderView
{
public:
    explicit Headings(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As the table's own horizontal header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    void reset() override
    {
        QVariantList now = headings();
        if (!m_shown.isEmpty() && now == m_shown && count() == model()->columnCount())
            return;
        m_shown = std::move(now);
        QHeaderView::reset();
    }

private:
    // What each heading shows, by every role a heading is drawn with.
    QVariantList headings() const
    {
        QVariantList values;
        const int columns = model() ? model()->columnCount() : 0;
        for (int column = 0; column < columns; ++column)
            values << headingLook(*model(), column, Qt::Horizontal);
        return values;
    }

    QVariantList m_shown;
};

// A scroll bar draws no background of its own: painting it paints the grid and the window beneath it too. A reload
// changes its range, but where the slider keeps its size and place (a long list scrolled to its top) it would be
// drawn as it is shown, and is not painted again.
class GridScrollBar final : public QScrollBar
{
public:
    GridScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

protected:
    void sliderChange(SliderChange change) override
    {
        if (m_shown && *m_shown == look() && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
            return;
        QScrollBar::sliderChange(change);
    }

    void paintEvent(QPaintEvent* event) override
    {
        const Look now = look();
        // A paint of a part only shows the whole as it is when nothing changed since the last whole paint.
        if (event->region().contains(rect()))
            m_shown = now;
        else if (m_shown && !(*m_shown == now))
            m_shown.reset();
        // What the mouse does to a part is only known to the base class.
        if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
            QScrollBar::paintEvent(event);
            return;
        }
        QPainter(this).drawImage(QPoint(0, 0), picture(now));
    }

    void changeEvent(QEvent* event) override
    {
        // Another style draws every look anew.
        if (event->type() == QEvent::StyleChange)
            m_pictures.clear();
        QScrollBar::changeEvent(event);
    }

private:
    struct Look;

    // The bar as drawn for a look. The last few are kept: a list shown again after another (a switch back) has its
    // bar as it was, and drawing it costs the style's work and, below, the raster engine's hand-offs.
    const QImage& picture(const Look& look)
    {
        const qreal ratio = devicePixelRatioF();
        const auto kept = std::ranges::find_if(m_pictures, [&](const std::pair<Look, QImage>& p) {
            return p.first == look && p.second.devicePixelRatio() == ratio;
        });
        if (kept != m_pictures.end())
            return kept->second;
        // Qt's raster engine hands a fill of about a hundred scan lines or more to its worker threads and waits
        // for them, which costs a reload more than the drawing. A style fills several parts of the bar in one go,
        // so the lines of a call add up: drawn in bands a few parts of which stay under that, each on an image of
        // its own (a style may set its own clip), a tall bar stays on this thread.
        constexpr int kBandRows = 16;
        constexpr std::size_t kLooksKept = 3;
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        QImage whole(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::transparent);
        QImage band(QSize(width(), kBandRows) * ratio, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        QPainter onWhole(&whole);
        for (int top = 0; top < height(); top += kBandRows) {
            band.fill(Qt::transparent);
            QPainter onBand(&band);
            onBand.setPen(palette().color(foregroundRole()));
            onBand.setBrush(palette().brush(backgroundRole()));
            onBand.setFont(font());
            onBand.translate(0, -top);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &onBand, this);
            onBand.end();
            onWhole.drawImage(QPoint(0, top), band);
        }
        onWhole.end();
        if (m_pictures.size() == kLooksKept)
            m_pictures.erase(m_pictures.begin());
        m_pictures.emplace_back(look, std::move(whole));
        return m_pictures.back().second;
    }

    // All a scroll bar is drawn from: the range and value only through the parts' places and the ends reached.
    struct Look
    {
        QRect rect;
        QStyle::State state;
        Qt::LayoutDirection direction;
        QPalette palette;
        QFont font;
        Qt::Orientation orientation;
        bool upsideDown;
        QStyle::SubControls subControls;
        QStyle::SubControls activeSubControls;
        std::array<QRect, 6> parts;
        bool atMinimum;
        bool atMaximum;
        bool operator==(const Look&) const = default;
    };

    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        std::array<QRect, 6> parts;
        constexpr QStyle::SubControl kParts[] = {QStyle::SC_ScrollBarGroove,  QStyle::SC_ScrollBarSlider,
                                                 QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine,
                                                 QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage};
        for (std::size_t i = 0; i < parts.size(); ++i)
            parts[i] = style()->subControlRect(QStyle::CC_ScrollBar, &option, kParts[i], this);
        return {option.rect,
                option.state,
                option.direction,
                option.palette,
                font(),
                option.orientation,
                option.upsideDown,
                option.subControls,
                option.activeSubControls,
                parts,
                option.sliderValue == option.minimum,
                option.sliderValue == option.maximum};
    }

    std::optional<Look> m_shown;
    std::vector<std::pair<Look, QImage>> m_pictures;
};

// The table itself: reports releases after its own handling, right presses and the Delete key.
class DataGridView final : public QTableView
{
public:
    DataGridView(DataGrid& grid) : QTableView(&grid), m_grid(grid)
    {
        setHorizontalHeader(new Headings(this));
        setVerticalHeader(new RecordSelectors(this));
        // The view's own links to the scroll bars it had go with them.
        setVerticalScrollBar(new GridScrollBar(Qt::Vertical, this));
        setHorizontalScrollBar(new GridScrollBar(Qt::Horizontal, this));
        connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &DataGridView::verticalScrollbarAction);
        connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &DataGridView::horizontalScrollbarAction);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGridView::verticalScrollbarValueChanged);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGridView::horizontalScrollbarValueChanged);
    }

    // The option each cell of a paint starts from.
    [[nodiscard]] QStyleOptionViewItem cellOption() const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return option;
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            const QModelIndex at = indexAt(event->position().toPoint());
            Q_EMIT m_grid.cellRightPressed(at.isValid() ? at.row() : currentIndex().row(),
                                           at.isValid() ? at.column() : currentIndex().column());
        }
        QTableView::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTableView::mouseReleaseEvent(event);
        const QModelIndex at = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && at.isValid())
            Q_EMIT m_grid.cellMouseReleased(at.row(), at.column());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // A key the cell editor passes on that moves to another cell leaves the cell first; a text it refuses keeps it.
        if (state() == EditingState && movesCurrent(*event) && !m_grid.leaveEditor())
            return;
        if (event->key() == Qt::Key_Delete && m_grid.m_allowDelete && state() != EditingState) {
            m_grid.deleteCurrentRow();
            return;
        }
        if (event->matches(QKeySequence::Paste) && state() != EditingState) {
            m_grid.pasteIntoCurrentCell();
            return;
        }
        // Alt+Down presses the current cell's button, as the mouse does (F4 is a menu key of the main window).
        const bool dropKey = event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier);
        const QModelIndex current = currentIndex();
        // A key typed into a grid that takes no typing now, or into a cell the window works out, is told why it is not
        // taken, never dropped unseen.
        if (current.isValid() && state() != EditingState && isTyping(*event) && m_grid.m_typingRefusal) {
            if (const std::optional<QString> why = m_grid.m_typingRefusal()) {
                dialogs::message(*why, dialogs::Buttons::OK | dialogs::Icon::Information);
                return;
            }
        }
        if (current.isValid() && state() != EditingState && isTyping(*event) && takesTyping()) {
            const GridColumn& column = m_grid.model().columns().at(current.column());
            if (column.readOnly && !column.cellButton && column.kind == GridColumnKind::Text) {
                const QString name = column.heading.trimmed();
                dialogs::message(
                    !column.readOnlyNote.isEmpty() ? column.readOnlyNote
                    : name.isEmpty()
                        ? QStringLiteral("This column is worked out by the program: it takes no typing.")
                        : QStringLiteral("The %1 column is worked out by the program: it takes no typing.").arg(name),
                    dialogs::Buttons::OK | dialogs::Icon::Information);
                return;
            }
        }
        if (dropKey && current.isValid() && state() != EditingState &&
            m_grid.model().columns().at(current.column()).cellButton) {
            Q_EMIT m_grid.cellButtonClicked(current.row(), current.column());
            return;
        }
        QTableView::keyPressEvent(event);
    }

    // Tab passes over the cells that take no typing, in a grid where others do: the keyboard goes from one cell that
    // can be typed into to the next.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        QModelIndex next = QTableView::moveCursor(action, modifiers);
        if ((action != MoveNext && action != MovePrevious) || !takesTyping())
            return next;
        const bool forward = action == MoveNext;
        const int columns = model()->columnCount();
        const int rows = model()->rowCount();
        for (int steps = 0; next.isValid() && passedOver(next.column()) && steps < rows * columns; ++steps) {
            int visual = horizontalHeader()->visualIndex(next.column());
            int row = next.row();
            do {
                visual += forward ? 1 : -1;
                if (visual >= columns) {
                    visual = 0;
                    ++row;
                } else if (visual < 0) {
                    visual = columns - 1;
                    --row;
                }
            } while (row >= 0 && row < rows && isColumnHidden(horizontalHeader()->logicalIndex(visual)));
            if (row < 0 || row >= rows)
                return {};
            next = model()->index(row, horizontalHeader()->logicalIndex(visual));
        }
        return next;
    }

    // Every write of a cell editor comes here, whoever asks for it: a text refused is remembered with its editor.
    void commitData(QWidget* editor) override
    {
        if (m_grid.m_committing) {
            QTableView::commitData(editor);
            return;
        }
        m_grid.m_committing = true;
        const bool failedBefore = std::exchange(m_grid.m_writeFailed, false);
        QTableView::commitData(editor);
        const bool refused = m_grid.m_writeFailed;
        m_grid.m_committing = false;
        m_grid.m_writeFailed = refused || failedBefore;
        if (refused && editor)
            m_grid.keepRefused(*editor);
        else if (editor && editor == m_grid.m_keptEditor)
            m_grid.forgetKept();
    }

    // The editor of a refused text stays open, whatever closes it, and takes the focus back; Escape gives the
    // stored value back.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (editor && editor == m_grid.m_keptEditor) {
            if (hint != QAbstractItemDelegate::RevertModelCache) {
                m_grid.returnToKept();
                return;
            }
            m_grid.forgetKept();
        }
        QTableView::closeEditor(editor, hint);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        if (showGrid() && gridStyle() == Qt::NoPen)
            drawGridLines(event->region());
    }

private:
    static bool movesCurrent(const QKeyEvent& key)
    {
        switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }
    static bool isTyping(const QKeyEvent& key)
    {
        const QString text = key.text();
        return !text.isEmpty() && text.front().isPrint() &&
               !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
    [[nodiscard]] bool passedOver(int column) const
    {
        const GridColumn& c = m_grid.model().columns().at(column);
        return c.readOnly && !isColumnHidden(column);
    }
    // Whether some shown cell of the grid can be typed into.
    [[nodiscard]] bool takesTyping() const
    {
        const QList<GridColumn>& columns = m_grid.model().columns();
        for (int c = 0; c < columns.size(); ++c) {
            if (!isColumnHidden(c) && !columns[c].readOnly && !columns[c].field.isEmpty() &&
                columns[c].kind != GridColumnKind::Button)
                return true;
        }
        return false;
    }

    // The grid lines where the base class draws them. It draws each as a line of single pixels, which costs a grid as
    // much as its texts; an opaque line is filled as a rectangle instead. The base class keeps drawing its own lines
    // when given a line style.
    void drawGridLines(const QRegion& region)
    {
        const QHeaderView& across = *horizontalHeader();
        const QHeaderView& down = *verticalHeader();
        if (across.count() == 0 || down.count() == 0)
            return;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QColor colour =
            QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
        QPainter painter(viewport());
        // On a screen scaled by a fraction a stroked line may fall on other pixels than the rectangle.
        const bool filled = colour.alpha() == 255 && wholePixelRatio(viewport()->devicePixelRatioF());
        painter.setPen(QPen(colour, 1, Qt::SolidLine));
        const auto line = [&](int x1, int y1, int x2, int y2) {
            if (filled)
                painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), colour);
            else
                painter.drawLine(QLineF(x1, y1, x2, y2).translated(0.5, 0.5));
        };
        const bool closedTopLeft = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
        const bool rightToLeft = isRightToLeft();
        const int lastX = across.length() - across.offset() - (rightToLeft ? 0 : 1);
        const int lastY = down.length() - down.offset() - 1;
        for (QRect dirty : region) {
            dirty.setBottom(qMin(dirty.bottom(), lastY));
            if (rightToLeft)
                dirty.setLeft(qMax(dirty.left(), viewport()->width() - lastX));
            else
                dirty.setRight(qMin(dirty.right(), lastX));
            if (!dirty.isValid())
                continue;
            int left = across.visualIndexAt(dirty.left());
            int right = across.visualIndexAt(dirty.right());
            if (rightToLeft)
                std::swap(left, right);
            if (left == -1)
                left = 0;
            if (right == -1)
                right = across.count() - 1;
            int bottom = down.visualIndexAt(dirty.bottom());
            if (bottom == -1)
                bottom = down.count() - 1;
            const int top = down.visualIndexAt(dirty.top());
            if (top == -1 || top > bottom)
                continue;
            while (bottom > top && down.isSectionHidden(down.logicalIndex(bottom)))
                --bottom;
            for (int visual = top; visual <= bottom; ++visual) {
                const int row = down.logicalIndex(visual);
                if (down.isSectionHidden(row))
                    continue;
                const int y = rowViewportPosition(row) + rowHeight(row) - 1;
                line(dirty.left(), y, dirty.right(), y);
            }
            for (int visual = left; visual <= right; ++visual) {
                const int column = across.logicalIndex(visual);
                if (across.isSectionHidden(column))
                    continue;
                const int x = columnViewportPosition(column) + (rightToLeft ? 0 : columnWidth(column) - 1);
                line(x, dirty.top(), x, dirty.bottom());
            }
            // Some styles close a grid whose headings are hidden with a line at its top and left, which the base
            // class draws on whole coordinates.
            if (!closedTopLeft)
                continue;
            if (across.isHidden()) {
                const int row = down.logicalIndex(top);
                if (!down.isSectionHidden(row) && rowViewportPosition(row) == dirty.top())
                    painter.drawLine(dirty.left(), dirty.top(), dirty.right(), dirty.top());
            }
            if (down.isHidden()) {
                const int column = across.logicalIndex(left);
                if (!across.isSectionHidden(column)) {
                    // The table takes the width by the column's place, not by the column: so do we, lest the
                    // closing line of moved columns fall elsewhere than its own.
                    const int x = columnViewportPosition(column) + (rightToLeft ? columnWidth(left) - 1 : 0);
                    if (x == (rightToLeft ? dirty.right() : dirty.left()))
                        painter.drawLine(x, dirty.top(), x, dirty.bottom());
                }
            }
        }
    }

    DataGrid& m_grid;
};

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_model(new RecordsetModel(this)), m_caption(new QLabel(this)), m_view(new DataGridView(*this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    layout->addWidget(m_caption);
    layout->addWidget(m_view);

    m_view->setModel(m_model);
    m_model->setWindowCaption([this] { return window()->windowTitle(); });
    m_view->setItemDelegate(new DataGridDelegate(*this));
    m_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->setWordWrap(false);
    m_view->setGridStyle(Qt::NoPen);
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    m_view->horizontalHeader()->setMouseTracking(true);
    m_view->horizontalHeader()->viewport()->setMouseTracking(true);
    m_caption->setMouseTracking(true);

    m_view->viewport()->installEventFilter(this);
    m_view->horizontalHeader()->viewport()->installEventFilter(this);
    m_caption->installEventFilter(this);

    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headingClicked);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_activeRowStyle.isEmpty())
            m_view->viewport()->update();
    });
    connect(m_view, &QTableView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT cellClicked(index.row(), index.column()); });
    // A row's selector makes the row current, in the column the grid was in. The view's own selection of a whole
    // row does nothing in a grid of single cells.
    connect(m_view->verticalHeader(), &QHeaderView::sectionPressed, this, [this](int row) {
        if (row < 0 || row >= m_model->rowCount())
            return;
        int column = currentColumn();
        if (column < 0 || m_view->isColumnHidden(column)) {
            column = 0;
            while (column < m_model->columnCount() && m_view->isColumnHidden(column))
                ++column;
        }
        if (column >= m_model->columnCount() || !setCurrentCell(row, column))
            return;
        Q_EMIT cellClicked(row, column);
    });
    connect(m_model, &RecordsetModel::writeFailed, this, [this](const dao::Error& error, int, int) {
        m_writeFailed = true;
        if (m_writeError)
            m_writeError(error);
        else
            dialogs::message(error.description, dialogs::Icon::Exclamation);
    });
    // The editor stays open on what the cell refused, selected, for the user to mend or leave with Escape.
    connect(m_model, &RecordsetModel::entryRefused, this, [this](const QString& message, int, int) {
        m_writeFailed = true;
        // A logout asks nobody: what the cell cannot take stays as stored.
        if (platform::TerminateWatch::stopping())
            return;
        // The message box takes the focus: that is no leaving of the grid, and no second message. A guard that told
        // the user itself sends no words.
        if (m_tellingRefusal || message.isEmpty())
            return;
        m_tellingRefusal = true;
        dialogs::message(message, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        m_tellingRefusal = false;
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()); editor && isAncestorOf(editor))
            editor->selectAll();
    });
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::focusChanged);
}

DataGrid::~DataGrid()
{
    // Deleting the child views moves the focus; this grid is half gone by then and must not hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    m_openEditors = 0;
    m_keptEditor = nullptr;
    watchLeaving();
}

void DataGrid::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

void DataGrid::setActiveRowStyle(const QString& styleSet)
{
    if (m_activeRowStyle == styleSet)
        return;
    m_activeRowStyle = styleSet;
    m_view->viewport()->update();
}

QString DataGrid::caption() const
{
    return m_caption->text();
}

void DataGrid::setCaptionMinimumHeight(int pixels)
{
    m_caption->setMinimumHeight(pixels);
}

void DataGrid::setHeadingStyle(const StyleSet& style)
{
    paintControl(*m_caption, style.background, style.foreground);
    QString sheet;
    if (style.background.isValid())
        sheet += QStringLiteral("background-color: %1;").arg(style.background.name());
    if (style.foreground.isValid())
        sheet += QStringLiteral("color: %1;").arg(style.foreground.name());
    // A sheet on the sections draws them in its own font: the weight must be in it.
    if (style.font && style.font->bold())
        sheet += QStringLiteral("font-weight: bold;");
    // The font first: a font set after the sheet lays the sections out once more through it.
    if (style.font) {
        m_caption->setFont(*style.font);
        m_view->horizontalHeader()->setFont(*style.font);
    }
    // A sheet set anew polishes the sections again, even when it is the one they have: the start sets each twice.
    const QString sections = QStringLiteral("QHeaderView::section { %1 }").arg(sheet);
    if (m_view->horizontalHeader()->styleSheet() != sections)
        m_view->horizontalHeader()->setStyleSheet(sections);
}

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c) {
        m_view->setColumnHidden(c, !columns[c].visible);
        setColumnWidthTwips(c, columns[c].widthTwips);
    }
    fillWidth();
}

void DataGrid::setColumnWidthTwips(int column, int twips)
{
    m_view->setColumnWidth(column, platform::twipsToPixels(twips, screen()));
}

void DataGrid::setFillColumn(int column)
{
    m_fillColumn = column;
    fillWidth();
}

void DataGrid::fillWidth()
{
    if (m_fillColumn < 0 || m_fillColumn >= m_model->columnCount())
        return;
    int others = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c != m_fillColumn && !m_view->isColumnHidden(c))
            others += m_view->columnWidth(c);
    }
    const int minimum = m_view->horizontalHeader()->minimumSectionSize();
    m_view->setColumnWidth(m_fillColumn, qMax(minimum, m_view->viewport()->width() - others));
}

int DataGrid::columnWidthTwips(int column) const
{
    return platform::pixelsToTwips(m_view->columnWidth(column), screen());
}

void DataGrid::setRowHeightTwips(int twips)
{
    const int pixels = platform::twipsToPixels(twips, screen());
    m_view->verticalHeader()->setMinimumSectionSize(qMin(pixels, m_view->verticalHeader()->minimumSectionSize()));
    m_view->verticalHeader()->setDefaultSectionSize(pixels);
}

int DataGrid::rowHeightTwips() const
{
    return platform::pixelsToTwips(m_view->verticalHeader()->defaultSectionSize(), screen());
}

void DataGrid::layOutReadAhead()
{
    const auto& view = static_cast<const DataGridView&>(*m_view);
    const auto& delegate = static_cast<const DataGridDelegate&>(*m_view->itemDelegate());
    const int rowHeight = m_view->verticalHeader()->defaultSectionSize();
    const QSize area = m_view->viewport()->size();
    if (rowHeight <= 0 || area.isEmpty())
        return;
    const int shown = area.height() / rowHeight + 1;
    // A paint gives each cell its place less the grid line.
    const int line = m_view->showGrid() ? 1 : 0;
    // Drawn where nobody sees them, as the view would draw them: their texts laid out, their letters rendered and
    // their boxes and backgrounds made, which the first paint of such rows would otherwise do while the user waits.
    const qreal ratio = m_view->viewport()->devicePixelRatioF();
    QImage offscreen(area * ratio, QImage::Format_ARGB32_Premultiplied);
    offscreen.setDevicePixelRatio(ratio);
    QPainter painter(&offscreen);
    painter.setFont(m_view->font());
    for (const std::unique_ptr<RecordsetModel>& rows : m_model->readAheadModels()) {
        QStyleOptionViewItem option = view.cellOption();
        const int count = qMin(shown, rows->recordCount());
        for (int column = 0; column < rows->columnCount(); ++column) {
            const int width = m_view->columnWidth(column);
            if (m_view->isColumnHidden(column) || width <= 0)
                continue;
            for (int row = 0; row < count; ++row) {
                option.rect =
                    QRect(m_view->columnViewportPosition(column), row * rowHeight, width - line, rowHeight - line);
                delegate.paint(&painter, option, rows->index(row, column));
            }
        }
    }
}

void DataGrid::setRecordSelectors(bool shown)
{
    m_view->verticalHeader()->setVisible(shown);
}

void DataGrid::setGridFont(const QFont& font)
{
    m_view->setFont(font);
}

void DataGrid::setDropDownList(int column, const QStringList& items)
{
    m_dropDownSources.remove(column);
    m_dropDowns.insert(column, items);
}

void DataGrid::setDropDownSource(int column, std::function<QStringList()> read)
{
    m_dropDowns.remove(column);
    m_dropDownSources.insert(column, std::move(read));
}

QStringList DataGrid::dropDownList(int column) const
{
    if (const auto source = m_dropDownSources.constFind(column); source != m_dropDownSources.cend()) {
        const std::function<QStringList()> read = *source;
        m_dropDownSources.erase(source);
        m_dropDowns.insert(column, read());
    }
    return m_dropDowns.value(column);
}

void DataGrid::setGridToolTip(const QString& text)
{
    m_caption->setToolTip(text);
    m_view->horizontalHeader()->setToolTip(text);
    m_view->viewport()->setToolTip(text);
}

QString DataGrid::gridToolTip() const
{
    return m_view->viewport()->toolTip();
}

int DataGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int DataGrid::currentColumn() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.column() : -1;
}

bool DataGrid::commitPendingEdit()
{
    if (!isEditing())
        return true;
    const QModelIndex index = m_view->currentIndex();
    QWidget* editor = index.isValid() ? m_view->indexWidget(index) : nullptr;
    if (!editor)
        return true;
    QAbstractItemDelegate* delegate = m_view->itemDelegateForIndex(index);
    m_writeFailed = false;
    Q_EMIT delegate->commitData(editor);
    const bool written = !m_writeFailed;
    // At a stop the refused text went into the stop's note (RecordsetModel::setData): the cell may close.
    const bool stopping = platform::TerminateWatch::stopping();
    if (!written && !stopping) {
        returnToKept();
        return false;
    }
    if (!written)
        forgetKept();
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool DataGrid::setCurrentCell(int row, int column)
{
    const QModelIndex index = m_model->index(row, column);
    if (index != m_view->currentIndex() && !leaveEditor())
        return false;
    m_view->setCurrentIndex(index);
    return true;
}

void DataGrid::startNewRow(int column)
{
    if (!m_model->allowAddNew() || !leaveEditor())
        return;
    const int row = m_model->recordCount();
    if (column < 0 || column >= m_model->columnCount() || m_view->isColumnHidden(column)) {
        column = 0;
        while (column < m_model->columnCount() && m_view->isColumnHidden(column))
            ++column;
    }
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid())
        return;
    m_view->setCurrentIndex(index);
    if (m_model->flags(index).testFlag(Qt::ItemIsEditable) && !isEditing())
        m_view->edit(index);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool heading = watched == m_caption || watched == m_view->horizontalHeader()->viewport();
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_view->viewport())
            fillWidth();
        break;
    case QEvent::Paint:
        // The rows read first are on screen: the rest may be read now.
        if (watched == m_view->viewport())
            m_model->startReadTurns();
        break;
    case QEvent::MouseMove:
        reportPointer(*static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->position().toPoint(), heading);
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        if (heading) {
            Q_EMIT headingZoneDoubleClicked();
            return true;
        }
        if (watched == m_view->viewport()) {
            const QModelIndex at = m_view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (at.isValid())
                m_view->setCurrentIndex(at);
            if (at.isValid() && m_addRowDoubleClickEdits && m_model->isAddRow(at.row()))
                startNewRow(at.column());
            Q_EMIT rowDoubleClicked(at.isValid() ? at.row() : -1, at.isValid() ? at.column() : -1);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::editorCreated(QLineEdit& editor, int column)
{
    Q_UNUSED(column);
    m_lastEditor = &editor;
    ++m_openEditors;
    watchLeaving();
    Q_EMIT editorOpened();
}

void DataGrid::editorDestroyed(QWidget* editor)
{
    if (editor && editor == m_keptEditor)
        forgetKept();
    if (m_openEditors > 0)
        --m_openEditors;
    watchLeaving();
    Q_EMIT editorClosed();
}

bool DataGrid::editorKey(int column, QKeyEvent& event, QLineEdit& editor)
{
    if (m_keyFilter && m_keyFilter(column, event, editor))
        return true;
    if (m_swallowEnter && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter))
        return true;
    if (m_replaceApostrophes && event.text() == u"'" && column >= 0 && column < m_model->columns().size() &&
        !m_model->columns().at(column).keepApostrophes) {
        editor.insert(QStringLiteral("`"));
        return true;
    }
    return false;
}

void DataGrid::deleteCurrentRow()
{
    const int row = currentRow();
    if (row < 0 || row >= m_model->recordCount())
        return;
    if (m_beforeDelete ? !m_beforeDelete(row)
                       : dialogs::message(deleteQuestion(rowName(row), m_deleteNote ? m_deleteNote(row) : QString()),
                                          dialogs::Buttons::YesNo | dialogs::Icon::Question |
                                              dialogs::DefaultButton::Second) != dialogs::Answer::Yes)
        return;
    const std::function<void()> afterwards = m_onDelete ? m_onDelete(row) : std::function<void()>();
    const dao::Status deleted = m_model->deleteRow(row);
    if (!deleted.ok()) {
        dialogs::message(deleted.error().description, dialogs::Icon::Exclamation);
        return;
    }
    if (afterwards)
        afterwards();
}

QString DataGrid::rowName(int row) const
{
    const QHeaderView& across = *m_view->horizontalHeader();
    for (int visual = 0; visual < across.count(); ++visual) {
        const int column = across.logicalIndex(visual);
        if (column < 0 || m_view->isColumnHidden(column) || column >= m_model->columns().size())
            continue;
        const GridColumn& c = m_model->columns().at(column);
        if (c.kind != GridColumnKind::Text || c.password)
            continue;
        const QString text = m_model->data(m_model->index(row, column), Qt::DisplayRole).toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

void DataGrid::pasteIntoCurrentCell()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    m_lastEditor = nullptr;
    m_view->edit(current);
    QLineEdit* editor = m_lastEditor;
    if (!editor || !isEditing())
        return;
    // As typed: one line, and an apostrophe where the grid replaces it.
    QString text = pasted;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    if (m_replaceApostrophes && current.column() < m_model->columns().size() &&
        !m_model->columns().at(current.column()).keepApostrophes)
        text.replace(u'\'', u'`');
    editor->selectAll();
    editor->insert(text);
}

void DataGrid::reportPointer(QWidget& source, QPoint position, bool headingZone)
{
    const QPoint inGrid = source.mapTo(this, position);
    const QPoint twips = platform::pixelsToTwips(inGrid, screen());
    Q_EMIT pointerMoved(twips.x(), twips.y(), headingZone);
}

void DataGrid::focusChanged(QWidget* old, QWidget* now)
{
    // A cell holding a refused text takes the focus back: the grid is not left.
    if (!old || !now || !isAncestorOf(old) || isAncestorOf(now) || now == this || m_tellingRefusal || m_keptEditor)
        return;
    // A drop-down list opens in a window of its own; the grid keeps the focus meanwhile.
    if (now->window()->windowFlags().testFlag(Qt::Popup))
        return;
    Q_EMIT focusLeft();
}

} // namespace common

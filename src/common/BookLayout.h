#pragma once

#include "common/BookDef.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

// The record-book window's layout as a pure function: from the client size and the places the controls hold now
// to their new places. Working values are whole twips rounded half to even; everything else is single precision,
// as the window stores it.
namespace books {

struct TwipRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    [[nodiscard]] float right() const { return left + width; }
    [[nodiscard]] float bottom() const { return top + height; }
    [[nodiscard]] QRect rounded() const;
    bool operator==(const TwipRect&) const = default;
};

// The controls' places by name. A name never placed reads as an empty rectangle.
class LayoutRects
{
public:
    [[nodiscard]] TwipRect get(const QString& name) const { return m_rects.value(name); }
    void set(const QString& name, TwipRect rect) { m_rects.insert(name, rect); }
    void setLeft(const QString& name, double v) { m_rects[name].left = static_cast<float>(v); }
    void setTop(const QString& name, double v) { m_rects[name].top = static_cast<float>(v); }
    void setWidth(const QString& name, double v) { m_rects[name].width = static_cast<float>(v); }
    void setHeight(const QString& name, double v) { m_rects[name].height = static_cast<float>(v); }
    [[nodiscard]] bool contains(const QString& name) const { return m_rects.contains(name); }
    [[nodiscard]] const QHash<QString, TwipRect>& all() const { return m_rects; }

private:
    QHash<QString, TwipRect> m_rects;
};

// The working values of a pass, for the record page and the tests.
struct LayoutPass
{
    int pageLeft = 0;
    int pageTop = 0;
    int pageHeight = 0;
};

// The control of element `i` of a control array: "imgOther(3)".
[[nodiscard]] QString slotName(const char* array, int i);

// A whole twip, halves to the even neighbour.
[[nodiscard]] int roundTwips(double value);

// Every control of the book at its design place.
[[nodiscard]] LayoutRects designRects(const BookDef& def);

// One pass over a client area of `width` x `height` twips; the tab strip's place carries over from the pass before.
LayoutPass layOutBook(const BookDef& def, double width, double height, LayoutRects& rects);

// The smallest client size at which no control of a pass gets a negative width or height.
[[nodiscard]] QSize minimumClientSize(const BookDef& def);

// The area in which the record's picture is fitted and centred: as wide as the tree, above the grouping buttons.
[[nodiscard]] QRect pictureArea(const BookDef& def, const LayoutRects& rects);

} // namespace books

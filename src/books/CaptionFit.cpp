/*
 * Fits the labels of a book window into the rectangles its layout has computed, so it must run
 * after that layout. The one-size variant runs the plain fit first, then gives all the chosen
 * labels the smallest font size that came out.
 */
#include "books/CaptionFit.h"

#include "books/RecordBookForm.h"
#include "platform/Twips.h"

#include <QLabel>
#include <algorithm>

namespace books {

void fitCaptions(RecordBookForm& form, const std::function<bool(const ControlDef&)>& chosen)
{
    for (const ControlDef& c : form.def().controls) {
        auto* label = form.control<QLabel>(c.name);
        // A label with a field shows record data and is left alone.
        if (c.kind != ControlKind::Label || !c.field.isEmpty() || !label || !chosen(c))
            continue;
        const QRect room = platform::twipsToPixels(form.rects().get(c.name).rounded(), form.screen());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont font = label->font();
        // Four steps at most, so a 10 point font stops near 7.5 points even if the text is still
        // too wide.
        for (int i = 0; i < 4 && label->sizeHint().width() > room.width(); ++i) {
            font.setPointSizeF(font.pointSizeF() * 0.93);
            label->setFont(font);
        }
        // The height may grow beyond the place, the width may not.
        label->setGeometry(room.left(), room.top(), room.width(), std::max(room.height(), label->sizeHint().height()));
    }
}

void fitCaptionsOneSize(RecordBookForm& form, const std::function<bool(const ControlDef&)>& chosen)
{
    fitCaptions(form, chosen);
    const auto captions = [&form, &chosen] {
        QList<QLabel*> out;
        for (const ControlDef& c : form.def().controls) {
            if (auto* label = form.control<QLabel>(c.name);
                label && c.kind == ControlKind::Label && c.field.isEmpty() && chosen(c))
                out << label;
        }
        return out;
    }();
    // Starting from the window's own size keeps the common size from exceeding it.
    qreal size = form.font().pointSizeF();
    for (const QLabel* label : captions)
        size = std::min(size, label->font().pointSizeF());
    for (QLabel* label : captions) {
        QFont smaller = label->font();
        smaller.setPointSizeF(size);
        label->setFont(smaller);
    }
}

} // namespace books

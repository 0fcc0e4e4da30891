#include "common/BlankNewRow.h"

#include "common/DataControl.h"
#include "common/FieldBinder.h"

#include <QTextEdit>

namespace common {

namespace {

// What the bound boxes hold, a rich-text box by its text: its stored form also follows the fonts the window
// shows it in.
QVariantList boxesOf(const FieldBinder& binder)
{
    QVariantList out;
    for (const QString& field : binder.fields()) {
        const QWidget* box = binder.controlOf(field);
        const auto* rich = qobject_cast<const QTextEdit*>(box);
        out << (rich ? QVariant(rich->toPlainText()) : box ? FieldBinder::controlValue(box) : QVariant());
    }
    return out;
}

} // namespace

BlankNewRow::BlankNewRow(DataControl& data, const FieldBinder& binder, QObject* parent)
    : QObject(parent), m_data(data), m_binder(binder)
{
    // After the boxes have put their values into the row: a move or close then deletes it instead.
    connect(&m_data, &DataControl::aboutToWrite, this, [this] {
        if (untouched())
            m_data.discardRow();
    });
}

void BlankNewRow::remember()
{
    m_id = m_data.hasRow() ? m_data.currentKey() : 0;
    m_shape = boxesOf(m_binder);
}

bool BlankNewRow::untouched() const
{
    return m_id != 0 && m_data.hasRow() && m_data.currentKey() == m_id && boxesOf(m_binder) == m_shape &&
           !(m_kept && m_kept());
}

bool BlankNewRow::discardNow()
{
    if (!untouched())
        return false;
    m_id = 0;
    return m_data.deleteCurrent().ok();
}

} // namespace common

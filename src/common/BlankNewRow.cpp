#include "common/BlankNewRow.h"

#include "common/DataControl.h"
#include "common/FieldBinder.h"

#include <QTextEdit>
#include <utility>

namespace common {

namespace {

// Adds what the bound boxes hold, a rich-text box by its text: its stored form also follows the fonts the window
// shows it in.
void addBoxes(const FieldBinder& binder, QVariantList& out)
{
    for (const QString& field : binder.fields()) {
        const QWidget* box = binder.controlOf(field);
        const auto* rich = qobject_cast<const QTextEdit*>(box);
        out << (rich ? QVariant(rich->toPlainText()) : box ? FieldBinder::controlValue(box) : QVariant());
    }
}

} // namespace

BlankNewRow::BlankNewRow(DataControl& data, const FieldBinder& binder, QObject* parent)
    : QObject(parent), m_data(data), m_binder(binder)
{
    // After the boxes have put their values into the row: a move or close then deletes it instead.
    connect(&m_data, &DataControl::aboutToWrite, this, [this] {
        if (untouched())
            m_data.discardRow(alongside(m_id));
    });
}

DataControl::Alongside BlankNewRow::alongside(qint64 id) const
{
    if (!m_onDiscard)
        return {};
    return [discard = m_onDiscard, id](dao::Database& database) { return discard(database, id); };
}

QVariantList BlankNewRow::boxes() const
{
    QVariantList out;
    addBoxes(m_binder, out);
    if (m_others) {
        for (const FieldBinder* other : m_others())
            addBoxes(*other, out);
    }
    return out;
}

void BlankNewRow::remember()
{
    m_id = m_data.hasRow() ? m_data.currentKey() : 0;
    m_shape = boxes();
    m_details = m_id != 0 && m_detailCount ? m_detailCount(m_id) : 0;
}

bool BlankNewRow::untouched() const
{
    return m_id != 0 && m_data.hasRow() && m_data.currentKey() == m_id && boxes() == m_shape && !(m_kept && m_kept()) &&
           (!m_detailCount || (m_details >= 0 && m_detailCount(m_id) == m_details));
}

bool BlankNewRow::discardNow()
{
    if (!untouched())
        return false;
    const qint64 id = std::exchange(m_id, 0);
    return m_data.deleteCurrent(alongside(id)).ok();
}

} // namespace common

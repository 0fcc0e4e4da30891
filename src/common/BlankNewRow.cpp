#include "common/BlankNewRow.h"

#include "common/DataControl.h"
#include "common/FieldBinder.h"

namespace common {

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
    m_shape = m_binder.values();
}

bool BlankNewRow::untouched() const
{
    return m_id != 0 && m_data.hasRow() && m_data.currentKey() == m_id && m_binder.values() == m_shape &&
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

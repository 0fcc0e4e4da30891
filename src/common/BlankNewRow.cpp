#include "common/BlankNewRow.h"

#include "common/BlankRowNotes.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "common/RecordDetails.h"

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

BlankRowNote::BlankRowNote(DataControl& data, QObject* parent) : QObject(parent), m_data(data)
{
    connect(&m_data, &DataControl::written, this, [this] {
        if (m_key != 0 && m_data.hasRow() && m_data.currentKey() == m_key)
            drop();
    });
    connect(&m_data, &DataControl::discarded, this, [this](qint64 key) {
        if (key == m_key)
            drop();
    });
}

void BlankRowNote::note(qint64 key, const QString& details)
{
    dao::Database* database = m_data.database();
    if (key == 0 || !database || m_data.keyField().isEmpty()) {
        drop();
        return;
    }
    m_key = key;
    m_handle = BlankRowNotes::forThisProcess().note(
        m_handle, *database, {m_data.databaseName(), m_data.table(), m_data.keyField(), key, details});
}

void BlankRowNote::drop()
{
    BlankRowNotes::forThisProcess().drop(std::exchange(m_handle, 0));
    m_key = 0;
}

BlankNewRow::BlankNewRow(DataControl& data, const FieldBinder& binder, QObject* parent)
    : QObject(parent), m_data(data), m_binder(binder), m_note(data)
{
    // After the boxes have put their values into the row: a move or close then deletes it instead. A record the
    // window keeps (something typed, a row of its grid) is the user's, and no longer noted as blank.
    connect(&m_data, &DataControl::aboutToWrite, this, [this] {
        if (untouched())
            m_data.discardRow(alongside(m_id));
        // Its note goes once what was typed is written: a write refused (a text too long) leaves the row as New
        // wrote it, which the next start's sweep must still find should the program end now (a logout, a kill).
        else if (m_data.isDirty() && m_data.hasRow())
            m_dropWhenWritten = true;
        else
            m_note.drop();
    });
    connect(&m_data, &DataControl::written, this, [this] {
        if (std::exchange(m_dropWhenWritten, false))
            m_note.drop();
    });
    connect(&m_data, &DataControl::writeRefused, this, [this] { m_dropWhenWritten = false; });
}

DataControl::Alongside BlankNewRow::alongside(qint64 id) const
{
    if (m_details.isEmpty())
        return {};
    return [details = m_details, id](dao::Database& database) {
        return DeleteRecordDetailsWithRecord(database, details, std::int32_t(id));
    };
}

void BlankNewRow::setRecordDetails(const QString& sectionCode)
{
    m_details = hasRecordDetails(sectionCode) ? sectionCode : QString();
}

int BlankNewRow::detailCount() const
{
    return m_details.isEmpty() ? 0 : CountRecordDetails(m_details, std::int32_t(m_id)).valueOr(-1);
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
    m_detailRows = m_id != 0 ? detailCount() : 0;
    if (untouched())
        m_note.note(m_id, m_details);
    else
        m_note.drop();
}

void BlankNewRow::forget()
{
    m_id = 0;
    m_note.drop();
}

void BlankNewRow::recheck()
{
    if (!untouched())
        m_note.drop();
}

bool BlankNewRow::untouched() const
{
    return m_id != 0 && m_data.hasRow() && m_data.currentKey() == m_id && boxes() == m_shape && !(m_kept && m_kept()) &&
           (m_details.isEmpty() || (m_detailRows >= 0 && detailCount() == m_detailRows));
}

bool BlankNewRow::discardNow()
{
    if (!untouched())
        return false;
    const qint64 id = std::exchange(m_id, 0);
    if (!m_data.deleteCurrent(alongside(id)).ok())
        return false;
    m_note.drop();
    return true;
}

} // namespace common

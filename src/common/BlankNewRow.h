#pragma once

#include "common/DataControl.h"

#include <QObject>
#include <QVariantList>
#include <functional>

// A record that New added and the user left as it was added holds nothing worth keeping: leaving it (a move, a
// refresh, another New, the navigator's close) deletes it instead of writing it, and a window's own close can
// drop it at once. What the user typed, ticked or picked in any bound box keeps it; so does whatever the window
// says keeps it besides (rows typed into its grids).
//
//   BlankNewRow blank(navigator, binder);
//   navigator.addNew(...);  ...  blank.remember();   // after the window has shown the new row
//   if (!blank.discardNow()) navigator.updateRecord(); // on the window's own close
//
// A program killed while such a record is shown cannot drop it: the row is noted (BlankRowNotes) while it is shown
// as New made it, and the next start deletes it when it is still so.
namespace common {

class FieldBinder;

// The note of the blank row a window shows: written when the row is shown as New made it, gone once the navigator
// writes or discards the row. Destroying it keeps the note: a row the window did not drop is the next start's.
class BlankRowNote : public QObject
{
    Q_OBJECT

public:
    explicit BlankRowNote(DataControl& data, QObject* parent = nullptr);

    // Notes the navigator's row `key` as it is stored now, with the detail rows of the book `details`
    // (RecordDetails; empty for none), in place of the row noted before.
    void note(qint64 key, const QString& details = {});
    void drop();

private:
    DataControl& m_data;
    qint64 m_key = 0;
    int m_handle = 0;
};

class BlankNewRow : public QObject
{
    Q_OBJECT

public:
    BlankNewRow(DataControl& data, const FieldBinder& binder, QObject* parent = nullptr);

    // The current row was just added and is shown as added.
    void remember();
    void forget();
    // True when something besides the bound boxes keeps the shown record.
    void setKeptBy(std::function<bool()> kept) { m_kept = std::move(kept); }
    // Boxes bound elsewhere that belong to the record as well (its picture sets' captions, its meal planner).
    void setOtherBinders(std::function<QList<const FieldBinder*>()> binders) { m_others = std::move(binders); }
    // The book whose detail rows (RecordDetails: its picture sets) belong to the record: a row added or removed
    // since New keeps the record, since the boxes show only one of them, and one that cannot be counted keeps it
    // too. Those New made go with the record, in the transaction that deletes it, as the window's Delete takes them.
    void setRecordDetails(const QString& sectionCode);
    // Something besides the bound boxes may have come to keep the record (a row typed into its grid): a record kept
    // is no longer noted as blank.
    void recheck();

    // The current row is the one remembered, and nothing of it changed.
    [[nodiscard]] bool untouched() const;
    // Deletes the current row when it is untouched; true when it did.
    bool discardNow();

private:
    [[nodiscard]] QVariantList boxes() const;
    [[nodiscard]] DataControl::Alongside alongside(qint64 id) const;
    // The record's detail rows now; -1 when they cannot be counted.
    [[nodiscard]] int detailCount() const;

    DataControl& m_data;
    const FieldBinder& m_binder;
    std::function<bool()> m_kept;
    std::function<QList<const FieldBinder*>()> m_others;
    QString m_details; // the section code of the record's detail rows
    BlankRowNote m_note;
    qint64 m_id = 0;
    bool m_dropWhenWritten = false; // a kept row's note, to go once its edits are written
    int m_detailRows = 0;           // the record's detail rows when it was shown
    QVariantList m_shape;           // what the bound boxes held when the row was shown
};

} // namespace common

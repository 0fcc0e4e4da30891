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
namespace common {

class FieldBinder;

class BlankNewRow : public QObject
{
    Q_OBJECT

public:
    BlankNewRow(DataControl& data, const FieldBinder& binder, QObject* parent = nullptr);

    // The current row was just added and is shown as added.
    void remember();
    void forget() { m_id = 0; }
    // True when something besides the bound boxes keeps the shown record.
    void setKeptBy(std::function<bool()> kept) { m_kept = std::move(kept); }
    // Boxes bound elsewhere that belong to the record as well (its picture sets' captions, its meal planner).
    void setOtherBinders(std::function<QList<const FieldBinder*>()> binders) { m_others = std::move(binders); }
    // The record's rows in other tables (its picture sets): a row added or removed since New keeps the record,
    // since the boxes show only one of them. -1 when they cannot be counted, which keeps it too.
    void setDetailCount(std::function<int(qint64 id)> count) { m_detailCount = std::move(count); }
    // Deletes the rows New made for the record elsewhere, run on the record's file in the transaction that deletes
    // the record: both go or neither (as the window's Delete takes them).
    void setOnDiscard(std::function<dao::Status(dao::Database&, qint64 id)> discard)
    {
        m_onDiscard = std::move(discard);
    }

    // The current row is the one remembered, and nothing of it changed.
    [[nodiscard]] bool untouched() const;
    // Deletes the current row when it is untouched; true when it did.
    bool discardNow();

private:
    [[nodiscard]] QVariantList boxes() const;
    [[nodiscard]] DataControl::Alongside alongside(qint64 id) const;

    DataControl& m_data;
    const FieldBinder& m_binder;
    std::function<bool()> m_kept;
    std::function<QList<const FieldBinder*>()> m_others;
    std::function<int(qint64)> m_detailCount;
    std::function<dao::Status(dao::Database&, qint64)> m_onDiscard;
    qint64 m_id = 0;
    int m_details = 0;    // the record's detail rows when it was shown
    QVariantList m_shape; // what the bound boxes held when the row was shown
};

} // namespace common

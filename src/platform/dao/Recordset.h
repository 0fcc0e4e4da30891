#pragma once

#include "platform/dao/Error.h"
#include "platform/dao/TableDef.h"

#include <QHashFunctions>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace dao {

namespace detail {
struct RecordsetData;
}

enum class RecordsetType { Table = 1, Dynaset = 2, Snapshot = 4, ForwardOnly = 8 };

enum class EditMode { None = 0, Edit = 1, Add = 2 };

// Identifies one row of one recordset for as long as the recordset is open.
struct Bookmark
{
    qint64 id = -1;
    [[nodiscard]] bool isValid() const { return id >= 0; }
    bool operator==(const Bookmark&) const = default;
};
inline size_t qHash(const Bookmark& b, size_t seed = 0)
{
    return ::qHash(b.id, seed);
}

// Rows of a table or query, read whole when opened, so RecordCount is exact at once and no lock outlives the
// open. Field names are looked up ignoring letter case.
//
// Values: Null is an invalid QVariant (except Boolean fields, which are never Null). Boolean reads as bool,
// Byte/Integer/Long as int, Currency and Double as double, Single as float, Date as QDateTime (a wall-clock
// value marked Qt::UTC so no zone rule applies), Text and Memo as QString, binary as QByteArray. A column that is
// an expression reads as stored (integer, double, text, bytes).
//
// Writing converts by the field's type: text to a number or date by the current locale (QLocale()), numbers
// rounded half to even for whole-number fields and to four places for Currency. A value that cannot be
// converted gives 3421, one outside the type's range 3349, a text longer than the field 3163.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] RecordsetType type() const;
    [[nodiscard]] bool updatable() const;
    // The table name or SQL it was opened on.
    [[nodiscard]] QString name() const;

    // Rows not deleted.
    [[nodiscard]] int recordCount() const;
    [[nodiscard]] bool bof() const;
    [[nodiscard]] bool eof() const;
    // 0-based place of the current row among the rows not deleted; -1 when there is none.
    [[nodiscard]] int absolutePosition() const;

    // Moving cancels a pending AddNew or Edit. 3021 when there is no row to move to (empty recordset,
    // MoveNext at EOF, MovePrevious at BOF); MovePrevious on a ForwardOnly recordset gives 3219.
    Status moveFirst();
    Status moveLast();
    Status moveNext();
    Status movePrevious();
    Status move(int rows);

    [[nodiscard]] int fieldCount() const;
    [[nodiscard]] QString fieldName(int index) const;
    [[nodiscard]] int fieldIndex(const QString& name) const; // -1 when missing
    // The same for a name in UTF-8 (a literal), without making a string of it first.
    [[nodiscard]] int fieldIndex(const char* name) const;
    // The field's definition: from its table when the column is a table's field, else a field of the type
    // its values have.
    [[nodiscard]] Field fieldInfo(int index) const;

    // The value in the edit buffer during AddNew/Edit, else of the current row. 3265 unknown field,
    // 3021 no current row, 3167 the current row was deleted.
    [[nodiscard]] Result<QVariant> value(const QString& name) const;
    [[nodiscard]] Result<QVariant> value(int index) const;
    // As value(), with Null for every failure: for display code that treats a missing value as empty.
    [[nodiscard]] QVariant get(const QString& name) const;
    [[nodiscard]] QVariant get(const char* name) const;
    // The value of column `index` of the `row`th row read when the recordset opened (0-based), as value() reads it,
    // without moving to it; Null for a row or column it does not hold, or a row added or deleted since. It reads
    // only what the recordset holds: threads may ask it at once while none changes or closes the recordset.
    [[nodiscard]] QVariant valueAt(int row, int index) const;

    // Only during AddNew or Edit (else 3020); 3027 on a read-only recordset or a read-only column.
    Status setValue(const QString& name, const QVariant& value);
    Status setValue(const char* name, const QVariant& value);
    Status setValue(int index, const QVariant& value);

    [[nodiscard]] EditMode editMode() const;
    // 3027 when the recordset is read-only.
    Status addNew();
    // 3021 when there is no current row.
    Status edit();
    // Stores the new row (only the fields that were set; the others take their defaults) or the changed
    // fields of the edited row, by its row id, so another connection's change to other fields of the same row
    // is kept; 3197 when another connection changed a field being written since this recordset read it (nothing
    // is written then). After AddNew the current row stays where it was and LastModified is the new row.
    Status update();
    void cancelUpdate();
    // Deletes the current row; the position stays on it until the next move (its values then give 3167).
    // `onlyAsRead`: the row goes only while every column still holds what was read (an untouched blank row that
    // another program may have typed into meanwhile); else 3197 and nothing is deleted.
    Status remove(bool onlyAsRead = false);

    // Find* test rows in order with `match`, which reads the candidate row through the recordset it is given.
    // On a match the row becomes current; otherwise NoMatch is set and the current row is kept.
    using Predicate = std::function<bool(const Recordset&)>;
    bool findFirst(const Predicate& match);
    bool findNext(const Predicate& match);
    bool findPrevious(const Predicate& match);
    bool findLast(const Predicate& match);
    // A row whose field equals `value` as the engine compares (text ignoring case, numbers by value).
    bool findFirst(const QString& fieldName, const QVariant& value);
    [[nodiscard]] bool noMatch() const;

    // Invalid when there is no current row.
    [[nodiscard]] Bookmark bookmark() const;
    // 3159 for a bookmark of no row of this recordset (or of a deleted row).
    Status setBookmark(const Bookmark& bookmark);
    // The row last added or changed through this recordset.
    [[nodiscard]] Bookmark lastModified() const;

    // Reads the rows again with the same source and parameters; the first row becomes current.
    Status requery();

    void close();

private:
    // Moves to the first live row from `start` in direction `step` that matches; stays put when none does.
    bool findFrom(int start, int step, const Predicate& match);
    friend class Database;
    explicit Recordset(std::unique_ptr<detail::RecordsetData> data);

    std::unique_ptr<detail::RecordsetData> d;
};

} // namespace dao

#pragma once

#include "common/KeptAtStop.h"
#include "data/Globals.h"
#include "platform/dao/Dao.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

// The record navigator of a record form: a cursor over the rows of a record source with one current row whose
// fields the form's bound controls show and edit. Edits wait in a buffer and are written to the row when the
// cursor moves, when the form saves and when it closes; only fields whose value changed are written, so another
// program's change to other fields of the same row stays; a change another program made to a field being written
// is shown to the user, who chooses whose value stays.
//
// A source over one table with a counter (`keyField`) keeps only the keys of its rows and reads the current
// row by its key, so a form opens at once on one row of a large table. A source without a key (a settings row)
// is read whole.
namespace common {

struct FieldConflict;

class DataControl : public QObject
{
    Q_OBJECT

public:
    // What a write or delete runs on the navigator's own file in its transaction: both are stored or neither.
    using Alongside = std::function<dao::Status(dao::Database&)>;

    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    // The database file; takes effect at the next refresh.
    void setDatabaseName(const QString& path);
    [[nodiscard]] const QString& databaseName() const { return m_path; }
    // ";pwd=..." for a password file; takes effect at the next refresh.
    void setConnect(const QString& connect);
    // A "select * from [table] ..." text (or a table name) with its parameters. With `keyField` the source's
    // rows are all rows of `table`, told apart by that field. Takes effect at the next refresh.
    void setRecordSource(const data::SqlQuery& source, const QString& table = {}, const QString& keyField = {});
    [[nodiscard]] const data::SqlQuery& recordSource() const { return m_source; }
    [[nodiscard]] const QString& table() const { return m_table; }
    [[nodiscard]] const QString& keyField() const { return m_keyField; }

    // The row a refresh makes current.
    enum class Current { First, Last };
    // Writes a pending edit, then reads the source again; the first row (or the last) becomes current, and only
    // that row is read and shown.
    dao::Status refresh(Current current = Current::First);
    // What a caller reads of a keyed source's keys itself: the keys of the source's rows in the source's order;
    // or, with `rest`, the key of the row to show alone, the others to be read by `rest` (all of them, in order)
    // at the first step, count or write that needs them, so a window on a long source shows its row at once.
    using KeyReader = std::function<std::optional<QList<qint64>>(dao::Database&)>;
    struct KeysRead
    {
        QList<qint64> keys;
        KeyReader rest;
    };
    // The same for a keyed source whose keys the caller reads itself (with the other fields it needs) once the
    // pending edit is written: `readKeys` reads them from the navigator's own database, or gives none to have the
    // source read as usual.
    dao::Status refresh(const std::function<std::optional<KeysRead>(dao::Database&)>& readKeys,
                        Current current = Current::First);
    // True while the keys of a refresh given with `rest` are still to be read.
    [[nodiscard]] bool keysToCome() const { return static_cast<bool>(m_keysToCome); }
    // Reads them now; the current row, its pending edits and what the form shows stay. False when the read
    // failed: the navigator then steps over the rows it knows, and tries again at the next step.
    bool readKeysToCome();
    // The row the next refresh of a keyed source makes current instead, when its key is among the rows read: a
    // window opened on one record reads and shows that one alone, not the first row and then it.
    void setStartKey(qint64 key) { m_startKey = key; }
    [[nodiscard]] bool isOpen() const { return m_db.has_value(); }
    // Why the last refresh read nothing: the file is damaged, or was set aside as damaged. The user was told when
    // it was first met (and may have had it mended); until a refresh reads the file, every write and new row is
    // refused with it.
    [[nodiscard]] const std::optional<dao::Error>& fileTrouble() const { return m_fileTrouble; }
    // The navigator's own connection, for reads that must see the file as the keys were read from it; null
    // before the first refresh and after close.
    [[nodiscard]] dao::Database* database() { return m_db ? &*m_db : nullptr; }

    // The rows' count and the current row's 0-based place (-1 when there is none); both read the keys to come.
    [[nodiscard]] int recordCount();
    [[nodiscard]] int absolutePosition();
    [[nodiscard]] bool hasRow() const { return m_position >= 0; }
    // True when the source has no rows; the keys to come are not read for it.
    [[nodiscard]] bool isEmpty() const;
    // The current row's key; 0 without a key field or a row.
    [[nodiscard]] qint64 currentKey() const;

    // Each move first writes the pending edits of the row being left; when that write is refused, or an
    // aboutToWrite handler cancels the move, the cursor stays and false is returned. False also when there is no
    // row to move to.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool moveTo(int position);
    // The row whose key is `key`; false and no move when the source has none.
    bool moveToKey(qint64 key);
    // The first row, in source order, whose `field` satisfies `match`; false and no move when none does.
    bool findFirst(const QString& field, const std::function<bool(const QVariant&)>& match);

    // The current row's value of the field: the pending edit, else the stored value; Null without a row.
    [[nodiscard]] QVariant value(const QString& field) const;
    // The stored value, whatever is pending.
    [[nodiscard]] QVariant storedValue(const QString& field) const;
    [[nodiscard]] bool hasField(const QString& field) const;
    [[nodiscard]] dao::DataType fieldType(const QString& field) const;
    // The field names of the source in order.
    [[nodiscard]] const QStringList& fieldNames() const { return m_fieldNames; }

    // Puts a value into the edit buffer; an empty text in a number or date field means Null. A value equal to
    // the stored one clears the field's pending edit.
    void setValue(const QString& field, const QVariant& value);
    [[nodiscard]] bool isDirty() const { return !m_edits.isEmpty(); }
    // Forgets the pending edits.
    void cancelUpdate();
    // Fills in how the window shows a field whose save the user is asked about (its label, its values as typed,
    // whether its box hides them); the bound controls' binder sets it.
    using ConflictDescriber = std::function<void(FieldConflict&)>;
    void setConflictDescriber(ConflictDescriber describer) { m_describeConflict = std::move(describer); }
    // Names the window the record is shown in (its caption as it shows it); the bound controls' binder sets it.
    void setWindowCaption(std::function<QString()> caption) { m_windowCaption = std::move(caption); }
    // The fields that make up the record's own name as its window shows it (a title, a contact's names).
    void setNameFields(QStringList fields) { m_nameFields = std::move(fields); }
    // The current record as its window names it, for a question or a note that names it.
    [[nodiscard]] KeptRecord keptRecord() const;
    // Called from an aboutToWrite handler: the move, refresh or new row under way does not happen, nothing is
    // written and the edits stay pending. A save or close in place goes on.
    void cancelMove() { m_moveCancelled = true; }
    // Called from an aboutToWrite handler when the row being left (a move, refresh, new row or close) holds
    // nothing worth keeping: the row is deleted instead of written, as deleteCurrent(alongside) deletes it, so what
    // `alongside` deletes goes with it or neither does. A save in place, or a move onto the row shown, ignores it.
    void discardRow(Alongside alongside = {}) { m_discard = std::move(alongside); }
    // Called from an aboutToWrite handler when a bound box holds what its field cannot take and the user has been
    // told: the move, refresh or new row does not happen and a save in place writes nothing (it returns the
    // failure without writeRefused). A close still writes the other edits. `typed` is what the boxes hold (label
    // and text): a program being ended writes the rest and keeps it in the stop's note.
    void refuseWrite(const QList<KeptValue>& typed);
    // Called from an aboutToWrite handler for a box whose text its field cannot take, left out of a row that is
    // written without it: a program being ended keeps the text in the stop's note.
    void keepTypedAtStop(const KeptValue& typed);
    [[nodiscard]] bool entryRefused() const { return m_entryRefused; }

    // Collects the controls' values (aboutToWrite) and writes the pending edits into the current row; the cursor
    // stays. A refused write keeps the edits pending, emits writeRefused and returns the failure.
    dao::Status updateRecord();
    // The same, with what `alongside` writes on this file in the same transaction: both are stored or neither. On
    // a failure the row is read again as stored, the edits stay pending and writeRefused tells the failure.
    dao::Status updateRecord(const Alongside& alongside);
    // A value one field refuses holds back the whole row, whichever way it is written (save, move, close). A form
    // that cannot stay open for the value to be mended (the settings dialog writes as it closes) switches this on:
    // the fields that take their values are then written and only the refused ones stay pending.
    void setWritesWhatItCan(bool on) { m_writesWhatItCan = on; }
    [[nodiscard]] bool writesWhatItCan() const { return m_writesWhatItCan; }
    // The fields whose values the last write refused, in the source's spelling.
    [[nodiscard]] const QStringList& refusedFields() const { return m_refusedFields; }
    // Appends a row with the given values (the others take their defaults), stores it at once and makes it the
    // current row, last in the cursor.
    dao::Status addNew(const QList<std::pair<QString, QVariant>>& values = {});
    // Deletes the current row; then the next row is current, or the last when that was the end, or none.
    dao::Status deleteCurrent();
    // The same, with what `alongside` writes on this file in the same transaction: both are stored or neither, and
    // on a failure the cursor stays on the row. An empty `alongside` deletes as deleteCurrent() does.
    dao::Status deleteCurrent(const Alongside& alongside);

    // Writes the pending edits and lets go of the file; the cursor then has no rows.
    dao::Status close();

Q_SIGNALS:
    // Before a write: bound controls put their values into the buffer; before leaving the row a handler may
    // cancelMove().
    void aboutToWrite();
    // After every move, refresh, append or delete, with the new current row (or none).
    void repositioned();
    // The row of `key` was left and deleted instead of written (discardRow).
    void discarded(qint64 key);
    // The pending edits were written into the current row.
    void written();
    // A write the database refused; the edits stay pending.
    void writeRefused(const dao::Error& error);
    // A write found the row changed by another program and read it again: bound controls show it as it is
    // stored now, with the edits still pending.
    void rowReread();
    // The keys to come were read: the count and the place are known.
    void keysRead();

private:
    dao::Status readSource(const std::function<std::optional<KeysRead>(dao::Database&)>& readKeys, Current current);
    // Every step, count or write that places a row among the others first has all the keys.
    void needAllKeys() { (void)readKeysToCome(); }
    // Keeps a damaged or set-aside file's error and tells the user the first time; true when it was mended.
    bool unreadable(const dao::Error& error);
    [[nodiscard]] dao::Error notOpen() const;
    dao::Status writePending();
    // Writes the pending edits into the current row without telling anyone (see writePending); asks the user when
    // another program changed a field being written since the row was read.
    dao::Status writeRow();
    dao::Status writeRowOnce();
    // Runs `attempt` until it writes, asking the user between attempts about fields another program changed.
    dao::Status writeResolving(const std::function<dao::Status()>& attempt);
    // Reads the current row again as it is stored now.
    void rereadRow();
    // The current row, read as `read`, was deleted by another program: the user chooses to store it with the
    // pending edits as a new row, to drop the edits and the row, or to leave the edits pending.
    dao::Status resolveDeleted(const QVariantMap& read);
    [[nodiscard]] bool derivedField(const QString& field) const; // filled by the program, never typed
    [[nodiscard]] bool hasPendingRow() const { return !m_edits.isEmpty() && hasRow() && m_rows; }
    // Collects the controls' values for a write in place; false when a box refused its value.
    bool collectForSave();
    dao::Status removeCurrent(bool onlyAsRead = false);
    // Removes the current row with what `alongside` writes, in one transaction; on a failure the cursor is as before.
    dao::Status removeCurrent(const Alongside& alongside, bool onlyAsRead = false);
    bool leaveRow(bool inPlace = false);
    // Asks the boxes for their values (aboutToWrite); a program being ended goes on past a box's refusal.
    void collectEntries();
    // The stop's note of the row written: what was cut, and what fields and boxes were left as stored.
    void noteKeptAtStop(const QList<QPair<QString, int>>& cut, const QVariantMap& refused);
    // Writes the pending edits of the row being left, or deletes it when a handler asked for that.
    dao::Status writeOrDiscard();
    void show(int position);
    void loadRow();
    void setFieldInfo(const dao::Recordset& rs);
    // The fields' names and types from a query of no row, where no row read gives them.
    void readFieldInfo();
    [[nodiscard]] QString selectOf(const QString& columns) const;
    [[nodiscard]] bool keyed() const { return !m_keyField.isEmpty(); }

    QString m_path;
    QString m_connect;
    data::SqlQuery m_source;
    QString m_table;
    QString m_keyField;

    std::optional<dao::Database> m_db;
    std::optional<dao::Error> m_fileTrouble;
    std::optional<dao::Recordset> m_rows; // a source without a key: every row; else the current row alone
    QList<qint64> m_keys;
    KeyReader m_keysToCome;      // while m_keys holds the current row's key alone
    bool m_fieldInfoDue = false; // the source was read again: the next row read gives the fields' names and types
    int m_position = -1;
    qint64 m_startKey = 0;

    QStringList m_fieldNames;
    QMap<QString, dao::DataType> m_types; // by upper-case name
    QVariantMap m_loaded;                 // by upper-case name
    QVariantMap m_edits;                  // by upper-case name
    QMap<QString, QString> m_spelling;    // upper-case name to the source's spelling
    bool m_moveCancelled = false;         // set by cancelMove() during the last leaveRow()
    bool m_writesWhatItCan = false;
    QStringList m_refusedFields;
    std::optional<Alongside> m_discard; // set by discardRow() during an aboutToWrite
    bool m_entryRefused = false;        // set by refuseWrite() during an aboutToWrite
    QList<KeptValue> m_typedLeft;       // what boxes hold that their fields cannot take, this aboutToWrite
    QList<KeptValue> m_typedLeftAtStop; // the same, left as stored while the program is being ended
    bool m_discarded = false;           // the last leaveRow() deleted the row it left
    ConflictDescriber m_describeConflict;
    std::function<QString()> m_windowCaption;
    QStringList m_nameFields;
};

} // namespace common

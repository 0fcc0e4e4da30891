/*
 * Shows one record source a row at a time and writes back what is typed into it. A keyed source is
 * held as a list of keys in m_keys, with the row at m_position opened on its own; another source
 * is one open recordset walked by position. readSource fills either form and show loads a row into
 * m_loaded, while setValue collects differences in m_edits until the row is left, saved or closed.
 * Before such a write aboutToWrite goes out, so that its handlers can hand in values or refuse.
 * The write itself runs through writeResolving, which merges with what another program stored
 * meanwhile and asks the user where both changed a field.
 */
#include "common/DataControl.h"

#include "common/DisplayDate.h"
#include "common/KeptAtStop.h"
#include "common/SaveConflict.h"
#include "common/UnreadableFile.h"
#include "data/FieldMerge.h"
#include "data/Globals.h"
#include "data/SchemaLinks.h"
#include "platform/TerminateWatch.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace common {

namespace {

// Another program that holds the file past the wait (a long run on the family's folder) is named in words, and
// `outcome` says what became of this write.
dao::Status heldElsewhere(const dao::Status& status, const QString& outcome)
{
    // Success and other errors pass through as they are. The reworded error keeps its number and
    // source, so a caller that tests for FileLocked still finds it.
    if (status || status.error().number != dao::Err::FileLocked)
        return status;
    return dao::Error{dao::Err::FileLocked, status.error().source,
                      QStringLiteral("Another program is saving to this book just now (Zeltoplan on another computer "
                                     "of the family, for example), so ") +
                          outcome};
}

// Text and memo fields hold an empty text as a value of its own; for the other types fieldValue
// turns a blank entry into null.
bool isTextType(dao::DataType type)
{
    return type == dao::DataType::Text || type == dao::DataType::Memo;
}

// The program is being ended (a logout): nobody can be asked to mend an entry, so what can be kept is written.
bool ending()
{
    return platform::TerminateWatch::stopping();
}

// The value as the bound control would leave it in the field.
QVariant fieldValue(const QVariant& value, dao::DataType type)
{
    // A box emptied over a number or date field means no value: "  " becomes null there, while in
    // a text field it stays as typed.
    if (!isTextType(type) && value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return {};
    return value;
}

// Decides whether an entry counts as a change: setValue drops an edit that equals the stored
// value, and the merge in writeResolving compares by it too.
bool sameValue(const QVariant& stored, const QVariant& edited, dao::DataType type)
{
    // A null text and an empty one both read as "", so leaving a blank text box blank is no edit.
    // For a number, null and 0 stay different.
    if (stored.isNull() || edited.isNull())
        return stored.isNull() == edited.isNull() || (isTextType(type) && stored.toString() == edited.toString());
    if (type == dao::DataType::Boolean)
        return stored.toBool() == edited.toBool();
    if (dao::isNumberType(type)) {
        // Compared as numbers, a typed "5.0" equals a stored 5, which a comparison of texts would
        // call a change. Where either side does not read as a number, the texts decide below.
        bool a = false;
        bool b = false;
        const double x = stored.toDouble(&a);
        const double y = edited.toDouble(&b);
        if (a && b)
            return x == y;
    }
    if (type == dao::DataType::Date && edited.typeId() == QMetaType::QDateTime)
        return stored.toDateTime() == edited.toDateTime();
    return stored.toString() == edited.toString();
}

QString bracketed(const QString& name)
{
    // A name that starts with a bracket is taken as bracketed already, so that it does not get a
    // second pair.
    return name.startsWith(u'[') ? name : QStringLiteral("[%1]").arg(name);
}

} // namespace

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl() = default;

void DataControl::setDatabaseName(const QString& path)
{
    // A connection belongs to the path it was opened with. Dropping it makes the next readSource
    // open the new file; the same path again costs nothing.
    if (path != m_path)
        m_db.reset();
    m_path = path;
}

void DataControl::setConnect(const QString& connect)
{
    if (connect != m_connect)
        m_db.reset();
    m_connect = connect;
}

void DataControl::setRecordSource(const data::SqlQuery& source, const QString& table, const QString& keyField)
{
    m_source = source;
    m_table = table;
    // The key serves to read a single row from its table, so without a table it is dropped.
    m_keyField = table.isEmpty() ? QString() : keyField;
}

// Puts other columns in place of the star and keeps the rest of the query with its conditions,
// order and parameters. With "[ID]", "SELECT * FROM Notes WHERE Kind = ?" becomes "SELECT [ID]
// FROM Notes WHERE Kind = ?".
QString DataControl::selectOf(const QString& columns) const
{
    static const QRegularExpression selectAll(QStringLiteral("^\\s*select\\s+\\*\\s+"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = selectAll.match(m_source.sql);
    if (m.hasMatch())
        return QStringLiteral("SELECT %1 ").arg(columns) + m_source.sql.mid(m.capturedEnd());
    // A source without a space is a bare table name: Notes gives "SELECT [ID] FROM [Notes]".
    // Anything else, such as a query that lists its columns, gives an empty text, which readSource
    // refuses for a keyed source.
    if (!m_source.sql.contains(u' '))
        return QStringLiteral("SELECT %1 FROM %2").arg(columns, bracketed(m_source.sql));
    return {};
}

// Field names are looked up in capitals, so callers may write them in any letter case; m_spelling
// leads back to the name as the source spells it, for writes and messages.
void DataControl::setFieldInfo(const dao::Recordset& rs)
{
    m_fieldNames.clear();
    m_types.clear();
    m_spelling.clear();
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldName(i);
        m_fieldNames << name;
        m_types.insert(name.toUpper(), rs.fieldInfo(i).type());
        m_spelling.insert(name.toUpper(), name);
    }
}

dao::Status DataControl::refresh(Current current)
{
    return refresh(nullptr, current);
}

dao::Status DataControl::refresh(const std::function<std::optional<KeysRead>(dao::Database&)>& readKeys,
                                 Current current)
{
    // Only a cancelled move stops the reading. leaveRow also returns false when the write fails,
    // but that has been told through writeRefused and the source is read all the same.
    if ((!m_edits.isEmpty() || hasRow()) && !leaveRow() && m_moveCancelled)
        return dao::Error{3426, QStringLiteral("DataControl"), QStringLiteral("The move was cancelled.")};
    dao::Status read = readSource(readKeys, current);
    // A true answer from unreadable means that the file is worth a second reading; its connection
    // was let go, so readSource opens it anew.
    if (!read && unreadable(read.error()))
        read = readSource(readKeys, current);
    if (read)
        m_fileTrouble.reset();
    return read;
}

// Returns true when the source should be read again. Otherwise m_fileTrouble stays set, and from
// then on addNew and the save with a companion step answer with that error until a reading
// succeeds.
bool DataControl::unreadable(const dao::Error& error)
{
    if (!fileDamaged(m_path, error) && !fileLinked(error))
        return false;
    // The same trouble is told once: a refresh that meets an error with the same description again
    // returns it without another message.
    const bool told = m_fileTrouble && m_fileTrouble->description == error.description;
    m_fileTrouble = error;
    if (told)
        return false;
    // Let go of the file before it may be mended (set aside and made again) under this window.
    m_db.reset();
    if (!tellUnreadableFile(m_path, error))
        return false;
    m_fileTrouble.reset();
    return true;
}

dao::Error DataControl::notOpen() const
{
    // The file's own trouble, where there is one, explains more than the general error about a
    // source that is not open.
    return m_fileTrouble.value_or(
        dao::Error{3420, QStringLiteral("DataControl"), QStringLiteral("The record source is not open.")});
}

dao::Status DataControl::readSource(const std::function<std::optional<KeysRead>(dao::Database&)>& readKeys,
                                    Current current)
{
    // The start key serves a single reading. Taken out here, it cannot pull a later refresh back
    // to the same row.
    const qint64 startKey = std::exchange(m_startKey, 0);
    m_rows.reset();
    m_keys.clear();
    m_keysToCome = nullptr;
    m_position = -1;
    m_loaded.clear();
    m_edits.clear();
    if (!m_db) {
        auto db = dao::Engine::instance().openDatabase(m_path, {.connect = m_connect});
        if (!db) {
            // The old rows are gone by now, so the listeners are told even on failure: they find
            // no current row instead of going on showing the last one.
            Q_EMIT repositioned();
            return db.error();
        }
        m_db.emplace(std::move(*db));
    }
    if (keyed()) {
        const QString keys = selectOf(bracketed(m_keyField));
        if (keys.isEmpty())
            return dao::Error{3001, QStringLiteral("DataControl"),
                              QStringLiteral("The record source does not select every field of one table.")};
        // The caller's reader may give the keys faster or just the first of them, with a function
        // for the rest that readKeysToCome runs later. Without a reader, or when it gives no
        // value, the source's own query is run.
        if (std::optional<KeysRead> read = readKeys ? readKeys(*m_db) : std::nullopt) {
            m_keys = std::move(read->keys);
            if (read->rest && !m_keys.isEmpty())
                m_keysToCome = std::move(read->rest);
        } else {
            auto rs = m_db->openRecordset(keys, dao::RecordsetType::ForwardOnly, m_source.params);
            if (!rs) {
                Q_EMIT repositioned();
                return rs.error();
            }
            m_keys.reserve(rs->recordCount());
            for (bool more = rs->recordCount() > 0 && rs->moveFirst().ok(); more;
                 more = rs->moveNext().ok() && !rs->eof())
                m_keys << rs->value(0).valueOr(QVariant()).toLongLong();
        }
        // The row shown gives the fields' names and types, its table's every column as a query of none would.
        m_fieldInfoDue = true;
    } else {
        auto rs = m_db->openRecordset(m_source.sql, dao::RecordsetType::Dynaset, m_source.params);
        if (!rs) {
            Q_EMIT repositioned();
            return rs.error();
        }
        setFieldInfo(*rs);
        m_rows.emplace(std::move(*rs));
    }
    // The last row is known only when the whole list is there, so a pending rest is read at once.
    if (current == Current::Last)
        needAllKeys();
    const int count = keyed() ? static_cast<int>(m_keys.size()) : (m_rows ? m_rows->recordCount() : 0);
    int start = count == 0 ? -1 : current == Current::Last ? count - 1 : 0;
    // The start key is looked for among the keys read so far. When it is not there, the row chosen
    // by `current` stands.
    if (const qsizetype at = startKey != 0 && keyed() ? m_keys.indexOf(startKey) : -1; at >= 0)
        start = static_cast<int>(at);
    // With no row to open, loadRow would never learn the fields, so they are asked for separately.
    if (start < 0 && m_fieldInfoDue)
        readFieldInfo();
    show(start);
    return {};
}

// The query is opened for its columns and not for a row. The due mark is cleared first, so a
// failure is not tried again before the next reading of the source.
void DataControl::readFieldInfo()
{
    m_fieldInfoDue = false;
    auto shape = m_db->openRecordset(
        QStringLiteral("SELECT * FROM %1 WHERE %2 IS NULL").arg(bracketed(m_table), bracketed(m_keyField)),
        dao::RecordsetType::Snapshot);
    if (shape)
        setFieldInfo(*shape);
}

// Counting a keyed source needs the complete list, so this call can run the pending reader and
// emit keysRead. That is why it is not const.
int DataControl::recordCount()
{
    if (keyed()) {
        needAllKeys();
        return static_cast<int>(m_keys.size());
    }
    return m_rows ? m_rows->recordCount() : 0;
}

int DataControl::absolutePosition()
{
    // Reading the rest can move the current row to another place in the list, so a position taken
    // before it could be out of date.
    needAllKeys();
    return m_position;
}

bool DataControl::isEmpty() const
{
    // No need to read the rest: readSource keeps a reader for it only when the first keys were not
    // empty.
    return keyed() ? m_keys.isEmpty() : !m_rows || m_rows->recordCount() == 0;
}

// Returns true when no keys are left to come. The reader must give the complete list, since its
// result replaces m_keys instead of being added to it.
bool DataControl::readKeysToCome()
{
    if (!m_keysToCome || !m_db)
        return !m_keysToCome;
    // Taken out before it runs, so that a call made from within it does not start it a second
    // time. On failure it is put back for the next try.
    const KeyReader read = std::exchange(m_keysToCome, nullptr);
    std::optional<QList<qint64>> keys = read(*m_db);
    if (!keys) {
        m_keysToCome = read;
        return false;
    }
    // The row shown stays current where the keys have it. Another program may have taken it out of the source
    // since it was read; it then stays first, as it was shown.
    if (hasRow()) {
        // The position follows the key. With 7 and 9 read and 9 shown at position 1, a full list
        // of 3, 7, 9 moves m_position to 2 and the row stays the same.
        const qint64 current = m_keys.at(m_position);
        qsizetype at = keys->indexOf(current);
        if (at < 0) {
            keys->prepend(current);
            at = 0;
        }
        m_position = static_cast<int>(at);
    }
    m_keys = std::move(*keys);
    Q_EMIT keysRead();
    return true;
}

// 0 stands for no key: it is the answer without a current row and for a source that is not keyed.
qint64 DataControl::currentKey() const
{
    if (!hasRow())
        return 0;
    if (keyed())
        return m_keys.at(m_position);
    return 0;
}

// Makes a position current without checking it, and drops the pending edits. A caller that wants
// them kept must have written them first; -1 shows no row.
void DataControl::show(int position)
{
    m_position = position;
    m_edits.clear();
    loadRow();
    Q_EMIT repositioned();
}

// Fills m_loaded from the file and leaves m_edits alone, so callers can read the row again under
// pending edits. When the row cannot be read m_loaded stays empty, which writeResolving takes as a
// sign that the row is gone.
void DataControl::loadRow()
{
    m_loaded.clear();
    if (m_position < 0 || !m_db)
        return;
    if (keyed()) {
        // For a keyed source m_rows holds just the current row. It is opened as a dynaset because
        // writeRowOnce and removeCurrent work on this same recordset.
        m_rows.reset();
        auto rs = m_db->openRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(bracketed(m_table), bracketed(m_keyField)),
            dao::RecordsetType::Dynaset, {m_keys.at(m_position)});
        if (!rs) {
            if (m_fieldInfoDue)
                readFieldInfo();
            return;
        }
        if (std::exchange(m_fieldInfoDue, false))
            setFieldInfo(*rs);
        m_rows.emplace(std::move(*rs));
    } else if (m_rows) {
        // move counts from the row the recordset stands on, so the cursor goes to the first row
        // before it: position 3 is moveFirst and then move(3).
        if (!m_rows->moveFirst() || (m_position > 0 && !m_rows->move(m_position)))
            return;
    }
    if (!m_rows || m_rows->recordCount() == 0)
        return;
    for (int i = 0; i < m_rows->fieldCount(); ++i)
        m_loaded.insert(m_rows->fieldName(i).toUpper(), m_rows->value(i).valueOr(QVariant()));
}

// Takes effect when called from a handler of aboutToWrite: collectEntries clears the mark and the
// list just before that signal and looks at them right after it.
void DataControl::refuseWrite(const QList<KeptValue>& typed)
{
    m_entryRefused = true;
    for (const KeptValue& value : typed)
        keepTypedAtStop(value);
}

void DataControl::keepTypedAtStop(const KeptValue& typed)
{
    // A form that collects twice before one write keeps each box once.
    if (std::ranges::none_of(m_typedLeft,
                             [&](const KeptValue& v) { return v.label == typed.label && v.value == typed.value; }))
        m_typedLeft << typed;
}

void DataControl::collectEntries()
{
    // Cleared before the signal, so that a refusal from an earlier round cannot stop this one.
    m_entryRefused = false;
    m_typedLeft.clear();
    Q_EMIT aboutToWrite();
    // A box that refused its entry left its field as stored: a program being ended writes the rest, and the note
    // keeps what was typed.
    if (ending() && (m_entryRefused || !m_typedLeft.isEmpty())) {
        // The refusal is lifted so that the write goes ahead with the other fields; what was typed
        // moves to the list that noteKeptAtStop puts into the note.
        m_typedLeftAtStop = std::exchange(m_typedLeft, {});
        m_entryRefused = false;
    }
}

// Collects the entries and then writes the row or discards it. False has two causes, which refresh
// tells apart by m_moveCancelled: the move was refused, or the write failed. With `inPlace` a wish
// to discard the row is dropped, since the row stays shown.
bool DataControl::leaveRow(bool inPlace)
{
    m_moveCancelled = false;
    m_discard.reset();
    m_discarded = false;
    collectEntries();
    if (inPlace)
        m_discard.reset();
    if (m_entryRefused)
        m_moveCancelled = true;
    if (m_moveCancelled)
        return false;
    const dao::Status written = writeOrDiscard();
    if (!written) {
        Q_EMIT writeRefused(written.error());
        return false;
    }
    return true;
}

dao::Status DataControl::writeOrDiscard()
{
    // Taken out of the member, so that one request discards one row.
    const std::optional<Alongside> discard = std::exchange(m_discard, std::nullopt);
    if (!discard || !hasRow())
        return writePending();
    // Read before the removal, after which the position no longer stands for this row.
    const qint64 key = keyed() ? currentKey() : 0;
    const dao::Status removed = removeCurrent(*discard, true);
    m_discarded = removed.ok();
    if (m_discarded) {
        // The list has lost the row and no other is chosen yet: the caller must show one, as
        // moveTo does.
        m_position = -1;
        Q_EMIT discarded(key);
    }
    // Another program typed into the blank row meanwhile: its text stays, and so does the row.
    if (!removed && removed.error().number == dao::Err::DataChanged)
        return {};
    return removed;
}

dao::Status DataControl::writePending()
{
    // Asked before the write, because a successful one empties m_edits and the signal would never
    // go out.
    const bool any = hasPendingRow();
    const dao::Status s = writeRow();
    if (s && any)
        Q_EMIT written();
    return s;
}

dao::Status DataControl::writeRow()
{
    return writeResolving([this] { return writeRowOnce(); });
}

// Runs `attempt` up to four times, settling between tries what another program changed. An attempt
// that fails must leave the typed values in m_edits, since the merge works on them. Errors other
// than a changed or deleted row end the loop at once.
dao::Status DataControl::writeResolving(const std::function<dao::Status()>& attempt)
{
    // A field another program changed since the row was read is not written over unseen: the user chooses whose
    // value stays, and the row, read again, takes the write. The user is asked between attempts, never while one
    // holds the file. A row that keeps changing under the save is left.
    constexpr int kMostTries = 4;
    bool reread = false;
    dao::Status s;
    for (int tries = 0; tries < kMostTries; ++tries) {
        s = attempt();
        const bool gone = !s && s.error().number == dao::Err::RecordDeleted;
        if (s || (s.error().number != dao::Err::DataChanged && !gone) || !m_rows)
            break;
        // Kept before the row is read again, which overwrites m_loaded: the merge needs the values
        // both sides started from.
        const QVariantMap read = m_loaded;
        rereadRow();
        reread = true;
        if (!hasRow() || m_loaded.isEmpty()) {
            s = resolveDeleted(read);
            break;
        }
        // The row as read is what both last agreed on: a field only the other program changed stays theirs, and
        // only a field both changed asks.
        const data::MergePlan plan = data::planMerge(
            read, m_edits, m_loaded, {.same = [this](const QString& field, const QVariant& a, const QVariant& b) {
                return sameValue(a, b, fieldType(field));
            }});
        // With these taken out of m_edits, the next attempt does not touch the fields and the
        // file's values stand.
        for (auto it = plan.toOurs.cbegin(); it != plan.toOurs.cend(); ++it)
            m_edits.remove(it.key().toUpper());
        QList<FieldConflict> conflicts;
        for (const QString& field : plan.clashes) {
            // A value the program fills itself (an order key, a card link's stamp) is nobody's typing: the file's
            // own is the later one, and asking about it would show the user a question about nothing they did.
            if (derivedField(field)) {
                m_edits.remove(field);
                continue;
            }
            conflicts << FieldConflict{m_spelling.value(field, field), m_edits.value(field), m_loaded.value(field)};
        }
        // Nothing to ask: the next attempt writes the remaining edits over the row as just read.
        if (conflicts.isEmpty())
            continue;
        // The rest of what the user typed, which a save left whole leaves unwritten too.
        QList<FieldConflict> alsoTyped;
        for (auto it = plan.toTheirs.cbegin(); it != plan.toTheirs.cend(); ++it)
            if (!derivedField(it.key()))
                alsoTyped << FieldConflict{m_spelling.value(it.key(), it.key()), it.value(), m_loaded.value(it.key())};
        if (m_describeConflict) {
            for (QList<FieldConflict>* fields : {&conflicts, &alsoTyped})
                for (FieldConflict& c : *fields)
                    m_describeConflict(c);
        }
        const ConflictChoice choice = askSaveConflict(conflicts, keptRecord(), alsoTyped);
        if (choice == ConflictChoice::Leave) {
            s = conflictLeft(QStringLiteral("DataControl"));
            break;
        }
        if (choice == ConflictChoice::TakeTheirs) {
            // Only the clashing entries are given up. The others go with the next attempt, and
            // when none are left the save counts as done. When the user keeps their own values,
            // m_edits stays as it is and is written over the row now read.
            for (const FieldConflict& c : conflicts)
                m_edits.remove(c.field.toUpper());
            if (m_edits.isEmpty()) {
                s = {};
                break;
            }
        }
    }
    if (reread)
        Q_EMIT rowReread();
    // With what became of the typing: the edits stay for the next save.
    return heldElsewhere(s, QStringLiteral("the record was not saved. What you typed is still here: save it again "
                                           "when the other program has finished."));
}

bool DataControl::derivedField(const QString& field) const
{
    const auto& derived = data::derivedFields();
    return std::any_of(derived.begin(), derived.end(), [&](const data::DerivedField& d) {
        return m_table.compare(QLatin1String(d.table.data(), qsizetype(d.table.size())), Qt::CaseInsensitive) == 0 &&
               field.compare(QLatin1String(d.field.data(), qsizetype(d.field.size())), Qt::CaseInsensitive) == 0;
    });
}

// Asks what to do with typing whose row is gone: leave it pending, drop the row from the list, or
// store it as a new record. `read` holds the row's values from before the deletion, because
// m_loaded is empty by now.
dao::Status DataControl::resolveDeleted(const QVariantMap& read)
{
    const auto gone = [this] {
        return dao::Error{dao::Err::RecordDeleted, QStringLiteral("DataControl"),
                          QStringLiteral("The record has been deleted.")};
    };
    // Only a row told apart by its key can be stored anew or let go of; a settings row stays as it was.
    if (!keyed() || !m_db || m_position < 0)
        return gone();
    switch (askDeletedElsewhere()) {
    case DeletedChoice::Leave:
        return deletedLeft(QStringLiteral("DataControl"));
    case DeletedChoice::Drop: {
        m_edits.clear();
        // The position may change when the rest of the keys arrives, so they are read before
        // anything is removed by it.
        needAllKeys();
        m_keys.removeAt(m_position);
        // Tells moveTo, which may have started this write, that the rows behind have moved up by
        // one.
        m_discarded = true;
        // The next row takes the place. Dropping position 4 of five leaves four keys, so min(4, 3)
        // shows the new last row; dropping the only row gives -1.
        show(std::min(m_position, int(m_keys.size()) - 1));
        return {};
    }
    case DeletedChoice::SaveAsNew:
        break;
    }
    auto rs = m_db->openRecordset(
        QStringLiteral("SELECT * FROM %1 WHERE %2 IS NULL").arg(bracketed(m_table), bracketed(m_keyField)),
        dao::RecordsetType::Dynaset);
    if (!rs)
        return rs.error();
    // The whole old row is stored with the edits laid over it, not the edits alone. Its key is
    // taken out, so the new record gets one of its own.
    QVariantMap values = read;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        values.insert(it.key(), it.value());
    values.remove(m_keyField.toUpper());
    dao::Status s = rs->addNew();
    for (auto it = values.cbegin(); s && it != values.cend(); ++it) {
        if (!it.value().isNull())
            s = rs->setValue(m_spelling.value(it.key(), it.key()), it.value());
    }
    if (s)
        s = rs->update();
    if (!s) {
        rs->cancelUpdate();
        return s;
    }
    // The new key takes the old one's place in the list, so the position stays valid.
    m_keys[m_position] = m_db->lastInsertRowId();
    m_edits.clear();
    loadRow();
    Q_EMIT repositioned();
    return {};
}

void DataControl::rereadRow()
{
    // An unkeyed source reads from a recordset already open, so that has to be queried again. A
    // keyed row is opened anew by loadRow in any case.
    if (!keyed() && m_rows)
        (void)m_rows->requery();
    loadRow();
}

// One attempt at storing m_edits, without questions to the user. If the update fails, m_edits is
// left whole, as writeResolving and the save with a companion step expect.
dao::Status DataControl::writeRowOnce()
{
    m_refusedFields.clear();
    if (!hasPendingRow()) {
        // Nothing else was typed: the boxes left as stored are still noted.
        if (ending() && hasRow() && !m_typedLeftAtStop.isEmpty())
            noteKeptAtStop({}, {});
        return {};
    }
    // The open recordset may stand on another row, after a search by findFirst for instance, so it
    // is brought back to the current one before the edit.
    if (!keyed() && (!m_rows->moveFirst() || (m_position > 0 && !m_rows->move(m_position))))
        return dao::Error{3021, QStringLiteral("DataControl"), QStringLiteral("No current record.")};
    if (m_rows->recordCount() == 0)
        return dao::Error{3167, QStringLiteral("DataControl"), QStringLiteral("Record is deleted.")};
    if (const dao::Status s = m_rows->edit(); !s)
        return s;
    // A value a field refuses stays pending. The row is written whole or not at all, unless the form keeps what
    // it can: the other fields are then written.
    QVariantMap refused;
    QStringList reasons;
    int refusedNumber = 0;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const QString field = m_spelling.value(it.key(), it.key());
        if (const dao::Status s = m_rows->setValue(field, it.value()); !s) {
            refused.insert(it.key(), it.value());
            reasons << QStringLiteral("%1: %2").arg(field, s.error().description);
            // The reasons list all refused fields, while the number is that of the last one.
            refusedNumber = s.error().number;
        }
    }
    // A program being ended keeps what it can: a text too long is cut to its field's size, any other refused value
    // stays as stored, and the next start tells the user what was kept and how.
    const bool stopping = ending();
    QList<QPair<QString, int>> cut;
    if (stopping) {
        for (auto it = refused.begin(); it != refused.end();) {
            const QString field = m_spelling.value(it.key(), it.key());
            // A text that could be cut now counts as accepted, so it leaves the refused values and
            // is written with the others.
            if (const std::optional<int> size = setCutToField(*m_rows, field, it.value())) {
                cut << qMakePair(field, *size);
                it = refused.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        m_refusedFields << m_spelling.value(it.key(), it.key());
    // With three edits and one refused, the other two are written if the form keeps what it can or
    // the program is ending; otherwise none is. If all three are refused there is nothing to
    // write, and the edit is cancelled in either case.
    if (!refused.isEmpty() && (!(m_writesWhatItCan || stopping) || refused.size() == m_edits.size())) {
        m_rows->cancelUpdate();
        return dao::Error{refusedNumber, QStringLiteral("DataControl"), reasons.join(u'\n')};
    }
    if (const dao::Status s = m_rows->update(); !s) {
        m_rows->cancelUpdate();
        return s;
    }
    if (stopping && (!cut.isEmpty() || !refused.isEmpty() || !m_typedLeftAtStop.isEmpty())) {
        noteKeptAtStop(cut, refused);
        // The note now holds these values, so they do not stay pending and the write counts as a
        // success.
        refused.clear();
    }
    m_edits = refused;
    const QVariantMap pending = refused;
    loadRow();
    m_edits = pending;
    // An error comes back although the other fields have been written. Inside a save with a
    // companion step this makes the whole transaction roll back.
    if (!refused.isEmpty())
        return dao::Error{refusedNumber, QStringLiteral("DataControl"), reasons.join(u'\n')};
    return {};
}

void DataControl::noteKeptAtStop(const QList<QPair<QString, int>>& cut, const QVariantMap& refused)
{
    // Each field left as stored with what it was given, as the window shows it.
    QList<KeptValue> left;
    for (auto it = refused.cbegin(); it != refused.cend(); ++it) {
        // A FieldConflict serves here just as a carrier: m_describeConflict can fill in the label
        // and the text as shown. Where it gives none, the field's name and the raw value are used.
        FieldConflict field{m_spelling.value(it.key(), it.key()), it.value(), {}};
        if (m_describeConflict)
            m_describeConflict(field);
        left.append({field.label.isEmpty() ? field.field : field.label,
                     field.mineText.isEmpty() ? field.mine : QVariant(field.mineText), field.masked});
    }
    // Emptied as it is taken, so that a second write during the stop does not note the same
    // entries again.
    left << std::exchange(m_typedLeftAtStop, {});
    // A cut box named by its label too.
    QList<QPair<QString, int>> cutShown;
    for (const auto& [field, size] : cut) {
        FieldConflict named{field, {}, {}};
        if (m_describeConflict)
            m_describeConflict(named);
        cutShown.append({named.label.isEmpty() ? field : named.label, size});
    }
    (void)common::noteKeptAtStop(keptRecord(), cutShown, left);
}

// Describes the current row for messages and notes. The name is built from value, so it includes
// what has been typed but not yet saved.
KeptRecord DataControl::keptRecord() const
{
    KeptRecord record{m_path, m_table.isEmpty() ? m_source.sql : m_table, currentKey()};
    if (m_windowCaption)
        record.window = m_windowCaption();
    QStringList name;
    for (const QString& field : m_nameFields) {
        const QVariant v = value(field);
        // A date as the window shows it.
        const QString part = fieldType(field) == dao::DataType::Date && !v.isNull()
                                 ? displayDate(v.toDateTime().date(), data::appGlobals().DateDisplay)
                                 : v.toString().simplified();
        if (!part.isEmpty())
            name << part;
    }
    record.name = name.join(u' ');
    return record;
}

bool DataControl::moveTo(int position)
{
    // recordCount has the complete list read first, so the position is compared against the final
    // order.
    if (position < 0 || position >= recordCount())
        return false;
    // Kept because a discard sets m_position to -1. Leaving row 2 of five for row 4, when row 2 is
    // discarded, leads to position 3, where the wanted row now stands.
    const int leaving = m_position;
    // A move onto the row shown (a save showing its row again) writes it, but does not leave it.
    if (!leaveRow(position == leaving))
        return false;
    // A row deleted on leaving moves the rows after it up by one.
    if (m_discarded && leaving >= 0 && position >= leaving)
        position = std::min(position == leaving ? position : position - 1, recordCount() - 1);
    show(position);
    return true;
}

bool DataControl::moveFirst()
{
    return moveTo(0);
}

bool DataControl::moveLast()
{
    return moveTo(recordCount() - 1);
}

bool DataControl::moveNext()
{
    // The rest of the keys can shift m_position, so it is read before the next position is worked
    // out.
    needAllKeys();
    return moveTo(m_position + 1);
}

bool DataControl::movePrevious()
{
    needAllKeys();
    return m_position > 0 && moveTo(m_position - 1);
}

bool DataControl::moveToKey(qint64 key)
{
    if (!keyed())
        return false;
    needAllKeys();
    const auto at = m_keys.indexOf(key);
    return at >= 0 && moveTo(static_cast<int>(at));
}

// Looks through the values stored in the file, not the pending edits, and moves to the first
// match. That move leaves the current row and so writes it; if it is refused, the answer is false
// although a match was found.
bool DataControl::findFirst(const QString& field, const std::function<bool(const QVariant&)>& match)
{
    if (!m_db)
        return false;
    if (keyed()) {
        // Column 0 is the key and column 1 the field to test; the source's order is kept, so the
        // first match is the first in the list.
        auto rs = m_db->openRecordset(selectOf(QStringLiteral("%1, %2").arg(bracketed(m_keyField), bracketed(field))),
                                      dao::RecordsetType::Snapshot, m_source.params);
        if (!rs)
            return false;
        for (bool more = rs->recordCount() > 0 && rs->moveFirst().ok(); more;
             more = rs->moveNext().ok() && !rs->eof()) {
            if (match(rs->value(1).valueOr(QVariant())))
                return moveToKey(rs->value(0).valueOr(QVariant()).toLongLong());
        }
        return false;
    }
    if (!m_rows)
        return false;
    // This walks the shared recordset away from the current row. loadRow, writeRowOnce and
    // removeCurrent position it again before they use it.
    for (int i = 0; i < m_rows->recordCount(); ++i) {
        if (m_rows->moveFirst() && (i == 0 || m_rows->move(i)) && match(m_rows->get(field)))
            return moveTo(i);
    }
    return false;
}

QVariant DataControl::value(const QString& field) const
{
    const QString key = field.toUpper();
    const auto edited = m_edits.constFind(key);
    // A pending entry goes before the stored value, even when the entry is null.
    return edited != m_edits.cend() ? edited.value() : m_loaded.value(key);
}

QVariant DataControl::storedValue(const QString& field) const
{
    return m_loaded.value(field.toUpper());
}

bool DataControl::hasField(const QString& field) const
{
    return m_types.contains(field.toUpper());
}

dao::DataType DataControl::fieldType(const QString& field) const
{
    // An unknown field counts as text, so a blank value for it is not turned into null.
    return m_types.value(field.toUpper(), dao::DataType::Text);
}

void DataControl::setValue(const QString& field, const QVariant& value)
{
    if (!hasRow())
        return;
    const QString key = field.toUpper();
    const dao::DataType type = fieldType(key);
    const QVariant stored = fieldValue(value, type);
    // Typing the stored value back takes the edit away: with 5 loaded, "7" makes an edit and a
    // following "5" removes it, so the row is not written for nothing.
    if (sameValue(m_loaded.value(key), stored, type))
        m_edits.remove(key);
    else
        m_edits.insert(key, stored);
}

void DataControl::cancelUpdate()
{
    m_edits.clear();
}

// Collects the entries for a save, after which the row stays current. A wish to discard it is
// therefore dropped, both one left from before and one made while collecting. False means that a
// box refused its entry.
bool DataControl::collectForSave()
{
    m_discard.reset();
    collectEntries();
    m_discard.reset();
    return !std::exchange(m_entryRefused, false);
}

dao::Status DataControl::updateRecord()
{
    if (!collectForSave())
        return dao::Error{3421, QStringLiteral("DataControl"),
                          QStringLiteral("A box holds what its field cannot take.")};
    const dao::Status written = writePending();
    if (!written)
        Q_EMIT writeRefused(written.error());
    return written;
}

// Saves the row and runs `alongside` in one transaction, so that both are stored or neither is.
// The step runs even when the row has no edits, and it can run again when a conflict sends the
// save into another attempt.
dao::Status DataControl::updateRecord(const Alongside& alongside)
{
    if (!collectForSave())
        return dao::Error{3421, QStringLiteral("DataControl"),
                          QStringLiteral("A box holds what its field cannot take.")};
    if (!m_db || m_fileTrouble)
        return notOpen();
    const bool any = hasPendingRow();
    const dao::Status s = writeResolving([&]() -> dao::Status {
        // writeRowOnce empties m_edits on success, but the step or the commit can still fail after
        // it; this copy brings the typing back.
        const QVariantMap pending = m_edits;
        dao::Status step = m_db->beginTrans();
        if (!step)
            return step;
        step = writeRowOnce();
        if (step)
            step = alongside(*m_db);
        if (step)
            step = m_db->commitTrans();
        // After the rollback m_loaded may show values that were not stored, so the row is read
        // again. The edits are put back last, ready for the next attempt or save.
        if (!step) {
            (void)m_db->rollback();
            // A row found changed was not written: it keeps what was read until the conflict is looked at.
            if (step.error().number != dao::Err::DataChanged && step.error().number != dao::Err::RecordDeleted)
                loadRow();
            m_edits = pending;
        }
        return step;
    });
    if (!s) {
        Q_EMIT writeRefused(s.error());
        return s;
    }
    if (any)
        Q_EMIT written();
    return {};
}

dao::Status DataControl::addNew(const QList<std::pair<QString, QVariant>>& values)
{
    if (!m_db || m_fileTrouble)
        return notOpen();
    // The current row is written first, since show would drop its edits.
    if (hasRow() && !leaveRow())
        return dao::Error{3020, QStringLiteral("DataControl"), QStringLiteral("The current record was not saved.")};
    // The new row goes last, after all the others: their keys are read before it is stored.
    if (keyed())
        needAllKeys();
    std::optional<dao::Recordset> target;
    if (keyed()) {
        // Opened to add to, not to read from: m_rows of a keyed source holds the current row and
        // is left alone here.
        auto rs = m_db->openRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2 IS NULL").arg(bracketed(m_table), bracketed(m_keyField)),
            dao::RecordsetType::Dynaset);
        if (!rs)
            return rs.error();
        target.emplace(std::move(*rs));
    }
    dao::Recordset* rs = keyed() ? &*target : (m_rows ? &*m_rows : nullptr);
    if (!rs)
        return notOpen();
    if (const dao::Status s = rs->addNew(); !s)
        return s;
    for (const auto& [field, value] : values) {
        // One refused value cancels the new record as a whole, so none is stored half filled.
        if (const dao::Status s = rs->setValue(field, fieldValue(value, fieldType(field))); !s) {
            rs->cancelUpdate();
            return s;
        }
    }
    if (const dao::Status s = rs->update(); !s) {
        rs->cancelUpdate();
        return heldElsewhere(s, QStringLiteral("no new record was added. Try again when the other program has "
                                               "finished."));
    }
    if (keyed()) {
        m_keys << m_db->lastInsertRowId();
        show(static_cast<int>(m_keys.size()) - 1);
    } else {
        (void)rs->setBookmark(rs->lastModified());
        // The new record's place in an unkeyed source comes from the recordset itself, which is
        // first set on the row just added.
        show(rs->absolutePosition());
    }
    return {};
}

// Removes the row and leaves m_position as it was, so the caller must show a row next. With
// `onlyAsRead` the recordset is asked to remove it only if it is unchanged since it was read.
dao::Status DataControl::removeCurrent(bool onlyAsRead)
{
    if (!hasRow() || !m_rows)
        return dao::Error{3021, QStringLiteral("DataControl"), QStringLiteral("No current record.")};
    if (!keyed() && (!m_rows->moveFirst() || (m_position > 0 && !m_rows->move(m_position))))
        return dao::Error{3021, QStringLiteral("DataControl"), QStringLiteral("No current record.")};
    // The row after it becomes current: its key is needed.
    if (keyed())
        needAllKeys();
    m_edits.clear();
    // A row already gone from the file has nothing left to delete; its key still leaves the list
    // below.
    if (m_rows->recordCount() > 0) {
        if (const dao::Status s = m_rows->remove(onlyAsRead); !s)
            return s;
    }
    if (keyed())
        m_keys.removeAt(m_position);
    return {};
}

dao::Status DataControl::deleteCurrent()
{
    if (const dao::Status s = removeCurrent(); !s)
        return s;
    const int count = recordCount();
    // The position now stands for the row that followed. Deleting position 2 of five shows the
    // former row 3, deleting the last shows the one before it, and deleting the only row gives -1.
    show(m_position < count ? m_position : count - 1);
    return {};
}

// Runs `alongside` and the removal in one transaction; if any step fails, the file and the cursor
// go back to where they were. An empty function means a plain removal.
dao::Status DataControl::removeCurrent(const Alongside& alongside, bool onlyAsRead)
{
    if (!alongside)
        return removeCurrent(onlyAsRead);
    if (!hasRow() || !m_rows || !m_db)
        return dao::Error{3021, QStringLiteral("DataControl"), QStringLiteral("No current record.")};
    if (keyed())
        needAllKeys();
    if (const dao::Status s = m_db->beginTrans(); !s)
        return s;
    // Taken before the removal, which drops the edits and takes the key out of the list; the way
    // back after a rollback needs all three.
    const qint64 key = currentKey();
    const int position = m_position;
    const QVariantMap pending = m_edits;
    bool removed = false;
    dao::Status s = alongside(*m_db);
    if (s) {
        s = removeCurrent(onlyAsRead);
        removed = s.ok();
    }
    if (s)
        s = m_db->commitTrans();
    if (s)
        return {};
    (void)m_db->rollback();
    // The cursor is put back as it was without leaving the row, which would have it written or discarded again.
    if (keyed()) {
        // The record exists again after the rollback, so its key returns to its old place. If
        // `alongside` failed, the key was never taken out and must not be added twice.
        if (removed)
            m_keys.insert(position, key);
        m_position = position;
        loadRow();
        // Put back after loadRow, so the typing lies over freshly read values and stays pending.
        m_edits = pending;
    } else if (removed) {
        // The rows read lost the row the rollback kept: they are read again.
        m_position = -1;
        (void)refresh();
        show(std::min(position, recordCount() - 1));
    } else {
        m_edits = pending;
    }
    return s;
}

dao::Status DataControl::deleteCurrent(const Alongside& alongside)
{
    if (const dao::Status s = removeCurrent(alongside); !s)
        return s;
    const int count = recordCount();
    show(m_position < count ? m_position : count - 1);
    return {};
}

// Writes the row and lets go of the file whatever the outcome; a failed write is signalled and
// returned, but its edits are dropped. No signal tells that the rows are gone.
dao::Status DataControl::close()
{
    dao::Status written;
    if (hasRow()) {
        m_discard.reset();
        collectEntries();
        // A refused entry does not keep the source open: the other fields are still written. A
        // discard asked for while collecting is honoured here, unlike in a save, because the row
        // is being left.
        m_entryRefused = false;
        written = writeOrDiscard();
        if (!written)
            Q_EMIT writeRefused(written.error());
    }
    m_rows.reset();
    m_db.reset();
    m_keys.clear();
    m_keysToCome = nullptr;
    m_position = -1;
    m_loaded.clear();
    m_edits.clear();
    return written;
}

} // namespace common

#pragma once

#include "common/EntryRules.h"
#include "common/KeptConnection.h"
#include "common/SaveConflict.h"
#include "common/SharePace.h"
#include "data/Globals.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The rows of one query of a database file as a table model: the data side of DataGrid. The rows are read whole
// when the source is set or refreshed; an edited cell is written at once to its row of the source table, found by
// the row's ID, so nothing typed waits in the grid to be lost. The last row is the empty "add row" when adding is
// allowed: a value typed there appends a row to the table.
//
// Record books describe their columns once as a list of GridColumn and give the model a row styler that picks the
// named style set of each cell; the styler runs when a row is first drawn and again after a change.
namespace common {

enum class GridColumnKind {
    Text,   // typed text (a drop-down list can be offered, see DataGrid::setDropDownList)
    Check,  // a yes/no field shown as a check box
    Button, // a button in every row; unbound
};

struct GridColumn
{
    QString heading;
    QString field; // bound field of the source; empty for an unbound column
    GridColumnKind kind = GridColumnKind::Text;
    bool visible = true;
    int widthTwips = 1000;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headingAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int maxLength = 0;       // characters a cell takes; 0 no limit
    QString inputMask;       // input mask of the cell editor (QLineEdit's syntax); empty none
    bool cellButton = false; // a small button at the cell's right end (the date picker)
    bool dropDown = false;   // edited through a list of choices
    bool readOnly = false;
    // Why a read-only cell takes no typing (the window works it out from the other cells), said when a key is typed
    // into it in a grid where other cells take typing; empty: the column is named as worked out. Tab passes over
    // read-only cells in such a grid.
    QString readOnlyNote{};
    bool password = false;        // shown as bullets and typed with password echo
    bool keepApostrophes = false; // a typed apostrophe stays, where the grid otherwise replaces it
    // The cell's text for the field's value; unset: the value's plain text.
    std::function<QString(const QVariant&)> format{};
    // The value to store for a typed text; unset: the text itself.
    std::function<QVariant(const QString&)> parse{};
    // A number or date cell: a typed text that is neither is refused in words (entryRefusal). Unset: as the
    // number field of the table, for a column without its own parse. A number column with its own parse is checked
    // by it: a text it gives no value for (Null) is refused, an empty one excepted.
    std::optional<EntryKind> entry{};
    // Why a typed text cannot be kept as typed, asked once the number or date check took it (a cheque number keeps
    // no leading zeros); no value when it can. Unset: a number is refused only where its field would keep another.
    std::function<std::optional<QString>(const QString&)> refuse{};
};

// A named look of cells: text colour, background, font and a small picture; an unset part keeps the grid's own.
struct StyleSet
{
    QColor foreground{};
    QColor background{};
    std::optional<QFont> font{};
    QImage picture{};
};

// The styles and texts the row styler chose for one row; columns without an entry look plain.
// A grid keeps the looks of the rows it read, and a search reads every row's: the few entries are kept in flat lists.
class RowLook
{
public:
    void setStyle(int column, const QString& styleSet) { put(m_styles, column, styleSet); }
    // The style of every column given none of its own.
    void setDefaultStyle(const QString& styleSet) { m_defaultStyle = styleSet; }
    void setText(int column, const QString& text) { put(m_texts, column, text); }
    [[nodiscard]] QString style(int column) const
    {
        const QString* found = find(m_styles, column);
        return found ? *found : m_defaultStyle;
    }
    [[nodiscard]] std::optional<QString> text(int column) const
    {
        const QString* found = find(m_texts, column);
        return found ? std::optional<QString>(*found) : std::nullopt;
    }
    // The same text, held here: no copy for a walk that only reads it.
    [[nodiscard]] const QString* textAt(int column) const { return find(m_texts, column); }
    // No style and no text of its own: the row looks as the grid does.
    [[nodiscard]] bool plain() const { return m_styles.empty() && m_texts.empty() && m_defaultStyle.isEmpty(); }

private:
    using Entries = std::vector<std::pair<int, QString>>;
    static const QString* find(const Entries& entries, int column)
    {
        for (const auto& [at, value] : entries) {
            if (at == column)
                return &value;
        }
        return nullptr;
    }
    static void put(Entries& entries, int column, const QString& value)
    {
        for (auto& [at, held] : entries) {
            if (at == column) {
                held = value;
                return;
            }
        }
        entries.emplace_back(column, value);
    }

    Entries m_styles;
    Entries m_texts;
    QString m_defaultStyle;
};

// The looks made so far, by row. Most rows of a long list look plain (a contact without picture, mark or person):
// of those only the mark that they were looked at is kept, a bit a row, and a look only for the rows that have one.
// A search's first walk down 100,000 rows then touches a few kilobytes, not a place for a look for every row.
class RowLooks
{
public:
    void clear()
    {
        m_looked.clear();
        m_looks.clear();
    }
    // The look kept for `row`; null while the row was not looked at.
    [[nodiscard]] const RowLook* find(std::size_t row) const
    {
        if (row >= m_looked.size() || !m_looked[row])
            return nullptr;
        const auto kept = m_looks.find(row);
        return kept == m_looks.end() ? &plainLook() : &kept->second;
    }
    // Keeps the look made for `row` of a list of `rows` and returns it as kept: it stays where it is until the row
    // is forgotten.
    const RowLook& keep(std::size_t row, std::size_t rows, RowLook look);
    void forget(std::size_t row)
    {
        if (row < m_looked.size()) {
            m_looked[row] = false;
            m_looks.erase(row);
        }
    }
    // The row is gone: those below it move up with their looks.
    void erase(std::size_t row);
    [[nodiscard]] static const RowLook& plainLook();

private:
    std::vector<bool> m_looked;
    std::unordered_map<std::size_t, RowLook> m_looks; // the rows whose look is not plain
};

// Where the rows come from and where edits go.
//
// A "select * from [table] ..." query, or the bare table name, reads only the fields the model's columns are
// bound to (hidden columns included), the ID and `alsoRead`; any other query is read as it stands. A field the
// row styler or a hook reads by name, and that no column is bound to, goes in `alsoRead`.
struct GridSource
{
    QString databasePath;
    QString table;        // edits and deletions are written here, by the field ID
    data::SqlQuery query; // a SELECT over `table`, or the bare table name
    QStringList alsoRead{};
    // Rows told apart by the engine's row number instead of ID, for a detail table whose ID names the record it
    // belongs to; the query then selects "rowid AS [RowKey], *".
    bool byRowNumber = false;
    QString connect{}; // the connect text of a password file (";pwd=..."); empty for the others
    // The connect text in force at each opening, when the file's key can change while the list is shown (another
    // program re-keys the vault after an admin password change); `connect` serves when it is not set.
    std::function<QString()> connectInForce{};
    // Run on the file before each reading of the list, with the query it is read by (the contacts fill the order
    // keys their order needs, and read by their names alone from a file that has no key).
    std::function<void(dao::Database&, data::SqlQuery&)> prepare{};
};

// A sort expression accepted by RecordsetModel::sortBy: one known field, ascending unless "desc".
struct SortKey
{
    QString field;
    bool descending = false;
};

// Reads "[FIELD]", "FIELD", "[FIELD] desc" or "FIELD ASC" (letter case ignored); the field must be one of
// `fields`, and the key names it as listed there. No value for anything else, so no typed text reaches SQL.
[[nodiscard]] std::optional<SortKey> parseSortClause(const QString& clause, const QStringList& fields);

// Whether a key is there twice. The keys come in any order.
[[nodiscard]] bool keysRepeat(std::vector<qint64> keys);

class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Called for each changed cell before its row is written, with the values about to be stored by field name;
    // it may change or add values. `row` is the add row for a new row.
    using BeforeWrite = std::function<void(int row, int column, QVariantMap& values)>;
    using RowStyler = std::function<void(const RecordsetModel& model, int row, RowLook& look)>;

    explicit RecordsetModel(QObject* parent = nullptr);

    void setColumns(QList<GridColumn> columns);
    [[nodiscard]] const QList<GridColumn>& columns() const { return m_columns; }
    // The grid column bound to the field (letter case ignored); -1 when none is.
    [[nodiscard]] int columnOfField(const QString& field) const;

    void setStyleSet(const QString& name, const StyleSet& style);
    [[nodiscard]] std::optional<StyleSet> styleSet(const QString& name) const;
    void setRowStyler(RowStyler styler);
    void setBeforeWrite(BeforeWrite hook) { m_beforeWrite = std::move(hook); }
    // Asked after the before-write hook: a refusal, in words, keeps the cell's old value, and the grid keeps the text
    // typed in its editor and says the words (an empty text: the guard told the user itself). None lets it through.
    using WriteGuard = std::function<std::optional<QString>(int row, int column, const QVariantMap& values)>;
    void setWriteGuard(WriteGuard guard) { m_writeGuard = std::move(guard); }
    [[nodiscard]] bool hasWriteGuard() const { return bool(m_writeGuard); }
    void setAllowAddNew(bool allow);
    [[nodiscard]] bool allowAddNew() const { return m_allowAddNew; }

    // Sets the source and reads its rows.
    dao::Status setSource(GridSource source);
    // When set, a read through the model's own connection reads at once only the rows a screen shows and counts
    // the rest, which are read when a row past them is first asked for or the event loop is next idle: a long list
    // shows without waiting for all its rows. Everything the model answers is as if all were read at once. A
    // refresh while the file is as the rows were read reads nothing again.
    void setReadShownFirst(bool shownFirst) { m_shownFirst = shownFirst; }
    // Asked before each share of the rest: while it answers true, the share waits (a window the user opened over
    // the list paints and answers first).
    void setReadTurnsWait(std::function<bool()> wait) { m_readTurnsWait = std::move(wait); }
    // The caption of the window the grid is in, which names a row in a note of what a stop kept; the grid sets it.
    void setWindowCaption(std::function<QString()> caption) { m_windowCaption = std::move(caption); }
    // The rows such a read reads first: a few screens of a maximised window.
    static constexpr int kFirstRows = 100;
    // The view painted the rows read first: the rest is read from now on, a share at each pass.
    void startReadTurns();
    // While the token lives, a reader waits for rows still to come (a search whose match is not among the rows read):
    // the rest is read at full pace, a frame's worth at each pass instead of a few milliseconds' worth.
    [[nodiscard]] std::shared_ptr<const void> awaitRows() const { return m_awaited; }
    [[nodiscard]] bool rowsAwaited() const { return m_awaited.use_count() > 1; }
    // False while rows read first are shown and the rest is still to come.
    [[nodiscard]] bool allRowsRead() const { return !m_pending; }
    // The file's stamp the rows shown were read at, while they are what the file held then.
    [[nodiscard]] std::optional<dao::ChangeStamp> shownStamp() const
    {
        return m_shownRead ? std::optional<dao::ChangeStamp>(m_shownRead->stamp) : std::nullopt;
    }
    // The rows read so far: those that can be looked at without reading any; rowsRead() tells when more are in.
    [[nodiscard]] int readRowCount() const
    {
        return m_pending ? static_cast<int>(m_pending->nextRow(m_rows.size())) : recordCount();
    }
    // The same on the source's file already opened by the caller, which reads several lists at once. `now`, when
    // given, is the file's stamp the caller took on `database` for these reads; the caller then checks that the file
    // still has it after the last of them, and reads them again if not.
    dao::Status setSource(GridSource source, dao::Database& database,
                          const std::optional<dao::ChangeStamp>& now = std::nullopt);
    [[nodiscard]] const GridSource& source() const { return m_source; }
    // The connection the rows were read through while it is kept open on `path` as it was read (nullptr
    // otherwise): a read of one of the rows' records need not open the file again.
    [[nodiscard]] dao::Database* heldConnection(const QString& path) const;
    // Number or Date when a text typed into the column is read by that kind's rule and refused otherwise.
    [[nodiscard]] std::optional<EntryKind> columnEntry(int column) { return entryKindOf(m_columns.at(column)); }
    // What a text typed into the column stores, as setData reads it; no value when the cell refuses the text, with
    // why in `why`. A number column that reads its own texts (parse) takes what that reading gives a value for, so a
    // text is never taken that it then stores as something else; nor is a number its field would keep as another.
    [[nodiscard]] std::optional<QVariant> typedValue(int column, const QString& text, QString* why = nullptr);
    // Reads the rows again; on failure the grid is left empty.
    dao::Status refresh();
    dao::Status refresh(dao::Database& database) { return refresh(database, database.changeStamp()); }
    // Reads the rows `source` gives, as a refresh on it would, without showing them. The last few such reads are
    // kept, and so are the rows a refresh replaces while they are as read: a refresh on the same query through the
    // same connection takes its rows from them while the file has not changed since they were read; otherwise it
    // reads.
    dao::Status readAhead(const GridSource& source, dao::Database& database);
    // The rows read ahead and kept, each in a model of this one's columns, styles and look that reads and writes
    // nothing: what a refresh to them would show, for laying their texts out before they are shown.
    [[nodiscard]] std::vector<std::unique_ptr<RecordsetModel>> readAheadModels() const;
    // A bare table name as source: such rows cannot be re-ordered.
    [[nodiscard]] bool isTableSource() const;

    // The fields the rows were read with, as the query named them.
    [[nodiscard]] const QStringList& fields() const { return m_fields; }

    // Rows read, without the add row.
    [[nodiscard]] int recordCount() const { return m_pending ? m_pending->total : static_cast<int>(m_rows.size()); }
    [[nodiscard]] bool isAddRow(int row) const { return m_allowAddNew && row == recordCount(); }
    [[nodiscard]] QVariant value(int row, const QString& field) const;
    [[nodiscard]] QVariant value(int row, int column) const;
    // The same without a copy; a null value for no such cell.
    [[nodiscard]] const QVariant& storedValue(int row, int column) const;
    // The row's ID; 0 for the add row or a row out of range.
    [[nodiscard]] qint64 id(int row) const;
    // The row with this ID; -1 when none has it.
    [[nodiscard]] int rowOfId(qint64 id) const;

    // Writes a value into one cell, as an edit of the user's would (the before-write hook runs first).
    dao::Status writeCell(int row, int column, const QVariant& value);
    // The values such a write would store, by field, as the before-write hook leaves them; nothing is written. A
    // column whose typed value the hook replaces is worked out by the window, and is read-only.
    [[nodiscard]] QVariantMap valuesToWrite(int row, int column, const QVariant& value) const;
    // Deletes the rows from the table, with what the alongside step (setDeleteAlongside) writes in the same
    // transaction: both or neither.
    dao::Status deleteRow(int row);
    // A step run in the transaction that deletes a row, given the row's key: the rows that belong to it.
    void setDeleteAlongside(std::function<dao::Status(dao::Database&, qint64)> alongside)
    {
        m_deleteAlongside = std::move(alongside);
    }

    // Orders the rows read by one field, in memory, until the next refresh. Text ignores letter case, Null comes
    // first; equal values keep their order.
    void sortBy(const SortKey& key);
    // Puts the rows in a book's own order (dates held as text): `order` lists every row number once, in the new
    // order; anything else leaves the rows as they are.
    void arrange(const std::vector<qsizetype>& order);

    // Drops the styles chosen so far, so every row is styled again when drawn (a new day, a new reminder).
    void restyle();

    // The look of one row: cached after its first use.
    [[nodiscard]] const RowLook& rowLook(int row) const;
    // The text a cell shows (its display role as text), without going through a model index.
    [[nodiscard]] QString displayText(int row, int column) const;
    // Appends the texts of columns `first` to `last` of a row to `out`, read in place where they are held: a search
    // joins 20,000 rows' cells, and copying each cell first, or finding its row again, is a third of it.
    void appendDisplayTexts(int row, int first, int last, QString& out) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The roles a cell is drawn with, its row's look and style set found once for all of them.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A cell's value was stored (a new row included).
    void rowWritten(int row, int column);
    void rowDeleted();
    // More of the rows still to come were read, or all of them are in; sent from the event loop, never from within
    // a read.
    void rowsRead();
    // A value could not be stored; the cell keeps its old value.
    void writeFailed(const dao::Error& error, int row, int column);
    // The rest of a list read first in part could not be read (a file found damaged): the list is read again, and
    // this tells why when that fails too; sent from the event loop.
    void readFailed(const dao::Error& error);
    // A typed text that the number or date cell does not take, or a write the guard refused, with the message that
    // says so (empty: told already); nothing is written.
    void entryRefused(const QString& message, int row, int column);

private:
    // The row `key` of `table` (the source's, when empty) as the grid's window names it.
    [[nodiscard]] KeptRecord keptRecord(qint64 key, const QString& table = {}) const;
    // A refresh on the file's stamp `before`, taken on `database` before anything of this read.
    dao::Status refresh(dao::Database& database, const std::optional<dao::ChangeStamp>& before);
    [[nodiscard]] int fieldIndex(const QString& field) const;
    // Number or Date for a cell of the column: its own setting, else its field's type in the table.
    [[nodiscard]] std::optional<EntryKind> entryKindOf(const GridColumn& column);
    // The type of the column's field in the source table; none for an unbound column or a field it lacks.
    [[nodiscard]] std::optional<dao::DataType> fieldTypeOf(const GridColumn& column);
    // The fields a narrowed read asks for: the ID, the columns' fields and the source's alsoRead, once each.
    [[nodiscard]] QStringList wantedFields(const GridSource& source) const;
    // The query that reads the rows of `source`: its own, or narrowed to the wanted fields the table has, which
    // `wanted` then holds (else it is empty). Given the file's `stamp`, a query narrowed before for the same make
    // of the file is taken as it was.
    [[nodiscard]] QString readQuery(const GridSource& source, dao::Database& database, QStringList& wanted,
                                    const std::optional<dao::ChangeStamp>& stamp = std::nullopt) const;
    // The narrowed query, or the source's own (`wanted` empty); no value when the table's fields cannot be read.
    [[nodiscard]] static std::optional<QString> narrowedQuery(const GridSource& source, const QStringList& fields,
                                                              dao::Database& database, QStringList& wanted);
    static dao::Status readRows(dao::Database& database, const QString& sql, const QVariantList& params,
                                QStringList& fields, std::vector<QVariantList>& rows);
    // Puts the rows read ahead for `sql` in place, if read at the file's stamp `now`; drops those that are not.
    bool takeReadAhead(const QString& sql, const std::optional<dao::ChangeStamp>& now);
    [[nodiscard]] static bool isTableQuery(const data::SqlQuery& query);
    [[nodiscard]] QString keyColumn() const;
    [[nodiscard]] QString keyWhere() const;
    [[nodiscard]] QString cellText(int row, int column) const;
    // The cell's value for a role that does not depend on its style set; no value for one that does.
    [[nodiscard]] std::optional<QVariant> plainRoleData(int row, int column, int role) const;
    // Every role asked of a cell of a record's row, from the row's look and values.
    void cellRoleData(const RowLook& look, const QVariantList& values, int column,
                      QModelRoleDataSpan roleDataSpan) const;
    // A style set with what it answers for each role: made once, not again for each cell painted.
    struct KeptStyle
    {
        StyleSet set;
        QVariant foreground;
        QVariant background;
        QVariant font;
        QVariant picture;
    };
    [[nodiscard]] static KeptStyle keptStyle(const StyleSet& style);
    [[nodiscard]] static QVariant styleRoleData(const KeptStyle& style, int role);
    // The style set the row's look names for the cell; null for none.
    [[nodiscard]] const KeptStyle* cellStyle(int row, int column) const;
    [[nodiscard]] const KeptStyle* styleNamed(const QString& name) const;
    [[nodiscard]] dao::Result<QVariantList> readRow(qint64 id) const;
    // Asks the user about the fields of `values` that another program changed since the row was shown; taking
    // theirs drops those fields from `values`.
    [[nodiscard]] ConflictChoice resolveConflicts(int row, const dao::Recordset& now, QVariantMap& values) const;
    void rebuildColumnMap();
    void setRowValues(int row, const QVariantList& values);

    QList<GridColumn> m_columns;
    std::vector<int> m_columnField; // field index of each column; -1 unbound
    QHash<QString, KeptStyle> m_styles;
    RowStyler m_styler;
    BeforeWrite m_beforeWrite;
    WriteGuard m_writeGuard;
    bool m_allowAddNew = true;

    GridSource m_source;
    QStringList m_fields;
    std::function<dao::Status(dao::Database&, qint64)> m_deleteAlongside;
    QStringList m_wanted; // what the last narrowed read asked for; empty when the query was read as it stands
    std::vector<QVariantList> m_rows;
    mutable RowLooks m_looks;

    struct ReadAheadRows
    {
        QString sql;
        QVariantList params;
        dao::ChangeStamp stamp;
        QStringList fields;
        std::vector<QVariantList> rows;
    };
    // The months read ahead at a start, the periods shown between them and the one left: each chosen again is
    // shown from what was kept. Past three reads, the oldest give way while many rows are kept.
    static constexpr std::size_t kReadAheadKept = 6;
    static constexpr std::size_t kKeptRowsAtMost = 60000;
    static constexpr std::size_t kLongReadsKept = 3;
    std::vector<ReadAheadRows> m_readAhead;
    // The queries narrowed lately, by the file's make (its connection, image and schema version).
    struct NarrowedQuery
    {
        QString path;
        QString table;
        QString sql;
        QStringList fields;
        std::optional<dao::ChangeStamp> stamp;
        QString narrowed;
        QStringList wanted;
    };
    static constexpr std::size_t kNarrowedKept = 8;
    mutable std::vector<NarrowedQuery> m_narrowed;
    void keepRead(ReadAheadRows read);

    // The rows not yet read of a read that showed its first rows first: counted, and read through the connection
    // that read the first ones while the file has not changed since.
    struct PendingRows
    {
        QString sql;
        QVariantList params;
        int total = 0;
        dao::ChangeStamp stamp;
        std::shared_ptr<dao::Database> database;
        bool inTurns = false; // a share at each pass of the event loop, else all at once
        // The fields the list is ordered by, as read, when a share can start right after the last row read (the
        // ID ends the order); empty when each share counts its way past the rows before it.
        QStringList orderFields;
        // Rows [gapFrom, gapTo) are still to be read while rows from gapTo on are in: a row far down was looked
        // for and read with its neighbours first. The shares fill the gap, then go on after the last row read.
        std::size_t gapFrom = 0;
        std::size_t gapTo = 0;
        [[nodiscard]] bool hasGap() const { return gapTo > gapFrom; }
        // The first row still to be read, of `held` rows held.
        [[nodiscard]] std::size_t nextRow(std::size_t held) const { return hasGap() ? gapFrom : held; }
        // The keys of the rows read so far, taken as they come in: the last share checks them for a row read
        // twice without walking every row again.
        std::vector<qint64> keys{};
    };
    // The most rows a share reads.
    static constexpr int kRowsAShare = 2000;
    // A share read at a pass of the event loop, or by a look-up past the rows read, is sized to take a few
    // milliseconds.
    static constexpr int kFirstTurnRows = 300;
    static constexpr int kTurnRowsAtLeast = 20;
    static constexpr SharePace kFirstPace{kFirstTurnRows, kTurnRowsAtLeast, kRowsAShare};
    // Of the list being read: another list's rows, or its pages not read yet, take another time.
    SharePace m_pace = kFirstPace;
    // The turns' worth read at once while rows are awaited: with the search of them and a paint, a frame.
    static constexpr int kAwaitedTurns = 2;
    // Copies handed out by awaitRows.
    std::shared_ptr<const int> m_awaited = std::make_shared<const int>(0);
    // How long a share waits before it asks again whether it may be read.
    static constexpr std::chrono::milliseconds kTurnWaitAgain{30};
    std::function<bool()> m_readTurnsWait;
    std::function<QString()> m_windowCaption;
    bool m_shownFirst = false;
    std::optional<PendingRows> m_pending;
    // Reads the first rows and counts the rest; false when that could not be done, and a whole read is due.
    bool readFirstRows(dao::Database& database, const QString& sql);
    // Empties the rows shown and forgets what they were read by.
    void clearRows();
    // Empties the rows and the columns read, as a list bound to nothing shows.
    void showNoRows();
    // Whether the engine reads the list in its order from an index, so that a share of it costs only that share.
    [[nodiscard]] bool orderedByAnIndex(dao::Database& database, const QString& sql) const;
    // Reads the rows still pending; a file changed meanwhile is read again whole, once the event loop is back.
    void completeRows() const;
    // Reads up to `count` of the rows still pending (all for -1): those of a gap first, unless `tailFirst`.
    void readPendingRows(int count, bool tailFirst = false) const;
    // Reads the pending rows up to `row`, a whole share at a time where shares are read, else all of them.
    void readPendingUpTo(int row) const;
    // The fields of the list's order when a share can start where the last one ended, else none.
    [[nodiscard]] QStringList keysetOrder(dao::Database& database, const QString& sql) const;
    // The query of the `count` rows from row `first` on, the row before it read, with its parameters.
    [[nodiscard]] std::pair<QString, QVariantList> shareQuery(const PendingRows& pending, std::size_t first,
                                                              std::size_t count) const;
    // The condition that holds for the rows after the row with ID `last` in the list's order, with its parameters;
    // `lastRow`, when given, is that row as read.
    [[nodiscard]] std::pair<QString, QVariantList> keysetAfter(const PendingRows& pending, qint64 last,
                                                               const QVariantList* lastRow = nullptr) const;
    // The list's query narrowed by a further condition, in the list's order with the ID last.
    [[nodiscard]] QString keysetList(const PendingRows& pending, const QString& condition) const;
    // The list's own condition, if any, and `condition`.
    [[nodiscard]] static QString withOwnCondition(const PendingRows& pending, const QString& condition);
    // The rows of the list that meet `condition`, counted through the first rows' connection.
    [[nodiscard]] std::optional<qint64> countOf(const PendingRows& pending, const QString& condition,
                                                const QVariantList& params) const;
    // Reads the row with this ID and its neighbours ahead of the rows before them, leaving those to the shares;
    // the row's place, -1 when the list lacks it, nothing when it cannot be read that way.
    std::optional<int> readAheadTo(qint64 id) const;
    // The rows around a row looked for by its ID: a screen above it, the rest of a share below.
    static constexpr int kRowsAboveAFoundRow = 100;
    static constexpr int kRowsBelowAFoundRow = 200;
    void readRowsInTurn();
    void postReadTurn();
    static constexpr std::chrono::milliseconds kFirstTurnAtLatest{50};
    bool m_readTurnsStarted = false;
    ShareTurns* m_readTurns; // a turn of reading the rest at a pass of the event loop; a child of the model
    // Whether fields read by a share are those of the first rows.
    [[nodiscard]] bool sameFields(const QStringList& fields) const;
    // Posts rowsRead() once for all the reads of this pass.
    void announceRowsRead() const;
    mutable bool m_rowsReadPosted = false;
    // Takes the keys of rows just read into the pending rows' keys, whose last share checks that no row came twice
    // (two reads gave rows of equal order in other orders).
    void keepKeys(std::vector<QVariantList>::const_iterator from, std::vector<QVariantList>::const_iterator to) const;
    // The row's values, read first if pending; null for a row that is not there.
    [[nodiscard]] const QVariantList* rowValues(int row) const;
    // The rows shown, while they are as read, go to the rows kept, so that a list chosen again is not read again.
    void keepShownRows();
    // What the rows shown were read by, until a write or a new order changes them.
    struct ShownRead
    {
        QString sql;
        QVariantList params;
        dao::ChangeStamp stamp;
    };
    std::optional<ShownRead> m_shownRead;
    // The connection and the file the rows shown first were read through, while they are as read: a refresh
    // that finds the file so reads nothing.
    struct HeldRead
    {
        std::shared_ptr<dao::Database> database;
        QString path;
        std::optional<db::KeptConnection::FileId> file;
        QStringList wanted;
    };
    std::optional<HeldRead> m_held;
    // How the engine reads a list, asked of it once for a file as it is made: whether in turns, and by which order.
    // It changes only with what the key holds.
    struct ReadPlan
    {
        struct Key
        {
            QString path;
            std::optional<db::KeptConnection::FileId> file;
            qint64 schemaVersion = 0;
            QString table;
            bool byRowNumber = false;
            QString sql;
            QVariantList params;
            bool operator==(const Key&) const = default;
        };
        Key key;
        bool inTurns = false;
        QStringList order;
    };
    std::optional<ReadPlan> m_plan;
    // Whether the rows shown are those the file holds now for the source's query read as `sql`.
    [[nodiscard]] bool shownRowsCurrent(const QString& sql, const QStringList& wanted);
};

} // namespace common

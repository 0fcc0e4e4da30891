/*
 * Moves a cursor over the rows held in a RecordsetData and reads their fields by index or by name.
 * The position runs from -1, before the first row, to the store's row count, past the last, and
 * deleted rows keep their place in that numbering. Moves and finds step through nextLive, which
 * passes over deleted rows, and they drop a pending add or edit. Reads by name resolve to a column
 * index first, then take the value from the edit buffer or the store and convert it to the
 * column's type. A null `d` is the closed state.
 */
#include "platform/dao/Recordset.h"

#include "platform/dao/Connection.h"
#include "platform/dao/ErrorMap.h"
#include "platform/dao/RecordsetData.h"
#include "platform/dao/ValueConversion.h"

#include <algorithm>

namespace dao {

using namespace detail;

namespace {

const char* const kSource = Source::Recordset;

} // namespace

// Destroying the unique_ptr needs RecordsetData as a complete type, which the include above gives.
// A recordset that has been moved from is left closed.
Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<RecordsetData> data) : d(std::move(data)) {}

bool Recordset::isOpen() const
{
    return d != nullptr;
}

RecordsetType Recordset::type() const
{
    return d ? d->type : RecordsetType::Dynaset;
}

bool Recordset::updatable() const
{
    return d && d->updatable;
}

QString Recordset::name() const
{
    return d ? d->source : QString();
}

int Recordset::recordCount() const
{
    return d ? d->live : 0;
}

bool Recordset::bof() const
{
    // With no live row both bof() and eof() hold, whatever the position.
    return !d || d->live == 0 || d->pos < 0;
}

bool Recordset::eof() const
{
    return !d || d->live == 0 || d->pos >= d->store.rows();
}

int Recordset::absolutePosition() const
{
    if (bof() || eof())
        return -1;
    if (d->deletedCount == 0)
        return d->pos;
    // The position counts deleted rows too, so they are taken out here: at position 3 with row 1
    // deleted, rows 0 and 2 count and the result is 2.
    int n = 0;
    for (int i = 0; i < d->pos; ++i)
        n += d->deleted[static_cast<std::size_t>(i)] ? 0 : 1;
    return n;
}

namespace {

// The nearest row not deleted from `from` in direction `step`; -1 or rows when there is none.
int nextLive(const RecordsetData& d, int from, int step)
{
    const int rows = d.store.rows();
    // A start outside the rows is not clamped: -1 with step 1 gives `rows`, not row 0. Callers
    // must bring the start into range themselves.
    for (int i = from; i >= 0 && i < rows; i += step) {
        if (!d.deleted[static_cast<std::size_t>(i)])
            return i;
    }
    return step > 0 ? rows : -1;
}

} // namespace

Status Recordset::moveFirst()
{
    if (!d)
        return recordsetClosedError();
    // From here value() no longer looks at the edit buffer, so a pending add or edit is given up
    // even when the move then fails for want of a row.
    d->mode = EditMode::None;
    if (d->live == 0)
        return layerError(Err::NoCurrentRecord, kSource);
    d->pos = nextLive(*d, 0, 1);
    return {};
}

Status Recordset::moveLast()
{
    if (!d)
        return recordsetClosedError();
    d->mode = EditMode::None;
    if (d->live == 0)
        return layerError(Err::NoCurrentRecord, kSource);
    d->pos = nextLive(*d, d->store.rows() - 1, -1);
    return {};
}

Status Recordset::moveNext()
{
    if (!d)
        return recordsetClosedError();
    d->mode = EditMode::None;
    // Stepping off the last row succeeds and only the next call fails: with three live rows,
    // position 2 goes to 3, then comes NoCurrentRecord.
    if (eof())
        return layerError(Err::NoCurrentRecord, kSource);
    d->pos = nextLive(*d, d->pos + 1, 1);
    return {};
}

Status Recordset::movePrevious()
{
    if (!d)
        return recordsetClosedError();
    // Refused before the mode is touched, so a pending edit outlives the refusal.
    if (d->type == RecordsetType::ForwardOnly)
        return layerError(Err::InvalidOperation, kSource);
    d->mode = EditMode::None;
    if (bof())
        return layerError(Err::NoCurrentRecord, kSource);
    // From past the end this starts at the last row: with three rows, position 3 gives 2.
    d->pos = nextLive(*d, std::min(d->pos, d->store.rows()) - 1, -1);
    return {};
}

Status Recordset::move(int rows)
{
    if (!d)
        return recordsetClosedError();
    if (rows < 0 && d->type == RecordsetType::ForwardOnly)
        return layerError(Err::InvalidOperation, kSource);
    // A move by zero succeeds even without a current row and keeps a pending edit.
    if (rows == 0)
        return {};
    if ((rows > 0 && eof()) || (rows < 0 && bof()))
        return layerError(Err::NoCurrentRecord, kSource);
    d->mode = EditMode::None;
    const int step = rows > 0 ? 1 : -1;
    // Counts live rows in either direction: for -2, `i` goes 0, -1 and stops at -2. Running off an
    // end stops early and still returns success, so the caller has to check bof() or eof().
    for (int i = 0; i != rows; i += step) {
        d->pos = nextLive(*d, d->pos + step, step);
        if (d->pos < 0 || d->pos >= d->store.rows())
            break;
    }
    return {};
}

int Recordset::fieldCount() const
{
    return d ? static_cast<int>(d->columns.size()) : 0;
}

QString Recordset::fieldName(int index) const
{
    return d && index >= 0 && index < d->columns.size() ? d->columns.at(index).name : QString();
}

int Recordset::fieldIndex(const QString& name) const
{
    if (!d)
        return -1;
    // Most recordsets are narrow and most lookups use the stored spelling: a scan beats hashing the name.
    constexpr qsizetype kScanLimit = 32;
    // The exact pass runs first so that, of two names differing only in case, the one spelled as
    // asked wins; otherwise the first column that matches does.
    if (d->columns.size() <= kScanLimit) {
        for (int i = 0; i < d->columns.size(); ++i) {
            if (d->columns.at(i).name == name)
                return i;
        }
        for (int i = 0; i < d->columns.size(); ++i) {
            if (d->columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    const auto exact = d->byExactName.constFind(name);
    return exact != d->byExactName.constEnd() ? *exact : d->byName.value(name.toLower(), -1);
}

int Recordset::fieldIndex(const char* name) const
{
    if (!d || !name)
        return -1;
    // A loop that sets fields by literal names would otherwise make a string of each name for every row.
    const QLatin1StringView latin1(name);
    // Bytes above 0x7F are UTF-8 and would compare wrongly as Latin-1, where the two bytes of "é"
    // are two characters. Such names go through fromUtf8 below.
    const bool ascii =
        std::all_of(latin1.begin(), latin1.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    constexpr qsizetype kScanLimit = 32;
    if (!ascii || d->columns.size() > kScanLimit) {
        // A wide row read field by field asks for the same few dozen names on every row.
        constexpr std::size_t kNamesKept = 512;
        const std::string_view bytes(name);
        if (const auto known = d->byBytes.find(bytes); known != d->byBytes.end())
            return known->second;
        const int index = fieldIndex(QString::fromUtf8(name));
        // Misses are kept as -1 as well. Once 512 names are held, further ones are looked up
        // afresh on each call.
        if (d->byBytes.size() < kNamesKept)
            d->byBytes.emplace(bytes, index);
        return index;
    }
    for (int i = 0; i < d->columns.size(); ++i) {
        if (d->columns.at(i).name == latin1)
            return i;
    }
    for (int i = 0; i < d->columns.size(); ++i) {
        if (d->columns.at(i).name.compare(latin1, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Field Recordset::fieldInfo(int index) const
{
    return d && index >= 0 && index < d->columns.size() ? d->columns.at(index).field : Field();
}

Result<QVariant> Recordset::value(int index) const
{
    if (!d)
        return recordsetClosedError().error();
    if (index < 0 || index >= d->columns.size())
        return layerError(Err::ItemNotFound, kSource, QString::number(index));
    const ColumnInfo& col = d->columns.at(index);
    const auto typed = [&col](const QVariant& stored) {
        return col.typed ? fromStorage(col.field.type(), stored) : untypedValue(stored);
    };
    const auto i = static_cast<std::size_t>(index);
    // A new record has no stored row behind it, so this comes before the position checks and a
    // field not yet set reads as null.
    if (d->mode == EditMode::Add)
        return typed(d->dirty[i] ? d->buffer[i] : QVariant());
    // Fields not changed in the edit fall through to the stored row.
    if (d->mode == EditMode::Edit && d->dirty[i])
        return typed(d->buffer[i]);
    if (bof() || eof())
        return layerError(Err::NoCurrentRecord, kSource);
    // bof() and eof() ignore the deleted mark of the current row, so the position can rest on a
    // deleted one while others are live.
    if (d->deleted[static_cast<std::size_t>(d->pos)])
        return layerError(Err::RecordDeleted, kSource);
    // The row has to be fetched before the store is asked for its value; a failed fetch is
    // returned as the error.
    if (isAbsent(*d, d->pos)) {
        if (Status s = readAbsentRow(*d, d->pos); !s)
            return s.error();
    }
    return typed(d->store.value(d->pos, index));
}

// Ignores the cursor and the edit buffer. An absent row is not fetched: it gives an invalid
// QVariant, just like a deleted row or an index out of range.
QVariant Recordset::valueAt(int row, int index) const
{
    if (!d || index < 0 || index >= d->columns.size() || row < 0 || row >= d->store.rows() || isAbsent(*d, row) ||
        d->deleted[static_cast<std::size_t>(row)])
        return {};
    const ColumnInfo& col = d->columns.at(index);
    const QVariant stored = d->store.value(row, index);
    return col.typed ? fromStorage(col.field.type(), stored) : untypedValue(stored);
}

Result<QVariant> Recordset::value(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        return layerError(Err::ItemNotFound, kSource, name);
    return value(index);
}

// Turns every error into an invalid QVariant; call value() where the reason matters.
QVariant Recordset::get(const QString& name) const
{
    const int index = fieldIndex(name);
    if (!d || index < 0)
        return {};
    const Result<QVariant> v = value(index);
    return v.ok() ? *v : QVariant();
}

QVariant Recordset::get(const char* name) const
{
    const int index = fieldIndex(name);
    if (!d || index < 0)
        return {};
    const Result<QVariant> v = value(index);
    return v.ok() ? *v : QVariant();
}

// Needs an open recordset, which the callers check. The cursor is put on each candidate because
// the predicate reads through the recordset, and edit mode is dropped first so that it sees stored
// values. Without a match the position is restored, but the edit stays dropped.
bool Recordset::findFrom(int start, int step, const Predicate& match)
{
    const int saved = d->pos;
    d->mode = EditMode::None;
    for (int i = nextLive(*d, start, step); i >= 0 && i < d->store.rows(); i = nextLive(*d, i + step, step)) {
        d->pos = i;
        if (match(*this)) {
            d->noMatch = false;
            return true;
        }
    }
    d->pos = saved;
    d->noMatch = true;
    return false;
}

bool Recordset::findFirst(const Predicate& match)
{
    return d && findFrom(0, 1, match);
}

bool Recordset::findNext(const Predicate& match)
{
    return d && findFrom(std::max(d->pos + 1, 0), 1, match);
}

bool Recordset::findPrevious(const Predicate& match)
{
    return d && findFrom(std::min(d->pos, d->store.rows()) - 1, -1, match);
}

bool Recordset::findLast(const Predicate& match)
{
    return d && findFrom(d->store.rows() - 1, -1, match);
}

bool Recordset::findFirst(const QString& fieldName, const QVariant& value)
{
    const int index = fieldIndex(fieldName);
    // An unknown field counts as no match and leaves position and edit mode alone.
    if (index < 0) {
        if (d)
            d->noMatch = true;
        return false;
    }
    return findFirst([index, &value](const Recordset& rs) {
        const Result<QVariant> v = rs.value(index);
        // A row whose value cannot be read is passed over like one that differs.
        return v.ok() && engineEquals(*v, value);
    });
}

bool Recordset::noMatch() const
{
    return d && d->noMatch;
}

Bookmark Recordset::bookmark() const
{
    if (bof() || eof() || d->deleted[static_cast<std::size_t>(d->pos)])
        return {};
    // The bookmark is the row's place in the store, deleted rows included, so it has meaning only
    // for the data now loaded.
    return Bookmark{d->pos};
}

Status Recordset::setBookmark(const Bookmark& bookmark)
{
    if (!d)
        return recordsetClosedError();
    // Checked before anything changes: a refused bookmark leaves both the position and a pending
    // edit as they were.
    if (!bookmark.isValid() || bookmark.id >= d->store.rows() || d->deleted[static_cast<std::size_t>(bookmark.id)])
        return layerError(Err::InvalidBookmark, kSource);
    d->mode = EditMode::None;
    d->pos = static_cast<int>(bookmark.id);
    return {};
}

Bookmark Recordset::lastModified() const
{
    return d ? d->lastModified : Bookmark{};
}

Status Recordset::requery()
{
    if (!d)
        return recordsetClosedError();
    // Loaded beside the old data, whose source and parameters it needs. On failure the old rows,
    // position and edit remain; on success all of them are replaced, along with the cached names.
    Result<std::unique_ptr<RecordsetData>> fresh = loadRecordset(d->connection, d->source, d->type, d->params);
    if (!fresh)
        return fresh.error();
    d = std::move(*fresh);
    return {};
}

void Recordset::close()
{
    // Closing twice does no harm. Afterwards moves and value() by index report the closed error,
    // while getters such as recordCount() return empty defaults.
    d.reset();
}

} // namespace dao

/*
 * Gathers the pictures spread over a record's rows into one numbered sequence and writes them back
 * into the same rows. ResortPictureSet finds the book's table, opens its file and runs a Resort
 * inside one transaction; Resort lifts the slots into a flat list, sorts it and deals it out again
 * row by row. The rows are all read before the first write, and row r owns the stretch of the list
 * that starts at r times the slots per row.
 */
#include "common/PictureSets.h"

#include "common/DbValues.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/VbRuntime.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace common {

namespace {

using data::DatabaseFile;

// The slot count must match the table's numbered columns, because the loops build the names from
// PICFILE1 up to that number and read each one.
constexpr std::array<PictureSetTable, 6> kPictureSetTables{{
    {"P", DatabaseFile::Contacts, "ContactData", "ID", 6},
    {"L", DatabaseFile::Main, "ProfileData", "ID", 6},
    {"O", DatabaseFile::HowTo, "GeneralHealth", "IDNUM", 10},
    {"Q", DatabaseFile::Sports, "Personal", "IDNUM", 10},
    {"MV", DatabaseFile::HowTo, "VehiclePictures", "ID", 6},
    {"Z", DatabaseFile::Garden, "GardenData", "ID", 6},
}};

constexpr int kOverflow = 6;
const QString kSource = QStringLiteral("ResortPictureSet");

// Matches whole names in any letter case: PICFILE3, PICFILE3CAPTION and PIC3SORTNUM count, PICFILE
// without a number does not.
bool isPictureField(const QString& name)
{
    static const QRegularExpression picture(QStringLiteral("^(PICFILE\\d+(CAPTION)?|PIC\\d+SORTNUM)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return picture.match(name).hasMatch();
}

// One stored row of the record: its place and the fields that are not pictures.
struct StoredRow
{
    dao::Bookmark bookmark;
    QList<QVariant> otherValues; // by the index of otherFields
};

// Good for one run on one record, as the row and field lists only grow. The table is held by
// reference and must outlive the object.
class Resort
{
public:
    Resort(dao::Database& db, const PictureSetTable& table, std::int32_t key) : m_db(db), m_table(table), m_key(key) {}

    dao::Status run()
    {
        QStringList order;
        // Rows come by their first slot's number, then the second's and so on, with rowid settling
        // full ties. This order decides which of two equal sort numbers in different rows goes
        // first.
        for (int slot = 1; slot <= m_table.slots; ++slot)
            order << QStringLiteral("VAL([%1])").arg(pictureSortField(slot));
        order << QStringLiteral("rowid");
        auto opened = m_db.openRecordset(
            QStringLiteral("SELECT * FROM [%1] WHERE [%2]=? ORDER BY %3")
                .arg(QLatin1String(m_table.table), QLatin1String(m_table.keyField), order.join(u',')),
            dao::RecordsetType::Dynaset, {m_key});
        if (!opened)
            return opened.status();
        data::RefreshDbCache();
        dao::Recordset& rs = *opened;
        if (rs.recordCount() == 0)
            return {};
        // Multiplied in 64 bits so that a huge row count can't overflow. With six slots, 834 rows
        // make 5004 entries and are refused.
        if (static_cast<qint64>(rs.recordCount()) * m_table.slots > kMaxPictureEntries)
            return db::error(kOverflow, kSource, QStringLiteral("The record holds more pictures than can be sorted."));
        readOtherFields(rs);
        if (dao::Status s = gather(rs); !s)
            return s;
        m_entries = sortPictureEntries(std::move(m_entries));
        return writeBack(rs);
    }

private:
    void readOtherFields(const dao::Recordset& rs)
    {
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QString name = rs.fieldName(i);
            // The key is the same in all the rows, so it tells nothing. A counter differs in each,
            // so it would make every blank row look worth keeping.
            if (name.startsWith(QLatin1String("__")) || isPictureField(name) ||
                name.compare(QLatin1String(m_table.keyField), Qt::CaseInsensitive) == 0 || rs.fieldInfo(i).isCounter())
                continue;
            m_otherFields << name;
        }
    }

    dao::Status gather(dao::Recordset& rs)
    {
        if (dao::Status s = rs.moveFirst(); !s)
            return s;
        while (!rs.eof()) {
            StoredRow row{rs.bookmark(), {}};
            for (const QString& field : m_otherFields)
                row.otherValues << rs.get(field);
            m_rows.push_back(row);
            for (int slot = 1; slot <= m_table.slots; ++slot) {
                PictureEntry entry;
                entry.file = db::text(rs.get(pictureFileField(slot)));
                entry.caption = db::text(rs.get(pictureCaptionField(slot)));
                // An empty slot's stored number is ignored: rewriteRow numbers empty slots too,
                // and that number would place them among the pictures.
                if (entry.file.isEmpty()) {
                    entry.sortKey = kEmptySlotKey;
                } else {
                    const std::optional<std::int16_t> key = vb::CInt(db::number(rs.get(pictureSortField(slot))));
                    if (!key)
                        return db::error(kOverflow, kSource,
                                         QStringLiteral("A picture's sort number lies outside -32768 to 32767."));
                    entry.sortKey = *key;
                }
                m_entries.append(entry);
            }
            if (dao::Status s = rs.moveNext(); !s)
                return s;
        }
        return {};
    }

    // Looks at the list after sorting, so the answer is about what the row will hold, not what it
    // held. A name of only spaces counts as no picture.
    bool groupIsBlank(int group) const
    {
        for (int n = 0; n < m_table.slots; ++n) {
            if (!m_entries.at(group * m_table.slots + n).file.trimmed().isEmpty())
                return false;
        }
        return true;
    }

    // Whether the row holds a value of another field that none of the kept rows holds.
    bool holdsOwnValue(int row, const std::vector<bool>& kept) const
    {
        for (int f = 0; f < m_otherFields.size(); ++f) {
            const QVariant& value = m_rows[row].otherValues.at(f);
            // Null, empty text, false and zero count as nothing entered and don't keep a row.
            if (value.isNull() || db::text(value).isEmpty() || value == QVariant(false) || value == QVariant(0))
                continue;
            bool shared = false;
            for (std::size_t other = 0; other < m_rows.size() && !shared; ++other)
                shared = kept[other] && m_rows[other].otherValues.at(f) == value;
            if (!shared)
                return true;
        }
        return false;
    }

    dao::Status writeBack(dao::Recordset& rs)
    {
        const int rowCount = static_cast<int>(m_rows.size());
        std::vector<bool> kept(m_rows.size());
        for (int g = 0; g < rowCount; ++g)
            kept[g] = !groupIsBlank(g);
        // Runs once the rows with pictures are marked, so a value found in a later one of them
        // counts as shared. A mark takes effect at once: of two blank rows with the same value,
        // held by no other row, the first stays and the second can go.
        for (int g = 0; g < rowCount; ++g) {
            if (!kept[g] && holdsOwnValue(g, kept))
                kept[g] = true;
        }
        for (int g = 0; g < rowCount; ++g) {
            // Reaches the row by its bookmark from gather rather than by stepping on, as rows are
            // removed and sort numbers change on the way.
            if (dao::Status s = rs.setBookmark(m_rows[g].bookmark); !s)
                return s;
            if (!kept[g]) {
                if (dao::Status s = rs.remove(); !s)
                    return s;
                continue;
            }
            if (dao::Status s = rewriteRow(rs, g); !s) {
                // Drops the half-filled edit; the rollback in ResortPictureSet then undoes the
                // rows already written.
                rs.cancelUpdate();
                return s;
            }
        }
        return {};
    }

    dao::Status rewriteRow(dao::Recordset& rs, int group)
    {
        if (dao::Status s = rs.edit(); !s)
            return s;
        for (int n = 1; n <= m_table.slots; ++n) {
            // With six slots, the first slot of the second row (group 1, n 1) gets position 7 and
            // takes entry 6 of the list. If two rows hold seven pictures numbered below 5000,
            // slots 8 to 12 are written empty but still numbered.
            const int position = group * m_table.slots + n;
            const PictureEntry& entry = m_entries.at(position - 1);
            if (dao::Status s = rs.setValue(pictureFileField(n), db::textParam(entry.file)); !s)
                return s;
            if (dao::Status s = rs.setValue(pictureCaptionField(n), db::textParam(entry.caption)); !s)
                return s;
            if (dao::Status s = rs.setValue(pictureSortField(n), double(position)); !s)
                return s;
        }
        return rs.update();
    }

    dao::Database& m_db;
    const PictureSetTable& m_table;
    std::int32_t m_key;
    QStringList m_otherFields;
    std::vector<StoredRow> m_rows;
    QList<PictureEntry> m_entries;
};

} // namespace

std::optional<PictureSetTable> pictureSetTable(const QString& sectionCode)
{
    for (const PictureSetTable& table : kPictureSetTables) {
        if (sectionCode == QLatin1String(table.sectionCode))
            return table;
    }
    return std::nullopt;
}

QString pictureFileField(int slot)
{
    return QStringLiteral("PICFILE%1").arg(slot);
}

bool isHomeFileField(QStringView field)
{
    static const QRegularExpression named(QStringLiteral("^(FILENAME|SOUNDFILENAME|PICFILE\\d+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return named.match(field).hasMatch();
}

QString pictureCaptionField(int slot)
{
    return QStringLiteral("PICFILE%1CAPTION").arg(slot);
}

QString pictureSortField(int slot)
{
    return QStringLiteral("PIC%1SORTNUM").arg(slot);
}

QList<PictureEntry> sortPictureEntries(QList<PictureEntry> entries)
{
    // An unstable sort could swap pictures with equal numbers.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PictureEntry& a, const PictureEntry& b) { return a.sortKey < b.sortKey; });
    return entries;
}

dao::Status ResortPictureSet(const QString& sectionCode, std::int32_t recordId)
{
    const std::optional<PictureSetTable> table = pictureSetTable(sectionCode);
    if (!table)
        return db::error(dao::Err::InvalidArgument, kSource,
                         QStringLiteral("The book \"%1\" keeps no picture sets.").arg(sectionCode));
    auto opened = db::open(data::appGlobals().databasePath(table->file));
    if (!opened)
        return opened.status();
    dao::Database& database = *opened;
    // Begun before the rows are read, so that reading, removing and rewriting form one unit.
    if (dao::Status s = database.beginTrans(); !s)
        return s;
    if (dao::Status s = Resort(database, *table, recordId).run(); !s) {
        (void)database.rollback();
        return s;
    }
    if (dao::Status s = database.commitTrans(); !s)
        return s;
    return database.close();
}

dao::Status ResortPictureSet(std::int32_t recordId)
{
    return ResortPictureSet(data::appGlobals().SectionCode, recordId);
}

} // namespace common

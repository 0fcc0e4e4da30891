#include "startup/StandInRecords.h"

#include "common/DisplayDate.h"
#include "common/SaveConflict.h"
#include "data/SchemaLinks.h"
#include "data/SchemaTables.h"
#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/Prompter.h"
#include "platform/dao/Dao.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace startup {

namespace {

// Beside the list of stand-ins: a line of each stand-in's name; "file<TAB>table" for a table noted row by row,
// followed by "file<TAB>table<TAB>row<TAB>digest" for each of its rows. An earlier version noted a table's highest
// counter alone, as "file<TAB>table<TAB>highest counter".
const QString kBaselineFile = QStringLiteral(".standin-baseline");
constexpr qint64 kMostBaselineBytes = qint64(64) * 1024 * 1024;

struct TableNote
{
    bool byRow = false;
    QHash<qint64, QByteArray> digests; // row -> digest of its values, when noted row by row
    qint64 highest = 0;                // the earlier version's note
};
using Baseline = QMap<QString, QMap<QString, TableNote>>; // stand-in file name -> table -> note

QString text(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString bracketed(const QString& name)
{
    return u'[' + name + u']';
}

bool same(const QString& a, std::string_view b)
{
    return a.compare(text(b), Qt::CaseInsensitive) == 0;
}

// The kind of file a stand-in is, by the default name it was made under.
std::optional<data::DatabaseFile> kindOf(const QString& standIn)
{
    const QString name = QFileInfo(standIn).fileName();
    for (int i = 0; i < data::DatabaseFileCount; ++i) {
        const auto file = static_cast<data::DatabaseFile>(i);
        if (text(data::fileSchema(file).defaultFileName) == name)
            return file;
    }
    return std::nullopt;
}

// The counter of a table; empty for a table without one.
QString counterOf(const data::TableSpec& table)
{
    return !table.fields.empty() && table.fields.front().adder == data::FieldAdder::AddCounterField
               ? text(table.fields.front().name)
               : QString();
}

// The rows of one table as read, with the engine's row number of each.
struct TableRows
{
    QStringList fields;
    QList<qint64> rows;
    QList<QVariantList> values;

    [[nodiscard]] int fieldIndex(const QString& field) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    [[nodiscard]] int rowOf(qint64 row) const { return int(rows.indexOf(row)); }
};

// What a value is for comparing rows: the same stored value gives the same bytes in either file.
QByteArray digestOf(const QVariantList& values)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const QVariant& v : values) {
        if (v.isNull())
            hash.addData("\x01N");
        else if (v.typeId() == QMetaType::QByteArray)
            hash.addData(v.toByteArray());
        else if (v.typeId() == QMetaType::QDateTime)
            hash.addData(v.toDateTime().toString(Qt::ISODate).toUtf8());
        else
            hash.addData(v.toString().toUtf8());
        hash.addData("\x1e");
    }
    return hash.result().toHex().left(20);
}

// The admin password's fields of the settings row go with the key that seals the family's vault and journal: a
// stand-in's are never compared, named or brought.
bool keptByTheFamily(data::DatabaseFile kind, const data::TableSpec& table, std::string_view field)
{
    static constexpr std::string_view kAdminFields[] = {"AdminPassword", "AdminPasswordHash", "PasswordHint"};
    return kind == data::DatabaseFile::Main && same(text(table.name), "Setup") &&
           std::ranges::any_of(kAdminFields, [field](std::string_view f) { return same(text(field), f); });
}

// Every field of the schema's table that the file holds, and its rows; nothing when the table cannot be read.
std::optional<TableRows> readTable(dao::Database& db, data::DatabaseFile kind, const data::TableSpec& table)
{
    const QString name = text(table.name);
    const dao::Result<QStringList> held = db.fieldNames(name);
    if (!held)
        return std::nullopt;
    TableRows rows;
    QStringList quoted{QStringLiteral("rowid")};
    for (const data::FieldSpec& field : table.fields)
        if (held->contains(text(field.name), Qt::CaseInsensitive) && !keptByTheFamily(kind, table, field.name)) {
            rows.fields << text(field.name);
            quoted << bracketed(text(field.name));
        }
    if (!db.forEachRow(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(u','), bracketed(name)), {},
                       [&rows](const dao::RowView& row) {
                           rows.rows << row.integer(0);
                           QVariantList values;
                           for (int i = 1; i < row.columnCount(); ++i)
                               values << row.value(i);
                           rows.values << values;
                       }))
        return std::nullopt;
    return rows;
}

Baseline readBaseline(const QString& programFolder)
{
    Baseline baseline;
    // Written for the user alone, a line of a few dozen bytes a row: a file of anyone else's, or one larger than the
    // rows of a household's largest books, is no note of ours.
    const QString path = QDir(programFolder).filePath(kBaselineFile);
    const platform::HomeFileRead read = platform::readOwnHomeFile(path, kMostBaselineBytes);
    if (!read.ok()) {
        if (read.state != platform::HomeFileState::Missing)
            qWarning("%s was not read: %s", qUtf8Printable(path), qUtf8Printable(read.whyNot()));
        return baseline;
    }
    for (const QByteArray& line : read.bytes.split('\n')) {
        const QStringList parts = QString::fromUtf8(line).split(u'\t');
        if (parts.front().trimmed().isEmpty())
            continue;
        QMap<QString, TableNote>& tables = baseline[parts.front()];
        bool ok = false;
        if (parts.size() == 2) {
            tables[parts[1]].byRow = true;
        } else if (parts.size() == 3) {
            if (const qint64 highest = parts[2].toLongLong(&ok); ok)
                tables[parts[1]].highest = highest;
        } else if (parts.size() == 4) {
            if (const qint64 row = parts[2].toLongLong(&ok); ok) {
                TableNote& note = tables[parts[1]];
                note.byRow = true;
                note.digests.insert(row, parts[3].toLatin1());
            }
        }
    }
    return baseline;
}

bool writeBaseline(const QString& programFolder, const Baseline& baseline)
{
    QByteArray bytes;
    for (auto file = baseline.cbegin(); file != baseline.cend(); ++file) {
        const QByteArray name = file.key().toUtf8();
        bytes += name + '\n';
        for (auto table = file->cbegin(); table != file->cend(); ++table) {
            const QByteArray prefix = name + '\t' + table.key().toUtf8();
            if (!table->byRow) {
                bytes += prefix + '\t' + QByteArray::number(table->highest) + '\n';
                continue;
            }
            bytes += prefix + '\n';
            QList<qint64> rows = table->digests.keys();
            std::ranges::sort(rows);
            for (const qint64 row : rows)
                bytes += prefix + '\t' + QByteArray::number(row) + '\t' + table->digests.value(row) + '\n';
        }
    }
    return platform::writePrivateFile(QDir(programFolder).filePath(kBaselineFile), bytes);
}

// Every table's rows by digest; nothing for a file that cannot be read without a key.
std::optional<QMap<QString, TableNote>> noteRows(const QString& path, data::DatabaseFile kind)
{
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, false, true);
    if (!db)
        return std::nullopt;
    QMap<QString, TableNote> notes;
    for (const data::TableSpec& table : data::fileSchema(kind).tables) {
        const std::optional<TableRows> rows = readTable(*db, kind, table);
        if (!rows)
            return std::nullopt;
        TableNote& note = notes[text(table.name)];
        note.byRow = true;
        for (int i = 0; i < rows->rows.size(); ++i)
            note.digests.insert(rows->rows[i], digestOf(rows->values[i]));
    }
    return notes;
}

// "APPOINTMENTS" as "Appointment", "Contacts" as "Contact", "tblInvoiceDetails" as "Invoice".
QString recordWord(const QString& table)
{
    QString word = table.startsWith(QLatin1String("tbl")) ? table.mid(3) : table;
    if (word.size() > 7 && word.endsWith(QLatin1String("Details")))
        word.chop(7);
    if (word == word.toUpper())
        word = word.left(1) + word.mid(1).toLower();
    if (word.size() > 4 && word.endsWith(u's', Qt::CaseInsensitive) && !word.endsWith(QLatin1String("ss")))
        word.chop(1);
    return word;
}

// What names a record for the user: its first date, then "Surname, First" or the first text long enough to say
// what the record is.
struct NamingFields
{
    QString date;
    QStringList names; // joined by ", " (a person's names)
    QStringList texts; // the first one not empty
};

NamingFields namingFields(const data::TableSpec& table)
{
    NamingFields naming;
    for (const data::FieldSpec& field : table.fields) {
        const QString name = text(field.name);
        if (field.adder == data::FieldAdder::AddDateField && naming.date.isEmpty())
            naming.date = name;
        else if (field.adder == data::FieldAdder::AddTextField && field.size >= 25 &&
                 name.compare(QLatin1String("UsersName"), Qt::CaseInsensitive) != 0)
            naming.texts << name;
    }
    if (data::findField(table, "LastName") && data::findField(table, "FirstName"))
        naming.names = {QStringLiteral("LastName"), QStringLiteral("FirstName")};
    return naming;
}

QString shownDate(const QVariant& value, const data::AppGlobals& globals)
{
    QDateTime when = value.toDateTime();
    if (!when.isValid())
        when = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
    if (!when.isValid())
        return value.toString().trimmed();
    return common::displayDate(when.date(), globals.DateDisplay);
}

QVariant valueOf(const TableRows& rows, int row, const QString& field)
{
    const int i = rows.fieldIndex(field);
    return i < 0 ? QVariant() : rows.values[row].value(i);
}

// The words that say which record a row is, without its date: its names, or its first text.
QString recordText(const data::TableSpec& table, const TableRows& rows, int row)
{
    const NamingFields naming = namingFields(table);
    QStringList names;
    for (const QString& field : naming.names)
        if (const QString name = valueOf(rows, row, field).toString().trimmed(); !name.isEmpty())
            names << name;
    if (!names.isEmpty())
        return names.join(QStringLiteral(", "));
    for (const QString& field : naming.texts)
        if (const QString value = valueOf(rows, row, field).toString().simplified(); !value.isEmpty())
            return value.left(60);
    return {};
}

QString recordName(const data::TableSpec& table, const TableRows& rows, int row, const data::AppGlobals& globals)
{
    QStringList words{recordWord(text(table.name))};
    if (const QString dateField = namingFields(table).date; !dateField.isEmpty())
        if (const QString date = shownDate(valueOf(rows, row, dateField), globals); !date.isEmpty())
            words << date;
    if (const QString what = recordText(table, rows, row); !what.isEmpty())
        words << what;
    return words.join(u' ');
}

// The links of the table's fields.
QList<const data::FieldLink*> linksOf(data::DatabaseFile kind, const QString& table)
{
    QList<const data::FieldLink*> links;
    for (const data::FieldLink& link : data::fieldLinks())
        if (link.file == kind && same(table, link.table))
            links << &link;
    return links;
}

// A value that names no row.
bool namesNothing(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty() || value.toString().trimmed() == u"0";
}

// A row of a stand-in written since its note.
struct Moved
{
    QString standIn;
    data::DatabaseFile kind;
    const data::TableSpec* table;
    int index; // in the table's rows as read
    qint64 row;
    bool changed;
    QByteArray noted; // the digest at the note, of a changed row
};

// The stand-ins' files, read once each.
class StandInFiles
{
public:
    StandInFiles(const QString& programFolder, const QStringList& standIns) : m_baseline(readBaseline(programFolder))
    {
        for (const QString& standIn : standIns)
            if (const std::optional<data::DatabaseFile> kind = kindOf(standIn))
                m_standIns.insert(*kind, standIn);
    }

    [[nodiscard]] const Baseline& baseline() const { return m_baseline; }
    [[nodiscard]] bool stoodIn(data::DatabaseFile kind) const { return m_standIns.contains(kind); }
    [[nodiscard]] QString standIn(data::DatabaseFile kind) const { return m_standIns.value(kind); }
    [[nodiscard]] QList<data::DatabaseFile> kinds() const { return m_standIns.keys(); }

    // The table's rows in the stand-in; nullptr when it cannot be read.
    const TableRows* rows(data::DatabaseFile kind, const QString& table)
    {
        const QString key = QString::number(int(kind)) + u'/' + table.toLower();
        if (auto it = m_rows.find(key); it != m_rows.end())
            return it->second ? &*it->second : nullptr;
        std::optional<TableRows>& read = m_rows[key];
        const data::TableSpec* spec = data::findTable(data::fileSchema(kind), table.toStdString());
        if (dao::Database* db = database(kind); db && spec)
            read = readTable(*db, kind, *spec);
        return read ? &*read : nullptr;
    }

    dao::Database* database(data::DatabaseFile kind)
    {
        if (!m_standIns.contains(kind))
            return nullptr;
        auto it = m_open.find(kind);
        if (it == m_open.end()) {
            dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(m_standIns.value(kind), false, true);
            it = m_open.emplace(kind, db ? std::make_unique<dao::Database>(std::move(*db)) : nullptr).first;
        }
        return it->second.get();
    }

    // Every row added or changed since the note, in file, table and row order.
    QList<Moved> moved()
    {
        QList<Moved> found;
        for (const data::DatabaseFile kind : kinds()) {
            const QString standIn = m_standIns.value(kind);
            const auto noted = m_baseline.constFind(QFileInfo(standIn).fileName());
            if (noted == m_baseline.cend())
                continue;
            for (const data::TableSpec& table : data::fileSchema(kind).tables) {
                const QString name = text(table.name);
                const auto note = noted->constFind(name);
                if (note == noted->cend())
                    continue;
                const TableRows* read = rows(kind, name);
                if (!read)
                    continue;
                const QString counter = counterOf(table);
                for (int i = 0; i < read->rows.size(); ++i) {
                    const qint64 row = read->rows[i];
                    if (!note->byRow) {
                        if (!counter.isEmpty() && valueOf(*read, i, counter).toLongLong() > note->highest)
                            found.append({standIn, kind, &table, i, row, false, {}});
                        continue;
                    }
                    const auto digest = note->digests.constFind(row);
                    if (digest == note->digests.cend())
                        found.append({standIn, kind, &table, i, row, false, {}});
                    else if (*digest != digestOf(read->values[i]))
                        found.append({standIn, kind, &table, i, row, true, *digest});
                }
            }
        }
        return found;
    }

    // Whether the moved row belongs to another moved row (it comes with that one).
    bool belongsToMoved(const Moved& m, const QList<Moved>& all)
    {
        const TableRows* read = rows(m.kind, text(m.table->name));
        for (const data::FieldLink* link : linksOf(m.kind, text(m.table->name))) {
            if (!link->owned)
                continue;
            const QVariant key = valueOf(*read, m.index, text(link->field));
            if (namesNothing(key))
                continue;
            for (const Moved& other : all) {
                if (other.kind != link->targetFile || !same(text(other.table->name), link->targetTable))
                    continue;
                const TableRows* target = rows(other.kind, text(other.table->name));
                if (valueOf(*target, other.index, text(link->targetField)).toString() == key.toString())
                    return true;
            }
        }
        return false;
    }

private:
    Baseline m_baseline;
    QMap<data::DatabaseFile, QString> m_standIns;
    std::map<QString, std::optional<TableRows>> m_rows;
    std::map<data::DatabaseFile, std::unique_ptr<dao::Database>> m_open;
};

} // namespace

void noteStandInBaseline(const QString& programFolder, const QStringList& standIns)
{
    Baseline baseline = readBaseline(programFolder);
    bool changed = false;
    for (const QString& standIn : standIns) {
        const QString name = QFileInfo(standIn).fileName();
        const std::optional<data::DatabaseFile> kind = kindOf(standIn);
        // A stand-in made later in the run is noted once it is made.
        if (baseline.contains(name) || !kind || !QFileInfo(standIn).isFile())
            continue;
        baseline.insert(name, noteRows(standIn, *kind).value_or(QMap<QString, TableNote>{}));
        changed = true;
    }
    if (changed && !writeBaseline(programFolder, baseline))
        qWarning("The stand-ins' record counts were not written in %s", qUtf8Printable(programFolder));
}

QList<StandInRecord> recordsWrittenOnStandIns(const QString& programFolder, const QStringList& standIns,
                                              const data::AppGlobals& globals)
{
    StandInFiles files(programFolder, standIns);
    const QList<Moved> moved = files.moved();
    QList<StandInRecord> records;
    for (const Moved& m : moved) {
        if (files.belongsToMoved(m, moved))
            continue;
        const TableRows* rows = files.rows(m.kind, text(m.table->name));
        QString name = recordName(*m.table, *rows, m.index, globals);
        if (m.changed)
            name += QStringLiteral(" (changed)");
        records.append({m.standIn, text(m.table->name), m.row, name, m.changed});
    }
    return records;
}

namespace {

// Bringing the rows of the stand-ins into the family's files.
class BringIn
{
public:
    BringIn(StandInFiles& files, const data::AppGlobals& globals) : m_files(files), m_globals(globals) {}

    // What each row becomes in the family's file.
    enum class Action { Insert, Update, Done, Left };
    struct Step
    {
        Moved moved;
        Action action = Action::Insert;
        qint64 familyRow = -1; // the family's row an update writes over (its engine row number)
        QByteArray seen{};     // that row's digest when the user was asked
    };

    QString openFamilies()
    {
        for (const data::DatabaseFile kind : m_files.kinds()) {
            const QString standIn = m_files.standIn(kind);
            const QString familyPath = m_globals.databasePath(kind);
            if (familyPath.isEmpty() ||
                QFileInfo(familyPath).absoluteFilePath() == QFileInfo(standIn).absoluteFilePath())
                return QStringLiteral("%1 has no family's file to go into").arg(QDir::toNativeSeparators(standIn));
            if (!m_files.database(kind))
                continue; // a vault or journal: its entries are not brought
            dao::Result<dao::Database> family = dao::Engine::instance().openDatabase(familyPath);
            if (!family)
                return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(familyPath), family.error().description);
            m_families.emplace(kind, std::make_unique<dao::Database>(std::move(*family)));
        }
        return {};
    }

    // The changed rows: written over the family's row they were, once the user chose where both changed.
    void decide(QList<Step>& steps)
    {
        for (Step& step : steps) {
            const Moved& m = step.moved;
            const QString table = text(m.table->name);
            const TableRows* mine = m_files.rows(m.kind, table);
            TableRows* theirs = familyRows(m.kind, table);
            if (!mine || !theirs)
                continue;
            const QString counter = counterOf(*m.table);
            // A table of one row (the settings): the family's row is the one, never joined by a second.
            const bool oneRow = counter.isEmpty() && theirs->rows.size() == 1 && mine->rows.size() == 1;
            if (!m.changed && !oneRow)
                continue;
            int found = oneRow ? 0 : -1;
            for (int i = 0; i < theirs->rows.size() && found < 0; ++i) {
                if (!counter.isEmpty() ? valueOf(*theirs, i, counter) == valueOf(*mine, m.index, counter)
                                       : digestOf(theirs->values[i]) == m.noted)
                    found = i;
            }
            const QByteArray familyDigest = found < 0 ? QByteArray() : digestOf(theirs->values[found]);
            // Most values differ from the family's record under the same number: another record (each file numbers
            // its own), or the same one changed much on both sides. Only the user can tell: a guess would double the
            // record or write another over it.
            if (found >= 0 && !counter.isEmpty() && familyDigest != m.noted &&
                !sameRecord(*mine, m.index, *theirs, found, counter) &&
                dialogs::message(QStringLiteral("%1 on the stand-in files and %2 in the family's files have the same "
                                                "number but differ in most fields.\n\nYes: bring %1 in as a new "
                                                "record.\nNo: compare the two field by field.")
                                     .arg(recordName(*m.table, *mine, m.index, m_globals),
                                          recordName(*m.table, *theirs, found, m_globals)),
                                 dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes)
                found = -1;
            if (found < 0)
                continue; // not in the family's file: added as a new one
            step.familyRow = theirs->rows[found];
            step.seen = familyDigest;
            if (familyDigest == digestOf(mine->values[m.index])) {
                step.action = Action::Done;
            } else if (familyDigest == m.noted) {
                step.action = Action::Update;
            } else {
                // Each field named with its record: the question comes after the list of records, not in the
                // record's window.
                const QString record = recordName(*m.table, *mine, m.index, m_globals);
                QList<common::FieldConflict> conflicts;
                for (int f = 0; f < mine->fields.size(); ++f) {
                    const QVariant my = mine->values[m.index].value(f);
                    const QVariant their = valueOf(*theirs, found, mine->fields[f]);
                    if (mine->fields[f].compare(counter, Qt::CaseInsensitive) != 0 &&
                        digestOf({my}) != digestOf({their}))
                        conflicts.append(
                            {.field = mine->fields[f],
                             .mine = my,
                             .theirs = their,
                             .label = QStringLiteral("%1, %2").arg(record, mine->fields[f]),
                             .masked = mine->fields[f].compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0});
                }
                switch (common::askSaveConflict(conflicts)) {
                case common::ConflictChoice::KeepMine:
                    step.action = Action::Update;
                    break;
                case common::ConflictChoice::TakeTheirs:
                    step.action = Action::Done;
                    break;
                case common::ConflictChoice::Leave:
                    step.action = Action::Left;
                    break;
                }
            }
        }
    }

    // Whether two rows are one record changed on one side or both: at least half of the values the stand-in's row
    // holds (not empty, not zero) are the family's row's too.
    static bool sameRecord(const TableRows& mine, int i, const TableRows& theirs, int j, const QString& counter)
    {
        int held = 0;
        int shared = 0;
        for (int f = 0; f < mine.fields.size(); ++f) {
            const QVariant v = mine.values[i].value(f);
            if (mine.fields[f].compare(counter, Qt::CaseInsensitive) == 0 || namesNothing(v) ||
                v.toString() == u"false")
                continue;
            ++held;
            if (digestOf({v}) == digestOf({valueOf(theirs, j, mine.fields[f])}))
                ++shared;
        }
        return held > 0 && shared * 2 >= held;
    }

    // Writes every step inside one transaction per file; empty on success, else what went wrong (the files are
    // rolled back then).
    QString write(QList<Step>& steps)
    {
        for (auto& [kind, db] : m_families)
            if (const dao::Status begun = db->beginTrans(); !begun)
                return failed(db->name(), begun);
        // Read again inside the transactions: the family's files as they are written.
        m_familyRows.clear();
        m_pending = steps;
        while (!m_pending.isEmpty()) {
            bool progress = false;
            for (qsizetype i = 0; i < m_pending.size();) {
                // A copy: the step may add the record it belongs to, which moves the list.
                const Step step = m_pending[i];
                const std::optional<QString> done = tryStep(step);
                if (!done) {
                    ++i;
                    continue;
                }
                if (!done->isEmpty())
                    return failed(*done, {});
                m_pending.removeAt(i);
                progress = true;
            }
            if (!progress)
                return failed(QStringLiteral("records that name each other could not be brought in"), {});
        }
        return {};
    }

    // Commits the files one after another; the kinds committed, and what went wrong with the first that failed.
    std::pair<QList<data::DatabaseFile>, QString> commit()
    {
        QList<data::DatabaseFile> committed;
        for (auto& [kind, db] : m_families) {
            if (const dao::Status done = db->commitTrans(); !done) {
                const QString why = QStringLiteral("%1: %2 (the records of the files before it are in the "
                                                   "family's files)")
                                        .arg(QDir::toNativeSeparators(db->name()), done.error().description);
                for (auto& [k, other] : m_families)
                    if (!committed.contains(k))
                        (void)other->rollback();
                return {committed, why};
            }
            committed << kind;
        }
        return {committed, {}};
    }

private:
    QString failed(const QString& what, const dao::Status& status)
    {
        for (auto& [kind, db] : m_families)
            (void)db->rollback();
        const QString why = status.ok() ? what : QStringLiteral("%1: %2").arg(what, status.error().description);
        return QStringLiteral("%1. No family's file was changed").arg(why);
    }

    TableRows* familyRows(data::DatabaseFile kind, const QString& table)
    {
        const QString key = QString::number(int(kind)) + u'/' + table.toLower();
        if (auto it = m_familyRows.find(key); it != m_familyRows.end())
            return it->second ? &*it->second : nullptr;
        std::optional<TableRows>& read = m_familyRows[key];
        const data::TableSpec* spec = data::findTable(data::fileSchema(kind), table.toStdString());
        if (auto db = m_families.find(kind); db != m_families.end() && spec)
            read = readTable(*db->second, kind, *spec);
        return read ? &*read : nullptr;
    }

    static QString mapKey(data::DatabaseFile kind, std::string_view table, std::string_view field,
                          const QVariant& value)
    {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(int(kind))
            .arg(text(table).toLower(), text(field).toLower(), value.toString().trimmed());
    }

    // The family's row that a row of a stand-in that was there before the note is: the same row, or one of the
    // same name; -1 for none.
    int counterpart(data::DatabaseFile kind, const data::TableSpec& table, int index)
    {
        const TableRows* mine = m_files.rows(kind, text(table.name));
        const TableRows* theirs = familyRows(kind, text(table.name));
        if (!mine || !theirs)
            return -1;
        const QByteArray digest = digestOf(mine->values[index]);
        for (int i = 0; i < theirs->rows.size(); ++i)
            if (digestOf(theirs->values[i]) == digest)
                return i;
        const QString name = recordText(table, *mine, index);
        if (name.isEmpty())
            return -1;
        for (int i = 0; i < theirs->rows.size(); ++i)
            if (recordText(table, *theirs, i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // The value a link field takes in the family's file; none while the row it names is still to be brought.
    std::optional<QVariant> linked(const data::FieldLink& link, const QVariant& value, const Moved& self)
    {
        bool number = false;
        (void)value.toString().trimmed().toLongLong(&number);
        // A text field that holds no number (an account typed by hand) names no row.
        if (namesNothing(value) || !m_files.stoodIn(link.targetFile) || (link.asText && !number))
            return value;
        const auto asHeld = [&link](const QVariant& v) { return link.asText ? QVariant(v.toString()) : v; };
        const QString key = mapKey(link.targetFile, link.targetTable, link.targetField, value);
        if (const auto it = m_mapped.constFind(key); it != m_mapped.cend())
            return asHeld(*it);
        for (const Step& step : m_pending) {
            const Moved& m = step.moved;
            if (m.kind != link.targetFile || !same(text(m.table->name), link.targetTable) ||
                (m.kind == self.kind && m.table == self.table && m.row == self.row))
                continue;
            const TableRows* rows = m_files.rows(m.kind, text(m.table->name));
            if (valueOf(*rows, m.index, text(link.targetField)).toString().trimmed() == value.toString().trimmed())
                return std::nullopt;
        }
        // A row that was there before the note: the family's own, or brought along when the row belongs to it.
        const data::TableSpec* table = data::findTable(data::fileSchema(link.targetFile), link.targetTable);
        const TableRows* rows = m_files.rows(link.targetFile, text(link.targetTable));
        int index = -1;
        for (int i = 0; rows && i < rows->rows.size() && index < 0; ++i)
            if (valueOf(*rows, i, text(link.targetField)).toString().trimmed() == value.toString().trimmed())
                index = i;
        if (table && index >= 0) {
            if (const int theirs = counterpart(link.targetFile, *table, index); theirs >= 0) {
                const QVariant v =
                    valueOf(*familyRows(link.targetFile, text(link.targetTable)), theirs, text(link.targetField));
                m_mapped.insert(key, v);
                return asHeld(v);
            }
            if (link.owned) {
                m_pending.append(Step{
                    {m_files.standIn(link.targetFile), link.targetFile, table, index, rows->rows[index], false, {}}});
                return std::nullopt;
            }
        }
        // The row it named stays behind.
        m_mapped.insert(key, 0);
        return asHeld(0);
    }

    // Writes the step; none while a row it names is still to come, else empty or what went wrong.
    std::optional<QString> tryStep(const Step& step)
    {
        const Moved& m = step.moved;
        const QString table = text(m.table->name);
        const TableRows* mine = m_files.rows(m.kind, table);
        TableRows* theirs = familyRows(m.kind, table);
        if (!mine || !theirs || !m_families.contains(m.kind))
            return QStringLiteral("%1 could not be read").arg(table);
        const int familyIndex = step.familyRow < 0 ? -1 : theirs->rowOf(step.familyRow);
        if (step.familyRow >= 0 && (familyIndex < 0 || digestOf(theirs->values[familyIndex]) != step.seen))
            // Written by another program while the user chose: asked again with what it holds now.
            return QStringLiteral("the family's %1 record was changed by another program while you chose")
                .arg(recordWord(table));
        if (step.action == Action::Done || step.action == Action::Left) {
            // The family's record stays as it is, and the rows that name this one name it.
            noteKeys(m, theirs->values[familyIndex], theirs->fields);
            return QString();
        }
        dao::Database& into = *m_families.at(m.kind);
        QVariantList values = mine->values[m.index];
        const QString counter = counterOf(*m.table);
        QList<std::pair<int, const data::FieldLink*>> selfLinks;
        for (const data::FieldLink* link : linksOf(m.kind, table)) {
            const int f = mine->fieldIndex(text(link->field));
            if (f < 0)
                continue;
            if (link->targetFile == m.kind && same(table, link->targetTable) &&
                valueOf(*mine, m.index, text(link->targetField)) == values[f] && !namesNothing(values[f])) {
                selfLinks.append({f, link});
                continue;
            }
            const std::optional<QVariant> v = linked(*link, values[f], m);
            if (!v)
                return std::nullopt;
            values[f] = *v;
        }
        const QStringList& fields = mine->fields;
        if (step.action == Action::Update && familyIndex >= 0) {
            QStringList sets;
            QVariantList params;
            for (int f = 0; f < fields.size(); ++f)
                if (fields[f].compare(counter, Qt::CaseInsensitive) != 0 && theirs->fieldIndex(fields[f]) >= 0) {
                    sets << bracketed(fields[f]) + QStringLiteral("=?");
                    params << values[f];
                }
            params << step.familyRow;
            if (const dao::Status done = into.execute(
                    QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(bracketed(table), sets.join(u',')), params);
                !done)
                return QStringLiteral("%1: %2").arg(table, done.error().description);
            noteKeys(m, theirs->values[familyIndex], theirs->fields);
            return QString();
        }
        // A row whose unique key the family's file holds already is that row.
        for (const data::IndexSpec& index : m.table->indexes) {
            if (!index.unique || index.primary || index.fields.empty())
                continue;
            for (int i = 0; i < theirs->rows.size(); ++i)
                if (std::ranges::all_of(index.fields, [&](const data::IndexFieldSpec& f) {
                        return valueOf(*theirs, i, text(f.name))
                                   .toString()
                                   .compare(valueOf(*mine, m.index, text(f.name)).toString(), Qt::CaseInsensitive) == 0;
                    })) {
                    noteKeys(m, theirs->values[i], theirs->fields);
                    return QString();
                }
        }
        // A number of its own that the family's file gives another row already takes the next free one.
        for (const data::FieldLink& link : data::fieldLinks()) {
            const int f = mine->fieldIndex(text(link.targetField));
            if (link.targetFile != m.kind || !same(table, link.targetTable) || f < 0 ||
                fields[f].compare(counter, Qt::CaseInsensitive) == 0)
                continue;
            const int held = theirs->fieldIndex(fields[f]);
            qint64 highest = 0;
            bool taken = false;
            for (const QVariantList& row : theirs->values) {
                highest = std::max(highest, row.value(held).toLongLong());
                taken = taken || row.value(held).toLongLong() == values[f].toLongLong();
            }
            if (taken)
                values[f] = highest + 1;
        }
        QStringList columns;
        QVariantList params;
        for (int f = 0; f < fields.size(); ++f)
            if (fields[f].compare(counter, Qt::CaseInsensitive) != 0 && theirs->fieldIndex(fields[f]) >= 0) {
                columns << bracketed(fields[f]);
                params << values[f];
            }
        if (const dao::Status done = into.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                      .arg(bracketed(table), columns.join(u','),
                                                           QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                                                  params);
            !done)
            return QStringLiteral("%1: %2").arg(table, done.error().description);
        const qint64 added = into.lastInsertRowId();
        if (const int c = mine->fieldIndex(counter); c >= 0)
            values[c] = added;
        for (const auto& [f, link] : selfLinks) {
            values[f] = values[mine->fieldIndex(text(link->targetField))];
            if (const dao::Status done = into.execute(
                    QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(bracketed(table), bracketed(fields[f])),
                    {values[f], added});
                !done)
                return QStringLiteral("%1: %2").arg(table, done.error().description);
        }
        // Kept as the family's file holds it now, for the rows that follow.
        QVariantList held;
        for (const QString& field : theirs->fields)
            held << values.value(mine->fieldIndex(field));
        theirs->rows << added;
        theirs->values << held;
        noteKeys(m, values, fields);
        return QString();
    }

    // The keys of the stand-in's row, as the family's row holds them, for the links that name it.
    void noteKeys(const Moved& m, const QVariantList& family, const QStringList& familyFields)
    {
        const TableRows shape{familyFields, {}, {}};
        const TableRows* mine = m_files.rows(m.kind, text(m.table->name));
        for (const data::FieldLink& link : data::fieldLinks()) {
            if (link.targetFile != m.kind || !same(text(m.table->name), link.targetTable))
                continue;
            const int f = shape.fieldIndex(text(link.targetField));
            const QVariant old = valueOf(*mine, m.index, text(link.targetField));
            if (f >= 0 && !namesNothing(old))
                m_mapped.insert(mapKey(link.targetFile, link.targetTable, link.targetField, old), family.value(f));
        }
    }

    StandInFiles& m_files;
    const data::AppGlobals& m_globals;
    std::map<data::DatabaseFile, std::unique_ptr<dao::Database>> m_families;
    std::map<QString, std::optional<TableRows>> m_familyRows;
    QHash<QString, QVariant> m_mapped;
    QList<Step> m_pending;
};

} // namespace

BringInOutcome bringInStandInRecords(const QString& programFolder, const QStringList& standIns,
                                     const QList<StandInRecord>& records, const data::AppGlobals& globals)
{
    StandInFiles files(programFolder, standIns);
    const QList<Moved> moved = files.moved();
    QSet<QString> named;
    const auto keyOf = [](const QString& standIn, const QString& table, qint64 row) {
        return QStringLiteral("%1/%2/%3").arg(QFileInfo(standIn).fileName(), table.toLower()).arg(row);
    };
    for (const StandInRecord& r : records)
        named.insert(keyOf(r.standIn, r.table, r.id));
    QList<BringIn::Step> steps;
    for (const Moved& m : moved)
        if (named.contains(keyOf(m.standIn, text(m.table->name), m.row)) || files.belongsToMoved(m, moved))
            steps.append({m});
    BringIn bring(files, globals);
    if (const QString problem = bring.openFamilies(); !problem.isEmpty())
        return {QStringLiteral("%1. No family's file was changed").arg(problem)};
    // Asked before any file is written, so no family's file waits on the answer.
    bring.decide(steps);
    if (const QString problem = bring.write(steps); !problem.isEmpty())
        return {problem};
    const auto [committed, problem] = bring.commit();
    // Each committed file's note moves past its rows at once, so that nothing is brought twice, even when the
    // program ends before the next file.
    Baseline baseline = files.baseline();
    BringInOutcome outcome{problem};
    for (const BringIn::Step& step : steps) {
        const Moved& m = step.moved;
        if (step.action == BringIn::Action::Left) {
            ++outcome.left;
            continue;
        }
        if (!committed.contains(m.kind))
            continue;
        const TableRows* rows = files.rows(m.kind, text(m.table->name));
        TableNote& note = baseline[QFileInfo(m.standIn).fileName()][text(m.table->name)];
        if (note.byRow)
            note.digests.insert(m.row, digestOf(rows->values[m.index]));
        else if (const QString counter = counterOf(*m.table); !counter.isEmpty())
            note.highest = std::max(note.highest, valueOf(*rows, m.index, counter).toLongLong());
    }
    if (!committed.isEmpty() && !writeBaseline(programFolder, baseline) && outcome.problem.isEmpty())
        outcome.problem = QStringLiteral("the records are in the family's files, but the note that they are was not "
                                         "written in %1: answer No next time to keep them from coming twice")
                              .arg(QDir::toNativeSeparators(programFolder));
    return outcome;
}

void forgetStandInBaseline(const QString& programFolder)
{
    QFile::remove(QDir(programFolder).filePath(kBaselineFile));
}

} // namespace startup

#include "startup/StandInRecords.h"

#include "books/RecordBookForm.h"
#include "common/DisplayDate.h"
#include "common/SaveConflict.h"
#include "contacts/frmContacts.h"
#include "data/CardLinks.h"
#include "data/DatabaseRegister.h"
#include "data/FieldMerge.h"
#include "data/SchemaLinks.h"
#include "data/SchemaTables.h"
#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/Prompter.h"
#include "platform/TextCut.h"
#include "platform/dao/Dao.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace startup {

namespace {

// Beside the list of stand-ins: "#run<TAB>key" naming this run on stand-ins, then a line of each stand-in's name and,
// for one noted by a copy of the file as the run began (".standin-base.<name>" beside it), "name<TAB>@copy". Once a
// run is done the note keeps "#home<TAB>key" alone: a run's key is this folder's key and the run's number
// ("key.3"), so the next run knows the records the returns of earlier runs brought. "#run<TAB>key<TAB>list pending"
// is of a run whose list of stand-ins is not known to be written yet (the mark goes once it is).
// Earlier versions noted "file<TAB>table" for a table noted row by row, followed by "file<TAB>table<TAB>row<TAB>
// digest" for each of its rows, or a table's highest counter alone, as "file<TAB>table<TAB>highest counter"; such a
// note is still read.
const QString kBaselineFile = QStringLiteral(".standin-baseline");
const QString kCopyMark = QStringLiteral("@copy");
const QString kRunMark = QStringLiteral("#run");
const QString kHomeMark = QStringLiteral("#home");
const QString kListPendingMark = QStringLiteral("list pending");
// In each family's file: what each return brought, in the transaction that brought it.
const QString kBroughtTable = QStringLiteral("MSysStandInBrought");
// The stand-in rows each return added to a family's file as new records, kept here too: a family's file put back from
// a copy older than that return has lost them, and its rows of the same numbers are other records.
// "#added<TAB>run<TAB>file<TAB>table<TAB>row,row,..." once the file's commit is seen; "#adding..." written before it.
const QString kAddedMark = QStringLiteral("#added");
const QString kAddingMark = QStringLiteral("#adding");

std::function<void(const QString&)>& returnStepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void stepDone(const QString& what)
{
    if (returnStepHook())
        returnStepHook()(what);
}

QString baseCopyPath(const QString& programFolder, const QString& standInName)
{
    return QDir(programFolder).filePath(QStringLiteral(".standin-base.") + standInName);
}
constexpr qint64 kMostBaselineBytes = qint64(64) * 1024 * 1024;

struct TableNote
{
    bool byRow = false;
    QHash<qint64, QByteArray> digests; // row -> digest of its values, when noted row by row
    qint64 highest = 0;                // the earliest version's note
};

struct FileNote
{
    bool copied = false; // the stand-in as the run began is kept whole beside the note
    QMap<QString, TableNote> tables;
};

// The rows added, by "run<TAB>file<TAB>table" (the table in lower case, as the family's note names it).
using AddedRows = QMap<QString, QSet<qint64>>;

struct Baseline
{
    QString run;
    bool listPending = false;      // the run's list of stand-ins may not be written
    QString lastRun;               // of a folder whose runs are done: the key of the last
    QMap<QString, FileNote> files; // by stand-in file name
    AddedRows added;               // by returns whose commit was seen
    AddedRows adding;              // by returns whose commit is not known yet
};

QString addedKey(const QString& run, const QString& file, const QString& table)
{
    return run + u'\t' + file + u'\t' + table.toLower();
}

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
    [[nodiscard]] int rowOf(qint64 row) const
    {
        if (byRow.size() != rows.size()) {
            byRow.clear();
            for (int i = 0; i < rows.size(); ++i)
                byRow.insert(rows[i], i);
        }
        return byRow.value(row, -1);
    }
    // The row's values by field name.
    [[nodiscard]] QVariantMap map(int i) const
    {
        QVariantMap row;
        for (int f = 0; f < fields.size(); ++f)
            row.insert(fields[f], values[i].value(f));
        return row;
    }
    // A row added as read, kept in step with the index.
    void append(qint64 row, const QVariantList& held)
    {
        rows << row;
        values << held;
        if (byRow.size() == rows.size() - 1)
            byRow.insert(row, int(rows.size()) - 1);
    }
    // A row deleted since it was read.
    void drop(int i)
    {
        if (i < 0 || i >= rows.size())
            return;
        rows.removeAt(i);
        values.removeAt(i);
        byRow.clear();
    }

private:
    mutable QHash<qint64, int> byRow;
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

// A run's key is the folder's key and the run's number; a key of before the number is the folder's, run 0.
QString homeKeyOf(const QString& run)
{
    return run.contains(u'.') ? run.section(u'.', 0, -2) : run;
}

int runNumberOf(const QString& run)
{
    return run.contains(u'.') ? run.section(u'.', -1).toInt() : 0;
}

QString nextRun(const QString& last)
{
    if (last.isEmpty())
        return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".1");
    return homeKeyOf(last) + u'.' + QString::number(runNumberOf(last) + 1);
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
        if (parts.front() == kRunMark) {
            baseline.run = parts.value(1).trimmed();
            baseline.listPending = parts.value(2).trimmed() == kListPendingMark;
            continue;
        }
        if (parts.front() == kHomeMark) {
            baseline.lastRun = parts.value(1).trimmed();
            continue;
        }
        if (parts.front() == kAddedMark || parts.front() == kAddingMark) {
            if (parts.size() != 5)
                continue;
            QSet<qint64>& rows =
                (parts.front() == kAddedMark ? baseline.added
                                             : baseline.adding)[addedKey(parts[1], parts[2], parts[3])];
            for (const QString& row : parts[4].split(u',', Qt::SkipEmptyParts))
                if (bool ok = false; row.toLongLong(&ok), ok)
                    rows.insert(row.toLongLong());
            continue;
        }
        FileNote& note = baseline.files[parts.front()];
        bool ok = false;
        if (parts.size() == 2 && parts[1] == kCopyMark) {
            note.copied = true;
        } else if (parts.size() == 2) {
            note.tables[parts[1]].byRow = true;
        } else if (parts.size() == 3) {
            if (const qint64 highest = parts[2].toLongLong(&ok); ok)
                note.tables[parts[1]].highest = highest;
        } else if (parts.size() == 4) {
            if (const qint64 row = parts[2].toLongLong(&ok); ok) {
                TableNote& table = note.tables[parts[1]];
                table.byRow = true;
                table.digests.insert(row, parts[3].toLatin1());
            }
        }
    }
    return baseline;
}

bool writeBaseline(const QString& programFolder, const Baseline& baseline)
{
    // The mark stands after the key, where an earlier version reading the note passes over it.
    QByteArray bytes = baseline.run.isEmpty()
                           ? kHomeMark.toUtf8() + '\t' + baseline.lastRun.toUtf8() + '\n'
                           : kRunMark.toUtf8() + '\t' + baseline.run.toUtf8() +
                                 (baseline.listPending ? '\t' + kListPendingMark.toUtf8() : QByteArray()) + '\n';
    for (auto file = baseline.files.cbegin(); file != baseline.files.cend(); ++file) {
        const QByteArray name = file.key().toUtf8();
        bytes += name + '\n';
        if (file->copied)
            bytes += name + '\t' + kCopyMark.toUtf8() + '\n';
        for (auto table = file->tables.cbegin(); table != file->tables.cend(); ++table) {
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
    for (const auto& [mark, notes] : {std::pair{kAddedMark, &baseline.added}, std::pair{kAddingMark, &baseline.adding}})
        for (auto it = notes->cbegin(); it != notes->cend(); ++it) {
            QList<qint64> rows(it->cbegin(), it->cend());
            std::ranges::sort(rows);
            QByteArrayList numbers;
            for (const qint64 row : rows)
                numbers << QByteArray::number(row);
            if (!numbers.isEmpty())
                bytes += mark.toUtf8() + '\t' + it.key().toUtf8() + '\t' + numbers.join(',') + '\n';
        }
    return platform::writePrivateFile(QDir(programFolder).filePath(kBaselineFile), bytes);
}

// Every table's rows by digest, for a stand-in that could not be copied; nothing for a file that cannot be read
// without a key.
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

// The fields of a table that hold the key of another row: each file numbers its own, so they are compared only
// between copies of one file.
QSet<QString> linkFieldsOf(data::DatabaseFile kind, const QString& table)
{
    QSet<QString> fields;
    for (const data::FieldLink& link : data::fieldLinks())
        if (link.file == kind && same(table, link.table))
            fields << text(link.field).toUpper();
    return fields;
}

// What the program fills itself in a table: its counter and the derived fields. Never a change, never brought.
QSet<QString> derivedOf(data::DatabaseFile kind, const data::TableSpec& table)
{
    QSet<QString> fields;
    if (const QString counter = counterOf(table); !counter.isEmpty())
        fields << counter.toUpper();
    for (const data::DerivedField& d : data::derivedFields())
        if (d.file == kind && same(text(table.name), d.table))
            fields << text(d.field).toUpper();
    return fields;
}

// The rules for a stand-in row and a row of the family's file: links told apart by each file's numbers are left
// out too.
data::MergeRules familyRules(data::DatabaseFile kind, const data::TableSpec& table)
{
    return {.derived = derivedOf(kind, table) | linkFieldsOf(kind, text(table.name))};
}

// The link the user makes in the table's rows (a contact's card); nullptr for none.
const data::UserLink* userLinkOf(data::DatabaseFile kind, const data::TableSpec& table)
{
    for (const data::UserLink& link : data::userLinks())
        if (link.file == kind && same(text(table.name), link.table))
            return &link;
    return nullptr;
}

QString linkOf(const QVariantMap& row, const data::UserLink& link)
{
    return row.value(text(link.field)).toString().trimmed();
}

// The row linked to `key`; -1 for none.
int rowLinkedTo(const TableRows& rows, const data::UserLink& link, const QString& key)
{
    const int f = rows.fieldIndex(text(link.field));
    for (int i = 0; f >= 0 && !key.isEmpty() && i < rows.rows.size(); ++i)
        if (rows.values[i].value(f).toString().trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Whether the row changed since `was`, both of the stand-in: a link to another row counts, and a card linked since,
// but not a derived field.
bool changedSince(const QVariantMap& was, const QVariantMap& now, data::DatabaseFile kind, const data::TableSpec& table)
{
    if (const data::UserLink* link = userLinkOf(kind, table);
        link && linkOf(was, *link).isEmpty() && !linkOf(now, *link).isEmpty())
        return true;
    return !data::planMerge(was, now, was, {.derived = derivedOf(kind, table)}).toTheirs.isEmpty();
}

// Whether two rows hold the same values, derived fields and links aside.
bool sameValues(const QVariantMap& a, const QVariantMap& b, const data::MergeRules& rules)
{
    return data::planMerge(std::nullopt, a, b, rules).clashes.isEmpty();
}

// Whether two rows are one record changed on one side or both: at least half of the values `a` holds (not empty,
// not zero) are `b`'s too; `strictly`, more than half.
bool sameRecord(const QVariantMap& a, const QVariantMap& b, const data::MergeRules& rules, bool strictly = false)
{
    int held = 0;
    int shared = 0;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QVariant& v = it.value();
        if (rules.derived.contains(it.key().toUpper()) || v.isNull() || v.toString().trimmed().isEmpty() ||
            v.toString().trimmed() == u"0" || v.toString() == u"false")
            continue;
        ++held;
        for (auto other = b.cbegin(); other != b.cend(); ++other) {
            if (other.key().compare(it.key(), Qt::CaseInsensitive) == 0) {
                shared += data::sameStoredValue(v, other.value()) ? 1 : 0;
                break;
            }
        }
    }
    return held > 0 && (strictly ? shared * 2 > held : shared * 2 >= held);
}

// The settings table, which holds one row: a stand-in's row is the family's one, never a second beside it.
bool settingsTable(const data::TableSpec& table)
{
    return same(text(table.name), "Setup");
}

bool settingsRow(const data::TableSpec& table, const TableRows& family, const TableRows* standIn)
{
    return settingsTable(table) && family.rows.size() == 1 && standIn && standIn->rows.size() == 1;
}

// The family's row a return brought a row to; -1 when it is gone. Without a counter the engine gives a deleted row's
// number to the next row added, so the row there must still be the record brought (`brought`, as it was then).
int broughtIndex(data::DatabaseFile kind, const data::TableSpec& table, const TableRows& family, qint64 familyRow,
                 const QVariantMap& brought);

// What a return brought of a stand-in row into the family's file: the row it became there, and the stand-in's row
// as it was then, which later changes are told against.
struct Brought
{
    qint64 familyRow = -1;
    QString what; // "brought"; "deleted" or "kept" for a row deleted on the stand-in
    std::optional<QVariantMap> base;
    int run = 0; // the number of the run whose return brought it
};
using BroughtRows = QHash<qint64, Brought>; // by the stand-in's row

// What the returns of this folder's runs brought of the table, the latest run's of each row.
BroughtRows readBrought(dao::Database& family, const QString& run, const QString& standIn, const QString& table)
{
    BroughtRows brought;
    const dao::Result<QStringList> held = family.fieldNames(kBroughtTable);
    if (!held || held->isEmpty())
        return brought;
    const QString home = homeKeyOf(run);
    (void)family.forEachRow(
        QStringLiteral("SELECT row, familyRow, what, base, run FROM %1 WHERE file=? AND tbl=? AND (run=? OR "
                       "substr(run, 1, ?)=?)")
            .arg(kBroughtTable),
        {standIn, table.toLower(), home, home.size() + 1, home + u'.'}, [&](const dao::RowView& row) {
            Brought b;
            b.familyRow = row.isNull(1) ? -1 : row.integer(1);
            b.what = row.text(2);
            if (!row.isNull(3))
                b.base = data::decodeFields(row.value(3).toByteArray());
            b.run = runNumberOf(row.text(4));
            if (const auto it = brought.constFind(row.integer(0)); it == brought.cend() || it->run < b.run)
                brought.insert(row.integer(0), b);
        });
    return brought;
}

// The label the record's window shows for a field; the field's name where no window shows it.
QString fieldLabel(data::DatabaseFile kind, const QString& table, const QString& field)
{
    QString label = kind == data::DatabaseFile::Contacts && same(table, "Contacts")
                        ? contacts::contactFieldCaption(field)
                        : books::bookFieldCaption(kind, table, field);
    return label.isEmpty() ? field : label;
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
            return platform::cutToWidth(value, 60);
    return {};
}

// Whether a row without a counter is the record noted at its number, changed or not: the engine gives the number of
// a deleted row to the next row added. A row named otherwise must share more than half of its values.
bool sameRowRecord(const data::TableSpec& table, const QVariantMap& noted, const QVariantMap& now,
                   const data::MergeRules& rules)
{
    if (sameValues(noted, now, rules))
        return true;
    const auto named = [&table](const QVariantMap& values) {
        TableRows row;
        row.fields = values.keys();
        row.append(0, values.values());
        return recordText(table, row, 0);
    };
    return sameRecord(noted, now, rules, named(noted).compare(named(now), Qt::CaseInsensitive) != 0);
}

int broughtIndex(data::DatabaseFile kind, const data::TableSpec& table, const TableRows& family, qint64 familyRow,
                 const QVariantMap& brought)
{
    const int i = family.rowOf(familyRow);
    if (i < 0 || !counterOf(table).isEmpty() || settingsTable(table))
        return i;
    return sameRowRecord(table, brought, family.map(i), familyRules(kind, table)) ? i : -1;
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

// A row of a stand-in written since its note, or deleted there.
struct Moved
{
    QString standIn;
    data::DatabaseFile kind;
    const data::TableSpec* table;
    int index; // in the table's rows as read; -1 for a deleted row
    qint64 row;
    bool changed;
    QByteArray noted{};                // the digest at an earlier version's note, of a changed row
    std::optional<QVariantMap> base{}; // the row as the run began, or as the last return brought it
    qint64 broughtTo = -1;             // the family's row a return brought it to
    bool deleted = false;
    bool again = false; // added by an earlier return to a family's file that has lost it since (put back from a copy)

    // The engine's number of the row: `row` is negated for a deleted row whose number another row has taken.
    [[nodiscard]] qint64 number() const { return row < 0 ? -row : row; }
};

// The stand-ins' files, their notes and the family's files, read once each.
class StandInFiles
{
public:
    StandInFiles(const QString& programFolder, const QStringList& standIns, const data::AppGlobals& globals)
        : m_programFolder(programFolder), m_baseline(readBaseline(programFolder)), m_globals(globals)
    {
        for (const QString& standIn : standIns)
            if (const std::optional<data::DatabaseFile> kind = kindOf(standIn))
                m_standIns.insert(*kind, standIn);
    }

    [[nodiscard]] const Baseline& baseline() const { return m_baseline; }
    [[nodiscard]] const QString& run() const { return m_baseline.run; }
    [[nodiscard]] bool stoodIn(data::DatabaseFile kind) const { return m_standIns.contains(kind); }
    [[nodiscard]] QString standIn(data::DatabaseFile kind) const { return m_standIns.value(kind); }
    [[nodiscard]] QString standInName(data::DatabaseFile kind) const { return QFileInfo(standIn(kind)).fileName(); }
    [[nodiscard]] QList<data::DatabaseFile> kinds() const { return m_standIns.keys(); }

    // The family's file a stand-in of this run stood in for, by the stand-in's name; nullptr for none.
    dao::Database* familyOf(const QString& standInFile)
    {
        const std::optional<data::DatabaseFile> kind = kindOf(standInFile);
        return kind && standInName(*kind) == standInFile ? family(*kind) : nullptr;
    }

    // The rows a return noted as adding, before its commits: those the family's files hold the note of were added,
    // the others were not (a commit that failed or was stopped). A family's file not at hand now is looked at later.
    void settleAdding()
    {
        bool changed = false;
        for (auto it = m_baseline.adding.begin(); it != m_baseline.adding.end();) {
            const QStringList key = it.key().split(u'\t');
            dao::Database* db = familyOf(key.value(1));
            if (!db) {
                ++it;
                continue;
            }
            for (const qint64 row : std::as_const(*it))
                if (familyNoted(*db, QStringLiteral("run=? AND file=? AND tbl=? AND row=?"),
                                {key.value(0), key.value(1), key.value(2), row}))
                    m_baseline.added[it.key()].insert(row);
            it = m_baseline.adding.erase(it);
            changed = true;
        }
        if (changed && !writeBaseline(m_programFolder, m_baseline))
            qWarning("The stand-ins' note was not written in %s", qUtf8Printable(m_programFolder));
    }

    // Notes the rows this run's return adds, before its commits (`done` false), or once the files were committed.
    bool noteAdded(const QMap<data::DatabaseFile, QMap<QString, QSet<qint64>>>& rows, bool done)
    {
        for (auto file = rows.cbegin(); file != rows.cend(); ++file)
            for (auto table = file->cbegin(); table != file->cend(); ++table) {
                const QString key = addedKey(run(), standInName(file.key()), table.key());
                (done ? m_baseline.added : m_baseline.adding)[key] += *table;
                if (done) {
                    m_baseline.adding[key] -= *table;
                    if (m_baseline.adding[key].isEmpty())
                        m_baseline.adding.remove(key);
                }
            }
        return writeBaseline(m_programFolder, m_baseline);
    }

    // The rows of the table that earlier returns added to the family's file, when that file no longer holds the
    // note of the return (it was put back from a copy taken before): new in the family's file again.
    const QSet<qint64>& lostRows(data::DatabaseFile kind, const QString& table)
    {
        const QString cacheKey = QString::number(int(kind)) + u'/' + table.toLower();
        if (auto it = m_lost.find(cacheKey); it != m_lost.end())
            return it->second;
        QSet<qint64>& lost = m_lost[cacheKey];
        const QString file = standInName(kind);
        dao::Database* db = family(kind);
        for (auto it = m_baseline.added.cbegin(); db && it != m_baseline.added.cend(); ++it) {
            const QStringList key = it.key().split(u'\t');
            if (key.value(1) != file || key.value(2) != table.toLower() || key.value(0) == run())
                continue;
            if (!familyNoted(*db, QStringLiteral("run=? AND file=?"), {key.value(0), file}))
                lost += *it;
        }
        return lost;
    }

    // Forgets the returns whose added rows a family's file has lost: they are not offered again.
    void forgetLost()
    {
        bool changed = false;
        for (auto it = m_baseline.added.begin(); it != m_baseline.added.end();) {
            const QStringList key = it.key().split(u'\t');
            dao::Database* db = familyOf(key.value(1));
            if (db && key.value(0) != run() &&
                !familyNoted(*db, QStringLiteral("run=? AND file=?"), {key.value(0), key.value(1)})) {
                it = m_baseline.added.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        if (changed && !writeBaseline(m_programFolder, m_baseline))
            qWarning("The stand-ins' note was not written in %s", qUtf8Printable(m_programFolder));
    }

    // Whether a family's file holds the note of this run's return: its commit was made.
    bool returnCommitted()
    {
        if (run().isEmpty())
            return false;
        return std::ranges::any_of(kinds(), [this](data::DatabaseFile kind) {
            dao::Database* db = family(kind);
            return db && familyNoted(*db, QStringLiteral("run=? AND file=?"), {run(), standInName(kind)});
        });
    }

    // A note from before the run key gets one now, so that what a return brings is told from another run's.
    bool keyRun()
    {
        if (!m_baseline.run.isEmpty())
            return true;
        m_baseline.run = nextRun(m_baseline.lastRun);
        return writeBaseline(m_programFolder, m_baseline);
    }

    // The table's rows in the stand-in; nullptr when it cannot be read.
    const TableRows* rows(data::DatabaseFile kind, const QString& table)
    {
        return cached(m_rows, kind, table, database(kind));
    }

    // The table's rows in the copy of the stand-in as the run began; nullptr without one.
    const TableRows* baseRows(data::DatabaseFile kind, const QString& table)
    {
        auto it = m_baseOpen.find(kind);
        if (it == m_baseOpen.end()) {
            const FileNote note = m_baseline.files.value(standInName(kind));
            const QString copy = baseCopyPath(m_programFolder, standInName(kind));
            dao::Result<dao::Database> db = note.copied ? dao::Engine::instance().openDatabase(copy, false, true)
                                                        : dao::Result<dao::Database>(dao::Error{});
            if (note.copied && !db)
                qWarning("The copy of %s the stand-ins' note names cannot be read: only records brought before are "
                         "compared",
                         qUtf8Printable(standIn(kind)));
            it = m_baseOpen.emplace(kind, db ? std::make_unique<dao::Database>(std::move(*db)) : nullptr).first;
        }
        return cached(m_baseRows, kind, table, it->second.get());
    }

    // The table's rows in the family's file; nullptr when it cannot be read.
    TableRows* familyRows(data::DatabaseFile kind, const QString& table)
    {
        return cached(m_familyRows, kind, table, family(kind));
    }
    // Read again from here on: the family's files as a transaction writes them.
    void forgetFamilyRows() { m_familyRows.clear(); }

    dao::Database* database(data::DatabaseFile kind) { return open(m_open, kind, m_standIns.value(kind), true); }
    dao::Database* family(data::DatabaseFile kind)
    {
        return m_standIns.contains(kind) && database(kind) ? open(m_families, kind, familyPath(kind), false) : nullptr;
    }
    [[nodiscard]] QString familyPath(data::DatabaseFile kind) const { return m_globals.databasePath(kind); }
    // Why a family's file cannot be opened; empty when it can.
    QString familyProblem(data::DatabaseFile kind)
    {
        if (family(kind))
            return {};
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(familyPath(kind));
        return db ? QString() : db.error().description;
    }

    // What the returns of this run brought of the table into the family's file.
    const BroughtRows& brought(data::DatabaseFile kind, const QString& table)
    {
        const QString key = QString::number(int(kind)) + u'/' + table.toLower();
        if (auto it = m_brought.find(key); it != m_brought.end())
            return it->second;
        dao::Database* db = family(kind);
        BroughtRows read = db && !run().isEmpty() ? readBrought(*db, run(), standInName(kind), table) : BroughtRows{};
        // What an earlier run's return brought counts only where the stand-in held the row so when this run began:
        // a file made anew since holds other records under the same numbers.
        const int thisRun = runNumberOf(run());
        const TableRows* copy = baseRows(kind, table);
        const data::TableSpec* spec = data::findTable(data::fileSchema(kind), table.toStdString());
        read.removeIf([&](const BroughtRows::iterator& it) {
            if (it->run == thisRun)
                return false;
            const int b = copy && it.key() > 0 ? copy->rowOf(it.key()) : -1;
            return b < 0 || !it->base || !spec ||
                   !sameValues(*it->base, copy->map(b), {.derived = derivedOf(kind, *spec)});
        });
        return m_brought[key] = read;
    }

    // Every row added, changed or deleted since the note, in file, table and row order.
    QList<Moved> moved()
    {
        QList<Moved> found;
        for (const data::DatabaseFile kind : kinds()) {
            const auto noted = m_baseline.files.constFind(standInName(kind));
            if (noted == m_baseline.files.cend())
                continue;
            for (const data::TableSpec& table : data::fileSchema(kind).tables)
                movedIn(kind, table, *noted, found);
        }
        return found;
    }

    // Whether the moved row belongs to another moved row (it comes or goes with that one).
    bool belongsToMoved(const Moved& m, const QList<Moved>& all) { return ownerAmong(m, all) != nullptr; }

    // The moved row the row belongs to; nullptr for none.
    const Moved* ownerAmong(const Moved& m, const QList<Moved>& all)
    {
        const QVariantMap values = valuesOf(m);
        for (const data::FieldLink* link : linksOf(m.kind, text(m.table->name))) {
            if (!link->owned)
                continue;
            const QVariant key = values.value(text(link->field));
            if (namesNothing(key))
                continue;
            for (const Moved& other : all) {
                if (other.deleted != m.deleted || other.kind != link->targetFile ||
                    !same(text(other.table->name), link->targetTable))
                    continue;
                if (valuesOf(other).value(text(link->targetField)).toString() == key.toString())
                    return &other;
            }
        }
        return nullptr;
    }

    // The row's values: as the stand-in holds it, or for a deleted row as it was.
    QVariantMap valuesOf(const Moved& m)
    {
        QVariantMap values;
        if (m.deleted)
            values = m.base.value_or(QVariantMap{});
        else if (const TableRows* read = rows(m.kind, text(m.table->name)))
            values = read->map(m.index);
        // Looked up by the schema's spelling.
        QVariantMap spelled;
        for (const data::FieldSpec& f : m.table->fields)
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                if (same(it.key(), f.name))
                    spelled.insert(text(f.name), it.value());
        return spelled;
    }

    // The family's row that a stand-in row of before the note (or brought since) is, by its number, its values or a
    // return's note; -1 for none. A row of the same number whose values are mostly others is another record.
    int familyIndex(const Moved& m, bool* otherRecord = nullptr)
    {
        const QString table = text(m.table->name);
        const TableRows* theirs = familyRows(m.kind, table);
        if (!theirs)
            return -1;
        const QVariantMap was = m.base ? *m.base : valuesOf(m);
        const data::MergeRules rules = familyRules(m.kind, *m.table);
        if (m.broughtTo >= 0)
            return broughtIndex(m.kind, *m.table, *theirs, m.broughtTo, was);
        if (const QString counter = counterOf(*m.table); !counter.isEmpty()) {
            const int c = theirs->fieldIndex(counter);
            const QVariant number = valuesOf(m).value(counter);
            for (int i = 0; c >= 0 && i < theirs->rows.size(); ++i) {
                if (theirs->values[i].value(c) != number)
                    continue;
                const QVariantMap family = theirs->map(i);
                if (otherRecord)
                    *otherRecord = !sameValues(was, family, rules) && !sameRecord(was, family, rules);
                return i;
            }
            return -1;
        }
        // A table of one row (the settings): the family's row is the one.
        const TableRows* mine = rows(m.kind, table);
        if (settingsRow(*m.table, *theirs, mine))
            return 0;
        // Else the row of the same number, as the engine numbers the rows, when it holds the same record: a row
        // changed on the family's side too is still that row.
        if (const int i = theirs->rowOf(m.number()); i >= 0 && sameRowRecord(*m.table, was, theirs->map(i), rules))
            return i;
        for (int i = 0; i < theirs->rows.size(); ++i) {
            if (m.base ? sameValues(*m.base, theirs->map(i), rules) : digestOf(theirs->values[i]) == m.noted)
                return i;
        }
        return -1;
    }

private:
    // Whether the family's note of what returns brought holds a row where `where` says.
    static bool familyNoted(dao::Database& db, const QString& where, const QVariantList& params)
    {
        const dao::Result<QStringList> held = db.fieldNames(kBroughtTable);
        if (!held || held->isEmpty())
            return false;
        bool found = false;
        (void)db.forEachRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(kBroughtTable, where), params,
                            [&found](const dao::RowView&) { found = true; });
        return found;
    }

    void movedIn(data::DatabaseFile kind, const data::TableSpec& table, const FileNote& note, QList<Moved>& found)
    {
        const QString name = text(table.name);
        const TableRows* read = rows(kind, name);
        if (!read)
            return;
        const QString standIn = this->standIn(kind);
        const BroughtRows& done = brought(kind, name);
        const TableRows* base = note.copied ? baseRows(kind, name) : nullptr;
        // Without the copy the note was made with, no row can be told for new: only the rows returns brought are.
        const bool copyLost = note.copied && !base;
        const auto legacy = note.tables.constFind(name);
        if (!note.copied && legacy == note.tables.cend())
            return;
        const QString counter = counterOf(table);
        const QSet<qint64>& lost = lostRows(kind, name);
        QMap<qint64, Moved> gone;
        for (int i = 0; i < read->rows.size(); ++i) {
            const qint64 row = read->rows[i];
            const auto entry = done.constFind(row);
            // Added to the family's file by a return it no longer holds: new there, whatever holds its number now.
            if (entry == done.cend() && lost.contains(row)) {
                found.append({standIn, kind, &table, i, row, false, {}, {}, -1, false, true});
                continue;
            }
            std::optional<QVariantMap> was;
            if (entry != done.cend() && entry->base)
                was = entry->base;
            else if (const int b = base ? base->rowOf(row) : -1; b >= 0)
                was = base->map(b);
            const qint64 to = entry == done.cend() ? -1 : entry->familyRow;
            // Links compared too: both rows are the stand-in's.
            if (was && counter.isEmpty() && !settingsTable(table) &&
                !sameRowRecord(table, *was, read->map(i), {.derived = derivedOf(kind, table)})) {
                // Without a counter the engine gives a deleted row's number to the next row added: the record
                // noted there is gone, and this one is new. The deleted one is noted under the number negated.
                if (entry == done.cend() || entry->what == QLatin1String("brought"))
                    gone.insert(-row, {standIn, kind, &table, -1, -row, false, {}, was, to, true});
                found.append({standIn, kind, &table, i, row, false});
                continue;
            }
            if (was) {
                if (changedSince(*was, read->map(i), kind, table))
                    found.append({standIn, kind, &table, i, row, true, {}, was, to});
                continue;
            }
            if (note.copied || entry != done.cend()) {
                if (entry == done.cend() && !copyLost)
                    found.append({standIn, kind, &table, i, row, false});
                continue;
            }
            // An earlier version's note.
            if (!legacy->byRow) {
                if (!counter.isEmpty() && valueOf(*read, i, counter).toLongLong() > legacy->highest)
                    found.append({standIn, kind, &table, i, row, false});
                continue;
            }
            const auto digest = legacy->digests.constFind(row);
            if (digest == legacy->digests.cend())
                found.append({standIn, kind, &table, i, row, false});
            else if (*digest != digestOf(read->values[i]))
                found.append({standIn, kind, &table, i, row, true, *digest});
        }
        // Deleted since: rows of the copy, and rows a return brought, that the stand-in no longer holds.
        for (int b = 0; base && b < base->rows.size(); ++b)
            if (read->rowOf(base->rows[b]) < 0 && !lost.contains(base->rows[b]))
                gone.insert(base->rows[b],
                            {standIn, kind, &table, -1, base->rows[b], false, {}, base->map(b), -1, true});
        for (auto it = done.cbegin(); it != done.cend(); ++it) {
            if (read->rowOf(it.key()) >= 0)
                continue;
            if (it->what != QLatin1String("brought")) {
                gone.remove(it.key()); // asked about once
                continue;
            }
            if (it->base)
                gone.insert(it.key(), {standIn, kind, &table, -1, it.key(), false, {}, it->base, it->familyRow, true});
        }
        found.append(gone.values());
    }

    template <typename Cache>
    TableRows* cached(Cache& cache, data::DatabaseFile kind, const QString& table, dao::Database* db)
    {
        const QString key = QString::number(int(kind)) + u'/' + table.toLower();
        if (auto it = cache.find(key); it != cache.end())
            return it->second ? &*it->second : nullptr;
        std::optional<TableRows>& read = cache[key];
        const data::TableSpec* spec = data::findTable(data::fileSchema(kind), table.toStdString());
        if (db && spec)
            read = readTable(*db, kind, *spec);
        return read ? &*read : nullptr;
    }

    static dao::Database* open(std::map<data::DatabaseFile, std::unique_ptr<dao::Database>>& opened,
                               data::DatabaseFile kind, const QString& path, bool readOnly)
    {
        auto it = opened.find(kind);
        if (it == opened.end()) {
            dao::Result<dao::Database> db = path.isEmpty()
                                                ? dao::Result<dao::Database>(dao::Error{})
                                                : dao::Engine::instance().openDatabase(path, false, readOnly);
            it = opened.emplace(kind, db ? std::make_unique<dao::Database>(std::move(*db)) : nullptr).first;
        }
        return it->second.get();
    }

    QString m_programFolder;
    Baseline m_baseline;
    const data::AppGlobals& m_globals;
    QMap<data::DatabaseFile, QString> m_standIns;
    std::map<QString, std::optional<TableRows>> m_rows;
    std::map<QString, std::optional<TableRows>> m_baseRows;
    std::map<QString, std::optional<TableRows>> m_familyRows;
    std::map<QString, BroughtRows> m_brought;
    std::map<QString, QSet<qint64>> m_lost;
    std::map<data::DatabaseFile, std::unique_ptr<dao::Database>> m_open;
    std::map<data::DatabaseFile, std::unique_ptr<dao::Database>> m_baseOpen;
    std::map<data::DatabaseFile, std::unique_ptr<dao::Database>> m_families;
};

} // namespace

void setStandInReturnStepHook(std::function<void(const QString&)> hook)
{
    returnStepHook() = std::move(hook);
}

void keepStandInRecordsWhereTheyAre(const QString& programFolder, const QStringList& standIns,
                                    const data::AppGlobals& globals)
{
    StandInFiles files(programFolder, standIns, globals);
    files.forgetLost();
}

bool standInReturnCommitted(const QString& programFolder, const QStringList& standIns, const data::AppGlobals& globals)
{
    StandInFiles files(programFolder, standIns, globals);
    return files.returnCommitted();
}

void noteStandInBaseline(const QString& programFolder, const QStringList& standIns)
{
    Baseline baseline = readBaseline(programFolder);
    bool changed = false;
    if (baseline.run.isEmpty()) {
        baseline.run = nextRun(baseline.lastRun);
        changed = true;
    }
    for (const QString& standIn : standIns) {
        const QString name = QFileInfo(standIn).fileName();
        const std::optional<data::DatabaseFile> kind = kindOf(standIn);
        // A stand-in made later in the run is noted once it is made.
        if (baseline.files.contains(name) || !kind || !QFileInfo(standIn).isFile())
            continue;
        FileNote note;
        // A vault or journal is sealed with its own key: noted with nothing, and its entries are not brought.
        if (!data::databaseFileSpec(*kind).isProtected()) {
            note.copied = dao::Engine::instance().copyDatabase(standIn, baseCopyPath(programFolder, name)).ok();
            if (!note.copied)
                note.tables = noteRows(standIn, *kind).value_or(QMap<QString, TableNote>{});
        }
        baseline.files.insert(name, note);
        changed = true;
    }
    if (changed && !writeBaseline(programFolder, baseline))
        qWarning("The stand-ins' note was not written in %s", qUtf8Printable(programFolder));
}

QList<StandInRecord> recordsWrittenOnStandIns(const QString& programFolder, const QStringList& standIns,
                                              const data::AppGlobals& globals)
{
    StandInFiles files(programFolder, standIns, globals);
    files.settleAdding();
    const QList<Moved> moved = files.moved();
    QList<StandInRecord> records;
    for (const Moved& m : moved) {
        if (files.belongsToMoved(m, moved))
            continue;
        if (m.deleted) {
            // Named only where the family's files still hold it.
            bool other = false;
            const int theirs = files.familyIndex(m, &other);
            if (theirs < 0 || other)
                continue;
            const TableRows* family = files.familyRows(m.kind, text(m.table->name));
            records.append({m.standIn, text(m.table->name), m.row,
                            recordName(*m.table, *family, theirs, globals) + QStringLiteral(" (deleted)"), false,
                            true});
            continue;
        }
        const TableRows* rows = files.rows(m.kind, text(m.table->name));
        QString name = recordName(*m.table, *rows, m.index, globals);
        if (m.changed)
            name += QStringLiteral(" (changed)");
        records.append({m.standIn, text(m.table->name), m.row, name, m.changed, false, false, m.again});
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
    enum class Action { Insert, Update, Done, Left, Delete, Keep };
    struct Step
    {
        Moved moved;
        Action action = Action::Insert;
        qint64 familyRow = -1; // the family's row an update writes over (its engine row number)
        QByteArray seen{};     // that row's digest when the user was asked
        QVariantMap write{};   // the fields an update writes: those changed on the stand-in alone, or chosen
    };

    QString openFamilies()
    {
        for (const data::DatabaseFile kind : m_files.kinds()) {
            const QString standIn = m_files.standIn(kind);
            const QString familyPath = m_files.familyPath(kind);
            if (familyPath.isEmpty() ||
                QFileInfo(familyPath).absoluteFilePath() == QFileInfo(standIn).absoluteFilePath())
                return QStringLiteral("%1 has no family's file to go into").arg(QDir::toNativeSeparators(standIn));
            if (!m_files.database(kind))
                continue; // a vault or journal: its entries are not brought
            if (const QString problem = m_files.familyProblem(kind); !problem.isEmpty())
                return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(familyPath), problem);
            m_kinds << kind;
        }
        return {};
    }

    // The changed rows: what changed on the stand-in alone goes to the family's row it was, and the user chooses
    // where both changed one field.
    void decide(QList<Step>& steps)
    {
        for (Step& step : steps) {
            const Moved& m = step.moved;
            if (m.deleted)
                continue;
            const QString table = text(m.table->name);
            const TableRows* mine = m_files.rows(m.kind, table);
            TableRows* theirs = m_files.familyRows(m.kind, table);
            if (!mine || !theirs)
                continue;
            // A table of one row (the settings): the family's row is the one, never joined by a second.
            const bool oneRow = settingsRow(*m.table, *theirs, mine);
            const data::UserLink* card = userLinkOf(m.kind, *m.table);
            // A record added on the stand-in and linked to the card a family's record is linked to is that record:
            // both were made from the card. Without a state they agreed on, each field they differ in is asked.
            const int sameCard =
                !m.changed && !oneRow && card ? rowLinkedTo(*theirs, *card, linkOf(mine->map(m.index), *card)) : -1;
            if (!m.changed && !oneRow && sameCard < 0)
                continue;
            bool otherRecord = false;
            int found = sameCard >= 0 ? sameCard : m_files.familyIndex(m, &otherRecord);
            // Most values differ from the family's record under the same number: another record (each file numbers
            // its own), or the same one changed much on both sides. Only the user can tell: a guess would double the
            // record or write another over it.
            if (found >= 0 && otherRecord &&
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
            step.seen = digestOf(theirs->values[found]);
            const QVariantMap now = mine->map(m.index);
            const QVariantMap family = theirs->map(found);
            std::optional<QVariantMap> base = sameCard >= 0 ? std::nullopt : m.base;
            // An earlier version's note kept a digest alone: the family's row unchanged since is the base.
            if (!base && !m.noted.isEmpty() && step.seen == m.noted)
                base = family;
            const data::MergeRules rules = familyRules(m.kind, *m.table);
            data::MergePlan plan = data::planMerge(base, now, family, rules);
            // A card linked on the stand-in goes to the family's record where that has none, and no other record
            // of the family's is linked to the card.
            if (card && !linkOf(now, *card).isEmpty() && linkOf(family, *card).isEmpty() &&
                (!base || linkOf(*base, *card).isEmpty()) && rowLinkedTo(*theirs, *card, linkOf(now, *card)) < 0) {
                plan.toTheirs.insert(text(card->field), now.value(text(card->field)));
                plan.toTheirs.insert(text(card->stamp), now.value(text(card->stamp)));
            }
            // A link changed on the stand-in names a row of the stand-in: its number in the family's file is
            // written. Where the family's record names another row than it did as well, the user chooses, shown the
            // rows' names.
            QHash<QString, std::pair<QString, QString>> linksShown;
            for (const data::FieldLink* link : linksOf(m.kind, table)) {
                const int f = mine->fieldIndex(text(link->field));
                if (f < 0 || !base || data::sameStoredValue(now.value(mine->fields[f]), base->value(mine->fields[f])))
                    continue;
                const QString field = mine->fields[f];
                const std::optional<QVariant> was = familyKeyOf(*link, base->value(field));
                const std::optional<QVariant> wanted = familyKeyOf(*link, now.value(field));
                const QVariant held = family.value(field);
                if (was && !data::sameStoredValue(*was, held) && !(wanted && data::sameStoredValue(*wanted, held))) {
                    plan.clashes << field;
                    linksShown.insert(field,
                                      {linkedName(*link, now.value(field), false), linkedName(*link, held, true)});
                } else {
                    plan.toTheirs.insert(field, now.value(field));
                }
            }
            if (!plan.clashes.isEmpty()) {
                switch (askClashes(m, plan.clashes, now, family, linksShown)) {
                case common::ConflictChoice::KeepMine:
                    data::settleClashes(plan, now, family, true);
                    break;
                case common::ConflictChoice::TakeTheirs:
                    data::settleClashes(plan, now, family, false);
                    break;
                case common::ConflictChoice::Leave:
                    step.action = Action::Left;
                    continue;
                }
            }
            step.write = plan.toTheirs;
            step.action = plan.toTheirs.isEmpty() ? Action::Done : Action::Update;
        }
    }

    // Writes every step inside one transaction per file, with the note of what it brought; empty on success, else
    // what went wrong (the files are rolled back then).
    QString write(QList<Step>& steps)
    {
        for (const data::DatabaseFile kind : m_kinds) {
            dao::Database& db = *m_files.family(kind);
            if (const dao::Status begun = db.beginTrans(); !begun)
                return failed(db.name(), begun);
            if (const dao::Status made = db.execute(
                    QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (run TEXT NOT NULL, file TEXT NOT NULL, tbl TEXT "
                                   "NOT NULL, row INTEGER NOT NULL, familyRow INTEGER, what TEXT NOT NULL, base BLOB, "
                                   "PRIMARY KEY (run, file, tbl, row)) STRICT")
                        .arg(kBroughtTable));
                !made)
                return failed(db.name(), made);
        }
        // Read again inside the transactions: the family's files as they are written.
        m_files.forgetFamilyRows();
        m_pending = steps;
        for (const Step& step : steps)
            m_steps << stepKey(step.moved);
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

    // The stand-in rows the return added as new records, by file and table.
    [[nodiscard]] const QMap<data::DatabaseFile, QMap<QString, QSet<qint64>>>& added() const { return m_added; }

    // Commits the files one after another; the kinds committed, and what went wrong with the first that failed. A
    // file committed holds the note of what it brought, so a return stopped before the next file brings it nothing
    // twice.
    std::pair<QList<data::DatabaseFile>, QString> commit()
    {
        QList<data::DatabaseFile> committed;
        for (const data::DatabaseFile kind : m_kinds) {
            dao::Database& db = *m_files.family(kind);
            if (const dao::Status done = db.commitTrans(); !done) {
                const QString why = QStringLiteral("%1: %2 (the records of the files before it are in the "
                                                   "family's files)")
                                        .arg(QDir::toNativeSeparators(db.name()), done.error().description);
                for (const data::DatabaseFile k : m_kinds)
                    if (!committed.contains(k))
                        (void)m_files.family(k)->rollback();
                return {committed, why};
            }
            committed << kind;
            stepDone(QStringLiteral("committed %1").arg(db.name()));
        }
        return {committed, {}};
    }

private:
    // Where both sides changed a field: the user's typing on the stand-in against the family's, by the window's
    // labels.
    common::ConflictChoice askClashes(const Moved& m, const QStringList& clashes, const QVariantMap& now,
                                      const QVariantMap& family,
                                      const QHash<QString, std::pair<QString, QString>>& linksShown)
    {
        const QString table = text(m.table->name);
        const TableRows* mine = m_files.rows(m.kind, table);
        const QString record = recordName(*m.table, *mine, m.index, m_globals);
        QList<common::FieldConflict> conflicts;
        for (const QString& field : clashes) {
            const auto shown = linksShown.constFind(field);
            conflicts.append({.field = field,
                              .mine = now.value(field),
                              .theirs = family.value(field),
                              .label = QStringLiteral("%1, %2").arg(record, fieldLabel(m.kind, table, field)),
                              .mineText = shown == linksShown.cend() ? QString() : shown->first,
                              .theirsText = shown == linksShown.cend() ? QString() : shown->second,
                              .masked = field.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0});
        }
        return common::askSaveConflict(conflicts, {});
    }

    // The key in the family's numbering of the row a link of the stand-in names; none where that row is not known
    // in the family's files.
    std::optional<QVariant> familyKeyOf(const data::FieldLink& link, const QVariant& value)
    {
        if (namesNothing(value) || !m_files.stoodIn(link.targetFile))
            return value;
        const data::TableSpec* table = data::findTable(data::fileSchema(link.targetFile), link.targetTable);
        const TableRows* rows = m_files.rows(link.targetFile, text(link.targetTable));
        const TableRows* theirs = m_files.familyRows(link.targetFile, text(link.targetTable));
        for (int i = 0; table && rows && theirs && i < rows->rows.size(); ++i)
            if (keyText(valueOf(*rows, i, text(link.targetField))) == keyText(value)) {
                const int family = counterpart(link.targetFile, *table, i);
                return family < 0 ? std::nullopt
                                  : std::optional<QVariant>(valueOf(*theirs, family, text(link.targetField)));
            }
        return std::nullopt;
    }

    // The name of the row a link names, in the stand-in's or the family's files.
    QString linkedName(const data::FieldLink& link, const QVariant& value, bool family)
    {
        if (namesNothing(value))
            return QStringLiteral("(none)");
        const data::TableSpec* table = data::findTable(data::fileSchema(link.targetFile), link.targetTable);
        const TableRows* rows = family || !m_files.stoodIn(link.targetFile)
                                    ? m_files.familyRows(link.targetFile, text(link.targetTable))
                                    : m_files.rows(link.targetFile, text(link.targetTable));
        for (int i = 0; table && rows && i < rows->rows.size(); ++i)
            if (keyText(valueOf(*rows, i, text(link.targetField))) == keyText(value))
                return recordName(*table, *rows, i, m_globals);
        return value.toString();
    }

    QString failed(const QString& what, const dao::Status& status)
    {
        for (const data::DatabaseFile kind : m_kinds)
            (void)m_files.family(kind)->rollback();
        const QString why = status.ok() ? what : QStringLiteral("%1: %2").arg(what, status.error().description);
        return QStringLiteral("%1. No family's file was changed").arg(why);
    }

    // One statement of the return, a step the kill table stops at.
    static dao::Status run(dao::Database& db, const QString& sql, const QVariantList& params)
    {
        const dao::Status done = db.execute(sql, params);
        if (done)
            stepDone(sql.left(40));
        return done;
    }

    // The note, in the family's file and in the transaction that wrote it, of what became of the stand-in's row.
    dao::Status noteBrought(dao::Database& db, const Moved& m, qint64 familyRow, const QString& what)
    {
        const QVariantMap values = m_files.valuesOf(m);
        return run(db,
                   QStringLiteral("INSERT OR REPLACE INTO %1 (run, file, tbl, row, familyRow, what, base) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?)")
                       .arg(kBroughtTable),
                   {m_files.run(), m_files.standInName(m.kind), text(m.table->name).toLower(), m.row,
                    familyRow < 0 ? QVariant() : QVariant(familyRow), what, data::encodeFields(values)});
    }

    static QString mapKey(data::DatabaseFile kind, std::string_view table, std::string_view field,
                          const QVariant& value)
    {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(int(kind))
            .arg(text(table).toLower(), text(field).toLower(), value.toString().trimmed());
    }

    // The family's row that a row of a stand-in that was there before the note is: the row a return brought it to,
    // the same row, or one of the same name; -1 for none.
    int counterpart(data::DatabaseFile kind, const data::TableSpec& table, int index)
    {
        const TableRows* mine = m_files.rows(kind, text(table.name));
        const TableRows* theirs = m_files.familyRows(kind, text(table.name));
        if (!mine || !theirs ||
            (!m_files.brought(kind, text(table.name)).contains(mine->rows[index]) &&
             m_files.lostRows(kind, text(table.name)).contains(mine->rows[index])))
            return -1;
        if (const auto b = m_files.brought(kind, text(table.name)).constFind(mine->rows[index]);
            b != m_files.brought(kind, text(table.name)).cend() && b->familyRow >= 0)
            if (const int i = broughtIndex(kind, table, *theirs, b->familyRow, b->base.value_or(mine->map(index)));
                i >= 0)
                return i;
        // The row of the same number, when it holds the same record as the stand-in's did when the run began.
        if (const int i = theirs->rowOf(mine->rows[index]); i >= 0) {
            const TableRows* base = m_files.baseRows(kind, text(table.name));
            const int b = base ? base->rowOf(mine->rows[index]) : -1;
            if (sameRowRecord(table, b >= 0 ? base->map(b) : mine->map(index), theirs->map(i),
                              familyRules(kind, table)))
                return i;
        }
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
            if (m.deleted || m.kind != link.targetFile || !same(text(m.table->name), link.targetTable) ||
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
                const QVariant v = valueOf(*m_files.familyRows(link.targetFile, text(link.targetTable)), theirs,
                                           text(link.targetField));
                m_mapped.insert(key, v);
                return asHeld(v);
            }
            if (link.owned) {
                const Moved owner{
                    m_files.standIn(link.targetFile), link.targetFile, table, index, rows->rows[index], false};
                m_steps << stepKey(owner);
                m_pending.append(Step{owner});
                return std::nullopt;
            }
            // A row of its own still to come brings it along.
            if (broughtAlong(link, value))
                return std::nullopt;
        }
        // The row it named stays behind.
        m_mapped.insert(key, 0);
        return asHeld(0);
    }

    // A card link brought from the stand-in brings the card's file and the state the contact and the card last
    // agreed on there, so the next import in the family's files finds only what changed since. Empty, or what went
    // wrong.
    QString bringCardLink(const Moved& m, dao::Database& into, const QVariant& familyKey)
    {
        dao::Database* standIn = m_files.database(m.kind);
        const TableRows* mine = m_files.rows(m.kind, text(m.table->name));
        const QString counter = counterOf(*m.table);
        if (!standIn || !mine || counter.isEmpty())
            return {};
        const auto read = data::readCardLink(*standIn, valueOf(*mine, m.index, counter).toLongLong());
        if (!read)
            return QStringLiteral("CardLinks: %1").arg(read.error().description);
        if (!*read)
            return {}; // the stand-in kept none: the next import asks where the two differ
        if (const dao::Status stored = data::storeCardLink(into, familyKey.toLongLong(), **read); !stored)
            return QStringLiteral("CardLinks: %1").arg(stored.error().description);
        return {};
    }

    // Deletes the family's row a row deleted on the stand-in was, with the rows that belong to it.
    std::optional<QString> deleteStep(const Step& step)
    {
        const Moved& m = step.moved;
        const QString table = text(m.table->name);
        dao::Database& into = *m_files.family(m.kind);
        TableRows* theirs = m_files.familyRows(m.kind, table);
        // Only the record named: a row deleted with its owner in this return leaves its number to the next row
        // added without a counter.
        const int familyIndex = theirs ? theirs->rowOf(step.familyRow) : -1;
        if (step.action == Action::Delete && familyIndex >= 0 && digestOf(theirs->values[familyIndex]) == step.seen) {
            for (const data::FieldLink& link : data::fieldLinks()) {
                if (!link.owned || link.targetFile != m.kind || !same(table, link.targetTable))
                    continue;
                const QVariant key = valueOf(*theirs, familyIndex, text(link.targetField));
                if (namesNothing(key))
                    continue;
                if (const dao::Status done = run(into,
                                                 QStringLiteral("DELETE FROM %1 WHERE %2=?")
                                                     .arg(bracketed(text(link.table)), bracketed(text(link.field))),
                                                 {key});
                    !done)
                    return QStringLiteral("%1: %2").arg(text(link.table), done.error().description);
                // Gone from the rows as read too, so that no later step takes one for the family's.
                if (TableRows* owned = m_files.familyRows(link.file, text(link.table)))
                    for (int i = int(owned->rows.size()) - 1; i >= 0; --i)
                        if (data::sameStoredValue(valueOf(*owned, i, text(link.field)), key))
                            owned->drop(i);
            }
            if (const dao::Status done =
                    run(into, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(bracketed(table)), {step.familyRow});
                !done)
                return QStringLiteral("%1: %2").arg(table, done.error().description);
            theirs->drop(theirs->rowOf(step.familyRow));
        }
        if (const dao::Status noted =
                noteBrought(into, m, step.familyRow,
                            step.action == Action::Delete ? QStringLiteral("deleted") : QStringLiteral("kept"));
            !noted)
            return QStringLiteral("%1: %2").arg(table, noted.error().description);
        return QString();
    }

    // Writes the step; none while a row it names is still to come, else empty or what went wrong.
    std::optional<QString> tryStep(const Step& step)
    {
        const Moved& m = step.moved;
        const QString table = text(m.table->name);
        if (!m_kinds.contains(m.kind))
            return QStringLiteral("%1 could not be read").arg(table);
        if (m.deleted)
            return deleteStep(step);
        const TableRows* mine = m_files.rows(m.kind, table);
        TableRows* theirs = m_files.familyRows(m.kind, table);
        if (!mine || !theirs)
            return QStringLiteral("%1 could not be read").arg(table);
        dao::Database& into = *m_files.family(m.kind);
        const int familyIndex = step.familyRow < 0 ? -1 : theirs->rowOf(step.familyRow);
        if (step.familyRow >= 0 && (familyIndex < 0 || digestOf(theirs->values[familyIndex]) != step.seen))
            // Written by another program while the user chose: asked again with what it holds now.
            return QStringLiteral("the family's %1 record was changed by another program while you chose")
                .arg(recordWord(table));
        if (step.action == Action::Left)
            return QString(); // asked again at the next start
        if (step.action == Action::Done) {
            // The family's record stays as it is, and the rows that name this one name it.
            noteKeys(m, theirs->values[familyIndex], theirs->fields);
            if (const dao::Status noted = noteBrought(into, m, step.familyRow, QStringLiteral("brought")); !noted)
                return QStringLiteral("%1: %2").arg(table, noted.error().description);
            return QString();
        }
        QVariantList values = mine->values[m.index];
        const QString counter = counterOf(*m.table);
        QList<std::pair<int, const data::FieldLink*>> selfLinks;
        for (const data::FieldLink* link : linksOf(m.kind, table)) {
            const int f = mine->fieldIndex(text(link->field));
            if (f < 0)
                continue;
            if (step.action == Action::Update && !step.write.contains(mine->fields[f]))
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
            // A row that names itself names the family's row.
            for (const auto& [f, link] : selfLinks)
                values[f] = valueOf(*theirs, familyIndex, text(link->targetField));
            // Only the fields changed on the stand-in (or chosen where both changed them).
            QStringList sets;
            QVariantList params;
            for (int f = 0; f < fields.size(); ++f)
                if (step.write.contains(fields[f]) && theirs->fieldIndex(fields[f]) >= 0) {
                    sets << bracketed(fields[f]) + QStringLiteral("=?");
                    params << values[f];
                }
            params << step.familyRow;
            if (!sets.isEmpty())
                if (const dao::Status done = run(
                        into, QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(bracketed(table), sets.join(u',')),
                        params);
                    !done)
                    return QStringLiteral("%1: %2").arg(table, done.error().description);
            if (const data::UserLink* card = userLinkOf(m.kind, *m.table);
                card && step.write.contains(text(card->field))) {
                if (const QString failed = bringCardLink(m, into, valueOf(*theirs, familyIndex, counter));
                    !failed.isEmpty())
                    return failed;
            }
            noteKeys(m, theirs->values[familyIndex], theirs->fields);
            if (const dao::Status noted = noteBrought(into, m, step.familyRow, QStringLiteral("brought")); !noted)
                return QStringLiteral("%1: %2").arg(table, noted.error().description);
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
                    if (const dao::Status noted = noteBrought(into, m, theirs->rows[i], QStringLiteral("brought"));
                        !noted)
                        return QStringLiteral("%1: %2").arg(table, noted.error().description);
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
        // What the program derives is left for it to fill in the family's file; a card the user linked comes, where
        // no record of the family's is linked to it.
        QSet<QString> derived = derivedOf(m.kind, *m.table);
        if (const data::UserLink* link = userLinkOf(m.kind, *m.table);
            link && rowLinkedTo(*theirs, *link, linkOf(mine->map(m.index), *link)) < 0) {
            derived.remove(text(link->field).toUpper());
            derived.remove(text(link->stamp).toUpper());
        }
        QStringList columns;
        QVariantList params;
        for (int f = 0; f < fields.size(); ++f)
            if (!derived.contains(fields[f].toUpper()) && theirs->fieldIndex(fields[f]) >= 0) {
                columns << bracketed(fields[f]);
                params << values[f];
            }
        if (const dao::Status done = run(into,
                                         QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(bracketed(table), columns.join(u','),
                                                  QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                                         params);
            !done)
            return QStringLiteral("%1: %2").arg(table, done.error().description);
        const qint64 added = into.lastInsertRowId();
        m_added[m.kind][table.toLower()] << m.row;
        if (const int c = mine->fieldIndex(counter); c >= 0)
            values[c] = added;
        if (const data::UserLink* card = userLinkOf(m.kind, *m.table);
            card && !derived.contains(text(card->field).toUpper()) && !linkOf(mine->map(m.index), *card).isEmpty()) {
            if (const QString failed = bringCardLink(m, into, added); !failed.isEmpty())
                return failed;
        }
        comeWhole(m);
        for (const auto& [f, link] : selfLinks) {
            values[f] = values[mine->fieldIndex(text(link->targetField))];
            if (const dao::Status done =
                    run(into,
                        QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(bracketed(table), bracketed(fields[f])),
                        {values[f], added});
                !done)
                return QStringLiteral("%1: %2").arg(table, done.error().description);
        }
        if (const dao::Status noted = noteBrought(into, m, added, QStringLiteral("brought")); !noted)
            return QStringLiteral("%1: %2").arg(table, noted.error().description);
        // Kept as the family's file holds it now, for the rows that follow.
        QVariantList held;
        for (const QString& field : theirs->fields)
            held << values.value(mine->fieldIndex(field));
        theirs->append(added, held);
        noteKeys(m, values, fields);
        return QString();
    }

    // Whether a row still to be brought belongs to the row `value` names, and so brings it.
    bool broughtAlong(const data::FieldLink& link, const QVariant& value)
    {
        for (const Step& step : m_pending) {
            const Moved& m = step.moved;
            if (m.deleted)
                continue;
            for (const data::FieldLink* own : linksOf(m.kind, text(m.table->name)))
                if (own->owned && own->targetFile == link.targetFile && own->targetTable == link.targetTable &&
                    own->targetField == link.targetField &&
                    data::sameStoredValue(
                        valueOf(*m_files.rows(m.kind, text(m.table->name)), m.index, text(own->field)), value))
                    return true;
        }
        return false;
    }

    // A record added whole, the family's files having lost it or never held it: the stand-in's rows that belong to
    // it come with it, those not on their way already.
    void comeWhole(const Moved& m)
    {
        const TableRows* mine = m_files.rows(m.kind, text(m.table->name));
        for (const data::FieldLink& link : data::fieldLinks()) {
            if (!link.owned || link.targetFile != m.kind || !same(text(m.table->name), link.targetTable))
                continue;
            const data::TableSpec* table = data::findTable(data::fileSchema(link.file), link.table);
            const TableRows* rows = m_files.rows(link.file, text(link.table));
            const QVariant key = valueOf(*mine, m.index, text(link.targetField));
            if (!table || !rows || namesNothing(key))
                continue;
            // The rows by the key they name, read once for all the records a return adds.
            const QString byLink =
                QStringLiteral("%1/%2/%3").arg(int(link.file)).arg(text(link.table), text(link.field));
            auto named = m_rowsNaming.find(byLink);
            if (named == m_rowsNaming.end()) {
                named = m_rowsNaming.insert(byLink, {});
                for (int i = 0; i < rows->rows.size(); ++i)
                    named->insert(keyText(valueOf(*rows, i, text(link.field))), i);
            }
            for (const int i : named->values(keyText(key))) {
                const Moved child{m_files.standIn(link.file), link.file, table, i, rows->rows[i], false};
                if (!m_steps.contains(stepKey(child))) {
                    m_steps << stepKey(child);
                    m_pending.append(Step{child});
                }
            }
        }
    }

    // A key as rows that name it hold it: a number held as a whole or a decimal number, or as text.
    static QString keyText(const QVariant& value)
    {
        bool number = false;
        const double n = value.toString().trimmed().toDouble(&number);
        return number ? QString::number(n, 'g', 17) : value.toString().trimmed();
    }

    static QString stepKey(const Moved& m)
    {
        return QStringLiteral("%1/%2/%3").arg(int(m.kind)).arg(text(m.table->name).toLower()).arg(m.row);
    }

    // The keys of the stand-in's row, as the family's row holds them, for the links that name it.
    void noteKeys(const Moved& m, const QVariantList& family, const QStringList& familyFields)
    {
        const TableRows* mine = m_files.rows(m.kind, text(m.table->name));
        for (const data::FieldLink& link : data::fieldLinks()) {
            if (link.targetFile != m.kind || !same(text(m.table->name), link.targetTable))
                continue;
            int at = -1;
            for (int i = 0; i < familyFields.size() && at < 0; ++i)
                if (familyFields[i].compare(text(link.targetField), Qt::CaseInsensitive) == 0)
                    at = i;
            const QVariant old = valueOf(*mine, m.index, text(link.targetField));
            if (at >= 0 && !namesNothing(old))
                m_mapped.insert(mapKey(link.targetFile, link.targetTable, link.targetField, old), family.value(at));
        }
    }

    StandInFiles& m_files;
    const data::AppGlobals& m_globals;
    QList<data::DatabaseFile> m_kinds;
    QMap<data::DatabaseFile, QMap<QString, QSet<qint64>>> m_added;
    QHash<QString, QVariant> m_mapped;
    QList<Step> m_pending;
    QSet<QString> m_steps;                                 // every row the return writes or notes, as stepKey gives it
    QHash<QString, QMultiHash<QString, int>> m_rowsNaming; // a stand-in table's rows by the key a link of theirs names
};

} // namespace

BringInOutcome bringInStandInRecords(const QString& programFolder, const QStringList& standIns,
                                     const QList<StandInRecord>& records, const data::AppGlobals& globals)
{
    StandInFiles files(programFolder, standIns, globals);
    if (!files.keyRun())
        return {QStringLiteral("the note of the stand-ins could not be written in %1. No family's file was changed")
                    .arg(QDir::toNativeSeparators(programFolder))};
    files.settleAdding();
    const QList<Moved> moved = files.moved();
    QHash<QString, const StandInRecord*> named;
    const auto keyOf = [](const QString& standIn, const QString& table, qint64 row) {
        return QStringLiteral("%1/%2/%3").arg(QFileInfo(standIn).fileName(), table.toLower()).arg(row);
    };
    for (const StandInRecord& r : records)
        named.insert(keyOf(r.standIn, r.table, r.id), &r);
    BringIn bring(files, globals);
    if (const QString problem = bring.openFamilies(); !problem.isEmpty())
        return {QStringLiteral("%1. No family's file was changed").arg(problem)};
    QList<BringIn::Step> steps;
    for (const Moved& m : moved) {
        const StandInRecord* record = named.value(keyOf(m.standIn, text(m.table->name), m.row));
        if (m.deleted) {
            // Each deleted record as the user ticked it; the rows that belong to it go with it, and are noted with
            // it, so that none is asked about on its own later.
            for (const Moved* owner = files.ownerAmong(m, moved); !record && owner;
                 owner = files.ownerAmong(*owner, moved))
                record = named.value(keyOf(owner->standIn, text(owner->table->name), owner->row));
            if (!record || !record->deleted)
                continue;
            const int theirs = files.familyIndex(m);
            if (theirs < 0)
                continue;
            BringIn::Step step{m, record->remove ? BringIn::Action::Delete : BringIn::Action::Keep};
            step.familyRow = files.familyRows(m.kind, text(m.table->name))->rows[theirs];
            step.seen = digestOf(files.familyRows(m.kind, text(m.table->name))->values[theirs]);
            steps.append(step);
        } else if (record || files.belongsToMoved(m, moved)) {
            steps.append({m});
        }
    }
    // Asked before any file is written, so no family's file waits on the answer.
    bring.decide(steps);
    if (const QString problem = bring.write(steps); !problem.isEmpty())
        return {problem};
    // What is added is kept here before any file is committed, and known for added once a commit is seen.
    if (files.noteAdded(bring.added(), false))
        stepDone(QStringLiteral("noted the rows added"));
    else
        qWarning("The stand-ins' note was not written in %s", qUtf8Printable(programFolder));
    const auto [committed, problem] = bring.commit();
    QMap<data::DatabaseFile, QMap<QString, QSet<qint64>>> addedTo;
    for (const data::DatabaseFile kind : committed)
        addedTo.insert(kind, bring.added().value(kind));
    if (files.noteAdded(addedTo, true))
        stepDone(QStringLiteral("noted the rows added as committed"));
    BringInOutcome outcome{problem};
    for (const BringIn::Step& step : steps)
        if (step.action == BringIn::Action::Left)
            ++outcome.left;
    return outcome;
}

namespace {

// Ends the run the note is of: first the note, in one step, keeps the folder's key alone; then the copies go, those it
// named and any an earlier end left behind. A stop anywhere leaves a note that no copy is missing from.
bool endRun(const QString& programFolder)
{
    const Baseline baseline = readBaseline(programFolder);
    const QString notePath = QDir(programFolder).filePath(kBaselineFile);
    // The key stays: the family's files know by it what the returns brought, and a later run goes on from there.
    Baseline ended;
    ended.lastRun = baseline.run.isEmpty() ? baseline.lastRun : baseline.run;
    ended.added = baseline.added;
    ended.adding = baseline.adding;
    if (ended.lastRun.isEmpty() || !writeBaseline(programFolder, ended)) {
        if (QFileInfo::exists(notePath) && !QFile::remove(notePath)) {
            qWarning("The stand-ins' note in %s could not be ended", qUtf8Printable(programFolder));
            return false;
        }
    }
    stepDone(QStringLiteral("ended the note"));
    const QDir folder(programFolder);
    for (const QString& copy :
         folder.entryList({QStringLiteral(".standin-base.*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (QFile::remove(folder.filePath(copy)))
            stepDone(QStringLiteral("removed ") + copy);
    return true;
}

} // namespace

void standInReturnStepDone(const QString& step)
{
    stepDone(step);
}

bool standInRunEnded(const QString& programFolder)
{
    const Baseline baseline = readBaseline(programFolder);
    return baseline.run.isEmpty() && baseline.files.isEmpty() && !baseline.lastRun.isEmpty();
}

void beginStandInRun(const QString& programFolder)
{
    Baseline baseline = readBaseline(programFolder);
    // A run whose list was never written (a full disk, a stop before it) goes on: its records are still to be offered.
    if (!baseline.run.isEmpty() && baseline.listPending)
        return;
    // A note of a run whose end was cut short (by an earlier version, which removed the list first) names copies
    // that may be gone or stale: that run is over.
    if (!baseline.run.isEmpty()) {
        if (!endRun(programFolder))
            return;
        baseline = readBaseline(programFolder);
    }
    baseline.run = nextRun(baseline.lastRun);
    baseline.listPending = true;
    if (!writeBaseline(programFolder, baseline))
        qWarning("The stand-ins' note was not written in %s", qUtf8Printable(programFolder));
    else
        stepDone(QStringLiteral("began the run's note"));
}

QStringList standInsOfUnlistedRun(const QString& programFolder)
{
    const Baseline baseline = readBaseline(programFolder);
    if (baseline.run.isEmpty() || !baseline.listPending)
        return {};
    return baseline.files.keys();
}

void standInListWritten(const QString& programFolder)
{
    Baseline baseline = readBaseline(programFolder);
    if (baseline.run.isEmpty() || !baseline.listPending)
        return;
    baseline.listPending = false;
    if (!writeBaseline(programFolder, baseline))
        qWarning("The stand-ins' note was not written in %s", qUtf8Printable(programFolder));
}

bool forgetStandInBaseline(const QString& programFolder)
{
    return endRun(programFolder);
}

} // namespace startup

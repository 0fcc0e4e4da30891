#include "startup/StandInRecords.h"

#include "books/AllBooks.h"
#include "common/DisplayDate.h"
#include "common/RecordDetails.h"
#include "data/SchemaTables.h"
#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/dao/Dao.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>

namespace startup {

namespace {

// Beside the list of stand-ins: one line per stand-in and record table, "file<TAB>table<TAB>highest counter", and a
// line of the file's name alone for a stand-in noted without readable tables.
const QString kBaselineFile = QStringLiteral(".standin-baseline");

using Baseline = QMap<QString, QMap<QString, qint64>>; // stand-in file name -> table -> highest counter

QString text(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString bracketed(const QString& name)
{
    return u'[' + name + u']';
}

// The tables of a file's detail rows, lower case, as the books that keep them name them.
QSet<QString> detailTables(data::DatabaseFile kind)
{
    QSet<QString> tables;
    for (const common::RecordDetailBook& book : common::recordDetailBooks())
        if (book.file == kind)
            for (const common::RecordDetailTable& detail : common::recordDetailTables(book.sectionCode))
                tables.insert(detail.table.toLower());
    return tables;
}

// The tables that hold the user's records: numbered by their own counter ID, with no second unique key that a
// record brought from elsewhere could clash with (the subject list), and no book's detail rows (which come with
// their record).
bool isRecordTable(data::DatabaseFile kind, const data::TableSpec& table)
{
    if (table.fields.empty() || table.fields.front().adder != data::FieldAdder::AddCounterField ||
        text(table.fields.front().name).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
        return false;
    if (detailTables(kind).contains(text(table.name).toLower()))
        return false;
    return std::ranges::none_of(table.indexes, [](const data::IndexSpec& i) { return i.unique && !i.primary; });
}

// A book's detail rows in a file: their table, the field that names their record, and the record's table.
struct DetailLink
{
    QString table;
    QString keyField;
    QString recordTable;
};

QList<DetailLink> detailLinks(data::DatabaseFile kind)
{
    QStringList recordTables;
    for (const data::TableSpec& table : data::fileSchema(kind).tables)
        if (isRecordTable(kind, table))
            recordTables << text(table.name);
    QList<DetailLink> links;
    for (const common::RecordDetailBook& book : common::recordDetailBooks()) {
        if (book.file != kind)
            continue;
        // The book's own table; a book without a window of its own keeps its records in the file's one record table.
        const books::BookDef* def = books::findBookDef(book.sectionCode);
        const QString recordTable = def ? def->table : recordTables.size() == 1 ? recordTables.front() : QString();
        if (recordTable.isEmpty())
            continue;
        for (const common::RecordDetailTable& detail : common::recordDetailTables(book.sectionCode))
            links.append({detail.table, detail.keyField, recordTable});
    }
    return links;
}

// Fields that hold the number of a contact of the contacts file.
bool isContactLink(const QString& field)
{
    return field.compare(QLatin1String("ContactID"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("EMAILID"), Qt::CaseInsensitive) == 0;
}

// Copies the rows of `table` whose `whereField` is `whereValue` from `from` into `into`, under new counters, each
// value passed through `adjust` first; the new rows' counters.
dao::Result<QList<qint64>> copyRows(dao::Database& from, dao::Database& into, data::DatabaseFile kind,
                                    const QString& table, const QString& whereField, qint64 whereValue,
                                    const std::function<void(const QString& field, QVariant& value)>& adjust)
{
    const dao::Result<QStringList> fromFields = from.fieldNames(table);
    if (!fromFields)
        return fromFields.error();
    const dao::Result<QStringList> intoFields = into.fieldNames(table);
    if (!intoFields)
        return intoFields.error();
    QString counter;
    if (const data::TableSpec* spec = data::findTable(data::fileSchema(kind), table.toStdString());
        spec && !spec->fields.empty() && spec->fields.front().adder == data::FieldAdder::AddCounterField)
        counter = text(spec->fields.front().name);
    QStringList columns;
    QStringList quoted;
    for (const QString& f : *fromFields)
        if (f.compare(counter, Qt::CaseInsensitive) != 0 && intoFields->contains(f, Qt::CaseInsensitive)) {
            columns << f;
            quoted << bracketed(f);
        }
    QList<QVariantList> rows;
    if (const dao::Status read =
            from.forEachRow(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(quoted.join(QStringLiteral(", ")), bracketed(table), bracketed(whereField)),
                            {whereValue},
                            [&rows, &columns, &adjust](const dao::RowView& row) {
                                QVariantList values;
                                for (int i = 0; i < columns.size(); ++i) {
                                    values << row.value(i);
                                    adjust(columns[i], values.back());
                                }
                                rows << values;
                            });
        !read)
        return read.error();
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(bracketed(table), quoted.join(QStringLiteral(", ")),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QList<qint64> added;
    for (const QVariantList& values : rows) {
        if (const dao::Status done = into.execute(insert, values); !done)
            return done.error();
        added << into.lastInsertRowId();
    }
    return added;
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

Baseline readBaseline(const QString& programFolder)
{
    Baseline baseline;
    QFile file;
    if (!platform::openAppHomeFile(QDir(programFolder).filePath(kBaselineFile), file).ok())
        return baseline;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QStringList parts = QString::fromUtf8(line).split(u'\t');
        if (parts.front().trimmed().isEmpty())
            continue;
        QMap<QString, qint64>& tables = baseline[parts.front()];
        bool ok = false;
        if (parts.size() == 3)
            if (const qint64 highest = parts[2].toLongLong(&ok); ok)
                tables.insert(parts[1], highest);
    }
    return baseline;
}

bool writeBaseline(const QString& programFolder, const Baseline& baseline)
{
    QByteArray bytes;
    for (auto file = baseline.cbegin(); file != baseline.cend(); ++file) {
        bytes += file.key().toUtf8() + '\n';
        for (auto table = file->cbegin(); table != file->cend(); ++table)
            bytes += QStringLiteral("%1\t%2\t%3\n").arg(file.key(), table.key()).arg(table.value()).toUtf8();
    }
    return platform::writePrivateFile(QDir(programFolder).filePath(kBaselineFile), bytes);
}

// Each record table's highest counter in the file; nothing for a file that cannot be read without a key.
std::optional<QMap<QString, qint64>> highestCounters(const QString& path, data::DatabaseFile kind)
{
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, false, true);
    if (!db)
        return std::nullopt;
    QMap<QString, qint64> highest;
    for (const data::TableSpec& table : data::fileSchema(kind).tables) {
        if (!isRecordTable(kind, table))
            continue;
        const QString name = text(table.name);
        qint64 value = 0;
        if (!db->forEachRow(QStringLiteral("SELECT MAX([ID]) FROM %1").arg(bracketed(name)), {},
                            [&value](const dao::RowView& row) { value = row.integer(0); }))
            return std::nullopt;
        highest.insert(name, value);
    }
    return highest;
}

// "APPOINTMENTS" as "Appointment", "Contacts" as "Contact".
QString recordWord(const QString& table)
{
    QString word = table.startsWith(QLatin1String("tbl")) ? table.mid(3) : table;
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
        baseline.insert(name, highestCounters(standIn, *kind).value_or(QMap<QString, qint64>{}));
        changed = true;
    }
    if (changed && !writeBaseline(programFolder, baseline))
        qWarning("The stand-ins' record counts were not written in %s", qUtf8Printable(programFolder));
}

QList<StandInRecord> recordsWrittenOnStandIns(const QString& programFolder, const QStringList& standIns,
                                              const data::AppGlobals& globals)
{
    const Baseline baseline = readBaseline(programFolder);
    QList<StandInRecord> records;
    for (const QString& standIn : standIns) {
        const QString fileName = QFileInfo(standIn).fileName();
        const std::optional<data::DatabaseFile> kind = kindOf(standIn);
        if (!kind || !baseline.contains(fileName))
            continue;
        dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(standIn, false, true);
        if (!db)
            continue;
        const QMap<QString, qint64>& noted = baseline[fileName];
        for (const data::TableSpec& table : data::fileSchema(*kind).tables) {
            const QString tableName = text(table.name);
            if (!isRecordTable(*kind, table) || !noted.contains(tableName))
                continue;
            const NamingFields naming = namingFields(table);
            QStringList columns{QStringLiteral("[ID]")};
            const QStringList shown = QStringList{naming.date} + naming.names + naming.texts;
            for (const QString& field : shown)
                if (!field.isEmpty())
                    columns << bracketed(field);
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE [ID] > ? ORDER BY [ID]")
                                    .arg(columns.join(QStringLiteral(", ")), bracketed(tableName));
            (void)db->forEachRow(sql, {noted.value(tableName)}, [&](const dao::RowView& row) {
                int column = 1;
                QStringList words{recordWord(tableName)};
                if (!naming.date.isEmpty())
                    if (const QString date = shownDate(row.value(column++), globals); !date.isEmpty())
                        words << date;
                QStringList names;
                for (qsizetype i = 0; i < naming.names.size(); ++i)
                    if (const QString name = row.text(column++).trimmed(); !name.isEmpty())
                        names << name;
                if (!names.isEmpty())
                    words << names.join(QStringLiteral(", "));
                for (qsizetype i = 0; i < naming.texts.size(); ++i) {
                    const QString value = row.text(column++).simplified();
                    if (names.isEmpty() && !value.isEmpty()) {
                        words << value.left(60);
                        break;
                    }
                }
                records.append({standIn, tableName, row.integer(0), words.join(u' ')});
            });
        }
    }
    return records;
}

QString bringInStandInRecords(const QString& programFolder, const QStringList& standIns,
                              const QList<StandInRecord>& records, const data::AppGlobals& globals)
{
    struct Target
    {
        QString standIn;
        dao::Database family;
    };
    std::vector<Target> targets;
    const auto failed = [&targets](const QString& what, const dao::Status& status) {
        for (Target& t : targets)
            (void)t.family.rollback();
        const QString why = status.ok() ? what : QStringLiteral("%1: %2").arg(what, status.error().description);
        return QStringLiteral("%1. No family's file was changed").arg(why);
    };
    // The contacts come first: a record of another file that names a contact of the stand-in names it by the
    // number it gets in the family's file, or none when it stays behind.
    const auto isContacts = [](const QString& path) { return kindOf(path) == data::DatabaseFile::Contacts; };
    const bool contactsStoodIn = std::ranges::any_of(standIns, isContacts);
    QMap<qint64, qint64> contactNumbers;
    QStringList order;
    for (const StandInRecord& r : records)
        if (!order.contains(r.standIn))
            order << r.standIn;
    std::ranges::stable_partition(order, isContacts);
    for (const QString& standIn : order) {
        const std::optional<data::DatabaseFile> kind = kindOf(standIn);
        const QString familyPath = kind ? globals.databasePath(*kind) : QString();
        if (familyPath.isEmpty() || QFileInfo(familyPath).absoluteFilePath() == QFileInfo(standIn).absoluteFilePath())
            return failed(QStringLiteral("%1 has no family's file to go into").arg(QDir::toNativeSeparators(standIn)),
                          {});
        dao::Result<dao::Database> source = dao::Engine::instance().openDatabase(standIn, false, true);
        if (!source)
            return failed(QDir::toNativeSeparators(standIn), source.status());
        dao::Result<dao::Database> family = dao::Engine::instance().openDatabase(familyPath);
        if (!family)
            return failed(QDir::toNativeSeparators(familyPath), family.status());
        if (const dao::Status begun = family->beginTrans(); !begun)
            return failed(QDir::toNativeSeparators(familyPath), begun);
        targets.push_back({standIn, std::move(*family)});
        dao::Database& into = targets.back().family;
        const QList<DetailLink> links = detailLinks(*kind);
        const auto adjustLinks = [&](const QString& field, QVariant& value) {
            if (contactsStoodIn && *kind != data::DatabaseFile::Contacts && isContactLink(field) && !value.isNull() &&
                value.toLongLong() != 0)
                value = contactNumbers.value(value.toLongLong(), 0);
        };
        for (const StandInRecord& r : records) {
            if (r.standIn != standIn)
                continue;
            const dao::Result<QList<qint64>> added =
                copyRows(*source, into, *kind, r.table, QStringLiteral("ID"), r.id, adjustLinks);
            if (!added || added->size() != 1)
                return failed(r.name, added.status());
            const qint64 number = added->front();
            if (*kind == data::DatabaseFile::Contacts)
                contactNumbers.insert(r.id, number);
            // The record's detail rows come with it, naming it by its new number.
            for (const DetailLink& link : links) {
                if (link.recordTable.compare(r.table, Qt::CaseInsensitive) != 0)
                    continue;
                const dao::Result<QList<qint64>> details = copyRows(
                    *source, into, *kind, link.table, link.keyField, r.id, [&](const QString& field, QVariant& value) {
                        if (field.compare(link.keyField, Qt::CaseInsensitive) == 0)
                            value = number;
                        else
                            adjustLinks(field, value);
                    });
                if (!details)
                    return failed(r.name, details.status());
            }
        }
    }
    // Every row is in: the files are committed one after another, and each committed file's note moves past its
    // records at once, so that nothing is brought twice, even when the program ends before the next file.
    Baseline baseline = readBaseline(programFolder);
    QString problem;
    for (Target& t : targets) {
        if (!problem.isEmpty()) {
            (void)t.family.rollback();
            continue;
        }
        if (const dao::Status committed = t.family.commitTrans(); !committed) {
            (void)t.family.rollback();
            problem = QStringLiteral("%1: %2 (the records of the files before it are in the family's files)")
                          .arg(QDir::toNativeSeparators(t.family.name()), committed.error().description);
            continue;
        }
        QMap<QString, qint64>& noted = baseline[QFileInfo(t.standIn).fileName()];
        for (const StandInRecord& r : records)
            if (r.standIn == t.standIn)
                noted[r.table] = std::max(noted.value(r.table), r.id);
        if (!writeBaseline(programFolder, baseline))
            problem = QStringLiteral("the records of %1 are in the family's files, but the note that they are was "
                                     "not written in %2: answer No next time to keep them from coming twice")
                          .arg(QDir::toNativeSeparators(t.standIn), QDir::toNativeSeparators(programFolder));
    }
    return problem;
}

void forgetStandInBaseline(const QString& programFolder)
{
    QFile::remove(QDir(programFolder).filePath(kBaselineFile));
}

} // namespace startup

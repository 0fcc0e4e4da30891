#include "common/NameCase.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/dao/RowView.h"

#include <string_view>

namespace common {

namespace {

// One row's new values: the fields written, by name, and the row's key.
struct RowChange
{
    QVariant key;
    QList<std::pair<QString, QString>> values;
};

// A table the run rewrites, in the file attached under `schema`.
struct TableStep
{
    QString schema;
    QString table;
    QString key;           // the column that names a row
    QStringList fields;    // read, in this order
    bool contacts = false; // the contacts' names and keys, else the one field in the run's style
};

class CaseConverter
{
public:
    explicit CaseConverter(const NameCaseRequest& request) : m_request(request) {}

    QString proper(const QString& text) const { return ProperCaseName(text, m_request.sectionCode); }
    QString styled(const QString& text) const { return m_request.upperCase ? UpperCaseLetters(text) : proper(text); }

    // The contact's names and keys; `row` holds FirstName, MiddleName, LastName, Private, CompanyName, then the
    // three keys, as TableStep::fields lists them.
    QList<std::pair<QString, QString>> contact(const QStringList& row, bool isPrivate) const
    {
        const QString first = proper(row.at(0));
        const QString middle = proper(row.at(1));
        const QString last = styled(row.at(2));
        QString sortName;
        if (isPrivate) {
            const QString tail = first.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + first;
            sortName = last + tail;
        } else {
            sortName = styled(row.at(3));
        }
        return {{QStringLiteral("FirstName"), first},   {QStringLiteral("MiddleName"), middle},
                {QStringLiteral("LastName"), last},     {QStringLiteral("SORTNAME"), sortName},
                {QStringLiteral("Fullname"), sortName}, {QStringLiteral("FileAs"), sortName}};
    }

private:
    const NameCaseRequest& m_request;
};

// Reads the table's rows and gives the changes of those whose names the run changes. Each table that holds rows
// takes the progress from 0 to 100.
dao::Status changesOf(dao::Database& database, const TableStep& step, const CaseConverter& converter,
                      const BusyProgressScope& progress, QList<RowChange>& changes)
{
    const QString from = QStringLiteral("[%1].[%2]").arg(step.schema, step.table);
    qint64 total = 0;
    if (dao::Status s = database.forEachRow(QStringLiteral("SELECT COUNT(*) FROM %1").arg(from), {},
                                            [&total](const dao::RowView& row) { total = row.integer(0); });
        !s)
        return s;
    QStringList columns = {step.key};
    for (const QString& f : step.fields)
        columns << QStringLiteral("[%1]").arg(f);
    qint64 done = 0;
    return database.forEachRow(
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), from), {}, [&](const dao::RowView& row) {
            QStringList stored;
            for (int i = 1; i < row.columnCount(); ++i)
                stored << row.text(i);
            RowChange change{row.value(0), {}};
            if (step.contacts) {
                // FirstName, MiddleName, LastName, CompanyName, Private, SORTNAME, Fullname, FileAs
                const bool isPrivate = row.integer(5) != 0;
                change.values = converter.contact(stored, isPrivate);
                const QStringList before = {stored.at(0), stored.at(1), stored.at(2),
                                            stored.at(5), stored.at(6), stored.at(7)};
                bool changed = false;
                for (qsizetype i = 0; i < change.values.size(); ++i)
                    changed = changed || change.values[i].second != before.at(i);
                if (!changed)
                    change.values.clear();
            } else if (const QString value = converter.styled(stored.at(0)); value != stored.at(0)) {
                change.values = {{step.fields.at(0), value}};
            }
            if (!change.values.isEmpty())
                changes << std::move(change);
            progress.percent(wholePercent(++done, total));
        });
}

dao::Status write(dao::Database& database, const TableStep& step, const QList<RowChange>& changes)
{
    for (const RowChange& change : changes) {
        QStringList sets;
        QVariantList params;
        for (const auto& [field, value] : change.values) {
            sets << QStringLiteral("[%1]=?").arg(field);
            params << db::textParam(value);
        }
        params << change.key;
        if (dao::Status s = database.execute(QStringLiteral("UPDATE [%1].[%2] SET %3 WHERE %4=?")
                                                 .arg(step.schema, step.table, sets.join(u','), step.key),
                                             params);
            !s)
            return s;
    }
    return {};
}

NameCaseRequest programRequest()
{
    const data::AppGlobals& g = data::appGlobals();
    return NameCaseRequest{g.ContactsDBPath, g.MovieDBPath,       g.BooksDBPath, g.MusicDBPath,
                           g.DataPath,       g.ContactsUpperCase, g.SectionCode};
}

} // namespace

dao::Status ConvertNameCase(const NameCaseRequest& request, BusyProgress* progress, QList<qint64>* changedContacts)
{
    const BusyProgressScope scope(progress);
    const CaseConverter converter(request);
    // Every file is attached to the contact book's connection, so that one transaction holds them all: its commit
    // changes every file or none, and a kill part way leaves journals that the next opening of a file rolls back.
    // That holds for files kept with a rollback journal, as every file of the program is.
    const std::pair<const QString*, const char*> tables[] = {
        {&request.contactsPath, "CONTACTS"}, {&request.moviesPath, "MOVIES"},  {&request.booksPath, "BOOKS"},
        {&request.musicPath, "MUSIC"},       {&request.dataPath, "INVENTORY"}, {&request.dataPath, "EVENTS"},
    };
    QStringList paths;
    for (const auto& [path, table] : tables) {
        if (!paths.contains(*path))
            paths << *path;
    }
    // Each file is opened on its own first: one that is missing or not ours fails here, where attaching would
    // have made a new empty file.
    for (const QString& path : std::as_const(paths)) {
        if (auto checked = db::open(path); !checked)
            return checked.status();
    }
    auto opened = db::open(paths.first());
    if (!opened)
        return opened.status();
    dao::Database& database = *opened;
    const auto schemaOf = [&paths](const QString& path) {
        const qsizetype at = paths.indexOf(path);
        return at == 0 ? QStringLiteral("main") : QStringLiteral("file%1").arg(at);
    };
    for (qsizetype i = 1; i < paths.size(); ++i) {
        const QString schema = schemaOf(paths.at(i));
        if (dao::Status s = database.execute(QStringLiteral("ATTACH DATABASE ? AS [%1]").arg(schema), {paths.at(i)});
            !s)
            return s;
        // The journal that makes a commit over several files all or nothing.
        if (dao::Status s = database.execute(QStringLiteral("PRAGMA [%1].journal_mode=DELETE").arg(schema)); !s)
            return s;
        if (dao::Status s = database.execute(QStringLiteral("PRAGMA [%1].synchronous=FULL").arg(schema)); !s)
            return s;
    }
    data::RefreshDbCache();
    QList<TableStep> steps;
    for (const auto& [path, table] : tables) {
        TableStep step{schemaOf(*path), QLatin1String(table), QStringLiteral("rowid"), {}, false};
        if (path == &request.contactsPath) {
            step.key = QStringLiteral("[ID]");
            step.fields = {QStringLiteral("FirstName"),   QStringLiteral("MiddleName"), QStringLiteral("LastName"),
                           QStringLiteral("CompanyName"), QStringLiteral("Private"),    QStringLiteral("SORTNAME"),
                           QStringLiteral("Fullname"),    QStringLiteral("FileAs")};
            step.contacts = true;
        } else {
            step.fields = {QLatin1String(std::string_view(table) == "INVENTORY" ? "ITEM"
                                         : std::string_view(table) == "EVENTS"  ? "SUBJECT"
                                                                                : "TITLE")};
        }
        steps << step;
    }
    // One transaction over every attached file: another program's write waits for it, or is refused after its wait.
    if (dao::Status s = database.beginTrans(); !s)
        return s;
    QList<qint64> changed;
    dao::Status status;
    for (const TableStep& step : std::as_const(steps)) {
        QList<RowChange> changes;
        status = changesOf(database, step, converter, scope, changes);
        if (status)
            status = write(database, step, changes);
        if (!status)
            break;
        if (step.contacts) {
            for (const RowChange& change : std::as_const(changes))
                changed << change.key.toLongLong();
        }
    }
    if (status)
        status = database.commitTrans();
    if (!status) {
        (void)database.rollback();
        return status;
    }
    if (changedContacts)
        *changedContacts = std::move(changed);
    return {};
}

dao::Status ConvertNameCase(BusyProgress* progress, QList<qint64>* changedContacts)
{
    return ConvertNameCase(programRequest(), progress, changedContacts);
}

dao::Result<NameCaseRows> CountNameCaseRows(const NameCaseRequest& request)
{
    const std::pair<const QString*, const char*> tables[] = {
        {&request.contactsPath, "CONTACTS"}, {&request.moviesPath, "MOVIES"},  {&request.booksPath, "BOOKS"},
        {&request.musicPath, "MUSIC"},       {&request.dataPath, "INVENTORY"}, {&request.dataPath, "EVENTS"},
    };
    NameCaseRows rows;
    for (const auto& [path, table] : tables) {
        auto opened = db::open(*path);
        if (!opened)
            return opened.error();
        auto counted = opened->openRecordset(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QLatin1String(table)),
                                             dao::RecordsetType::Snapshot);
        if (!counted)
            return counted.error();
        const qint64 n = counted->value(0).valueOr(QVariant(0)).toLongLong();
        (path == &request.contactsPath ? rows.contacts : rows.others) += n;
    }
    return rows;
}

dao::Result<NameCaseRows> CountNameCaseRows()
{
    return CountNameCaseRows(programRequest());
}

QString NameCaseQuestion(const NameCaseRows& rows, const QLocale& locale)
{
    return QStringLiteral("Change the case of %1 contacts and %2 titles and names? This cannot be undone.")
        .arg(locale.toString(rows.contacts), locale.toString(rows.others));
}

} // namespace common

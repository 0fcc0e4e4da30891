#include "common/NameCase.h"

#include "common/CardBatch.h"
#include "common/ContactNameKeys.h"
#include "common/DbValues.h"
#include "common/SettingsKeys.h"
#include "common/TextHelpers.h"
#include "common/WaitingCardsLook.h"
#include "data/CardLinks.h"
#include "data/ContactOrderKeys.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/SharedLock.h"
#include "platform/dao/RowView.h"
#include "platform/pim/ReplacedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <string_view>

namespace common {

namespace {

// One row's new values: the fields written, by name, and the row's key.
struct RowChange
{
    QVariant key;
    QList<std::pair<QString, QString>> values;
    QStringList before;  // the stored texts of the fields in `values`
    bool linked = false; // a contact linked to a card
    QVariant orderKey;   // the contact's new order key, where the book keeps one and it changes
};

// A table the run rewrites, in the file attached under `schema`.
struct TableStep
{
    QString path;
    QString schema;
    QString table;
    QString key;           // the column that names a row
    QStringList fields;    // read, in this order
    bool contacts = false; // the contacts' names and keys, else the one field in the run's style
    bool keyed = false;    // the contacts' order key is written with their names (data/ContactOrderKeys.h)
};

class CaseConverter
{
public:
    explicit CaseConverter(const NameCaseRequest& request) : m_request(request) {}

    QString proper(const QString& text) const { return ProperCaseName(text, m_request.sectionCode); }
    QString styled(const QString& text) const { return m_request.upperCase ? UpperCaseLetters(text) : proper(text); }

    // The contact's names and keys; `row` holds FirstName, MiddleName, LastName and CompanyName first, as
    // TableStep::fields lists them. The keys are built from the names as the run leaves them, as every way keys a
    // name: the middle name stays in the full name, and a business is keyed by its company.
    QList<std::pair<QString, QString>> contact(const QStringList& row, bool isPrivate) const
    {
        const QString first = proper(row.at(0));
        const QString middle = proper(row.at(1));
        const QString last = styled(row.at(2));
        const contacts::NameBoxes keyed =
            contacts::UpdateRecord({row.at(3), last, first, middle, isPrivate, {}, {}, {}}, m_request.upperCase);
        return {{QStringLiteral("FirstName"), first},
                {QStringLiteral("MiddleName"), middle},
                {QStringLiteral("LastName"), last},
                {QStringLiteral("SORTNAME"), contacts::cutKey(keyed.sortName)},
                {QStringLiteral("Fullname"), contacts::cutKey(keyed.fullName)},
                {QStringLiteral("FileAs"), contacts::cutKey(keyed.fileAs)}};
    }

private:
    const NameCaseRequest& m_request;
};

dao::Error cancelled()
{
    return db::error(kRunCancelled, QStringLiteral("ConvertNameCase"), QStringLiteral("Cancelled."));
}

// Reads the table's rows and gives the changes of those whose names the run changes. Each table that holds rows
// takes the progress from 0 to 50 here, and write() on to 100.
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
    bool stopped = false;
    const dao::Status read = database.forEachRow(
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), from), {}, [&](const dao::RowView& row) {
            if (stopped || (stopped = progress.cancelled()))
                return;
            QStringList stored;
            for (int i = 1; i < row.columnCount(); ++i)
                stored << row.text(i);
            RowChange change{row.value(0), {}, {}, false, {}};
            if (step.contacts) {
                // FirstName, MiddleName, LastName, CompanyName, Private, SORTNAME, Fullname, FileAs, ENTRYID, and
                // SORTKEY where the book keeps it
                const bool isPrivate = row.integer(5) != 0;
                change.linked = !stored.at(8).isEmpty();
                change.values = converter.contact(stored, isPrivate);
                const QStringList before = {stored.at(0), stored.at(1), stored.at(2),
                                            stored.at(5), stored.at(6), stored.at(7)};
                constexpr int kColumnOf[] = {1, 2, 3, 6, 7, 8}; // of `before`, in the row read
                // Of a row whose names change, only the fields the run changes are written, and those that are
                // Null, as empty texts.
                bool changed = false;
                for (qsizetype i = 0; i < change.values.size(); ++i)
                    changed = changed || change.values[i].second != before.at(i);
                QList<std::pair<QString, QString>> values;
                for (qsizetype i = 0; changed && i < change.values.size(); ++i) {
                    if (change.values[i].second == before.at(i) && !row.isNull(kColumnOf[i]))
                        continue;
                    values << change.values[i];
                    change.before << before.at(i);
                }
                // The order key of the sort name, where it is not the key the row has.
                if (changed && step.keyed) {
                    if (const QString key = data::contactKeyFor(change.values.at(3).second);
                        row.isNull(10) || key != stored.at(9))
                        change.orderKey = key;
                }
                change.values = std::move(values);
            } else if (const QString value = converter.styled(stored.at(0)); value != stored.at(0)) {
                change.values = {{step.fields.at(0), value}};
                change.before = {stored.at(0)};
            }
            if (!change.values.isEmpty())
                changes << std::move(change);
            progress.percent(wholePercent(++done, total) / 2);
        });
    if (read && stopped)
        return cancelled();
    return read;
}

// What a change writes to its row, each field with its parameter: the order key beside the sort name where the book
// keeps one.
CardBatch::RowValues rowValues(const TableStep& step, const RowChange& change)
{
    CardBatch::RowValues values;
    for (const auto& [field, value] : change.values)
        values.append({field, db::textParam(value)});
    if (step.keyed && change.orderKey.isValid())
        values.append({QLatin1String(data::kContactOrderKey), change.orderKey});
    return values;
}

// Writes the rows' changes; with `withCards`, those of linked contacts are kept there instead, for the cards' batch to
// write each with its link in one statement.
dao::Status write(dao::Database& database, const TableStep& step, const QList<RowChange>& changes,
                  const BusyProgressScope& progress, QHash<qint64, CardBatch::RowValues>* withCards)
{
    qint64 done = 0;
    for (const RowChange& change : changes) {
        if (progress.cancelled())
            return cancelled();
        if (withCards && change.linked) {
            withCards->insert(change.key.toLongLong(), rowValues(step, change));
            progress.percent(50 + wholePercent(++done, changes.size()) / 2);
            continue;
        }
        QStringList sets;
        QVariantList params;
        for (const auto& [field, value] : rowValues(step, change)) {
            sets << QStringLiteral("[%1]=?").arg(field);
            params << value;
        }
        params << change.key;
        if (dao::Status s = database.execute(QStringLiteral("UPDATE [%1].[%2] SET %3 WHERE %4=?")
                                                 .arg(step.schema, step.table, sets.join(u','), step.key),
                                             params);
            !s)
            return s;
        progress.percent(50 + wholePercent(++done, changes.size()) / 2);
    }
    return {};
}

// The record of a run beside the contact book: a lock held while the run goes on, which tells a live run in another
// program from one a kill ended, and one row the run changes with its text before and after, by which the next start
// tells whether the commit was made.
QString recordPath(const QString& contactsPath)
{
    return QFileInfo(contactsPath).dir().filePath(QStringLiteral("NAMECASE.RUN"));
}

class RunRecord
{
public:
    // Only a run whose program is gone is over: a long run is never taken for a dead one.
    explicit RunRecord(const QString& contactsPath) : m_path(recordPath(contactsPath)), m_lock(m_path + ".lock") {}
    ~RunRecord()
    {
        if (m_lock.isLocked())
            QFile::remove(m_path);
    }
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    // False when another program runs the change now. A folder that takes no lock file runs without a record.
    bool begin()
    {
        return m_lock.lock(std::chrono::milliseconds(0)) || m_lock.state() != platform::SharedLock::State::Held;
    }

    // Notes the row by which the next start tells a commit that was made from one that was not.
    void note(const TableStep& step, const RowChange& change)
    {
        if (!m_lock.isLocked())
            return;
        // A field the change gives another text.
        qsizetype at = 0;
        while (at < change.values.size() && change.values[at].second == change.before.value(at))
            ++at;
        if (at == change.values.size())
            return;
        const QJsonObject record{
            {QStringLiteral("started"), QDateTime::currentDateTime().toString(Qt::ISODate)},
            {QStringLiteral("file"), step.path},
            {QStringLiteral("table"), step.table},
            {QStringLiteral("key"), step.key},
            {QStringLiteral("row"), change.key.toString()},
            {QStringLiteral("field"), change.values[at].first},
            {QStringLiteral("before"), change.before.value(at)},
            {QStringLiteral("after"), change.values[at].second},
        };
        (void)platform::writePrivateFile(m_path, QJsonDocument(record).toJson());
    }

private:
    QString m_path;
    platform::SharedLock m_lock;
};

// A run refused because another program holds a file past the wait, in words.
dao::Status heldElsewhere(const dao::Status& status)
{
    if (status || status.error().number != dao::Err::FileLocked)
        return status;
    return db::error(dao::Err::FileLocked, status.error().source,
                     QStringLiteral("Another program is saving to the books just now (Zeltoplan on another computer "
                                    "of the family, for example). Change the case again when it has finished."));
}

NameCaseRequest programRequest()
{
    const data::AppGlobals& g = data::appGlobals();
    return NameCaseRequest{
        g.ContactsDBPath, g.MovieDBPath,       g.BooksDBPath, g.MusicDBPath,
        g.DataPath,       g.ContactsUpperCase, g.SectionCode, readStartSetting(g.IniPath, "PimStorePath")};
}

// What the steps of a run show the user.
QString stageOf(const TableStep& step)
{
    static const QHash<QString, QString> kStages{
        {QStringLiteral("CONTACTS"), QStringLiteral("Changing the contacts' names")},
        {QStringLiteral("MOVIES"), QStringLiteral("Changing the titles of the movies")},
        {QStringLiteral("BOOKS"), QStringLiteral("Changing the titles of the books")},
        {QStringLiteral("MUSIC"), QStringLiteral("Changing the titles of the music")},
        {QStringLiteral("INVENTORY"), QStringLiteral("Changing the inventory's items")},
        {QStringLiteral("EVENTS"), QStringLiteral("Changing the events' subjects")}};
    return kStages.value(step.table);
}

} // namespace

dao::Status ConvertNameCase(const NameCaseRequest& request, BusyProgress* progress, QList<qint64>* changedContacts,
                            QString* cardsNotice, const std::function<void(NameCaseStage)>& reached)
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
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString schema = schemaOf(paths.at(i));
        if (i > 0) {
            if (dao::Status s =
                    database.execute(QStringLiteral("ATTACH DATABASE ? AS [%1]").arg(schema), {paths.at(i)});
                !s)
                return s;
        }
        // The journal that makes a commit over several files all or nothing.
        if (dao::Status s = database.execute(QStringLiteral("PRAGMA [%1].journal_mode=DELETE").arg(schema)); !s)
            return s;
        if (dao::Status s = database.execute(QStringLiteral("PRAGMA [%1].synchronous=FULL").arg(schema)); !s)
            return s;
        // A file another program switched to a write-ahead log since it was checked cannot be switched back while
        // that program holds it: the run would not be all or nothing over it.
        QString mode;
        if (dao::Status s =
                database.forEachRow(QStringLiteral("SELECT journal_mode FROM [%1].pragma_journal_mode").arg(schema), {},
                                    [&mode](const dao::RowView& row) { mode = row.text(0); });
            !s)
            return s;
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            return db::error(dao::Err::FileLocked, QStringLiteral("ConvertNameCase"),
                             QStringLiteral("The file %1 is kept in a way that cannot be changed with the others in "
                                            "one step (%2 journal).")
                                 .arg(QDir::toNativeSeparators(paths.at(i)), mode));
    }
    data::RefreshDbCache();
    QList<TableStep> steps;
    for (const auto& [path, table] : tables) {
        TableStep step{*path, schemaOf(*path), QLatin1String(table), QStringLiteral("rowid"), {}, false};
        if (path == &request.contactsPath) {
            step.key = QStringLiteral("[ID]");
            step.fields = {QStringLiteral("FirstName"),   QStringLiteral("MiddleName"), QStringLiteral("LastName"),
                           QStringLiteral("CompanyName"), QStringLiteral("Private"),    QStringLiteral("SORTNAME"),
                           QStringLiteral("Fullname"),    QStringLiteral("FileAs"),     QStringLiteral("ENTRYID")};
            step.contacts = true;
            step.keyed = data::hasContactKeyField(database);
            if (step.keyed)
                step.fields << QLatin1String(data::kContactOrderKey);
        } else {
            step.fields = {QLatin1String(std::string_view(table) == "INVENTORY" ? "ITEM"
                                         : std::string_view(table) == "EVENTS"  ? "SUBJECT"
                                                                                : "TITLE")};
        }
        steps << step;
    }
    RunRecord record(request.contactsPath);
    if (!record.begin())
        return db::error(dao::Err::FileLocked, QStringLiteral("ConvertNameCase"),
                         QStringLiteral("Another program is changing the case of the names just now."));
    // The linked contacts' cards change with their rows: written in a batch while the transaction holds their links,
    // put in place once it is committed. What an earlier run a kill stopped left waiting is settled first.
    CardBatch cards(request.cardsFolder);
    if (cards.isSetUp()) {
        (void)SettleWaitingCards(request.cardsFolder, database);
        // The cards' agreed states are kept in the run's transaction; their table is made before it.
        if (dao::Status made = data::ensureCardLinks(database); !made)
            return heldElsewhere(made);
    }
    // One transaction over every attached file: another program's write waits for it, or is refused after its wait.
    if (dao::Status s = database.beginTrans(); !s)
        return heldElsewhere(s);
    QList<qint64> changed;
    QHash<qint64, QString> sortNamesBefore;
    // The linked contacts' new names, written by the cards' batch with their links: one write of each row.
    QHash<qint64, CardBatch::RowValues> namesWithCards;
    bool keyedContacts = false;
    dao::Status status;
    bool noted = false;
    for (const TableStep& step : std::as_const(steps)) {
        QList<RowChange> changes;
        scope.stage(stageOf(step));
        status = changesOf(database, step, converter, scope, changes);
        if (status) {
            // Each renamed contact takes its key from the run: the book's triggers, which would clear it (the same
            // key, as the case does not change it) for every list to fill again, are off while the names are written.
            std::optional<data::ContactTriggersOff> keysWrittenHere;
            if (step.keyed)
                keysWrittenHere.emplace(database);
            keyedContacts = keyedContacts || step.keyed;
            status =
                write(database, step, changes, scope, step.contacts && cards.isSetUp() ? &namesWithCards : nullptr);
        }
        if (!status)
            break;
        if (!noted && !changes.isEmpty()) {
            record.note(step, changes.first());
            noted = true;
        }
        if (step.contacts) {
            for (const RowChange& change : std::as_const(changes)) {
                changed << change.key.toLongLong();
                for (qsizetype i = 0; i < change.values.size(); ++i) {
                    if (change.values.at(i).first.compare(u"SORTNAME", Qt::CaseInsensitive) == 0)
                        sortNamesBefore.insert(change.key.toLongLong(), change.before.value(i));
                }
            }
        }
    }
    if (status && cards.isSetUp() && !changed.isEmpty()) {
        scope.stage(QStringLiteral("Writing the contacts' cards in the address book folder"));
        // The names written here take their keys from the run, as above.
        std::optional<data::ContactTriggersOff> keysWrittenHere;
        if (keyedContacts)
            keysWrittenHere.emplace(database);
        status = cards.write(
            database, QStringLiteral("[main].[CONTACTS]"), changed,
            [&scope](qsizetype done, qsizetype total) {
                scope.percent(wholePercent(done, total));
                return !scope.cancelled();
            },
            sortNamesBefore, namesWithCards);
    }
    if (reached)
        reached(NameCaseStage::CardsWritten);
    if (status && cards.isSetUp() && !changed.isEmpty()) {
        scope.stage(QStringLiteral("Saving the cards to the disk"));
        status = cards.prepare();
    }
    // The last moment a Cancel changes nothing.
    if (status && scope.cancelled())
        status = cancelled();
    if (status) {
        scope.cancellable(false);
        status = database.commitTrans();
    }
    if (!status) {
        (void)database.rollback();
        cards.drop();
        return heldElsewhere(status);
    }
    if (reached)
        reached(NameCaseStage::Committed);
    scope.stage(QStringLiteral("Putting the new cards in place"));
    const QString notPlaced = cards.putInPlace(
        database, [&scope](qsizetype done, qsizetype total) { scope.percent(wholePercent(done, total)); });
    if (cardsNotice)
        *cardsNotice = notPlaced;
    if (changedContacts)
        *changedContacts = std::move(changed);
    return {};
}

QString UnfinishedNameCaseRun(const NameCaseRequest& files)
{
    // Cards an earlier run replaced and a quit or a kill left held are freed off the start's path.
    if (const QString held = replacedCardsPath(files.contactsPath); !held.isEmpty() && QFileInfo::exists(held))
        platform::pim::emptyReplacedFilesLater(held);
    const QString path = recordPath(files.contactsPath);
    const bool cardsWait =
        !files.cardsFolder.isEmpty() && CardsLeftWaiting(files.cardsFolder, data::appGlobals().IniPath);
    if (files.contactsPath.isEmpty() || (!QFile::exists(path) && !cardsWait))
        return {};
    platform::SharedLock lock(path + QStringLiteral(".lock"));
    if (!lock.lock(std::chrono::milliseconds(0)))
        return {}; // the run goes on in another program, or its lock is no file of ours
    // The cards a stopped run left waiting follow the book as the stop left it: in place where it was committed.
    if (auto contacts = cardsWait ? db::open(files.contactsPath) : dao::Result<dao::Database>(dao::Error{}))
        (void)SettleWaitingCards(files.cardsFolder, *contacts);
    if (!QFile::exists(path))
        return {};
    // A record is a few hundred bytes, written for the user alone: anything else is not ours, and is left alone.
    const platform::HomeFileRead saved = platform::readOwnHomeFile(path, 64 * 1024);
    if (!saved.ok())
        return QStringLiteral("The file %1 was not read as the record of a change of case, as %2. It is left as it is.")
            .arg(QDir::toNativeSeparators(path), saved.whyNot());
    const QJsonObject record = QJsonDocument::fromJson(saved.bytes).object();
    QFile::remove(path);
    const auto text = [&record](const char* key) { return record.value(QLatin1String(key)).toString(); };
    const QDateTime started = QDateTime::fromString(text("started"), Qt::ISODate);
    QString told = QStringLiteral("Zeltoplan was stopped while it changed the case of the names");
    if (started.isValid())
        told += QStringLiteral(" (%1)").arg(QLocale().toString(started, QLocale::ShortFormat));
    told += QStringLiteral(". ");
    // Opening the file finishes what the stop left: the names are all changed or all as they were.
    // The record names a row of the run's own files only: nothing else in it reaches a query.
    const QStringList ourFiles = {files.contactsPath, files.moviesPath, files.booksPath, files.musicPath,
                                  files.dataPath};
    const QStringList tables = {QStringLiteral("CONTACTS"), QStringLiteral("MOVIES"),    QStringLiteral("BOOKS"),
                                QStringLiteral("MUSIC"),    QStringLiteral("INVENTORY"), QStringLiteral("EVENTS")};
    const QStringList fields = {QStringLiteral("FirstName"), QStringLiteral("MiddleName"), QStringLiteral("LastName"),
                                QStringLiteral("SORTNAME"),  QStringLiteral("Fullname"),   QStringLiteral("FileAs"),
                                QStringLiteral("TITLE"),     QStringLiteral("ITEM"),       QStringLiteral("SUBJECT")};
    const bool known = ourFiles.contains(text("file")) && tables.contains(text("table")) &&
                       fields.contains(text("field")) &&
                       (text("key") == QLatin1String("rowid") || text("key") == QLatin1String("[ID]"));
    QString now;
    bool read = false;
    if (auto db = known ? db::open(text("file")) : dao::Result<dao::Database>(dao::Error{})) {
        read = db->forEachRow(
                     QStringLiteral("SELECT [%1] FROM [%2] WHERE %3=?").arg(text("field"), text("table"), text("key")),
                     {text("row")}, [&now](const dao::RowView& row) { now = row.text(0); })
                   .ok();
    }
    if (read && now == text("after") && now != text("before"))
        return told + QStringLiteral("The change was made in every book.");
    if (read && now == text("before"))
        return told + QStringLiteral("The change was not made: every name is as it was. Change the case again if you "
                                     "still want it.");
    return told + QStringLiteral("The names were changed in every book or in none; which cannot be told any more, as "
                                 "they have been changed since.");
}

QString UnfinishedNameCaseRun()
{
    return UnfinishedNameCaseRun(programRequest());
}

dao::Status ConvertNameCase(BusyProgress* progress, QList<qint64>* changedContacts, QString* cardsNotice)
{
    return ConvertNameCase(programRequest(), progress, changedContacts, cardsNotice);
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

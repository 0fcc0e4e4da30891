// The soak's worker: plays one program on a shared data folder (adding, editing and deleting diary rows, contacts
// and vault rows until killed), or checks the folder afterwards against what the workers reported as stored.
//
//   soak_worker init <data folder> <vault password>
//   soak_worker run <zeltoplan|zeltonote> <app home> <data folder> <vault password> <log> <seed>
//   soak_worker verify <data folder> <vault password> <log>...
//
// A worker writes "T <op> <table> <key> <value>" to its log before each change and "K ..." after the change
// committed, each line flushed to the disk, so a kill between the two leaves the change in doubt and never
// counts it as reported.
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "platform/InstanceLock.h"
#include "platform/dao/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <cstdio>
#include <unistd.h>

namespace {

// One database file and the single table in it that the soak changes. Init, run and verify all
// take their names from here, so they agree on what is written and checked.
struct Table
{
    const char* file;
    data::DatabaseFile schema;
    const char* name;
    const char* keyField;
    const char* valueField;
    // Whether the file is opened with the password.
    bool vault;
};

// The position in this list also picks a worker's own list of rows in run().
constexpr Table kTables[] = {
    {"ZELTO.MDB", data::DatabaseFile::Main, "APPOINTMENTS", "APPOINTMENT", "APPTIME", false},
    {"CONTACTS.MDB", data::DatabaseFile::Contacts, "CONTACTS", "SORTNAME", "Body", false},
    {"DATAP.MDB", data::DatabaseFile::Passwords, "PASSWORDS", "ORGANISATION", "OTHER", true},
};

// The password is passed to every command but reaches only the vault's file; the others get a null
// connect string.
QString connectOf(const Table& table, const QString& password)
{
    return table.vault ? QStringLiteral(";pwd=") + password : QString();
}

// Gives 2, which main returns as the exit code, so a run that could not be done is told apart from
// verify's 1 for lost or wrong rows.
int fail(const QString& what)
{
    std::fprintf(stderr, "soak_worker: %s\n", qPrintable(what));
    return 2;
}

// Stops at the first failure and leaves the files made so far.
int init(const QString& folder, const QString& password)
{
    for (const Table& table : kTables) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(table.file));
        auto created = dao::Engine::instance().createDatabase(path, connectOf(table, password));
        if (!created)
            return fail(path + QStringLiteral(": ") + created.error().description);
        auto defs = created->tableDefs();
        if (!defs)
            return fail(path + QStringLiteral(": no table definitions"));
        // Each file gets all the tables of its schema, not just the one the workers change.
        for (const data::TableSpec& spec : data::fileSchema(table.schema).tables) {
            auto def = data::createTableDef(spec, [] { return false; });
            if (!def || !defs->append(*def))
                return fail(path + QStringLiteral(": table ") + QString::fromUtf8(spec.name));
        }
        if (!created->close())
            return fail(path + QStringLiteral(": close"));
    }
    return 0;
}

// Opened for appending, so a worker started again on the same log keeps the earlier lines.
class Log
{
public:
    explicit Log(const QString& path) : m_file(path) { m_ok = m_file.open(QIODevice::Append | QIODevice::WriteOnly); }
    [[nodiscard]] bool ok() const { return m_ok; }
    // Verify splits a line at single spaces and skips it unless there are five parts, so no field
    // may be empty or hold a space. This is why a delete passes "-" as its value.
    void write(char state, const char* op, const Table& table, const QString& key, const QString& value)
    {
        m_file.write(
            QStringLiteral("%1 %2 %3 %4 %5\n")
                .arg(QChar::fromLatin1(state), QString::fromLatin1(op), QString::fromLatin1(table.name), key, value)
                .toUtf8());
        // The flush only hands Qt's buffer to the system; the fsync after it waits for the disk.
        m_file.flush();
        ::fsync(m_file.handle());
    }

private:
    QFile m_file;
    bool m_ok = false;
};

// One change through its own connection, as the programs open a file for each piece of work.
bool change(const Table& table, const QString& folder, const QString& password, const QString& sql,
            const QVariantList& params)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(table.file));
    auto db = dao::Engine::instance().openDatabase(path, false, false, connectOf(table, password));
    if (!db)
        return false;
    // Exactly one row must be touched: an edit or delete that matches no row runs without error
    // but is not reported as stored.
    const bool done = db->execute(sql, params).ok() && db->recordsAffected() == 1;
    // The close comes first in the condition so that it runs even after a failed statement, and a
    // failed close also counts as not stored.
    return db->close().ok() && done;
}

// Once the loop starts there is no way out but a kill; only a failed start returns. The seed fixes
// the sequence of random numbers.
int run(const QString& role, const QString& home, const QString& folder, const QString& password,
        const QString& logPath, quint32 seed)
{
    // A second copy of a program on the same home is refused, as the programs refuse it.
    platform::InstanceLock lock(home, role + QStringLiteral(".lock"));
    if (!lock.tryAcquire())
        return fail(QStringLiteral("home in use: ") + home);
    Log log(logPath);
    if (!log.ok())
        return fail(QStringLiteral("cannot write ") + logPath);
    QRandomGenerator random(seed);
    // Keys this worker added and reported, one list for each table. Edits and deletes pick only
    // from here, so one log tells the whole story of a row and verify may read the logs in any
    // order.
    QList<QString> mine[std::size(kTables)];
    // Role and process id keep the keys of workers running side by side apart.
    const QString tag = QStringLiteral("soak-%1-%2-").arg(role).arg(::getpid());
    // The number rises on failed changes too, so a key is not used twice by one process.
    for (qint64 n = 1;; ++n) {
        const std::size_t t = random.bounded(quint32(std::size(kTables)));
        const Table& table = kTables[t];
        const QString key = QString::fromLatin1(table.name);
        const QString keyField = QString::fromLatin1(table.keyField);
        const QString valueField = QString::fromLatin1(table.valueField);
        // Of 100 draws about 60 add, 25 edit and 15 delete, so the tables grow. With no rows to
        // work on, every draw adds: a 70 would edit, but on an empty list it adds.
        const quint32 dice = random.bounded(100U);
        QList<QString>& rows = mine[t];
        if (rows.isEmpty() || dice < 60) {
            const QString rowKey = tag + QString::number(n);
            const QString value = QStringLiteral("v%1").arg(n % 100000);
            log.write('T', "add", table, rowKey, value);
            if (change(table, folder, password,
                       QStringLiteral("INSERT INTO [%1] ([%2],[%3]) VALUES (?,?)").arg(key, keyField, valueField),
                       {rowKey, value})) {
                log.write('K', "add", table, rowKey, value);
                // A row whose add failed never joins the list, so nothing later builds on it.
                rows.append(rowKey);
            }
        } else if (dice < 85) {
            const QString& rowKey = rows.at(random.bounded(quint32(rows.size())));
            const QString value = QStringLiteral("e%1").arg(n % 100000);
            log.write('T', "edit", table, rowKey, value);
            // The question marks are filled in the order they stand in the statement, so the value
            // comes before the key, the reverse of the insert.
            if (change(table, folder, password,
                       QStringLiteral("UPDATE [%1] SET [%3]=? WHERE [%2]=?").arg(key, keyField, valueField),
                       {value, rowKey}))
                log.write('K', "edit", table, rowKey, value);
        } else {
            const qsizetype at = random.bounded(quint32(rows.size()));
            // Taken out before the delete is tried: if it fails, the row's state is in doubt and
            // no later change may touch it. The key is copied, as its place in the list is gone.
            const QString rowKey = rows.takeAt(at);
            log.write('T', "delete", table, rowKey, QStringLiteral("-"));
            if (change(table, folder, password, QStringLiteral("DELETE FROM [%1] WHERE [%2]=?").arg(key, keyField),
                       {rowKey}))
                log.write('K', "delete", table, rowKey, QStringLiteral("-"));
        }
    }
}

// What the logs say of one row.
struct Expected
{
    bool added = false;       // the add was reported
    bool deleteTried = false; // a delete was started (reported or not)
    bool deleted = false;     // the delete was reported
    QSet<QString> values;     // the last reported value and every value tried after it
};

// Replays the logs into what each row should be, compares that with the tables, then has each file
// examined. Gives 0 when all agrees, 1 when rows are missing or wrong or a file is not intact, and
// 2 when a log or file cannot be read.
int verify(const QString& folder, const QString& password, const QStringList& logs)
{
    QHash<QString, Expected> expected; // "<table> <key>"
    for (const QString& path : logs) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + path);
        while (!file.atEnd()) {
            const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
            if (parts.size() != 5)
                continue; // a line cut by the kill
            Expected& row = expected[QString::fromUtf8(parts[2] + ' ' + parts[3])];
            const QString value = QString::fromUtf8(parts[4]);
            const bool reported = parts[0] == "K";
            // Kept apart from the other changes so that the "-" of a delete does not become an
            // allowed value.
            if (parts[1] == "delete") {
                row.deleteTried = true;
                row.deleted = row.deleted || reported;
            } else if (reported) {
                row.added = row.added || parts[1] == "add";
                // A reported change settles the value and drops the older ones. "T add v1, K add
                // v1, T edit e5" leaves v1 and e5 both allowed, as the kill may have come on
                // either side of the commit; a "K edit e5" then leaves e5 alone.
                row.values = {value};
            } else {
                row.values.insert(value);
            }
        }
    }
    qsizetype reported = 0;
    qsizetype found = 0;
    qsizetype wrong = 0;
    bool intact = true;
    for (const Table& table : kTables) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(table.file));
        QHash<QString, QString> rows;
        {
            // The block ends the recordset and the connection before the same file is repaired
            // below.
            auto db = dao::Engine::instance().openDatabase(path, false, true, connectOf(table, password));
            if (!db)
                return fail(path + QStringLiteral(": ") + db.error().description);
            auto rs =
                db->openRecordset(QStringLiteral("SELECT [%1],[%2] FROM [%3]")
                                      .arg(QString::fromLatin1(table.keyField), QString::fromLatin1(table.valueField),
                                           QString::fromLatin1(table.name)),
                                  dao::RecordsetType::Snapshot);
            if (!rs)
                return fail(path + QStringLiteral(": ") + rs.error().description);
            for (; !rs->eof(); (void)rs->moveNext())
                rows.insert(rs->get(table.keyField).toString(), rs->get(table.valueField).toString());
            (void)db->close();
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // The space belongs to the prefix, so a table whose name merely begins like another's
            // is not matched.
            const QString prefix = QString::fromLatin1(table.name) + QLatin1Char(' ');
            if (!it.key().startsWith(prefix))
                continue;
            const QString key = it.key().mid(prefix.size());
            const Expected& row = it.value();
            const auto there = rows.constFind(key);
            // Rows in doubt are passed over: one whose add was never reported, or whose delete was
            // started but not reported, may be there or not.
            if (row.added && !row.deleteTried) {
                ++reported;
                if (there != rows.cend()) {
                    // A row with a wrong value still counts as found, so it shows up under wrong
                    // and not as missing too.
                    ++found;
                    if (!row.values.contains(*there)) {
                        ++wrong;
                        std::printf("wrong value %s %s: %s\n", qPrintable(table.name), qPrintable(key),
                                    qPrintable(*there));
                    }
                } else {
                    std::printf("missing %s %s\n", table.name, qPrintable(key));
                }
            } else if (row.deleted && there != rows.cend()) {
                ++wrong;
                std::printf("deleted row still there %s %s\n", table.name, qPrintable(key));
            }
        }
        // Done after the rows were read, so the comparison sees the file as the workers left it. A
        // file that needed mending fails the check even if the repair succeeded.
        auto repair = dao::Engine::instance().repairDatabase(path, connectOf(table, password));
        const bool fileIntact = repair && repair->outcome == dao::RepairReport::Outcome::Intact;
        std::printf("%s: %lld rows, %s\n", table.file, static_cast<long long>(rows.size()),
                    fileIntact ? "intact" : "REPAIRED OR UNREADABLE");
        intact = intact && fileIntact;
    }
    std::printf("rows reported as stored: %lld, rows found: %lld, wrong or undeleted: %lld\n",
                static_cast<long long>(reported), static_cast<long long>(found), static_cast<long long>(wrong));
    // Missing rows show as reported and found differing. Logs without a usable line give 0 for
    // both and pass if the files are intact.
    return reported == found && wrong == 0 && intact ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The counts below include the program's own name. Verify takes one log or more, everything
    // from the fifth argument on.
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("init"))
        return init(args[2], args[3]);
    // A seed that is no number is taken as 0.
    if (args.size() == 8 && args[1] == QLatin1String("run"))
        return run(args[2], args[3], args[4], args[5], args[6], args[7].toUInt());
    if (args.size() >= 5 && args[1] == QLatin1String("verify"))
        return verify(args[2], args[3], args.mid(4));
    return fail(QStringLiteral("usage: init <folder> <password> | run <role> <home> <folder> <password> <log> <seed> | "
                               "verify <folder> <password> <log>..."));
}

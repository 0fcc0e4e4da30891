#include "data/basDatabase.h"

#include "platform/AppHome.h"
#include "platform/AppHomeFile.h"
#include "platform/PrivateFile.h"
#include "platform/Prompter.h"
#include "platform/VbRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

const QString kErrorSource = QStringLiteral("Zeltoplan");
const QString kCrLf = QStringLiteral("\r\n");
const QString kTempFolderPrefix = QStringLiteral(".zelto-temp-");

QString versionTable()
{
    return QString::fromLatin1(kVersionTable);
}

dao::Error missingFile(const QString& path)
{
    return {dao::Err::FileNotFound, kErrorSource, QStringLiteral("The file %1 does not exist.").arg(path)};
}

// The stored value as a 16-bit version; anything that is no such number counts as 0.
std::int16_t toVersion(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return 0;
    return vb::CInt(number).value_or(0);
}

// One report as DBERROR.LOG holds it; every line ends with CR LF.
QByteArray logContent(const QDateTime& now, const QString& reportText, const QList<dao::Error>& errors)
{
    QString text = vb::Format(now, u"Short Date") + u' ' + vb::Format(now, u"Long Time") + kCrLf;
    text += reportText + kCrLf;
    for (const dao::Error& e : errors) {
        text += kCrLf;
        text += QStringLiteral("Source: ") + e.source + kCrLf;
        text += QStringLiteral("Number: ") + QString::number(e.number) + kCrLf;
        text += QStringLiteral("Description: ") + e.description + kCrLf;
    }
    return text.toUtf8();
}

// Reads the version row: a file without the table, or with an empty one, counts as version 0.
dao::Result<std::int16_t> versionIn(dao::Database& db)
{
    dao::Result<dao::Recordset> rs =
        db.openRecordset(QStringLiteral("SELECT [%1] FROM [%2]").arg(QLatin1String(kVersionField), versionTable()),
                         dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.number() == dao::Err::TableNotFound ? dao::Result<std::int16_t>(std::int16_t(0)) : rs.error();
    if (rs->recordCount() == 0)
        return std::int16_t(0);
    return toVersion(rs->get(QString::fromLatin1(kVersionField)));
}

// Replaces the log in one step, so a failed write leaves the older log whole.
bool writeLog(const QString& path, const QByteArray& content)
{
    return platform::writePrivateFile(path, content);
}

} // namespace

dao::Result<std::int16_t> GetDatabaseVersion(const QString& path)
{
    return readDatabaseVersion(path, {});
}

dao::Result<std::int16_t> GetProtectedDatabaseVersion(const QString& path, const QString& connect)
{
    return readDatabaseVersion(path, {true, connect});
}

dao::Result<std::int16_t> readDatabaseVersion(const QString& path, const VersionAccess& access)
{
    // No file, or one of no bytes that a start killed while creating it: nothing was ever recorded.
    const dao::FileKind kind = dao::Engine::fileKind(path);
    if (kind == dao::FileKind::Missing || kind == dao::FileKind::Empty)
        return std::int16_t(0);
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, access.exclusive, true, access.connect);
    if (!db)
        return db.error();
    if (access.exclusive)
        return versionIn(*db);
    return readDatabaseVersion(*db);
}

dao::Result<std::int16_t> readDatabaseVersion(dao::Database& db)
{
    const dao::Result<std::int16_t> version = versionIn(db);
    RefreshDbCache();
    return version;
}

bool versionReadRefused(int errorNumber)
{
    return errorNumber == dao::Err::PermissionDenied || errorNumber == dao::Err::FileLocked ||
           errorNumber == dao::Err::NotADatabase || errorNumber == dao::Err::BadPassword ||
           errorNumber == dao::Err::LinkRefused;
}

dao::Status SetDatabaseVersion(const QString& path, std::int16_t version)
{
    return writeDatabaseVersion(path, version, {});
}

dao::Status SetProtectedDatabaseVersion(const QString& path, std::int16_t version, const QString& connect)
{
    return writeDatabaseVersion(path, version, {true, connect});
}

dao::Status writeDatabaseVersion(const QString& path, std::int16_t version, const VersionAccess& access)
{
    if (!QFileInfo::exists(path))
        return missingFile(path);
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, access.exclusive, false, access.connect);
    if (!db)
        return db.error();
    if (dao::Status written = writeDatabaseVersion(*db, version); !written)
        return written;
    return db->close();
}

dao::Status writeDatabaseVersion(dao::Database& db, std::int16_t version)
{
    qint64 rows = 0;
    dao::Result<dao::Recordset> count =
        db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(versionTable()), dao::RecordsetType::Snapshot);
    if (count) {
        dao::Result<QVariant> value = count->value(0);
        if (!value)
            return value.status();
        rows = value->toLongLong();
    } else if (count.number() == dao::Err::TableNotFound) {
        // A plain table like any other, so the next rebuild sets it aside and drops it as well.
        dao::TableDef def(versionTable());
        if (dao::Status added =
                def.appendField(def.createField(QString::fromLatin1(kVersionField), dao::DataType::Long));
            !added)
            return added;
        if (dao::Status appended = db.appendTableDef(def); !appended)
            return appended;
    } else {
        return count.status();
    }
    const QVariantList params{int(version)};
    if (rows > 0)
        return db.execute(QStringLiteral("UPDATE [%1] SET [%2] = ?").arg(versionTable(), QLatin1String(kVersionField)),
                          params);
    return db.execute(
        QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (?)").arg(versionTable(), QLatin1String(kVersionField)), params);
}

bool BeforeUpdate(dao::Database& db, std::int16_t oldVersion, std::int16_t newVersion)
{
    Q_UNUSED(db);
    Q_UNUSED(oldVersion);
    Q_UNUSED(newVersion);
    return true;
}

bool AfterUpdate(dao::Database& db, std::int16_t oldVersion, std::int16_t newVersion)
{
    Q_UNUSED(db);
    Q_UNUSED(oldVersion);
    Q_UNUSED(newVersion);
    return true;
}

dao::Status forEachIdShare(const QList<qint64>& ids,
                           const std::function<dao::Status(const QString& marks, const QVariantList& params)>& each)
{
    constexpr qsizetype kAtOnce = 500; // within what the engine binds in one statement
    for (qsizetype begin = 0; begin < ids.size(); begin += kAtOnce) {
        const qsizetype count = std::min(kAtOnce, ids.size() - begin);
        QVariantList params;
        params.reserve(count);
        for (qsizetype i = begin; i < begin + count; ++i)
            params << ids.at(i);
        QString marks = QStringLiteral("?,").repeated(count);
        marks.chop(1);
        if (dao::Status status = each(marks, params); !status)
            return status;
    }
    return {};
}

dao::Status forEachRow(dao::Database& db, const QString& sql, const QVariantList& params,
                       const std::function<void(const dao::Recordset&)>& each)
{
    auto rows = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rows)
        return rows.status();
    RefreshDbCache();
    if (rows->recordCount() == 0)
        return {};
    if (dao::Status s = rows->moveFirst(); !s)
        return s;
    while (!rows->eof()) {
        each(*rows);
        if (dao::Status s = rows->moveNext(); !s)
            return s;
    }
    return {};
}

QString appTimeOrder(const QString& field)
{
    // The engine's TIMEORDER reads the hour, then (after the colon) the minutes, once per row.
    return QStringLiteral("TIMEORDER(%1)").arg(field);
}

void RefreshDbCache()
{
    constexpr int kRefreshCache = 8;
    dao::Engine::instance().idle(kRefreshCache);
}

bool IsTestDbMode()
{
    return QCoreApplication::instance() && isTestDbMode(QCoreApplication::arguments().mid(1));
}

bool isTestDbMode(const QStringList& arguments)
{
    return arguments.join(u' ').toUpper().contains(QLatin1String("/TESTDB"));
}

void ReportDatabaseError(const dao::Error& error, const QString& procedureName)
{
    ReportDatabaseError(error, procedureName, vb::wallClock(QDateTime::currentDateTime()));
}

void ReportDatabaseError(const dao::Error& error, const QString& procedureName, const QDateTime& now)
{
    QString text = QStringLiteral("Error in ") + procedureName + QStringLiteral(": ") + QString::number(error.number) +
                   kCrLf + error.description;
    const QList<dao::Error> errors = dao::Engine::instance().errors();
    // Only an engine failure leaves a list of its own ending in the reported error; anything else has nothing
    // to add to the box.
    if (errors.size() >= 2 && errors.last().number == error.number) {
        const QString logPath = platform::appHomeFile(QString::fromLatin1(kDatabaseErrorLog));
        if (writeLog(logPath, logContent(now, text, errors)))
            text += kCrLf + kCrLf + QStringLiteral("For more details, refer to the file: ") + logPath;
    }
    dialogs::message(text, dialogs::Buttons::OK | dialogs::Icon::Critical);
}

dao::Result<QString> MakeTempFileName(const QString& prefix)
{
    const QString home = platform::appHome();
    const dao::Error failed{kPathFileAccessError, kErrorSource,
                            QStringLiteral("A temporary file cannot be made in %1.").arg(home)};
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return failed;
    // mkdtemp makes the folder owner-only and never takes over one that exists.
    QByteArray folder = QFile::encodeName(QDir(home).filePath(kTempFolderPrefix + QStringLiteral("XXXXXX")));
    if (!mkdtemp(folder.data()))
        return failed;
    QByteArray pattern = folder + '/' + QFile::encodeName(prefix.left(3)) + "XXXXXX.TMP";
    const int fd = mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        ::rmdir(folder.constData());
        return failed;
    }
    ::close(fd);
    return QFile::decodeName(pattern);
}

void RemoveTempFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QDir folder = QFileInfo(path).absoluteDir();
    if (folder.dirName().startsWith(kTempFolderPrefix))
        folder.removeRecursively();
    else
        QFile::remove(path);
}

void RemoveLeftoverTempFiles(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({kTempFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        QDir(dir.filePath(name)).removeRecursively();
    // Also what a change of a password file's key was writing: its ".rekey" copy and that copy's save copies, and
    // the copy of the change's record, which holds its hashes and sealed keys.
    static const QRegularExpression saveCopy(
        QStringLiteral("^\\.(.+\\.(?:MDB|BAK)|ADMINKEY\\.DAT)(?:\\.rekey)?\\.[A-Za-z0-9]{6}$|"
                       "^(.+\\.(?:MDB|BAK))\\.rekey$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = saveCopy.match(name);
        if (!match.hasMatch())
            continue;
        // A save in progress holds the file's write lock; only a copy nobody is writing is a leftover.
        const QString file = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
        // Something other than a lock file there (a FIFO would block the open) is no sign nobody writes.
        QString notALockFile;
        const int fd = platform::openHomeFd(dir.filePath(file + QStringLiteral(".lock")), O_RDONLY, &notALockFile);
        if (fd < 0 && !notALockFile.isEmpty())
            continue;
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        QFile::remove(dir.filePath(name));
        if (fd >= 0)
            ::close(fd);
    }
}

void RemoveLeftoverExchangeDrafts(const QString& folder)
{
    // Exchange files are written in capitals.
    static const QRegularExpression exchangeDraft(QStringLiteral("^\\.([^/]+\\.TXT)\\.[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (const QRegularExpressionMatch draft = exchangeDraft.match(name);
            draft.hasMatch() && draft.captured(1) == draft.captured(1).toUpper())
            platform::removeAbandonedDraft(dir.filePath(name));
    }
}

} // namespace data

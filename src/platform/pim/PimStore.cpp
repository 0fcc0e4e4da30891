#include "platform/pim/PimStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace platform::pim {

namespace {

// Contacts and tasks are private: only the owner reads the store.
constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QStringList subfolders(const QString& path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
}

QStringList itemFiles(const QString& folder, const QStringList& patterns)
{
    const QDir dir(folder);
    QStringList files = dir.entryList(patterns, QDir::Files | QDir::Readable, QDir::Name);
    for (QString& file : files)
        file = dir.filePath(file);
    return files;
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString stem(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// A UID may hold characters a file name cannot; those become "_". A leading "." would hide the file, which
// sync tools take for their own temporary files.
QString fileNameOf(const QString& uid)
{
    QString name = uid;
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            c = u'_';
    }
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name;
}

QString revText(const QDateTime& now)
{
    return now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

bool makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, kFolderPermissions);
    return true;
}

} // namespace

QString newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

PimStore::PimStore(QString root) : m_root(std::move(root)) {}

bool PimStore::isSetUp() const
{
    if (m_root.isEmpty())
        return false;
    const QFileInfo info(m_root);
    return info.isDir() && info.isReadable();
}

QString PimStore::folderPath(DefaultFolder folder) const
{
    switch (folder) {
    case DefaultFolder::Tasks:
        return QDir(m_root).filePath(QStringLiteral("Tasks"));
    case DefaultFolder::Calendar:
        return QDir(m_root).filePath(QStringLiteral("Calendar"));
    case DefaultFolder::Contacts:
        break;
    }
    return QDir(m_root).filePath(QStringLiteral("Contacts"));
}

QStringList PimStore::contactFolders() const
{
    QStringList folders;
    if (!isSetUp())
        return folders;
    const QDir root(m_root);
    for (const QString& name : subfolders(m_root)) {
        if (name.compare(u"Deleted Items", Qt::CaseInsensitive) == 0)
            continue;
        const QString folder = root.filePath(name);
        folders.append(folder);
        const QDir dir(folder);
        for (const QString& child : subfolders(folder))
            folders.append(dir.filePath(child));
    }
    return folders;
}

const QList<StoredContact>& PimStore::listContacts()
{
    m_contacts.clear();
    m_byEntryId.clear();
    static const QStringList patterns{QStringLiteral("*.vcf"), QStringLiteral("*.vcard")};
    for (const QString& folder : contactFolders()) {
        for (const QString& file : itemFiles(folder, patterns)) {
            const std::optional<QByteArray> bytes = readFile(file);
            if (!bytes)
                continue;
            for (VCard& card : readVCards(*bytes)) {
                if (card.isGroup())
                    continue;
                QString id = card.uid();
                if (id.isEmpty())
                    id = stem(file);
                if (!m_byEntryId.contains(id)) // a later duplicate does not hide the first
                    m_byEntryId.insert(id, m_contacts.size());
                m_contacts.append(StoredContact{file, id, std::move(card)});
            }
        }
    }
    m_listed = true;
    return m_contacts;
}

std::optional<StoredContact> PimStore::contact(const QString& entryId)
{
    if (!m_listed)
        (void)listContacts();
    const auto found = m_byEntryId.constFind(entryId);
    if (found == m_byEntryId.constEnd())
        return std::nullopt;
    return m_contacts.at(*found);
}

std::optional<StoredContact> PimStore::findContact(const QString& entryId)
{
    if (!m_listed && !entryId.isEmpty()) {
        const QString name = fileNameOf(entryId) + QStringLiteral(".vcf");
        for (const QString& folder : contactFolders()) {
            const QString file = QDir(folder).filePath(name);
            const std::optional<QByteArray> bytes = readFile(file);
            if (!bytes)
                continue;
            for (VCard& card : readVCards(*bytes)) {
                const QString id = card.uid().isEmpty() ? stem(file) : card.uid();
                if (id == entryId && !card.isGroup())
                    return StoredContact{file, id, std::move(card)};
            }
        }
    }
    return contact(entryId);
}

QList<StoredTask> PimStore::listTasks() const
{
    QList<StoredTask> tasks;
    if (!isSetUp())
        return tasks;
    for (const QString& file : itemFiles(folderPath(DefaultFolder::Tasks), {QStringLiteral("*.ics")})) {
        const std::optional<QByteArray> bytes = readFile(file);
        if (!bytes)
            continue;
        for (Task& task : readTasks(*bytes)) {
            const QString id = task.uid.isEmpty() ? stem(file) : task.uid;
            tasks.append(StoredTask{file, id, std::move(task)});
        }
    }
    return tasks;
}

QString PimStore::writeContact(VCard& card, const QString& folder, const QDateTime& now)
{
    if (card.uid().isEmpty())
        card.set(Property::fromText(QStringLiteral("UID"), newUid()));
    card.set(Property::fromText(QStringLiteral("REV"), revText(now)));
    const QString target = folder.isEmpty() ? folderPath(DefaultFolder::Contacts) : folder;
    const QString written = writeItem(target, card.uid(), QStringLiteral(".vcf"), writeVCard(card));
    if (!written.isEmpty())
        m_listed = false;
    return written;
}

QString PimStore::writeTask(Task& task, const QDateTime& now)
{
    if (task.uid.isEmpty())
        task.uid = newUid();
    const QDateTime utc = now.toUTC();
    task.lastModified =
        QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute(), utc.time().second()), Qt::UTC);
    return writeItem(folderPath(DefaultFolder::Tasks), task.uid, QStringLiteral(".ics"), pim::writeTask(task, now));
}

QString PimStore::writeItem(const QString& folder, const QString& uid, const QString& suffix, const QByteArray& bytes)
{
    m_lastError.clear();
    if (m_root.isEmpty()) {
        m_lastError = QStringLiteral("No folder is set for the address book.");
        return {};
    }
    if (!makeFolder(m_root) || !makeFolder(folder)) {
        m_lastError = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    const QString path = QDir(folder).filePath(fileNameOf(uid) + suffix);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        m_lastError = file.errorString();
        file.cancelWriting();
        return {};
    }
    if (!file.commit()) {
        m_lastError = file.errorString();
        return {};
    }
    QFile::setPermissions(path, kFilePermissions);
    return path;
}

} // namespace platform::pim

#include "data/ContentStamp.h"

#include "platform/FileClock.h"
#include "platform/IniFile.h"
#include "platform/dao/Engine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <ctime>
#include <sys/stat.h>
#include <utility>

namespace data {

QString contentStamp(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (!platform::fileTimeSettled(info.st_mtim, now))
        return {};
    // Beside it, a write-ahead log (another program may keep the file in that mode) or a journal left by a stopped
    // write holds content the file's times do not show.
    for (const char* suffix : {"-wal", "-journal"}) {
        struct stat beside
        {
        };
        if (::lstat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &beside) == 0)
            return {};
    }
    // The file's own header too: every commit of the engine's moves its change counter, whatever the times. Read
    // through the engine, whose connections to the file keep their locks.
    constexpr int kHeadBytes = 100;
    const QByteArray head = dao::Engine::instance().readFileHead(path, kHeadBytes);
    if (head.isEmpty())
        return {};
    // Nothing of where the file lies (folder, device, inode) nor of its change time: a home restored or copied whole
    // (cp -a, a backup, a sync that keeps the times) keeps the stamps its settings carry along. A write moves the
    // modification time or, for the engine's, the header; one that put both back would have to mean it.
    const qint64 modified = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    const QByteArray identity = QFile::encodeName(QFileInfo(path).fileName()) + '|' +
                                QByteArray::number(qint64(info.st_size)) + '|' + QByteArray::number(modified) + '|' +
                                head;
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16));
}

namespace {

// The stamps and settings kept and not written yet, by settings file and key.
QMap<QString, QMap<QString, QString>>& settingsToWrite()
{
    static QMap<QString, QMap<QString, QString>> stamps;
    return stamps;
}

} // namespace

CheckedFiles::CheckedFiles(QString iniPath, QString key) : m_iniPath(std::move(iniPath)), m_key(std::move(key))
{
    if (m_iniPath.isEmpty())
        return;
    const auto waiting = settingsToWrite().constFind(m_iniPath);
    const QString kept = waiting != settingsToWrite().cend() && waiting->contains(m_key)
                             ? waiting->value(m_key)
                             : platform::IniFile(m_iniPath).readString(u"Settings", m_key, {});
    m_before = kept.split(u' ', Qt::SkipEmptyParts);
}

bool CheckedFiles::unchanged(const Look& look)
{
    if (look.before.isEmpty() || !m_before.contains(look.before))
        return false;
    m_now << look.before;
    return true;
}

void CheckedFiles::foundInOrder(const Look& look)
{
    if (!look.before.isEmpty() && contentStamp(look.path) == look.before)
        m_now << look.before;
}

void CheckedFiles::save() const
{
    if (m_iniPath.isEmpty() || m_now == m_before)
        return;
    settingsToWrite()[m_iniPath].insert(m_key, m_now.join(u' '));
}

void keepSettingAfterStart(const QString& iniPath, const QString& key, const QString& value)
{
    if (!iniPath.isEmpty())
        settingsToWrite()[iniPath].insert(key, value);
}

void keepCheckedFiles()
{
    const QMap<QString, QMap<QString, QString>> stamps = std::exchange(settingsToWrite(), {});
    for (auto file = stamps.cbegin(); file != stamps.cend(); ++file) {
        platform::IniFile::KeyValues keyValues;
        for (auto key = file->cbegin(); key != file->cend(); ++key)
            keyValues.append({key.key(), key.value()});
        if (const platform::IniWriteResult written = platform::IniFile(file.key()).writeStrings(u"Settings", keyValues);
            !written.ok())
            qWarning("The start's settings not written to %s: %s", qUtf8Printable(file.key()),
                     qUtf8Printable(written.message));
    }
}

} // namespace data

#include "platform/IniFile.h"

#include "platform/IniDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace platform {

namespace {

enum class LoadState { Read, Missing, Unreadable, TooLarge };

struct Loaded
{
    LoadState state = LoadState::Missing;
    QByteArray bytes;
    QString message;
};

Loaded load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // A pipe or device would block or never end; a folder is no settings file.
    if (!info.isFile())
        return {LoadState::Unreadable, {}, QStringLiteral("not a regular file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {LoadState::Unreadable, {}, file.errorString()};
    QByteArray bytes = file.read(IniFile::kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {LoadState::Unreadable, {}, file.errorString()};
    if (bytes.size() > IniFile::kMaxFileBytes)
        return {LoadState::TooLarge, {}, QStringLiteral("larger than %1 bytes").arg(IniFile::kMaxFileBytes)};
    return {LoadState::Read, std::move(bytes), {}};
}

// Cuts to whole characters, so a character outside the basic plane is never split in two.
QString cut(QString text, qsizetype maxLength)
{
    if (maxLength <= 0)
        return {};
    if (text.size() <= maxLength)
        return text;
    qsizetype units = 0;
    for (qsizetype chars = 0; chars < maxLength && units < text.size(); ++chars) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    text.truncate(units);
    return text;
}

IniWriteResult failure(IniWriteError error, const QString& path, const QString& why)
{
    return {error, QStringLiteral("%1: %2").arg(path, why)};
}

} // namespace

IniFile::IniFile(QString path, std::chrono::milliseconds lockTimeout)
    : m_path(std::move(path)), m_lockTimeout(lockTimeout)
{
}

QString IniFile::readString(QStringView section, QStringView key, QStringView defaultValue, qsizetype maxLength) const
{
    const Loaded loaded = load(m_path);
    if (loaded.state == LoadState::Read) {
        if (std::optional<QString> found = IniDocument::fromBytes(loaded.bytes).value(section, key))
            return cut(std::move(*found), maxLength);
    }
    while (defaultValue.endsWith(u' '))
        defaultValue.chop(1);
    return cut(defaultValue.toString(), maxLength);
}

IniWriteResult IniFile::writeString(QStringView section, QStringView key, QStringView value) const
{
    return writeStrings(section, {{key.toString(), value.toString()}});
}

IniWriteResult IniFile::writeStrings(QStringView section, const KeyValues& keyValues) const
{
    if (!IniDocument::isValidSectionName(section))
        return failure(IniWriteError::InvalidName, m_path, QStringLiteral("invalid section name \"%1\"").arg(section));
    for (const auto& [key, value] : keyValues) {
        if (!IniDocument::isValidKeyName(key))
            return failure(IniWriteError::InvalidName, m_path, QStringLiteral("invalid key name \"%1\"").arg(key));
    }

    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(static_cast<int>(m_lockTimeout.count())))
        return failure(IniWriteError::LockFailed, m_path,
                       lock.error() == QLockFile::LockFailedError ? QStringLiteral("locked by another process")
                                                                  : QStringLiteral("cannot create the lock file"));

    const Loaded loaded = load(m_path);
    if (loaded.state == LoadState::Unreadable)
        return failure(IniWriteError::ReadFailed, m_path, loaded.message);
    if (loaded.state == LoadState::TooLarge)
        return failure(IniWriteError::TooLarge, m_path, loaded.message);

    IniDocument doc = IniDocument::fromBytes(loaded.bytes);
    for (const auto& [key, value] : keyValues) {
        if (!doc.setValue(section, key, value))
            return failure(IniWriteError::InvalidName, m_path, QStringLiteral("invalid name"));
    }
    const QByteArray bytes = doc.toBytes();
    if (loaded.state == LoadState::Read && bytes == loaded.bytes)
        return {};

    QSaveFile out(m_path);
    // Unbuffered, so that a short write (disk full, size limit) shows in write()'s count: through the buffer
    // it could be committed as a cut-off file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(IniWriteError::SaveFailed, m_path, out.errorString());
    // It may hold the database password: a new file is its owner's only. An existing one keeps its mode.
    if (loaded.state == LoadState::Missing)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (const qint64 written = out.write(bytes); written != bytes.size()) {
        const QString why = QStringLiteral("wrote %1 of %2 bytes").arg(qMax(written, 0)).arg(bytes.size());
        out.cancelWriting();
        return failure(IniWriteError::SaveFailed, m_path, why);
    }
    if (!out.commit())
        return failure(IniWriteError::SaveFailed, m_path, out.errorString());
    return {};
}

} // namespace platform

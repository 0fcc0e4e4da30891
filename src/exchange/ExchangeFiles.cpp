#include "exchange/ExchangeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace exchange {

QString writePath(const QString& home, const QString& name)
{
    return QDir(home).filePath(name.toUpper());
}

QString findFile(const QString& home, const QString& name)
{
    const QString upper = writePath(home, name);
    if (QFileInfo(upper).isFile())
        return upper;
    const QDir dir(home);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QString saveFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Exchange files hold the family's diary and contacts.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace exchange

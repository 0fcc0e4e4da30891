#include "books/BackupRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <sys/stat.h>

namespace books {

QString backupCopyTarget(const QString& folder, const QString& sourcePath)
{
    QString target = folder;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    const qsizetype slash = sourcePath.lastIndexOf(QLatin1Char('/'));
    return target + (slash < 0 ? sourcePath : sourcePath.mid(slash + 1));
}

bool isSameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    if (!ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath())
        return true;
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString copiedToItselfMessage()
{
    return QStringLiteral("A file cannot be copied to itself!");
}

std::optional<QString> copyForBackup(const QString& source, const QString& target)
{
    if (isSameFile(source, target))
        return copiedToItselfMessage();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read: %2").arg(source, in.errorString());
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 could not be written: %2").arg(target, out.errorString());
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(kChunk);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return QStringLiteral("%1 could not be read: %2").arg(source, in.errorString());
        }
        if (out.write(buffer) != buffer.size()) {
            const QString error = out.errorString();
            out.cancelWriting();
            return QStringLiteral("%1 could not be written: %2").arg(target, error);
        }
    }
    if (!out.commit())
        return QStringLiteral("%1 could not be written: %2").arg(target, out.errorString());
    return std::nullopt;
}

ProgramStarter detachedStarter()
{
    return [](const QString& program) { return QProcess::startDetached(program, {}); };
}

QString runConfirmation(const QString& program)
{
    return QStringLiteral("Start the backup program\n%1 ?").arg(QDir::toNativeSeparators(program));
}

} // namespace books

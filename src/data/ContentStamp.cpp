#include "data/ContentStamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <ctime>
#include <sys/stat.h>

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
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    constexpr qint64 kSettledNs = 100'000'000;
    if (ns(info.st_ctim) + kSettledNs >= ns(now) || ns(info.st_mtim) + kSettledNs >= ns(now))
        return {};
    const QByteArray identity = QFile::encodeName(path) + '|' + QByteArray::number(quint64(info.st_dev)) + '|' +
                                QByteArray::number(quint64(info.st_ino)) + '|' +
                                QByteArray::number(qint64(info.st_size)) + '|' + QByteArray::number(ns(info.st_mtim)) +
                                '|' + QByteArray::number(ns(info.st_ctim));
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace data

/*
 * Puts a FIFO, a link or a folder where a file is expected. plant() clears the path first, since
 * mkfifo and symlink fail on a name already taken, then makes the chosen kind. A failed step is a
 * fatal gtest failure, but that only leaves plant(); the calling test runs on unless it checks.
 */
#include "support/PlantedFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

QList<Planted> allPlanted()
{
    return {Planted::Fifo, Planted::LinkToZero, Planted::LinkToFile, Planted::Folder};
}

const char* plantedName(Planted kind)
{
    switch (kind) {
    case Planted::Fifo:
        return "a FIFO";
    case Planted::LinkToZero:
        return "a link to /dev/zero";
    case Planted::LinkToFile:
        return "a link to a file";
    case Planted::Folder:
        break;
    }
    return "a folder";
}

void removePlanted(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // unlink removes a link and not its target, so a linked file stays. It fails on a folder,
    // which is then removed with its content.
    if (::unlink(name.constData()) != 0)
        QDir(path).removeRecursively();
}

void plant(const QString& path, Planted kind, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    removePlanted(path);
    switch (kind) {
    case Planted::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0) << name.constData();
        return;
    case Planted::LinkToZero:
        ASSERT_EQ(::symlink("/dev/zero", name.constData()), 0) << name.constData();
        return;
    case Planted::LinkToFile: {
        // `/d/x` gets the target `/d/x.elsewhere`. A relative target would be looked up from the
        // link's own folder, so `path` should be absolute.
        const QByteArray target = name + ".elsewhere";
        QFile file(QFile::decodeName(target));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_EQ(::symlink(target.constData(), name.constData()), 0) << name.constData();
        return;
    }
    case Planted::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        return;
    }
}

} // namespace testsupport

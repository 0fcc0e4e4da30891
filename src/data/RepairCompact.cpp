#include "data/RepairCompact.h"

#include "data/RepairNotice.h"
#include "platform/dao/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace data {

namespace {

// The engine's general collating order; kept for the compact call's shape, the engine needs none.
const QString kCompactLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");
constexpr int kCompactOptions = 32;

} // namespace

void RepairAndCompactDatabase(const QString& path, const QString& programFolder)
{
    if (!QFileInfo(path).isFile())
        return;
    dao::Engine& engine = dao::Engine::instance();
    // A failed repair still lets the compaction try; a file the repair moved aside leaves nothing to compact.
    if (const dao::Result<dao::RepairReport> repaired = engine.repairDatabase(path))
        tellRepair(path, *repaired);
    if (!QFileInfo(path).isFile())
        return;

    const QString copy = QDir(programFolder).filePath(QString::fromLatin1(kCompactCopyName));
    if (QFileInfo::exists(copy))
        return;
    if (!engine.compactDatabase(path, copy, kCompactLocale, kCompactOptions)) {
        // Whatever a failed compaction left was made in this call from a file that is still whole.
        QFile::remove(copy);
        return;
    }
    if (!engine.copyDatabase(copy, path))
        return; // the file keeps its old content; the copy stays as NEWDB.MDB
    QFile::remove(copy);
}

} // namespace data

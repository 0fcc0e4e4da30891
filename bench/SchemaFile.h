// A new database file holding every table of one of the program's files, for the benchmarks to fill.
#pragma once

#include "data/EngineIndexes.h"
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "platform/dao/Dao.h"

#include <QString>
#include <QtGlobal>

namespace benchdata {

// Stops the benchmark program when the file or one of its tables cannot be made.
inline dao::Result<dao::Database> createSchemaFile(const QString& path, data::DatabaseFile file)
{
    auto db = dao::Engine::instance().createDatabase(path);
    if (!db)
        qFatal("cannot create %s", qUtf8Printable(path));
    auto defs = db->tableDefs();
    for (const data::TableSpec& spec : data::fileSchema(file).tables) {
        auto def = data::createTableDef(spec, [] { return false; });
        if (!def || !defs->append(*def))
            qFatal("cannot create table %s", spec.name.data());
    }
    return db;
}

// The same file as the program makes it: with the indexes the engine alone knows.
inline dao::Result<dao::Database> createProgramFile(const QString& path, data::DatabaseFile file)
{
    auto db = createSchemaFile(path, file);
    if (!data::CreateEngineIndexes(*db, file))
        qFatal("cannot index %s", qUtf8Printable(path));
    return db;
}

} // namespace benchdata

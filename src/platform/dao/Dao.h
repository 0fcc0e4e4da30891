#pragma once

// The database layer in one include: Engine, Database, Recordset, TableDef/Field/Index, Error.
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Database.h"
#include "platform/dao/Engine.h"
#include "platform/dao/Error.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"

#pragma once

#include <QString>

namespace data {

// The compact copy's name in the program folder; one compaction runs at a time.
inline constexpr char kCompactCopyName[] = "NEWDB.MDB";

// Repairs the database file at `path` and replaces its content by a freshly compacted copy made as NEWDB.MDB
// in the program folder. The copy goes back into the file through the engine while the file stays in place,
// and NEWDB.MDB is deleted only after that succeeded, so the content always survives under one of the two
// names. Never fails and shows nothing: a missing file, a file in use, a NEWDB.MDB already there (perhaps the
// only copy left by an interrupted run, so it is never deleted here) or any other failure leaves the file as
// it was.
void RepairAndCompactDatabase(const QString& path, const QString& programFolder);

} // namespace data

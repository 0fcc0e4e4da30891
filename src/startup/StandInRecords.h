#pragma once

#include "data/Globals.h"

#include <QList>
#include <QString>
#include <QStringList>

// The records saved in the program folder's files while they stood in for the family's missing files: the rows each
// table of a stand-in held when the run on it began, the records added or changed since, and bringing them into the
// family's files once those are back.
namespace startup {

struct StandInRecord
{
    QString standIn; // the stand-in file that holds it
    QString table;
    qint64 id = 0;
    QString name;         // as the user is told of it: "Appointment 16/12/2026 Dentist", "Contact Miller, Anna"
    bool changed = false; // a record there at the note and changed since, not added
};

// Notes, beside the list of stand-ins, every row of every table of each of `standIns` that has no note yet and is
// made, by a digest of its values: a later run on the same stand-in keeps the first run's note. A file that cannot
// be read (a vault, sealed with its own key) is noted with nothing and stays out of the count.
void noteStandInBaseline(const QString& programFolder, const QStringList& standIns);

// The records added to `standIns` or changed there since their note, in file, table and row order. A row that
// belongs to another row brought with it (a detail row of a record added then) is not named on its own.
[[nodiscard]] QList<StandInRecord> recordsWrittenOnStandIns(const QString& programFolder, const QStringList& standIns,
                                                            const data::AppGlobals& globals);

// Copies `records` into the family's file of the same kind (the globals' path): an added record under a new key,
// a changed one over the family's record it was, once the user has chosen between both where the family's record
// changed too. All files' rows are written inside one transaction per file, and the files are committed only once
// every row is in, so a failure leaves every file as it was. Each committed file's note moves past what it held,
// so the records are never brought in twice.
// The rows that belong to a record come with it; every field that holds the key of a row brought (the links of
// data::fieldLinks) holds the row's new key, a detail row added to a record that was there before names the
// family's record, and a link to a contact of a contacts file that stood in names the family's contact, or none
// when the contact stays behind.
struct BringInOutcome
{
    QString problem; // empty on success, else what went wrong
    int left = 0;    // changed records the user left for later: asked again at the next start
};
[[nodiscard]] BringInOutcome bringInStandInRecords(const QString& programFolder, const QStringList& standIns,
                                                   const QList<StandInRecord>& records,
                                                   const data::AppGlobals& globals);

// Forgets the notes of the stand-ins.
void forgetStandInBaseline(const QString& programFolder);

} // namespace startup

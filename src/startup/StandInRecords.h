#pragma once

#include "data/Globals.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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
    bool deleted = false; // deleted on the stand-in, and still in the family's files
    bool remove = false;  // of a deleted one: the user chose to delete it from the family's files too
    bool again = false;   // an earlier return added it, and the family's files, put back from an older copy, lost it
};

// Notes, beside the list of stand-ins, each of `standIns` that has no note yet and is made, by a copy of the file as
// it is now: a later run on the same stand-in keeps the first run's note. A file sealed with its own key (a vault, a
// journal) is noted with nothing and stays out of the count.
void noteStandInBaseline(const QString& programFolder, const QStringList& standIns);

// The records added to `standIns` or changed there since their note (or since a return brought them), and those
// deleted there that the family's files still hold, in file, table and row order. A row that belongs to another row
// brought with it (a detail row of a record added then) is not named on its own. A change is a field the user can
// change: the order keys, links and stamps the program fills itself are none.
[[nodiscard]] QList<StandInRecord> recordsWrittenOnStandIns(const QString& programFolder, const QStringList& standIns,
                                                            const data::AppGlobals& globals);

// Copies `records` into the family's file of the same kind (the globals' path): an added record under a new key; of
// a changed one only the fields changed on the stand-in, over the family's record it was, the user choosing where
// both sides changed the same field; a deleted one is deleted there when the user ticked it. All files' rows are
// written inside one transaction per file, with a note in the file of what each row became, and the files are
// committed only once every row is in, so a failure leaves every file as it was, and a return stopped at any point
// brings nothing twice when it is done again.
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

// The user keeps the records named at a return where they are: those that earlier returns added to a family's file
// that has lost them since are not named again either.
void keepStandInRecordsWhereTheyAre(const QString& programFolder, const QStringList& standIns,
                                    const data::AppGlobals& globals);

// Whether a return of the run on `standIns` was committed to a family's file (its note is there): with no record left
// to bring, only that return's last steps are left.
[[nodiscard]] bool standInReturnCommitted(const QString& programFolder, const QStringList& standIns,
                                          const data::AppGlobals& globals);

// Ends the run on the stand-ins: its note keeps the folder's key alone (in one step, first), then its copies go.
// False when the note could not be ended, and nothing else was touched.
[[nodiscard]] bool forgetStandInBaseline(const QString& programFolder);

// Whether the note says the last run on stand-ins is over. A list of stand-ins left beside it is of a return stopped
// at its last steps, which ending finishes.
[[nodiscard]] bool standInRunEnded(const QString& programFolder);

// A run on stand-ins begins at this start (none was on before it): its note gets the run's key, marked until the
// list of stand-ins is written, and the note of a run whose end was cut short is ended first. A run whose list was
// never written is not ended: it goes on.
void beginStandInRun(const QString& programFolder);

// The stand-ins the note names of a run whose list is not known to be written (its write failed, or a stop came
// before it); none for a run whose list was written, and for a note of an earlier version.
[[nodiscard]] QStringList standInsOfUnlistedRun(const QString& programFolder);

// The run's list of stand-ins is written: its mark goes.
void standInListWritten(const QString& programFolder);

// For a write of the return made beside these notes (the list of stand-ins): the step hook is told.
void standInReturnStepDone(const QString& step);

// Called after each write of a return (each statement and each file's commit), for a test that stops there.
void setStandInReturnStepHook(std::function<void(const QString& step)> hook);

} // namespace startup

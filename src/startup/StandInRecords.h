#pragma once

#include "data/Globals.h"

#include <QList>
#include <QString>
#include <QStringList>

// The records saved in the program folder's files while they stood in for the family's missing files: where each
// record table of a stand-in stood when the run on it began, the records added since, and bringing them into the
// family's files once those are back.
namespace startup {

struct StandInRecord
{
    QString standIn; // the stand-in file that holds it
    QString table;
    qint64 id = 0;
    QString name; // as the user is told of it: "Appointment 16/12/2026 Dentist", "Contact Miller, Anna"
};

// Notes, beside the list of stand-ins, each record table's highest counter in each of `standIns` that has no note
// yet and is made: a later run on the same stand-in keeps the first run's note. A file that cannot be read (a vault,
// sealed with its own key) is noted with nothing and stays out of the count.
void noteStandInBaseline(const QString& programFolder, const QStringList& standIns);

// The records added to `standIns` since their note, in file, table and counter order.
[[nodiscard]] QList<StandInRecord> recordsWrittenOnStandIns(const QString& programFolder, const QStringList& standIns,
                                                            const data::AppGlobals& globals);

// Copies `records` into the family's file of the same kind (the globals' path), each under a new counter: all
// files' rows are added inside one transaction per file, and the files are committed only once every row is in,
// so a failure leaves every file as it was. Each committed file's note moves past what it held, so the records are
// never brought in twice. Empty on success, else what went wrong.
// A record's detail rows come with it, and a record that names a contact of a contacts file that stood in names
// the contact's new number, or none when the contact stays behind.
[[nodiscard]] QString bringInStandInRecords(const QString& programFolder, const QStringList& standIns,
                                            const QList<StandInRecord>& records, const data::AppGlobals& globals);

// Forgets the notes of the stand-ins.
void forgetStandInBaseline(const QString& programFolder);

} // namespace startup

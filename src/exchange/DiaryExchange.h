#pragma once

#include "exchange/LostLetters.h"
#include "platform/dao/Dao.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The diary's exchange files: APPOINTS.TXT with every appointment, and one file per event subject
// (BIRTHDAY.TXT), read and written as quoted comma-separated records under a header record.
namespace exchange {

enum class DiaryKind { Appointments, Events };

// "DATE","DAY","TIME","APPOINTMENT","MET","DELETE" or "DATE","DAY","SUBJECT","EVENT".
[[nodiscard]] const QStringList& diaryHeader(DiaryKind kind);

// One record of a diary file. A record that cannot be stored (wrong number of fields, a DATE that is no date,
// a text longer than its field) says why in `problem` and is never imported.
struct DiaryRecord
{
    qsizetype line = 0;
    QStringList fields;
    QDate date;
    QString problem;

    [[nodiscard]] bool importable() const { return problem.isEmpty(); }
};

struct DiaryFile
{
    QList<DiaryRecord> records; // in file order, header records left out
    QString error;              // the reader's own failure; the records before it stay
};

// Reads a diary file. The day order of its dates comes from the dates themselves when one of them shows it
// (a day above 12); only a file whose dates all fit either order is read in `shortDateFormat`'s order.
[[nodiscard]] DiaryFile readDiaryFile(DiaryKind kind, const QByteArray& bytes, const QString& shortDateFormat);

// The header record, then one record per row.
[[nodiscard]] QByteArray writeDiaryFile(DiaryKind kind, const QList<QStringList>& rows);

// The rows that hold characters the file cannot carry (they are written as "?"), each named by its date and
// text, the time too for an appointment.
[[nodiscard]] QStringList diaryEntriesLosingText(DiaryKind kind, const QList<QStringList>& rows);

// The short weekday name of a date, at most three letters, as DAY holds it.
[[nodiscard]] QString shortWeekday(QDate date);

// The texts that make an entry the diary's own for the lost-letters match: its text first, then its day and the
// time of an appointment or the subject of an event.
[[nodiscard]] QStringList diaryEntryTexts(QDate date, const QString& timeOrSubject, const QString& text);
[[nodiscard]] QStringList diaryEntryTexts(DiaryKind kind, const DiaryRecord& record);
// The diary's entries of the kind that lose letters in a file, so that they are known when they come back.
[[nodiscard]] dao::Result<LostLetters> diaryLostLetters(dao::Database& db, DiaryKind kind);

// The rows the export preview lists, each as the file's fields: every appointment by date, time of day and text, or
// every event of `subject` by date and text. Dates are written in `shortDateFormat`.
[[nodiscard]] dao::Result<QList<QStringList>> appointmentRows(dao::Database& db, const QString& shortDateFormat);
[[nodiscard]] dao::Result<QList<QStringList>> eventRows(dao::Database& db, const QString& subject,
                                                        const QString& shortDateFormat);

struct DiaryImport
{
    qsizetype added = 0;
    qsizetype duplicates = 0;
    dao::Status status; // the first failure; the rows added before it stay
    qsizetype failedLine = 0;
};

// Adds the importable records that the table does not hold yet, in one transaction committed up to a failure.
// Appointments match on day, APPTIME and APPOINTMENT (letter case counts); events on day, SUBJECT and EVENT
// (letter case ignored). Records added earlier in the same run count as held.
[[nodiscard]] DiaryImport importAppointments(dao::Database& db, const QList<DiaryRecord>& records);
[[nodiscard]] DiaryImport importEvents(dao::Database& db, const QList<DiaryRecord>& records, bool markForDeletion);

// Subjects whose events are never marked for deletion, so their import asks nothing (letter case counts).
[[nodiscard]] bool keepsEventsForever(const QString& subject);

// Why `subject` cannot name an events file (empty, a path separator, a control character, a leading "."); empty
// when it can.
[[nodiscard]] QString subjectFileProblem(const QString& subject);
// The events file of a subject: the subject and ".TXT".
[[nodiscard]] QString subjectFileName(const QString& subject);

// The longest subject the list of subjects holds.
inline constexpr qsizetype kLongestSubject = 20;

// The subjects of the folder's events files that are not among `subjects` (letter case ignored), in file-name
// order: files whose first record is the events header, each offered under the SUBJECT of its first event, which
// its import stores its events under, when that subject can name a file, names this one and fits the list of
// subjects. A file received for a subject the home lacks is offered with them.
[[nodiscard]] QStringList newSubjectsOfEventFiles(const QString& folder, const QStringList& subjects);

} // namespace exchange

#pragma once

#include "platform/dao/Dao.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

// New writes a record's row at once, and the window deletes it again when the user leaves it untouched. A program
// killed meanwhile (a power cut, a crash) cannot: so each process keeps a note of the blank rows its windows show,
// in a file of its own in the app home that it holds locked while it runs, and the next start deletes those rows
// of a dead process's notes that are still exactly as New wrote them.
//
// The notes lie in the app home's folder ".blank-rows-<user id>", open to its owner only. A note names the
// database file (by its default name and its path), the table, the key field and key, the book whose detail rows
// go with the record, and a SHA-256 digest of the row and those detail rows as stored: no value is kept in the
// clear, and a row changed since in any field or detail row is never taken for the blank one.
namespace common {

struct BlankRow
{
    QString path; // the database file, as the window's navigator opened it
    QString table;
    QString keyField;
    qint64 key = 0;
    // The section code of the book whose detail rows belong to the record (RecordDetails); empty for none.
    QString details;
};

// The digest of the row and its detail rows as stored now on `database`; empty when the row is gone.
[[nodiscard]] dao::Result<QByteArray> blankRowDigest(dao::Database& database, const BlankRow& row);

// One process's notes in one app home.
class BlankRowNotes
{
public:
    explicit BlankRowNotes(const QString& home);
    // Lets go of the file as the end of the process would: what it still names is for the next start's sweep.
    ~BlankRowNotes();
    BlankRowNotes(const BlankRowNotes&) = delete;
    BlankRowNotes& operator=(const BlankRowNotes&) = delete;

    // The notes of this process in the app home it uses now.
    static BlankRowNotes& forThisProcess();

    // Notes `row` as it is stored now, read through `database` (the window's own connection, which sees it as
    // written), in place of what `handle` noted; 0 asks for a new handle. Returns the handle, or 0 when no note
    // could be written (the row is then as it was before notes existed: the window still drops it).
    int note(int handle, dao::Database& database, const BlankRow& row);
    // The row of `handle` was kept or deleted: its note goes.
    void drop(int handle);

    // The note file while one is held; empty otherwise.
    [[nodiscard]] QString fileName() const;

private:
    bool openFolder();
    bool rewrite();

    QString m_home;
    int m_folder = -1;
    int m_file = -1; // held locked while it exists
    QByteArray m_name;
    QMap<int, QJsonObject> m_rows;
    int m_next = 1;
};

struct BlankRowSweep
{
    int deleted = 0; // rows still as New wrote them, deleted with their detail rows
    int kept = 0;    // rows changed since, or gone already: left as they are
    int waiting = 0; // rows whose file could not be read now: their notes stay for a later sweep
};

// Sweeps the notes of the processes that ended in the app home `home`: each noted row still exactly as noted is
// deleted with its book's detail rows in one transaction; a changed or missing row is left. A note that names a
// file other than the one the settings name for it, a damaged note or another user's is never acted on. The notes
// of running processes are left alone. A row of a password file that is locked by the admin password waits until
// the password unlocks the files in this process.
BlankRowSweep SweepBlankRows(const QString& home);

} // namespace common

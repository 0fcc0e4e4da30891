#pragma once

#include "common/BusyProgress.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

// One case style for the names kept in the books.
namespace common {

struct NameCaseRequest
{
    QString contactsPath; // CONTACTS.MDB
    QString moviesPath;
    QString booksPath;
    QString musicPath;
    QString dataPath; // ZELTO.MDB: inventory and events
    // Last names, sort and full names, titles, item names and event subjects in capitals when true, else as
    // ProperCaseName gives them; first and middle names always as ProperCaseName gives them.
    bool upperCase = true;
    // The book in front, for the name fixes of ProperCaseName.
    QString sectionCode;
    // The address-book folder (PimStorePath); empty when none is set.
    QString cardsFolder{};
};

// Where a run stands, for a test that stops it there as a kill would.
enum class NameCaseStage {
    CardsWritten, // the cards wait, the transaction holds their links, nothing is committed
    Committed,    // every file is committed, the cards still wait
};

// Rewrites every contact's first, middle and last name, sort name, file-as and full name (keyed as the contacts window
// keys typed names), then the titles of movies, books and music, the inventory's item names and the events' subjects.
// The list of subjects itself is not touched. The cards of the linked contacts whose names change are rewritten in
// the address-book folder (`cardsFolder`), with the contacts' new links.
// All or nothing: the files' rows are converted in one transaction over all of them, and the cards wait hidden until
// it is committed, so a failure (a file that cannot be opened, a card that cannot be written, another program holding
// a file past the wait, a disk failing during the commit), a Cancel (kRunCancelled) or a kill leaves every name of
// every file and every card as it was. Only rows whose names change are written. Progress runs from 0 to 100 for each
// table that holds rows (reading, then writing) and for the cards, each named as a stage, and ends whatever happens.
// While it runs, a record beside the contact book tells other programs so (they are refused a run of their own) and
// lets the next start tell what a kill left (UnfinishedNameCaseRun).
// `changedContacts` gets the IDs of the contacts whose names changed; `cardsNotice` what to tell of cards that could
// not be put in place after the commit (they are at the next start), empty when all were. `reached` is told of each
// stage reached.
[[nodiscard]] dao::Status ConvertNameCase(const NameCaseRequest& request, BusyProgress* progress = nullptr,
                                          QList<qint64>* changedContacts = nullptr, QString* cardsNotice = nullptr,
                                          const std::function<void(NameCaseStage)>& reached = {});
// The same on the program's files and folder, with ContactsUpperCase and SectionCode.
[[nodiscard]] dao::Status ConvertNameCase(BusyProgress* progress = nullptr, QList<qint64>* changedContacts = nullptr,
                                          QString* cardsNotice = nullptr);

// What the start tells of a run on `files` that a kill or a power cut ended: whether its change was made (in every
// file) or not (in none). Told once; empty when no run was left unfinished, or while another program runs one.
[[nodiscard]] QString UnfinishedNameCaseRun(const NameCaseRequest& files);
// The same on the program's files.
[[nodiscard]] QString UnfinishedNameCaseRun();

// The rows a run rewrites: the contacts, and the rows of the other tables (titles, item names, event subjects).
struct NameCaseRows
{
    qint64 contacts = 0;
    qint64 others = 0;
};
// Counts them in the files the request names; a file that cannot be read is an error, as it would be for the run.
[[nodiscard]] dao::Result<NameCaseRows> CountNameCaseRows(const NameCaseRequest& request);
// The program's own files.
[[nodiscard]] dao::Result<NameCaseRows> CountNameCaseRows();
// The question asked before a run: what it rewrites and how many rows, in the locale's numbers.
[[nodiscard]] QString NameCaseQuestion(const NameCaseRows& rows, const QLocale& locale = QLocale());

} // namespace common

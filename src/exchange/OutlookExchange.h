#pragma once

#include "exchange/LeftOut.h"
#include "exchange/OutlookColumns.h"
#include "platform/dao/Dao.h"
#include "platform/pim/PimStore.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

// The exchange between the contact book, the to-do list and the address-book folder store: the contacts import
// preview and import, the export preview and export, the tasks, the calendar list, the test appointment and the
// contacts import by column header. Each works on rows of cell texts, as the transfer window's list holds them.
namespace exchange::outlook {

// A row of the list: its cells (column 0 the row's own text) and its check mark.
struct ListRow
{
    QStringList cells;
    bool checked = true;
};

// Sets the busy indicator's percentage, 0 to 100.
using Progress = std::function<void(int percent)>;

// A contact of the book linked to a card that is no longer in the store.
struct LostCard
{
    qint64 id;
    QString sortName;
    bool operator==(const LostCard&) const = default;
};

struct ContactPreview
{
    QList<QStringList> rows; // 108 cells each
    qsizetype unreadable = 0;
    qsizetype nameless = 0; // cards passed over: no name, no company
    qsizetype copies = 0;   // cards passed over: a second card of an id already met
    qsizetype faulty = 0;   // cards passed over: another card begins inside them
    QList<LostCard> lost;   // linked contacts whose card is gone (deleted by another program), in SORTNAME order
    // The rows of cards whose contact was deleted here (their entry id is among `deletedHere` and no contact links
    // it): listed, to be left unticked.
    QList<qsizetype> deletedHere;
    // The rows of new cards (no contact links them) that name a person the book already holds by the same sort
    // name: listed, to be left unticked and named.
    QList<qsizetype> namesakes;
    QString error; // the contact book could not be read: nothing is listed
};
// The store's contacts that the contact book does not hold in this version: never imported, or changed since
// (their id and modification text are not stored together). Each id is listed once; a contact without first
// name, last name and company (once a name is taken from FN) is passed over. Cards passed over are counted.
// `deletedHere` holds the entry ids of cards whose contact the contact book deleted.
[[nodiscard]] ContactPreview previewContacts(const platform::pim::PimStore& store, dao::Database& contacts,
                                             const RuleSettings& settings, const Progress& progress = {},
                                             const QSet<QString>& deletedHere = {});

// Unlinks the contacts (their ENTRYID and modification text emptied), which the export then offers again; the
// contacts themselves stay. All or none.
dao::Status unlinkContacts(dao::Database& contacts, const QList<qint64>& ids);

struct ContactImport
{
    qsizetype written = 0;
    LeftOutList leftOut;      // what the cards brought hold beyond what the book keeps
    QList<qsizetype> handled; // indexes of the rows done, to be unchecked
    QString error;            // the failure that ended the run; the rows kept before it stay (importContacts)
};
// Writes the checked rows into the contact book: a row whose id is stored updates that contact when its time is
// at least a second later, else it only gets the import mark; any other row is a new contact. One read of the
// book, one transaction committed up to a failure: the rows of each share of links written before it stay, each with
// its link, and nothing of the share it fell in (nothing at all where the engine rolled the transaction back); texts
// cut to their fields.
[[nodiscard]] ContactImport importContacts(dao::Database& contacts, const QList<ListRow>& rows,
                                           const RuleSettings& settings, const Progress& progress = {});

// The export preview: every contact without a link (ENTRYID empty or Null) in SORTNAME order, 109 cells shown each
// and those beyond (kPrivateCell to kPictureCell).
[[nodiscard]] dao::Result<QList<QStringList>> exportRows(dao::Database& contacts);

// A contact to export whose person has a card in the folder already that no contact links: the row, and the card.
struct ExportNamesake
{
    qsizetype row;
    QString file; // relative to the folder
    QString entryId;
};
struct ExportPreview
{
    QList<QStringList> rows;
    // The rows of linked contacts changed here since they last agreed with their cards (kExportLinkCell holds the
    // card's UID): the export writes their changes into those cards.
    QList<qsizetype> changedHere;
    QList<ExportNamesake> namesakes; // listed, to be left unticked and named, and offered to link
    LeftOutList notCarried;          // what the cards cannot carry of the contacts listed
};
// The export's list: exportRows, then the linked contacts changed here; the namesakes among them and what no card
// carries of them.
[[nodiscard]] dao::Result<ExportPreview> previewExport(const platform::pim::PimStore& store, dao::Database& contacts,
                                                       const QString& dateDisplay, const QString& shortDateFormat);
// Links each contact to the card of its namesake instead of writing another: linked as never agreed, so the next
// import asks about every field the two hold differently. All or none.
dao::Status linkNamesakes(dao::Database& contacts, const QList<std::pair<qint64, ExportNamesake>>& pairs);

struct ContactExport
{
    qsizetype linked = 0;
    QString error;
};
// Where a test may stop an export as a kill would, leaving what it wrote as it stands: the cards waiting and their
// links stored but not committed; the links committed and the cards still waiting.
enum class ExportStage { LinksStored, LinksCommitted };
using ExportStop = std::function<bool(ExportStage)>; // true: the run ends at that point

// A new card for each checked row, linked to the row's contact by its ID (column 108): the contact gets the
// card's UID and modification text. A card whose link cannot be stored is deleted again, so no card is left
// unlinked. What an earlier, stopped export left is settled first.
[[nodiscard]] ContactExport exportContacts(platform::pim::PimStore& store, dao::Database& contacts,
                                           const QList<ListRow>& rows, const QString& dateDisplay,
                                           const QString& shortDateFormat, const Progress& progress = {},
                                           const QDateTime& now = QDateTime::currentDateTimeUtc(),
                                           const ExportStop& stop = {});

// What a stopped export (or another stopped batch of cards) left in the contacts folders: a waiting card that a
// contact links with the card's time is put in place while the file it replaces is the one its run read (another
// program's later card stays, and the contact's agreed state is the one before the run); any other is removed.
// Returns the number put in place. Run before the previews and the export.
qsizetype settleStoppedExport(platform::pim::PimStore& store, dao::Database& contacts);

// The store's tasks: subject, priority text ("1 - High", "2 - Normal", "3 - Low") and "True"/"False";
// `unreadable` gets the number of task files that could not be read, `textless` the number of tasks passed over
// for having no text.
[[nodiscard]] QList<QStringList> taskRows(const platform::pim::PimStore& store, qsizetype* unreadable = nullptr,
                                          qsizetype* textless = nullptr);
struct TaskImport
{
    qsizetype added = 0;
    QString error;
};
// Adds each checked task to the to-do list unless a to-do of the same text (letter case ignored) is there.
[[nodiscard]] TaskImport importTasks(dao::Database& zelto, const QList<ListRow>& rows);

// The store's appointments: subject, location, start and end in the date display format.
[[nodiscard]] QList<QStringList> calendarRows(const platform::pim::PimStore& store, const QString& dateDisplay);
// The fixed test appointment.
[[nodiscard]] platform::pim::Appointment testAppointment();

// The 164 headers of the contacts import by column header, "SORTNAME" first.
[[nodiscard]] const QStringList& contactHeaders();
// The position (from 1) of the first header equal to `header`, letter case included; none when no header is.
[[nodiscard]] std::optional<int> findColumnByHeader(const QStringList& headers, const QString& header);
struct HeaderImport
{
    qsizetype added = 0;
    QString error;
};
// Adds each checked row whose text (its SORTNAME) is not blank and not in the book yet as a new contact, each
// field from the last column whose header names it (letter case ignored); ID, SORTNAME, NewImport, ENTRYID and
// LastModificationTime never come from cells. Yes/No fields are set only by "TRUE". The last and company names are
// stored in the book's case (capitals when `upperCase`), as typed ones are; a row whose SORTNAME is the key the
// contacts window would build gets that window's FileAs and Fullname where no cell gives them.
[[nodiscard]] HeaderImport importCheckedContacts(dao::Database& contacts, const QStringList& headers,
                                                 const QList<ListRow>& rows, bool upperCase);

} // namespace exchange::outlook

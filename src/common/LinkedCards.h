#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

// Contacts linked to a card of the address-book folder (ENTRYID) carry their changes there whichever way they
// were written: the contacts window's Save, its close, a move, the tree, the main window's grid, the Case run, the
// categories window. Each of those writes the contact, then hands its ID here.
namespace common {

// Every path that writes a linked contact's card. Each goes through the one writer (CardSync: carryToCard here, or
// CardBatch for a run that holds the books), takes only what the book changed since the two last agreed, and leaves
// a card whose fields are the agreed ones as it is. The test of the writers walks this list.
enum class CardWriter {
    WindowSave,       // the contacts window: Save, its close, a move, the tree (CarryToLinkedCards)
    GridSave,         // the main window's grid (CarryToLinkedCards)
    CaseRun,          // the contacts window's Case button (ConvertNameCase, CardBatch)
    UpperLower,       // Administration's Upper and Lower (ConvertNameCase, CardBatch)
    MaintenanceTool,  // Administration's other tools (LinkedRows::carryChanged)
    CategoryDelete,   // Administration's category delete: the contacts go, their cards are asked about, none written
    CategoriesWindow, // "Visible Contact Categories": only the Invisible flag, which no card carries: none written
    ImportUpdate,     // the import's update of a linked contact: the book's own changes wait for the export
    Export,           // the export: the linked contacts' changes (RewriteLinkedCards), new cards for the rest
};
inline constexpr CardWriter kCardWriters[] = {
    CardWriter::WindowSave,       CardWriter::GridSave,        CardWriter::CaseRun,
    CardWriter::UpperLower,       CardWriter::MaintenanceTool, CardWriter::CategoryDelete,
    CardWriter::CategoriesWindow, CardWriter::ImportUpdate,    CardWriter::Export,
};

// What a write does with a contact whose card another program deleted: a save makes it anew (the user just saved
// the contact), a run over many contacts leaves it, and the import asks whether to unlink the contact.
enum class GoneCard { Remake, Leave };

// The spellings the user typed in a window just saved, by contact ID: field (contacts::kTypedLastName, ...) to text.
using TypedNames = QHash<qint64, QHash<QString, QString>>;

struct LinkedCardsWritten
{
    qsizetype written = 0;
    QString error; // the first failure; the cards before it are written and linked
};

// Rewrites the cards of the linked contacts among `ids` (all linked contacts when `ids` is empty and `all` is set)
// from their stored rows and stores each contact's new link time, so the import does not offer the card as a
// change. A contact without a link, or a folder that is not set up, writes nothing.
[[nodiscard]] LinkedCardsWritten RewriteLinkedCards(const QString& iniPath, const QString& contactsDbPath,
                                                    const QList<qint64>& ids, bool all = false,
                                                    GoneCard gone = GoneCard::Remake, const TypedNames& typed = {});

// The same, and a failure is told to the user.
void CarryToLinkedCards(const QString& iniPath, const QString& contactsDbPath, const QList<qint64>& ids,
                        bool all = false, GoneCard gone = GoneCard::Remake, const TypedNames& typed = {});

// The linked contacts' rows as they were stored when taken, to carry afterwards whatever a run wrote to them: a
// writer of many contacts (the maintenance window's tools) need not name the ones it changed.
//
//   const LinkedRows before = LinkedRows::take(iniPath, contactsDbPath);
//   ...the run...
//   before.carryChanged(iniPath, contactsDbPath);
class LinkedRows
{
public:
    // Nothing is read when the folder is not set up.
    [[nodiscard]] static LinkedRows take(const QString& iniPath, const QString& contactsDbPath);

    // The linked contacts whose stored rows differ now from when they were taken. A row added since is left out
    // (a contact added with an old link, as the old phone list's, must not overwrite or add a card), and so is
    // one deleted since.
    [[nodiscard]] QList<qint64> changed(const QString& contactsDbPath) const;

    // Rewrites the cards of the changed ones (of every linked contact when the rows could not be read before)
    // and tells the user of a failure. A card another program deleted is left to the import's question.
    void carryChanged(const QString& iniPath, const QString& contactsDbPath) const;

private:
    [[nodiscard]] QList<qint64> changedIn(const QHash<qint64, QByteArray>& now) const;

    bool m_watching = false;
    bool m_unknown = false; // the rows could not be read: every linked card is rewritten
    QHash<qint64, QByteArray> m_digests;
};

} // namespace common

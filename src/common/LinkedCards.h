#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Contacts linked to a card of the address-book folder (ENTRYID) carry their changes there whichever way they
// were written: the contacts window's Save, its close, a move, the tree, the main window's grid, the Case run, the
// categories window. Each of those writes the contact, then hands its ID here.
namespace common {

struct LinkedCardsWritten
{
    qsizetype written = 0;
    QString error; // the first failure; the cards before it are written and linked
};

// Rewrites the cards of the linked contacts among `ids` (all linked contacts when `ids` is empty and `all` is set)
// from their stored rows and stores each contact's new link time, so the import does not offer the card as a
// change. A contact without a link, or a folder that is not set up, writes nothing.
[[nodiscard]] LinkedCardsWritten RewriteLinkedCards(const QString& iniPath, const QString& contactsDbPath,
                                                    const QList<qint64>& ids, bool all = false);

// The same, and a failure is told to the user.
void CarryToLinkedCards(const QString& iniPath, const QString& contactsDbPath, const QList<qint64>& ids,
                        bool all = false);

} // namespace common

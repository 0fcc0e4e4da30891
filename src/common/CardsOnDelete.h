#pragma once

#include "platform/pim/PimStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What becomes of the cards of linked contacts (ENTRYID) in the address-book folder when the contacts are deleted,
// whichever way they go: the contacts window's Delete, the phone-list grid, the maintenance window's tools. A card
// left behind is noted as deleted here, so the import does not offer it back; the user chooses whether it goes too.
//
//   CardsOnDelete cards = CardsOnDelete::of(iniPath, contactsDbPath, ids);
//   cards.ask();
//   cards.keepAsDeleted();
//   ...delete the rows...
//   cards.removeChosen();
namespace common {

class CardsOnDelete
{
public:
    // The linked contacts of the book, their entry ids by contact ID; none when the book cannot be read.
    [[nodiscard]] static QHash<qint64, QString> linkedContacts(const QString& contactsDbPath);

    // The cards of the contacts `ids`, read before their rows are deleted. A card that a contact staying links too
    // is left out: it is still that contact's card.
    [[nodiscard]] static CardsOnDelete of(const QString& iniPath, const QString& contactsDbPath,
                                          const QList<qint64>& ids);
    // The cards of the linked contacts among `before` (taken by linkedContacts) whose rows are gone now, for a run
    // that does not name the contacts it deletes. A card that a contact left links is left out.
    [[nodiscard]] static CardsOnDelete goneSince(const QString& iniPath, const QString& contactsDbPath,
                                                 const QHash<qint64, QString>& before);

    [[nodiscard]] bool isEmpty() const { return m_entryIds.isEmpty(); }
    [[nodiscard]] const QStringList& entryIds() const { return m_entryIds; }

    // When the folder is set and holds some of the cards: whether to delete them there too (default No).
    void ask();
    // Notes every card as deleted here, also one about to be deleted (in case the program is stopped before);
    // says so when it cannot. Harmless for a contact whose delete then fails: a card still linked is not taken
    // for a deleted one.
    void keepAsDeleted() const;
    // After the rows are gone: deletes the cards the user chose to delete, in the folder's own way; a card that
    // cannot be deleted stays noted as deleted and the user is told why.
    void removeChosen() const;

private:
    CardsOnDelete(const QString& iniPath, const QString& contactsDbPath, const QStringList& going,
                  const QHash<qint64, QString>& staying);

    QString m_iniPath;
    QString m_contactsDbPath;
    QStringList m_entryIds;
    QList<platform::pim::StoredContact> m_cards; // those the folder holds
    bool m_remove = false;
};

} // namespace common

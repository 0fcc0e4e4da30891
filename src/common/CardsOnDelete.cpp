#include "common/CardsOnDelete.h"

#include "common/DbValues.h"
#include "common/OutlookHelpers.h"
#include "platform/Prompter.h"
#include "platform/dao/RowView.h"
#include "platform/pim/DeletedCards.h"

#include <QDir>
#include <QSet>

namespace common {

namespace {

// More files than this are not listed in the question.
constexpr qsizetype kFilesShown = 10;

} // namespace

QHash<qint64, QString> CardsOnDelete::linkedContacts(const QString& contactsDbPath)
{
    QHash<qint64, QString> linked;
    auto db = db::open(contactsDbPath);
    if (!db)
        return linked;
    const dao::Status read = db->forEachRow(
        QStringLiteral("SELECT [ID],[ENTRYID] FROM [Contacts] WHERE TRIM(COALESCE([ENTRYID],''))<>''"), {},
        [&linked](const dao::RowView& row) { linked.insert(row.integer(0), row.text(1).trimmed()); });
    if (!read)
        linked.clear();
    return linked;
}

CardsOnDelete CardsOnDelete::of(const QString& iniPath, const QString& contactsDbPath, const QList<qint64>& ids)
{
    QHash<qint64, QString> staying = linkedContacts(contactsDbPath);
    QStringList going;
    for (const qint64 id : ids) {
        if (const auto it = staying.constFind(id); it != staying.cend())
            going << *it;
        staying.remove(id);
    }
    return CardsOnDelete(iniPath, contactsDbPath, going, staying);
}

CardsOnDelete CardsOnDelete::goneSince(const QString& iniPath, const QString& contactsDbPath,
                                       const QHash<qint64, QString>& before)
{
    if (before.isEmpty())
        return CardsOnDelete(iniPath, contactsDbPath, {}, {});
    auto db = db::open(contactsDbPath);
    QSet<qint64> now;
    if (!db || !db->forEachRow(QStringLiteral("SELECT [ID] FROM [Contacts]"), {},
                               [&now](const dao::RowView& row) { now.insert(row.integer(0)); }))
        return CardsOnDelete(iniPath, contactsDbPath, {}, {}); // a book that cannot be read was not written either
    QStringList going;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!now.contains(it.key()))
            going << it.value();
    }
    return CardsOnDelete(iniPath, contactsDbPath, going,
                         going.isEmpty() ? QHash<qint64, QString>() : linkedContacts(contactsDbPath));
}

CardsOnDelete::CardsOnDelete(const QString& iniPath, const QString& contactsDbPath, const QStringList& going,
                             const QHash<qint64, QString>& staying)
    : m_iniPath(iniPath), m_contactsDbPath(contactsDbPath)
{
    const QSet<QString> held(staying.cbegin(), staying.cend());
    for (const QString& entryId : going) {
        const QString id = entryId.trimmed();
        if (!id.isEmpty() && !held.contains(id) && !m_entryIds.contains(id))
            m_entryIds << id;
    }
    if (m_entryIds.isEmpty())
        return;
    platform::pim::PimStore store = OutlookStore(m_iniPath);
    if (!store.isSetUp())
        return;
    for (const QString& id : std::as_const(m_entryIds)) {
        if (std::optional<platform::pim::StoredContact> card = store.findContact(id))
            m_cards << std::move(*card);
    }
}

void CardsOnDelete::ask()
{
    m_remove = false;
    if (m_cards.isEmpty())
        return;
    QString question;
    if (m_cards.size() == 1) {
        question = QStringLiteral("This contact's card is also in the address book folder:\r\n%1\r\n\r\nDelete the "
                                  "card there too? Address books that share the folder lose it as well. With No the "
                                  "card stays, and the import no longer offers it as a new contact.")
                       .arg(QDir::toNativeSeparators(m_cards.first().file));
    } else {
        QStringList files;
        for (const platform::pim::StoredContact& card : std::as_const(m_cards)) {
            if (files.size() == kFilesShown) {
                files << QStringLiteral("and %1 more").arg(m_cards.size() - kFilesShown);
                break;
            }
            files << QDir::toNativeSeparators(card.file);
        }
        question = QStringLiteral("The cards of %1 deleted contacts are also in the address book folder:\r\n%2\r\n\r\n"
                                  "Delete the cards there too? Address books that share the folder lose them as well. "
                                  "With No the cards stay, and the import no longer offers them as new contacts.")
                       .arg(m_cards.size())
                       .arg(files.join(QStringLiteral("\r\n")));
    }
    m_remove = dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question |
                                              dialogs::DefaultButton::Second) == dialogs::Answer::Yes;
}

void CardsOnDelete::keepAsDeleted() const
{
    if (m_entryIds.isEmpty())
        return;
    const QString list = platform::pim::deletedCardsFile(m_contactsDbPath);
    const QSet<QString> noted = platform::pim::readDeletedCards(list);
    qsizetype failed = 0;
    for (const QString& id : m_entryIds) {
        if (!noted.contains(id) && !platform::pim::recordDeletedCard(list, id))
            ++failed;
    }
    if (failed == 0)
        return;
    dialogs::message(
        (failed == 1 ? QStringLiteral("The contact's card may stay in the address book folder.")
                     : QStringLiteral("The cards of %1 contacts may stay in the address book folder.").arg(failed)) +
            (failed == 1 ? QStringLiteral("\r\nIt could not be noted in %1, so the next import of the address book "
                                          "offers it as a new contact: leave it unticked there.")
                         : QStringLiteral("\r\nThey could not be noted in %1, so the next import of the address book "
                                          "offers them as new contacts: leave them unticked there."))
                .arg(QDir::toNativeSeparators(list)),
        dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

void CardsOnDelete::removeChosen() const
{
    if (!m_remove || m_cards.isEmpty())
        return;
    platform::pim::PimStore store = OutlookStore(m_iniPath);
    QStringList failures;
    for (const platform::pim::StoredContact& card : m_cards) {
        if (!store.removeContact(card))
            failures << store.lastError();
    }
    if (failures.isEmpty())
        return;
    dialogs::message((failures.size() == 1
                          ? QStringLiteral("The contact's card could not be deleted from the address book folder: "
                                           "%1\r\nIt stays there, and the import no longer offers it as a new "
                                           "contact.")
                          : QStringLiteral("%1 cards could not be deleted from the address book folder:\r\n%2\r\n"
                                           "They stay there, and the import no longer offers them as new "
                                           "contacts.")
                                .arg(failures.size()))
                         .arg(failures.mid(0, kFilesShown).join(QStringLiteral("\r\n"))),
                     dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

} // namespace common

#pragma once

#include "platform/dao/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>

// What CONTACTS.MDB keeps of each contact linked to a card of the address-book folder, beside the contact's ENTRYID
// (the card's UID) and LastModificationTime: the card's file, relative to the folder, so that a save rewrites the
// file it came from whatever other programs named it; and the state both last agreed on (the card's values as the
// card carries them, at the last import, export or save into the card), so that each side brings only what changed
// on it. Kept in table CardLinks, made at the first link a file keeps: a book from before it reads as one without
// notes, and the files as every start makes them stay as they were.
namespace data {

struct CardLink
{
    QString file;                    // relative to the address-book folder; empty when not known
    std::optional<QVariantMap> base; // none: never agreed, or the note is lost
};

// The link of one contact; none when the book keeps no note of it.
[[nodiscard]] dao::Result<std::optional<CardLink>> readCardLink(dao::Database& db, qint64 id);
// Every contact's, by ID, read once for a run over thousands of contacts.
[[nodiscard]] dao::Result<QHash<qint64, CardLink>> readCardLinks(dao::Database& db);
// The links of these contacts alone (a run over the few a sync lists), by ID; a contact without one is left out.
[[nodiscard]] dao::Result<QHash<qint64, CardLink>> readCardLinks(dao::Database& db, const QList<qint64>& ids);
// Keeps the contact's link, in place of the one it had. Run inside the transaction that writes the contact's row,
// so both are kept or neither.
[[nodiscard]] dao::Status storeCardLink(dao::Database& db, qint64 id, const CardLink& link);
// Keeps the link a card's write is about to leave (a base with the pending write, common::withPending), before the
// card is written, and takes the contact's link time away: a stop between the card's write and the link's note then
// leaves the card listed by the next import, whatever second its write fell in.
[[nodiscard]] dao::Status storePendingCardLink(dao::Database& db, qint64 id, const CardLink& link);
// The same for a run that made the table first (ensureCardLinks) and the base's text on its own threads (baseText).
[[nodiscard]] dao::Status storeCardLinkText(dao::Database& db, qint64 id, const QString& file, const QString& base);
// The same for many contacts at once, in the order given (a later link of one contact replaces an earlier).
struct CardLinkText
{
    qint64 id;
    QString file;
    QString base;
};
[[nodiscard]] dao::Status storeCardLinkTexts(dao::Database& db, const QList<CardLinkText>& links);
// The links of these contacts as the table keeps them, each base still its text: a run over thousands of contacts
// reads each base on the thread that uses it (linkOfText). A contact without a link is left out; a link without a
// base has an empty one.
[[nodiscard]] dao::Result<QHash<qint64, CardLinkText>> readCardLinkTexts(dao::Database& db, const QList<qint64>& ids);
// The link a text of the table gives.
[[nodiscard]] CardLink linkOfText(const CardLinkText& text);
// Forgets the links of these contacts (unlinked or deleted).
[[nodiscard]] dao::Status dropCardLinks(dao::Database& db, const QList<qint64>& ids);
// Makes the table where the file has none yet; a run that stores thousands of links calls it once before.
[[nodiscard]] dao::Status ensureCardLinks(dao::Database& db);

// A base as the table keeps it (text: the fields a card holds, one line each), and back; none for text it did not
// write. The older form (base64 of encodeFields), which the table may still hold, reads as before.
[[nodiscard]] QString baseText(const QVariantMap& base);
// The same for a base of texts alone, given as names and values in ascending order of the names (a new contact's,
// made from its card's terms for each of thousands of cards): the text baseText gives the map of them.
[[nodiscard]] QString baseTextOfTexts(const QList<std::pair<QStringView, QStringView>>& fields);
[[nodiscard]] std::optional<QVariantMap> baseOfText(const QString& text);
// baseText of a base whose values are all text, made field by field without the map: given in the map's order (by
// key), its text is the map's. A value given as a view must outlive take(). None where a key cannot be written
// (baseText keeps such a base in the older form).
class BaseText
{
public:
    BaseText();
    ~BaseText();
    BaseText(const BaseText&) = delete;
    BaseText& operator=(const BaseText&) = delete;
    void add(QStringView key, QStringView value);
    void add(QStringView key, QString value);
    [[nodiscard]] std::optional<QString> take();

private:
    struct Lines;
    std::unique_ptr<Lines> m_lines;
};

} // namespace data

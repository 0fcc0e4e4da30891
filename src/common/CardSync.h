#pragma once

#include "common/ContactCard.h"
#include "common/SaveConflict.h"
#include "data/FieldMerge.h"
#include "platform/pim/PimStore.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// A contact and its card of the address-book folder brought together field by field against the state both last
// agreed on (the base, data/CardLinks.h): what the book changed goes into the card, each value into the line that
// carries it; what the card changed comes into the book; a field changed on both asks; a field changed on neither is
// never written. The contacts window's saves, the export and the import all go through here.
namespace common {

struct CardSync
{
    platform::pim::StoredContact stored; // the card as its file holds it now
    contacts::CardReading reading;
    contacts::CardTerms book; // the terms the contact's row gives
    std::optional<QVariantMap> base;
    data::MergePlan plan; // toTheirs: the book's changes for the card; toOurs: the card's for the book
    QStringList moved;    // the card's terms read into another field by their agreed values (contacts::matchAgreed)
};

// The plan for one linked contact: its card as found, the agreed base (none: never agreed, when every field the two
// hold differently asks), its row.
[[nodiscard]] CardSync planCardSync(platform::pim::StoredContact stored, const std::optional<QVariantMap>& base,
                                    const contacts::ContactFieldText& row, const QString& dateDisplay);

// The same from the card as read already (contacts::readCard of stored.card).
[[nodiscard]] CardSync planCardSync(platform::pim::StoredContact stored, contacts::CardReading reading,
                                    const std::optional<QVariantMap>& base, const contacts::ContactFieldText& row,
                                    const QString& dateDisplay);

// The same from the card's terms alone (the import, which lists the cards before it reads the book).
[[nodiscard]] CardSync planTermsSync(const contacts::CardTerms& card, const std::optional<QVariantMap>& base,
                                     const contacts::ContactFieldText& row, const QString& dateDisplay);

// The fields changed on both sides, for the yours/theirs question: the contacts window's label of each, the book's
// value as "mine", the card's as "theirs".
[[nodiscard]] QList<FieldConflict> cardClashes(const CardSync& sync);
// Asks about them (askCardConflict), naming the contact as the book has it, else as the card does.
[[nodiscard]] ConflictChoice askCardClashes(const CardSync& sync);
// The window's label of a term ("Mobile", "Email 1", "Home Street").
[[nodiscard]] QString termLabel(const QString& key);
// Settles every clash by the answer: KeepMine sends the book's values to the card, TakeTheirs brings the card's into
// the book. Leave settles none.
void settleCardClashes(CardSync& sync, ConflictChoice choice);

// What writing the book's changes into the card did: the card's file, UID and time of change, the new base, and
// whether changes of the card's remain for an import to bring (then the contact keeps no link time, so that the
// import lists the card).
struct CardWritten
{
    QString file;
    QString entryId;
    QDateTime modified;
    QVariantMap base;
    bool cardChangesLeft = false;
    bool written = false; // false: the card held every change already, its file was left alone
    QString replaced;     // the digest of the card's file as it was before the write (platform::pim::fileDigest)
    QByteArray bytes;     // editBookChanges: the file's new bytes, still to be put in it (PimStore::putEdited)
};
// Writes plan.toTheirs into the card in its own file, in place (PimStore::rewriteContact). The base keeps what the
// card changed as the base had it, so that the import still finds those changes. No value on failure (`error`).
// `beforeWrite`, when given, is handed the base the write is to leave before the card is written, to be kept with
// the contact's link: a stop between the card's write and the link's note then finds the card as that base says.
using BeforeCardWrite = std::function<void(const QVariantMap& pending)>;
[[nodiscard]] std::optional<CardWritten> writeBookChanges(platform::pim::PimStore& store, const CardSync& sync,
                                                          const contacts::ContactFieldText& row, QString* error,
                                                          const QDateTime& now = QDateTime::currentDateTimeUtc(),
                                                          const BeforeCardWrite& beforeWrite = {});

// writeBookChanges for a run that plans its cards on several threads and writes them on one: the card edited from
// `bytes`, the file's bytes that sync.stored was read from, and nothing written; `written` and `bytes` of the result
// tell what is to be put in the file. Touches nothing shared.
[[nodiscard]] std::optional<CardWritten> editBookChanges(const CardSync& sync, const QByteArray& bytes,
                                                         const contacts::ContactFieldText& row, QString* error,
                                                         const QDateTime& now);

// A base kept with the one a card's write was to leave (BeforeCardWrite): that one where the card holds what it was
// to write (the write was done, its note not), else the base as it was. Every base read is passed through here.
[[nodiscard]] std::optional<QVariantMap> settledBase(const std::optional<QVariantMap>& base,
                                                     const contacts::CardTerms& card);
// The base with the one a write is about to leave beside it.
[[nodiscard]] QVariantMap withPending(QVariantMap base, const QVariantMap& pending);
// In a pending base of a card written in a batch: the digest of the file the waiting card is to replace. A card
// another program wrote since does not match it, and keeps that program's change.
inline constexpr char kReplacedFile[] = "REPLACED FILE";
// That digest of a kept base; empty for a write of a new card, which replaces no file.
[[nodiscard]] QString replacedFileOf(const std::optional<QVariantMap>& base);

// The link a contact keeps after its changes went into its card: the card's UID, the link time (none while the card
// holds changes the import is still to bring), the card's file relative to the folder and the base.
struct CarriedLink
{
    QString entryId;
    QString modified;
    QString file;
    QVariantMap base;
};
// Carries a linked contact's row into its card, the whole way a save does it: the card found in its file (or by UID
// where another program moved it; a new card in the default folder where it is gone), the fields the book changed
// written into it, a field changed on both sides asked about (askSaveConflict). A link without a base whose time is
// still the card's (or that kept none) takes the card as it is for the agreed state. None when the user left the
// question for later
// (`left` set) or on failure (`error` set): nothing was written then.
[[nodiscard]] std::optional<CarriedLink>
carryToCard(platform::pim::PimStore& store, const QString& entryId, const QString& storedTime, const QString& file,
            const std::optional<QVariantMap>& base, const contacts::ContactFieldText& row, const QString& dateDisplay,
            const QString& shortDateFormat, QString* error, bool* left = nullptr,
            const QDateTime& now = QDateTime::currentDateTimeUtc(), const BeforeCardWrite& beforeWrite = {});

// The terms no earlier version wrote into a card (the notes box, the picture, the categories as a list, the contact
// person, an organisation's mark, the full name as kept here). Planned without a base, a card that lacks one of them
// has nothing to say about it: the book's value is neither taken away nor asked about.
[[nodiscard]] const QStringList& termsEarlierVersionsLeftOut();

// The terms as a base: every term, "" for one the card does not hold.
[[nodiscard]] QVariantMap termsAsBase(const contacts::CardTerms& terms);

// The terms no earlier version's import brought into the book: the notes and the picture.
[[nodiscard]] const QStringList& termsEarlierImportsLeftOut();
// What a link an earlier version made agreed on with its card, unchanged since: the card, but for the notes and the
// picture, which the book never received: the card's are its own, neither a change of the book nor to be emptied.
[[nodiscard]] QVariantMap earlierLinkAgreed(const contacts::CardTerms& card);

// The base after an import brought the card's changes of `taken` into the book (and left the book's own changes for
// the card): the card's terms for those and for what both held alike, the old base for the rest.
[[nodiscard]] QVariantMap baseAfterImport(const CardSync& sync, const QStringList& taken);

} // namespace common

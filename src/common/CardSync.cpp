#include "common/CardSync.h"

#include <QDir>
#include <QHash>

namespace common {

namespace {

// Every term, in a map's order.
const QStringList& sortedTermKeys()
{
    static const QStringList sorted = [] {
        QStringList keys = contacts::termKeys();
        keys.sort();
        keys.removeDuplicates();
        return keys;
    }();
    return sorted;
}

QVariantMap asMap(const contacts::CardTerms& terms)
{
    // Made for each contact a sync plans: the keys in their map's order, each put at the end.
    QVariantMap out;
    for (const QString& key : sortedTermKeys())
        out.insert(out.cend(), key, terms.value(key));
    return out;
}

// The merge of the book's terms and the card's, term by term in the map's order, without a map of either: a sync plans
// a hundred terms for each of a thousand contacts. Without a base (a link an earlier version made), a term no earlier
// version wrote that the card lacks is no value of the card's: it never carried it, so it has nothing to bring. Nor
// is a file-as the card lacks (a phone's card never carries one): the book's is its own key.
data::MergePlan mergeTerms(const std::optional<QVariantMap>& base, const contacts::CardTerms& book,
                           const contacts::CardTerms& card)
{
    const QStringList& names = sortedTermKeys();
    // The terms the card has no say in without a base, when it lacks them.
    static const std::vector<bool> sayless = [] {
        std::vector<bool> out;
        for (const QString& key : sortedTermKeys())
            out.push_back(termsEarlierVersionsLeftOut().contains(key) || key == u"SORTNAME");
        return out;
    }();
    const auto count = static_cast<std::size_t>(names.size());
    std::vector<QVariant> values(2 * count);
    std::vector<const QVariant*> mine(count);
    std::vector<const QVariant*> theirs(count);
    for (std::size_t i = 0; i < count; ++i) {
        const QString& key = names.at(static_cast<qsizetype>(i));
        values[i] = book.value(key);
        mine[i] = &values[i];
        QString cardValue = card.value(key);
        if (!base && sayless[i] && cardValue.isEmpty())
            continue;
        values[count + i] = std::move(cardValue);
        theirs[i] = &values[count + i];
    }
    return data::planMergeInOrder(base, names, mine, theirs);
}

// Without a base, the notes or the picture only the card holds are no clash: no earlier version's import brought
// either into the book, so the book never had the card's to keep or empty; the card's come in.
void takeWhatOnlyTheCardHeld(CardSync& sync)
{
    if (sync.base)
        return;
    for (const QString& key : termsEarlierImportsLeftOut()) {
        const QString theirs = sync.reading.terms.value(key);
        if (theirs.isEmpty() || !sync.book.value(key).isEmpty() || sync.plan.clashes.removeAll(key) == 0)
            continue;
        sync.plan.toOurs.insert(key, theirs);
        sync.plan.agreed.insert(key, theirs);
    }
}

// The base value of a field, as the old base had it ("" where it had none).
QVariant was(const CardSync& sync, const QString& key)
{
    return sync.base ? sync.base->value(key, QString()) : QVariant(QString());
}

} // namespace

QVariantMap termsAsBase(const contacts::CardTerms& terms)
{
    return asMap(terms);
}

const QStringList& termsEarlierImportsLeftOut()
{
    static const QStringList keys{QStringLiteral("BODY"), QStringLiteral("PHOTO")};
    return keys;
}

QVariantMap earlierLinkAgreed(const contacts::CardTerms& card)
{
    QVariantMap out = asMap(card);
    for (const QString& key : termsEarlierImportsLeftOut())
        out.insert(key, QString());
    return out;
}

const QStringList& termsEarlierVersionsLeftOut()
{
    static const QStringList keys{QStringLiteral("BODY"),    QStringLiteral("PHOTO"), QStringLiteral("CATEGORIES"),
                                  QStringLiteral("CONTACT"), QStringLiteral("KIND"),  QStringLiteral("OWNFULLNAME")};
    return keys;
}

CardSync planCardSync(platform::pim::StoredContact stored, const std::optional<QVariantMap>& base,
                      const contacts::ContactFieldText& row, const QString& dateDisplay)
{
    contacts::CardReading reading = contacts::readCard(stored.card);
    return planCardSync(std::move(stored), std::move(reading), base, row, dateDisplay);
}

CardSync planCardSync(platform::pim::StoredContact stored, contacts::CardReading reading,
                      const std::optional<QVariantMap>& base, const contacts::ContactFieldText& row,
                      const QString& dateDisplay)
{
    CardSync sync;
    sync.stored = std::move(stored);
    sync.reading = std::move(reading);
    if (base)
        sync.moved = contacts::matchAgreed(sync.reading.terms, &sync.reading.places, *base);
    sync.base = base;
    sync.book = contacts::bookTerms(sync.reading.terms, base, row, dateDisplay);
    sync.plan = mergeTerms(base, sync.book, sync.reading.terms);
    takeWhatOnlyTheCardHeld(sync);
    return sync;
}

CardSync planTermsSync(const contacts::CardTerms& card, const std::optional<QVariantMap>& base,
                       const contacts::ContactFieldText& row, const QString& dateDisplay)
{
    CardSync sync;
    sync.reading.terms = card;
    if (base)
        sync.moved = contacts::matchAgreed(sync.reading.terms, nullptr, *base);
    sync.base = base;
    sync.book = contacts::bookTerms(sync.reading.terms, base, row, dateDisplay);
    sync.plan = mergeTerms(base, sync.book, sync.reading.terms);
    takeWhatOnlyTheCardHeld(sync);
    return sync;
}

QString termLabel(const QString& key)
{
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> out;
        const std::pair<const char*, const char*> named[] = {
            {"LASTNAME", "Surname"},
            {"FIRSTNAME", "First Name"},
            {"MIDDLENAME", "Middle Name"},
            {"TITLE", "Title"},
            {"SUFFIX", "Suffix"},
            {"FULLNAME", "Full Name"},
            {"OWNFULLNAME", "Full Name as kept here"},
            {"COMPANYNAME", "Company"},
            {"DEPARTMENT", "Department"},
            {"CONTACT", "Contact"},
            {"MANAGERNAME", "Manager"},
            {"ASSISTANTNAME", "Assistant"},
            {"GOVERNMENTIDNUMBER", "Government ID"},
            {"EMAIL1ADDRESS", "Email 1"},
            {"EMAIL2ADDRESS", "Email 2"},
            {"EMAIL3ADDRESS", "Email 3"},
            {"PRIMARYTELEPHONENUMBER", "Primary"},
            {"HOMETELEPHONENUMBER", "Home"},
            {"HOME2TELEPHONENUMBER", "Home 2"},
            {"HOMEFAXNUMBER", "Home Fax"},
            {"MOBILETELEPHONENUMBER", "Mobile"},
            {"BUSINESSTELEPHONENUMBER", "Business"},
            {"BUSINESS2TELEPHONENUMBER", "Business 2"},
            {"ASSISTANTTELEPHONENUMBER", "Assistant's phone"},
            {"CARTELEPHONENUMBER", "Car"},
            {"RADIOTELEPHONENUMBER", "Radio"},
            {"CALLBACKTELEPHONENUMBER", "Call Back"},
            {"OTHERTELEPHONENUMBER", "Other"},
            {"OTHERFAXNUMBER", "Other Fax"},
            {"TELEXNUMBER", "Telex"},
            {"PAGERNUMBER", "Pager"},
            {"JOBTITLE", "Job Title"},
            {"OFFICELOCATION", "Office"},
            {"PROFESSION", "Profession"},
            {"WEBPAGE", "Web Page"},
            {"HOBBY", "Hobby"},
            {"FTPSITE", "FTP Site"},
            {"PERSONALHOMEPAGE", "Home Page"},
            {"ISDNNUMBER", "ISDN"},
            {"CATEGORIES", "Category"},
            {"BODY", "Notes"},
            {"BIRTHDAY", "Birthday"},
            {"ANNIVERSARY", "Anniversary"},
            {"GENDER", "Gender"},
            {"KIND", "Private"},
            {"PHOTO", "Picture"},
            {"NICKNAME", "Nickname"},
            {"SPOUSE", "Spouse"},
            {"CHILDREN", "Children"},
            {"LANGUAGE", "Language"},
        };
        for (const auto& [name, label] : named)
            out.insert(QString::fromLatin1(name), QString::fromLatin1(label));
        const std::pair<const char*, const char*> addresses[] = {{"HOMEADDRESS", "Home"},
                                                                 {"BUSINESSADDRESS", "Business"},
                                                                 {"MAILINGADDRESS", "Postal"},
                                                                 {"OTHERADDRESS", "Other"}};
        for (const auto& [prefix, frame] : addresses) {
            const QString p = QString::fromLatin1(prefix);
            const QString f = QString::fromLatin1(frame);
            out.insert(p, f + QStringLiteral(" Address"));
            out.insert(p + QStringLiteral("STREET"), f + QStringLiteral(" Street"));
            out.insert(p + QStringLiteral("CITY"), f + QStringLiteral(" City"));
            out.insert(p + QStringLiteral("STATE"), f + QStringLiteral(" State"));
            out.insert(p + QStringLiteral("COUNTRY"), f + QStringLiteral(" Country"));
            out.insert(p + QStringLiteral("POSTALCODE"), f + QStringLiteral(" Postcode"));
            out.insert(p + QStringLiteral("POSTOFFICEBOX"), f + QStringLiteral(" PO Box"));
        }
        return out;
    }();
    return labels.value(key, key);
}

QList<FieldConflict> cardClashes(const CardSync& sync)
{
    QList<FieldConflict> out;
    for (const QString& key : sync.plan.clashes) {
        FieldConflict c;
        c.field = key;
        c.mine = sync.book.value(key);
        c.theirs = sync.reading.terms.value(key);
        c.label = termLabel(key);
        c.mineText = c.mine.toString();
        c.theirsText = c.theirs.toString();
        out << c;
    }
    return out;
}

ConflictChoice askCardClashes(const CardSync& sync)
{
    QString name;
    for (const QString& key : {QStringLiteral("FULLNAME"), QStringLiteral("COMPANYNAME"), QStringLiteral("LASTNAME")}) {
        for (const contacts::CardTerms* terms : {&sync.book, &sync.reading.terms}) {
            if (name.isEmpty())
                name = terms->value(key).trimmed();
        }
    }
    return askCardConflict(name, cardClashes(sync));
}

void settleCardClashes(CardSync& sync, ConflictChoice choice)
{
    if (choice == ConflictChoice::Leave)
        return;
    data::settleClashes(sync.plan, asMap(sync.book), asMap(sync.reading.terms), choice == ConflictChoice::KeepMine);
}

namespace {

const QString kPending = QStringLiteral("PENDING WRITE");

} // namespace

QVariantMap withPending(QVariantMap base, const QVariantMap& pending)
{
    base.insert(kPending, pending);
    return base;
}

QString replacedFileOf(const std::optional<QVariantMap>& base)
{
    if (!base)
        return {};
    return base->value(kPending).toMap().value(QString::fromLatin1(kReplacedFile)).toString();
}

std::optional<QVariantMap> settledBase(const std::optional<QVariantMap>& base, const contacts::CardTerms& card)
{
    if (!base || !base->contains(kPending))
        return base;
    const QVariantMap pending = base->value(kPending).toMap();
    QVariantMap before = *base;
    before.remove(kPending);
    contacts::CardTerms held = card;
    contacts::matchAgreed(held, nullptr, pending);
    // The write was done when the card holds every term the pending base changed as it has it.
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        if (!contacts::termKeys().contains(it.key()) || it.value() == before.value(it.key()))
            continue;
        if (held.value(it.key()) != it.value().toString())
            return before;
    }
    QVariantMap after = pending;
    after.remove(QString::fromLatin1(kReplacedFile));
    return after;
}

namespace {

// What a write of the book's changes leaves before the card is written: the card's file and time as they are, and
// a base that keeps what the card changed as the base had it, so that the import still finds those changes.
CardWritten unwritten(const CardSync& sync)
{
    CardWritten out;
    out.file = sync.stored.file;
    out.entryId = sync.stored.entryId;
    out.cardChangesLeft = !sync.plan.toOurs.isEmpty();
    out.base = sync.plan.agreed;
    for (auto it = sync.plan.toOurs.cbegin(); it != sync.plan.toOurs.cend(); ++it)
        out.base.insert(it.key(), was(sync, it.key()));
    for (const QString& key : sync.plan.clashes)
        out.base.insert(key, was(sync, key));
    out.modified = platform::pim::contactModified(sync.stored);
    return out;
}

// The edits that carry the book's changes of `keys` into the card as a file holds it.
std::function<QList<platform::pim::CardEdit>(const platform::pim::VCard&)>
editsOf(const CardSync& sync, const QStringList& keys, const contacts::ContactFieldText& row)
{
    return [&sync, &keys, &row](const platform::pim::VCard& card) {
        contacts::CardReading reading = contacts::readCard(card);
        if (sync.base)
            contacts::matchAgreed(reading.terms, &reading.places, *sync.base);
        return contacts::termEdits(card, reading, sync.book, keys, row);
    };
}

// The base after the card was edited: the card as written gives the agreed values of what was written (a date as the
// card writes it), and of what the write changed besides (an address's whole text made of its lines): the program's
// own doing, no change of the card's.
void takeEdited(CardWritten& out, const CardSync& sync, const QStringList& keys,
                const platform::pim::RewrittenContact& written)
{
    out.file = written.file;
    out.modified = written.modified;
    out.written = written.changed;
    out.replaced = written.replaced;
    contacts::CardTerms terms = contacts::readCard(written.card).terms;
    {
        // Read as the card now stands against what it was written to hold.
        QVariantMap meant = out.base;
        for (const QString& key : keys)
            meant.insert(key, sync.book.value(key));
        contacts::matchAgreed(terms, nullptr, meant);
    }
    for (const QString& key : keys)
        out.base.insert(key, terms.value(key));
    for (auto it = terms.cbegin(); it != terms.cend(); ++it) {
        if (it.value() != sync.reading.terms.value(it.key()) && !sync.plan.toOurs.contains(it.key()) &&
            !sync.plan.clashes.contains(it.key()))
            out.base.insert(it.key(), it.value());
    }
}

} // namespace

std::optional<CardWritten> writeBookChanges(platform::pim::PimStore& store, const CardSync& sync,
                                            const contacts::ContactFieldText& row, QString* error, const QDateTime& now,
                                            const BeforeCardWrite& beforeWrite)
{
    const QStringList keys = sync.plan.toTheirs.keys();
    CardWritten out = unwritten(sync);
    if (keys.isEmpty())
        return out;
    if (beforeWrite) {
        QVariantMap pending = out.base;
        for (const QString& key : keys)
            pending.insert(key, sync.book.value(key));
        beforeWrite(contacts::withBookKeys(pending, row(QStringLiteral("SORTNAME"))));
    }
    const auto written = store.rewriteContact(sync.stored.file, sync.stored.entryId, editsOf(sync, keys, row), now);
    if (!written) {
        if (error)
            *error = store.lastError();
        return std::nullopt;
    }
    takeEdited(out, sync, keys, *written);
    return out;
}

std::optional<CardWritten> editBookChanges(const CardSync& sync, const QByteArray& bytes,
                                           const contacts::ContactFieldText& row, QString* error, const QDateTime& now)
{
    const QStringList keys = sync.plan.toTheirs.keys();
    CardWritten out = unwritten(sync);
    if (keys.isEmpty())
        return out;
    // The bytes are those the card was read from: its reading, matched to the base, is the one to edit.
    std::optional<platform::pim::RewrittenContact> edited = platform::pim::PimStore::editContact(
        sync.stored.file, bytes, sync.stored.entryId,
        [&](const platform::pim::VCard& card) { return contacts::termEdits(card, sync.reading, sync.book, keys, row); },
        now, error);
    if (!edited)
        return std::nullopt;
    takeEdited(out, sync, keys, *edited);
    out.bytes = std::move(edited->bytes);
    return out;
}

std::optional<CarriedLink> carryToCard(platform::pim::PimStore& store, const QString& entryId,
                                       const QString& storedTime, const QString& file,
                                       const std::optional<QVariantMap>& base, const contacts::ContactFieldText& row,
                                       const QString& dateDisplay, const QString& shortDateFormat, QString* error,
                                       bool* left, const QDateTime& now, const BeforeCardWrite& beforeWrite)
{
    if (left)
        *left = false;
    const auto fail = [error](const QString& reason) -> std::optional<CarriedLink> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!store.isSetUp())
        return fail(QStringLiteral("The contacts store is not set up."));
    const QDir root(store.root());
    std::optional<platform::pim::StoredContact> found =
        entryId.isEmpty() ? std::nullopt
                          : store.locateContact(entryId, file.isEmpty() ? QString() : root.filePath(file));
    if (!found) {
        // No card has the UID any more (deleted by another program): a new one, whose link replaces the old.
        platform::pim::VCard card;
        contacts::contactToCard(card, row, dateDisplay, contacts::CardFields::All);
        const QString written = store.writeContact(card, store.folderPath(platform::pim::DefaultFolder::Contacts), now);
        if (written.isEmpty())
            return fail(store.lastError());
        const QDateTime modified =
            platform::pim::contactModified(platform::pim::StoredContact{written, card.uid(), card});
        return CarriedLink{
            card.uid(), platform::pim::modificationText(modified, shortDateFormat), root.relativeFilePath(written),
            contacts::withBookKeys(termsAsBase(contacts::readCard(card).terms), row(QStringLiteral("SORTNAME")))};
    }
    std::optional<QVariantMap> agreed = settledBase(base, contacts::readCard(found->card).terms);
    const QString cardTime = platform::pim::modificationText(platform::pim::contactModified(*found), shortDateFormat);
    // A link made before the book kept bases: a card unchanged since (its time is still the link's, or the link
    // kept none) is the state both agreed on.
    if (!agreed && (storedTime.isEmpty() || storedTime == cardTime))
        agreed = earlierLinkAgreed(contacts::readCard(found->card).terms);
    CardSync sync = planCardSync(*found, agreed, row, dateDisplay);
    if (!sync.plan.clashes.isEmpty()) {
        const ConflictChoice choice = askCardClashes(sync); // both values stay where they are
        if (choice == ConflictChoice::Leave) {
            if (left)
                *left = true;
            return std::nullopt;
        }
        settleCardClashes(sync, choice);
    }
    const std::optional<CardWritten> written =
        writeBookChanges(store, sync, row, error, now,
                         beforeWrite ? BeforeCardWrite([&](const QVariantMap& pending) {
                             beforeWrite(withPending(agreed.value_or(QVariantMap()), pending));
                         })
                                     : BeforeCardWrite());
    if (!written)
        return std::nullopt;
    // While the card holds changes the book has not taken, the link keeps no time, so that the import lists the card
    // whatever second its last write fell in.
    const QString modified =
        written->cardChangesLeft ? QString() : platform::pim::modificationText(written->modified, shortDateFormat);
    return CarriedLink{found->card.uid().isEmpty() ? entryId : found->card.uid(), modified,
                       root.relativeFilePath(written->file),
                       contacts::withBookKeys(written->base, row(QStringLiteral("SORTNAME")))};
}

QVariantMap baseAfterImport(const CardSync& sync, const QStringList& taken)
{
    QVariantMap base = sync.plan.agreed;
    // The book's own changes wait for the export or a save: the card's values stay the agreed ones.
    for (auto it = sync.plan.toTheirs.cbegin(); it != sync.plan.toTheirs.cend(); ++it)
        base.insert(it.key(), sync.reading.terms.value(it.key()));
    for (auto it = sync.plan.toOurs.cbegin(); it != sync.plan.toOurs.cend(); ++it) {
        if (!taken.contains(it.key()))
            base.insert(it.key(), was(sync, it.key()));
    }
    for (const QString& key : sync.plan.clashes)
        base.insert(key, was(sync, key));
    return base;
}

} // namespace common

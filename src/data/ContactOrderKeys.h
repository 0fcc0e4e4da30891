#pragma once

#include "platform/dao/Database.h"

#include <QString>

// The contacts are listed by an order key kept beside SORTNAME (column SORTKEY, nameOrderKey of SORTNAME), in an
// index with the list's other fields, so the list is read in shares from that index. It is derived, never the
// user's: no record file, card or export carries it. A row added or renamed by a writer that does not know it
// (sqlite3, an older version, an import) has its key cleared by the file's triggers; such a row is listed first
// until the next reading of a list fills its key.
namespace data {

inline constexpr char kContactOrderKey[] = "SORTKEY";
// The index of the contacts without a key, which is empty at an ordinary reading.
inline constexpr char kContactKeylessIndex[] = "engine_Contacts_keyless";
// The index the lists are read from in the keys' order. It is made once every contact has its key: until then the
// lists go by SORTNAME alone.
inline constexpr char kContactOrderIndex[] = "engine_Contacts_order";
// A book of up to this many contacts made before the key has all its keys filled at its first reading.
inline constexpr int kContactKeysFilledAtOnce = 2000;

// Gives a book made before the key its field and the triggers that clear a key whose name changed, fills the keys
// of the few rows without one (another program wrote them since the last reading) and makes the contacts' indexes
// where the file lacks them. True when the lists go by the keys. A key is written only for the name it was made
// from and changes nothing the user sees; a file that cannot be written (busy, read-only) keeps its rows as they
// are, listed all the same.
//
// A book an earlier version left, of more than kContactKeysFilledAtOnce contacts, has all its keys to fill, which
// would hold its first list back for seconds: it is listed by its names alone (as that version listed it) while
// fillContactOrderShare fills the keys in shares behind the list, and by the keys once they are all there.
[[nodiscard]] bool prepareContactOrder(dao::Database& db);

// Whether the book's keys are being filled behind its lists: it has the key's field and not yet the order's index.
[[nodiscard]] bool contactOrderFillDue(dao::Database& db);

// One share of that fill: the keys of the contacts after `afterId`, in the order of their IDs, `rows` of them at
// most, in one transaction. `done` once past the last contact. A contact renamed behind the shares has its key
// cleared by the triggers.
struct ContactOrderShare
{
    qint64 lastId = 0; // where the next share starts
    bool done = false;
};
[[nodiscard]] dao::Result<ContactOrderShare> fillContactOrderShare(dao::Database& db, qint64 afterId, int rows);
// The fill's end, in one transaction: the keys still missing (contacts renamed behind the shares, added by another
// program) and the contacts' indexes, the order's among them, from which the lists go by the keys. Its pages are
// written to the file only at its end, so the lists read on meanwhile; run apart from them (on a thread of its own,
// its connection too), it holds nobody up but a writer of the book.
[[nodiscard]] dao::Status finishContactOrder(dao::Database& db);

// The book's triggers clear the key a contact is added or renamed with. A run of this program that adds contacts
// and writes each one's key itself (contactKeyFor) has nothing for them to do: it turns them off on its connection
// while it writes, as each costs every row a trigger and a statement journal. On again at the end of the scope,
// before anything else may write through the connection.
class ContactTriggersOff
{
public:
    explicit ContactTriggersOff(dao::Database& db) : m_db(db) { m_db.setTriggersOn(false); }
    ~ContactTriggersOff() { m_db.setTriggersOn(true); }
    ContactTriggersOff(const ContactTriggersOff&) = delete;
    ContactTriggersOff& operator=(const ContactTriggersOff&) = delete;

private:
    dao::Database& m_db;
};

// Whether the book has the order key's field (a book from before it may lack it).
[[nodiscard]] bool hasContactKeyField(dao::Database& db);
// The order key of a contact written with the name `sortName`, the value a list fills from the name as stored: a run
// that writes it saves the next list from filling the key of every row the run added.
[[nodiscard]] QString contactKeyFor(const QString& sortName);

// Whether any contact lacks its order key.
[[nodiscard]] dao::Result<bool> contactKeysMissing(dao::Database& db);

// The ORDER BY of a list of contacts by their names: by key, then by the name itself, then by ID; by SORTNAME and
// ID where the file has no key column. `prefix` goes before the name fields ("[CATEGORY]," for a grouped list).
[[nodiscard]] QString contactNameOrder(bool keyed, const QString& prefix = {});

// Whether the lists go by the order key: the book has the key and its order's index. A book from before it that
// could not be given it (read-only, or another program held its write), or whose keys are still being filled, is
// read by the names alone.
[[nodiscard]] bool hasContactOrderKey(dao::Database& db);

// A list's query by the order key made to read a file whose lists go by the names alone: ordered by the names, with
// an empty key where it selects one, so the list shows every contact all the same.
[[nodiscard]] QString withoutContactOrderKey(const QString& sql);

} // namespace data

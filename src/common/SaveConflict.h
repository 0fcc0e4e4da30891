#pragma once

#include "common/KeptAtStop.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <QVariant>

// A save that finds a field it writes changed by another program since the row was read: the user sees both values
// of each such field and chooses whose stay. Nothing is written over another user's change unseen, and what the user
// typed is never dropped without being asked.
namespace common {

struct FieldConflict
{
    QString field;
    QVariant mine;
    QVariant theirs;
    // As the window shows the field, when it does: its label, both values as its box writes them, and whether the
    // box hides what it holds (a password).
    QString label{};
    QString mineText{};
    QString theirsText{};
    bool masked = false;
    // False for a box the window keeps hidden, a copy of another field (the plain text of a rich one): it goes with
    // the choice made for the others and is not listed.
    bool shown = true;
};

enum class ConflictChoice {
    KeepMine,   // the user's values are written over the other program's
    TakeTheirs, // the other program's values of these fields stay; the user's other changes are still written
    Leave,      // nothing is written now; the user's values stay on screen, unsaved
};

// The record a save is about. A program being ended (a logout) can ask nobody: what the window held of the fields in
// question is then kept in the kept-at-stop note under this name (as its window names it), and the next start tells it.
// Empty where the values stay where they are anyway (a stand-in's row).
using ConflictRecord = KeptRecord;

// Asks the user; a box closed without a button, or nobody to ask, leaves the save for later. `alsoTyped` are the
// user's other changes of the record, which meet no change of another program: left with the save, they are kept in
// the note at a logout beside the fields in question.
[[nodiscard]] ConflictChoice askSaveConflict(const QList<FieldConflict>& conflicts, const ConflictRecord& record,
                                             const QList<FieldConflict>& alsoTyped = {});

// The same for a contact and its card in the address-book folder, fields changed on both sides since they last
// agreed: the question names the contact (`contact`) and each field, "mine" the book's value, "theirs" the card's.
[[nodiscard]] ConflictChoice askCardConflict(const QString& contact, const QList<FieldConflict>& conflicts);

// A save that finds its record deleted by another program: what the user does with what is on screen.
enum class DeletedChoice {
    SaveAsNew, // the record, as shown with the user's changes, is stored as a new one
    Drop,      // the changes go with the record; the window moves on
    Leave,     // nothing now; the changes stay on screen, unsaved
};

// Asks the user; a box closed without a button, or nobody to ask, leaves it for later.
[[nodiscard]] DeletedChoice askDeletedElsewhere();

// The failure a save gives when the user left a record deleted elsewhere on screen.
[[nodiscard]] dao::Error deletedLeft(const QString& source);

// The failure a save gives when the user left the conflict for later.
[[nodiscard]] dao::Error conflictLeft(const QString& source);

} // namespace common

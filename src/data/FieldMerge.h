#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <span>

// Two copies of one record brought together: a window's row and the row another program saved, a contact and its
// card, a stand-in row and the family's, a series and its rows. Each pair keeps the state both sides last agreed on
// (the base); what changed since is found field by field against it:
//   - a field changed on one side only goes to the other;
//   - a field changed on both sides to different values asks (clashes);
//   - a field changed on neither, or on both to the same value, is never written;
//   - a field only one side holds (a card's line the book cannot keep, a column the other file lacks) stays where it
//     is: it is neither sent nor a clash;
//   - a field the program derives itself (order keys, links, digests) is no change.
// Field names are compared without regard to case, as the tables' are; the plan names them as `ours` spells them.
namespace data {

// Whether two stored values are the same: by default null and "" alike, numbers by value, dates by their text, the
// rest by their text with letter case kept (a name recased is a change).
using SameValue = std::function<bool(const QString& field, const QVariant& a, const QVariant& b)>;
[[nodiscard]] bool sameStoredValue(const QVariant& a, const QVariant& b);

struct MergeRules
{
    SameValue same{};        // empty: sameStoredValue
    QSet<QString> derived{}; // field names in capitals: never a change, never written
};

struct MergePlan
{
    QVariantMap toOurs;   // changed on their side only: their values, for our side
    QVariantMap toTheirs; // changed on our side only: our values, for their side
    QStringList clashes;  // changed on both sides to different values, in `ours` order
    QVariantMap agreed;   // what both hold once the plan is carried out, clashes left as the base had them

    [[nodiscard]] bool nothingToDo() const { return toOurs.isEmpty() && toTheirs.isEmpty() && clashes.isEmpty(); }
};

// The plan for one record. Without a base (the two were never agreed, or the note is lost), every field whose values
// differ is a clash: neither side is taken for the older one.
[[nodiscard]] MergePlan planMerge(const std::optional<QVariantMap>& base, const QVariantMap& ours,
                                  const QVariantMap& theirs, const MergeRules& rules = {});

// The same for a record whose fields are all named in capitals, in ascending order (`names`), each side's value
// given at the field's place (null: that side lacks the field): a sync that plans a hundred fields for each of a
// thousand contacts gives its values so, without a map of each side. The map form plans through the same walk.
[[nodiscard]] MergePlan planMergeInOrder(const std::optional<QVariantMap>& base, const QStringList& names,
                                         std::span<const QVariant* const> ours, std::span<const QVariant* const> theirs,
                                         const MergeRules& rules = {});

// Settles a clash by the user's answer: the value kept goes to the side that did not hold it, and becomes agreed.
void settleClash(MergePlan& plan, const QString& field, const QVariantMap& ours, const QVariantMap& theirs,
                 bool keepOurs);
// Settles every clash alike.
void settleClashes(MergePlan& plan, const QVariantMap& ours, const QVariantMap& theirs, bool keepOurs);

// Keeps a change of our side back from their side for now (a run that carries only some fields): it is not sent,
// and the agreed state keeps the base's value, so the change is still found the next time.
void holdBack(MergePlan& plan, const QString& field, const std::optional<QVariantMap>& base);

// A base as bytes, for a table or a note file: the same values give the same bytes. decodeFields gives none for
// bytes it did not write (damaged, or another program's), so a lost base is told from an empty one.
[[nodiscard]] QByteArray encodeFields(const QVariantMap& fields);
[[nodiscard]] std::optional<QVariantMap> decodeFields(const QByteArray& bytes);

} // namespace data

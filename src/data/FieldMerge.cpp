#include "data/FieldMerge.h"

#include <QDataStream>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <algorithm>
#include <vector>

namespace data {

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString asText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    default:
        return v.toString();
    }
}

// A field's name in capitals. Most names come so (a card's terms, the book's columns as read): those are taken as
// they are, without the case tables, as a merge asks this of every field of both sides.
bool inCapitals(const QString& name)
{
    return std::all_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c.unicode() < 0x80 && !(c >= u'a' && c <= u'z'); });
}

QString upperName(const QString& name)
{
    return inCapitals(name) ? name : name.toUpper();
}

// The fields of a record by their names in capitals, with the spelling each side gives them.
class Fields
{
public:
    explicit Fields(const QVariantMap& values)
    {
        m_index.reserve(values.size());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_index.insert(upperName(it.key()), it);
    }
    [[nodiscard]] bool holds(const QString& upper) const { return m_index.contains(upper); }
    [[nodiscard]] QVariant value(const QString& upper) const
    {
        const auto found = m_index.constFind(upper);
        return found == m_index.cend() ? QVariant() : found.value().value();
    }
    [[nodiscard]] QString spelling(const QString& upper) const
    {
        const auto found = m_index.constFind(upper);
        return found == m_index.cend() ? upper : found.value().key();
    }

private:
    QHash<QString, QVariantMap::const_iterator> m_index;
};

constexpr quint32 kMagic = 0x5a464d31; // "ZFM1"

bool keysInCapitals(const QVariantMap& values)
{
    return std::all_of(values.keyBegin(), values.keyEnd(), inCapitals);
}

// The fields of a record whose names all come in capitals (a card's terms and what they agreed on), walked in the
// map's order beside another such record: each field is found by stepping on, without an index of names. A sync
// plans a hundred fields for each of a thousand contacts.
class InOrder
{
public:
    explicit InOrder(const QVariantMap& values) : m_at(values.cbegin()), m_end(values.cend()) {}
    // The field named `upper`, asked in ascending order of names; null when the record lacks it.
    const QVariant* find(const QString& upper)
    {
        while (m_at != m_end && m_at.key() < upper)
            ++m_at;
        return m_at != m_end && m_at.key() == upper ? &m_at.value() : nullptr;
    }

private:
    QVariantMap::const_iterator m_at;
    QVariantMap::const_iterator m_end;
};

} // namespace

bool sameStoredValue(const QVariant& a, const QVariant& b)
{
    // Two texts, as nearly every field of a card is: compared in place (a null text and "" are alike).
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(a.constData()) == *static_cast<const QString*>(b.constData());
    const bool emptyA = isEmpty(a);
    const bool emptyB = isEmpty(b);
    if (emptyA || emptyB)
        return emptyA && emptyB;
    if (isNumber(a) || isNumber(b)) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return asText(a) == asText(b);
}

namespace {

// The plan of a record whose fields all come in capitals, walked side by side in ascending order of their names: the
// rules of the walk by index in planMerge. `mine` and `theirs` hold each named field's value, null where that side
// lacks it; the agreed state is made in the names' order.
MergePlan planInOrder(const std::optional<QVariantMap>& base, const QStringList& names,
                      std::span<const QVariant* const> mine, std::span<const QVariant* const> theirs,
                      const SameValue& same, const QSet<QString>& derived)
{
    MergePlan plan;
    static const QVariantMap none;
    const QVariantMap& before = base ? *base : none;
    InOrder agreed(before);
    QList<std::pair<const QString*, QVariant>> settled; // our fields' agreed values, in order
    settled.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QVariant* otherNow = theirs[static_cast<std::size_t>(i)];
        const QVariant* was = agreed.find(name);
        const QVariant* mineNow = mine[static_cast<std::size_t>(i)];
        if (derived.contains(name) || !otherNow || !mineNow)
            continue;
        if (same(name, *mineNow, *otherNow)) {
            settled.append({&name, *mineNow});
            continue;
        }
        if (!base) {
            plan.clashes << name;
            continue;
        }
        const QVariant wasValue = was ? *was : QVariant();
        const bool changedHere = !same(name, wasValue, *mineNow);
        const bool changedThere = !same(name, wasValue, *otherNow);
        if (changedHere && changedThere) {
            plan.clashes << name;
        } else if (changedHere) {
            plan.toTheirs.insert(name, *mineNow);
            settled.append({&name, *mineNow});
        } else {
            plan.toOurs.insert(name, *otherNow);
            settled.append({&name, *otherNow});
        }
    }
    // The base's fields with the settled values over them, each put at the end.
    auto kept = before.cbegin();
    for (const auto& [field, value] : std::as_const(settled)) {
        for (; kept != before.cend() && kept.key() < *field; ++kept)
            plan.agreed.insert(plan.agreed.cend(), kept.key(), kept.value());
        if (kept != before.cend() && kept.key() == *field)
            ++kept;
        plan.agreed.insert(plan.agreed.cend(), *field, value);
    }
    for (; kept != before.cend(); ++kept)
        plan.agreed.insert(plan.agreed.cend(), kept.key(), kept.value());
    return plan;
}

SameValue sameOf(const MergeRules& rules)
{
    return rules.same ? rules.same
                      : [](const QString&, const QVariant& a, const QVariant& b) { return sameStoredValue(a, b); };
}

} // namespace

MergePlan planMergeInOrder(const std::optional<QVariantMap>& base, const QStringList& names,
                           std::span<const QVariant* const> ours, std::span<const QVariant* const> theirs,
                           const MergeRules& rules)
{
    if (!base || keysInCapitals(*base))
        return planInOrder(base, names, ours, theirs, sameOf(rules), rules.derived);
    // A base of names in other letter cases: by the maps' rules, which find each name whatever its case.
    QVariantMap mine;
    QVariantMap other;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (const QVariant* v = ours[static_cast<std::size_t>(i)])
            mine.insert(names.at(i), *v);
        if (const QVariant* v = theirs[static_cast<std::size_t>(i)])
            other.insert(names.at(i), *v);
    }
    return planMerge(base, mine, other, rules);
}

MergePlan planMerge(const std::optional<QVariantMap>& base, const QVariantMap& ours, const QVariantMap& theirs,
                    const MergeRules& rules)
{
    const SameValue same = sameOf(rules);
    // Every name in capitals on all sides: each is its own spelling, and the maps' order is the order of the names
    // in capitals, so the three are walked side by side, and the agreed state is made in that order. The rules are
    // those of the walk by index below.
    if (keysInCapitals(ours) && keysInCapitals(theirs) && (!base || keysInCapitals(*base))) {
        QStringList names;
        names.reserve(ours.size());
        std::vector<const QVariant*> mine;
        std::vector<const QVariant*> other;
        mine.reserve(static_cast<std::size_t>(ours.size()));
        other.reserve(static_cast<std::size_t>(ours.size()));
        InOrder walk(theirs);
        for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
            names << it.key();
            mine.push_back(&it.value());
            other.push_back(walk.find(it.key()));
        }
        return planInOrder(base, names, mine, other, same, rules.derived);
    }

    MergePlan plan;
    if (base)
        plan.agreed = *base;
    const Fields other(theirs);
    const std::optional<Fields> agreed = base ? std::optional<Fields>(Fields(*base)) : std::nullopt;
    const auto agree = [&](const QString& name, const QVariant& value) {
        // One spelling of the field in the agreed state, whichever side named it first.
        const QString upper = upperName(name);
        if (agreed && agreed->holds(upper))
            plan.agreed.insert(agreed->spelling(upper), value);
        else
            plan.agreed.insert(name, value);
    };

    for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
        const QString upper = upperName(it.key());
        if (rules.derived.contains(upper) || !other.holds(upper))
            continue; // ours alone holds it: nothing to bring either way
        const QVariant& mineNow = it.value();
        const QVariant otherNow = other.value(upper);
        if (same(it.key(), mineNow, otherNow)) {
            agree(it.key(), mineNow);
            continue;
        }
        if (!agreed) {
            plan.clashes << it.key();
            continue;
        }
        const QVariant was = agreed->value(upper);
        const bool changedHere = !same(it.key(), was, mineNow);
        const bool changedThere = !same(it.key(), was, otherNow);
        if (changedHere && changedThere) {
            plan.clashes << it.key();
        } else if (changedHere) {
            plan.toTheirs.insert(other.spelling(upper), mineNow);
            agree(it.key(), mineNow);
        } else {
            plan.toOurs.insert(it.key(), otherNow);
            agree(it.key(), otherNow);
        }
    }
    return plan;
}

void settleClash(MergePlan& plan, const QString& field, const QVariantMap& ours, const QVariantMap& theirs,
                 bool keepOurs)
{
    const auto at = std::find_if(plan.clashes.begin(), plan.clashes.end(),
                                 [&](const QString& f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    if (at == plan.clashes.end())
        return;
    const QString name = *at;
    plan.clashes.erase(at);
    const Fields mine(ours);
    const Fields other(theirs);
    const QString upper = name.toUpper();
    const QVariant kept = keepOurs ? mine.value(upper) : other.value(upper);
    if (keepOurs)
        plan.toTheirs.insert(other.spelling(upper), kept);
    else
        plan.toOurs.insert(mine.spelling(upper), kept);
    QString spelled = name;
    for (auto it = plan.agreed.cbegin(); it != plan.agreed.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            spelled = it.key();
            break;
        }
    }
    plan.agreed.insert(spelled, kept);
}

void settleClashes(MergePlan& plan, const QVariantMap& ours, const QVariantMap& theirs, bool keepOurs)
{
    const QStringList clashes = plan.clashes;
    for (const QString& field : clashes)
        settleClash(plan, field, ours, theirs, keepOurs);
}

void holdBack(MergePlan& plan, const QString& field, const std::optional<QVariantMap>& base)
{
    if (plan.toTheirs.remove(field) == 0)
        return;
    if (base && base->contains(field))
        plan.agreed.insert(field, base->value(field));
    else
        plan.agreed.remove(field);
}

QByteArray encodeFields(const QVariantMap& fields)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << fields;
    return bytes;
}

std::optional<QVariantMap> decodeFields(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != kMagic)
        return std::nullopt;
    QVariantMap fields;
    in >> fields;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return fields;
}

} // namespace data

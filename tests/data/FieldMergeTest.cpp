/*
 * Checks the three-way merge of a record's fields. The last agreed values, our values and theirs
 * go into planMerge, which returns the changes for each side, the names in clash and the state
 * agreed afterwards. The caller applies toOurs and toTheirs itself and keeps agreed as the base of
 * the next merge; holdBack and settleClashes adjust a plan before that. encodeFields and
 * decodeFields turn a base into bytes and back. Fixed cases stand beside seeded random runs and a
 * sweep over fields given by place, which must plan as the maps do.
 */
#include "data/FieldMerge.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using data::MergePlan;
using data::planMerge;

// Builds a record from pairs of name and value. Names are read as Latin-1, and a name given twice
// keeps its last value.
QVariantMap fields(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [name, value] : values)
        map.insert(QString::fromLatin1(name), value);
    return map;
}

TEST(FieldMerge, EachSideChangeGoesOnceAndOnlyTheSameFieldAsks)
{
    struct Case
    {
        const char* what;
        // The three states of one field. The outcome depends on how ours and theirs each differ
        // from the base, not only on how they differ from each other.
        QVariant base, ours, theirs;
        // What the plan does with the field: "" nothing, "ours" sent to their side, "theirs" brought here, "ask".
        const char* plan;
    };
    // With base a, ours b and theirs a, b is the only news and is sent. With a, b and c, both
    // sides moved and apart, so the field is a clash. Null, a null text and an empty text count as
    // one value, and the number 12.5 equals the text "12.5", but a change of letter case is a
    // change.
    const Case cases[] = {
        {"changed on neither", "a", "a", "a", ""},
        {"changed here", "a", "b", "a", "ours"},
        {"changed there", "a", "a", "c", "theirs"},
        {"changed on both alike", "a", "b", "b", ""},
        {"changed on both apart", "a", "b", "c", "ask"},
        {"emptied here", "a", QVariant(), "a", "ours"},
        {"filled there", QVariant(), QVariant(), "c", "theirs"},
        {"null and blank are one", QVariant(), QString(), QVariant(), ""},
        {"a null text and an empty one are one", QString(), QStringLiteral(""), QString(), ""},
        {"texts differing in case", QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a"), "ours"},
        {"a number as text", 12.5, QStringLiteral("12.5"), 12.5, ""},
        {"a recased name is a change", "Smith", "SMITH", "Smith", "ours"},
    };
    for (const Case& c : cases) {
        // Base and ours spell the field Name, theirs NAME. Names match without regard to case, and
        // each half of the plan uses the spelling of the side it is meant for: NAME in toTheirs,
        // Name in toOurs.
        const MergePlan plan =
            planMerge(fields({{"Name", c.base}}), fields({{"Name", c.ours}}), fields({{"NAME", c.theirs}}));
        const std::string plain = c.plan;
        // All three places are checked for each case, so a field planned twice fails as well as
        // one in the wrong place.
        EXPECT_EQ(plan.toTheirs.contains(QStringLiteral("NAME")), plain == "ours") << c.what;
        EXPECT_EQ(plan.toOurs.contains(QStringLiteral("Name")), plain == "theirs") << c.what;
        EXPECT_EQ(plan.clashes.contains(QStringLiteral("Name")), plain == "ask") << c.what;
        if (plain == "ours") {
            // The contains check above is needed too: value() gives a null QVariant for a missing
            // key, the very value that "emptied here" sends.
            EXPECT_EQ(plan.toTheirs.value(QStringLiteral("NAME")), c.ours) << c.what;
        }
        if (plain == "theirs") {
            EXPECT_EQ(plan.toOurs.value(QStringLiteral("Name")), c.theirs) << c.what;
        }
    }
}

TEST(FieldMerge, FieldsOneSideCannotHoldAndDerivedFieldsStayPut)
{
    // Phone went from 1 to 2 there and is brought here. OrderKey differs on all three but is
    // derived, so it is neither copied nor asked about. X-Extra also changed there, but our side
    // has no such field, so it stays out of toOurs.
    const QVariantMap base = fields({{"Phone", "1"}, {"OrderKey", "a"}, {"X-Extra", "old"}});
    const QVariantMap ours = fields({{"Phone", "1"}, {"OrderKey", "b"}});
    const QVariantMap theirs = fields({{"Phone", "2"}, {"OrderKey", "c"}, {"X-Extra", "new"}});
    data::MergeRules rules;
    // Written in capitals, this still covers the field that the records spell OrderKey.
    rules.derived = {QStringLiteral("ORDERKEY")};
    const MergePlan plan = planMerge(base, ours, theirs, rules);
    EXPECT_EQ(plan.toOurs, fields({{"Phone", "2"}}));
    EXPECT_TRUE(plan.toTheirs.isEmpty());
    EXPECT_TRUE(plan.clashes.isEmpty());
}

TEST(FieldMerge, WithoutABaseEveryDifferenceAsks)
{
    // Without a base there is no telling which side changed. A is 1 here and 2 there, so it is
    // asked about and left out of agreed; B is x on both sides and is agreed at once.
    const MergePlan plan = planMerge(std::nullopt, fields({{"A", "1"}, {"B", "x"}}), fields({{"A", "2"}, {"B", "x"}}));
    EXPECT_EQ(plan.clashes, QStringList{QStringLiteral("A")});
    EXPECT_TRUE(plan.toOurs.isEmpty() && plan.toTheirs.isEmpty());
    EXPECT_EQ(plan.agreed, fields({{"B", "x"}}));
}

// A change held back (a run that carries some fields only) is not sent, and the agreed state it leaves finds it again.
TEST(FieldMerge, AChangeHeldBackIsFoundAgainNextTime)
{
    const QVariantMap base = fields({{"NAME", "ann"}, {"PHONE", "1"}});
    const QVariantMap ours = fields({{"NAME", "Ann"}, {"PHONE", "2"}});
    // The base is passed as their side, so nothing changed there and both of our edits are planned
    // for sending.
    MergePlan plan = planMerge(base, ours, base);
    // Takes PHONE out of toTheirs and sets its agreed value back to the base's 1. If agreed kept
    // 2, the next merge would see our 2 as unchanged and their 1 as the news, and would undo our
    // edit.
    data::holdBack(plan, QStringLiteral("PHONE"), base);
    // A field in neither the plan nor the base is accepted and adds nothing to agreed.
    data::holdBack(plan, QStringLiteral("ABSENT"), base);
    EXPECT_EQ(plan.toTheirs, fields({{"NAME", "Ann"}}));
    EXPECT_EQ(plan.agreed, fields({{"NAME", "Ann"}, {"PHONE", "1"}}));
    // Their side after the sending: NAME has arrived and PHONE is still 1.
    QVariantMap theirs = base;
    theirs.insert(QStringLiteral("NAME"), QStringLiteral("Ann"));
    // PHONE is now 1 in the base, 2 here and 1 there, so it is sent this time. NAME is Ann in all
    // three and stays out of the plan.
    const MergePlan next = planMerge(plan.agreed, ours, theirs);
    EXPECT_EQ(next.toTheirs, fields({{"PHONE", "2"}}));
    EXPECT_TRUE(next.toOurs.isEmpty() && next.clashes.isEmpty());
}

TEST(FieldMerge, BasesRoundTripAndForeignBytesAreNoBase)
{
    // Text outside Latin-1, a fraction, a date with a time and a null must all come back equal.
    const QVariantMap base = fields({{"Text", QStringLiteral("Škoda 山田")},
                                     {"Amount", 1350.5},
                                     {"When", QDateTime(QDate(2026, 12, 16), QTime(10, 30))},
                                     {"Empty", QVariant()}});
    const QByteArray bytes = data::encodeFields(base);
    // Encoding is repeatable: the same fields give the same bytes.
    EXPECT_EQ(data::encodeFields(base), bytes);
    ASSERT_TRUE(data::decodeFields(bytes).has_value());
    EXPECT_EQ(*data::decodeFields(bytes), base);
    // Empty input, foreign text, a cut end and one byte too many are each refused with an empty
    // result, so the bytes must be used up exactly. Such a result can go to planMerge as no base,
    // where differences are asked about.
    EXPECT_FALSE(data::decodeFields(QByteArray()).has_value());
    EXPECT_FALSE(data::decodeFields(QByteArrayLiteral("BEGIN:VCARD")).has_value());
    EXPECT_FALSE(data::decodeFields(bytes.left(bytes.size() - 3)).has_value());
    EXPECT_FALSE(data::decodeFields(bytes + "x").has_value());
}

// Two copies edited at random between merges: after each merge, with each clash answered at random, both hold the
// same values, every edit of one side only arrives, and nothing unchanged is written.
TEST(FieldMerge, RandomEditsOnBothSidesMeetOnce)
{
    // The fixed seed gives the same edits on each run, so a failure can be repeated.
    QRandomGenerator random(108);
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    for (int sequence = 0; sequence < 200; ++sequence) {
        QVariantMap ours;
        for (const QString& n : names)
            ours.insert(n, QStringLiteral("v0"));
        // All three start alike, which is also the state a finished merge leaves for the next
        // step.
        QVariantMap theirs = ours;
        QVariantMap base = ours;
        for (int step = 0; step < 20; ++step) {
            QVariantMap editedHere;
            QVariantMap editedThere;
            for (const QString& n : names) {
                // Of the six possible rolls, 0 edits our copy, 1 edits theirs, and the other four
                // leave the field alone.
                const int roll = random.bounded(6);
                // Only v0, v1 and v2 are drawn, so an edit may write the value already there,
                // which must not count as a change.
                const QString value = QStringLiteral("v%1").arg(random.bounded(3));
                if (roll == 0) {
                    ours[n] = value;
                    editedHere[n] = value;
                } else if (roll == 1) {
                    theirs[n] = value;
                    editedThere[n] = value;
                }
            }
            MergePlan plan = planMerge(base, ours, theirs);
            // Checked before the plan is applied, while both copies hold the edited values and the
            // base still holds the old ones.
            for (const QString& n : plan.toTheirs.keys() + plan.toOurs.keys())
                EXPECT_TRUE(ours[n] != base[n] || theirs[n] != base[n]) << "an unchanged field is written";
            const bool keepOurs = random.bounded(2) == 0;
            // Copied first, because settleClashes works on the plan itself.
            const QStringList clashes = plan.clashes;
            data::settleClashes(plan, ours, theirs, keepOurs);
            // A plan changes neither copy by itself. Each half has to be written to its own side
            // before the two can be compared.
            for (auto it = plan.toOurs.cbegin(); it != plan.toOurs.cend(); ++it)
                ours[it.key()] = it.value();
            for (auto it = plan.toTheirs.cbegin(); it != plan.toTheirs.cend(); ++it)
                theirs[it.key()] = it.value();
            ASSERT_EQ(ours, theirs);
            // agreed becomes the base of the next step, so it must be exactly what both copies
            // hold now; a stale value would look like an edit later.
            ASSERT_EQ(plan.agreed, ours);
            for (auto it = editedHere.cbegin(); it != editedHere.cend(); ++it) {
                if (!clashes.contains(it.key()) && !editedThere.contains(it.key())) {
                    EXPECT_EQ(ours[it.key()], it.value());
                }
            }
            for (auto it = editedThere.cbegin(); it != editedThere.cend(); ++it) {
                if (!clashes.contains(it.key()) && !editedHere.contains(it.key())) {
                    EXPECT_EQ(theirs[it.key()], it.value());
                }
            }
            base = plan.agreed;
        }
    }
}

// Fields all named in capitals are walked side by side; any other spelling is looked up by name. Both must plan
// alike: the same record, its names spelled otherwise on our side and the base, gives the same plan.
TEST(FieldMerge, NamesInCapitalsPlanAsAnyOtherSpelling)
{
    // Lower-case names make planMerge look fields up by name; the values stay the same.
    const auto spelledLower = [](const QVariantMap& values) {
        QVariantMap out;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            out.insert(it.key().toLower(), it.value());
        return out;
    };
    // Brings names back to capitals, so that the result can be compared with the plan of the
    // side-by-side walk.
    const auto inCapitals = [](const QVariantMap& values) {
        QVariantMap out;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            out.insert(it.key().toUpper(), it.value());
        return out;
    };
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                               QStringLiteral("E")};
    // The null and the empty text count as one value and the others differ, so unchanged, emptied,
    // filled and changed fields can all turn up.
    const QVariant values[] = {QVariant(), QString(), QStringLiteral("v0"), QStringLiteral("v1"), 2};
    QRandomGenerator random(120);
    data::MergeRules rules;
    // One derived field checks that both ways leave out the same name.
    rules.derived = {QStringLiteral("C")};
    for (int record = 0; record < 500; ++record) {
        QVariantMap ours;
        QVariantMap theirs;
        QVariantMap base;
        for (const QString& n : names) {
            // Each side may lack the field (a column the other file lacks, a term the card does not hold).
            if (random.bounded(5) > 0)
                ours.insert(n, values[random.bounded(5)]);
            if (random.bounded(5) > 0)
                theirs.insert(n, values[random.bounded(5)]);
            if (random.bounded(5) > 0)
                base.insert(n, values[random.bounded(5)]);
        }
        // About one record in four has no base, so the two ways are also compared where a
        // difference can only be asked about.
        const std::optional<QVariantMap> agreed = random.bounded(4) == 0 ? std::nullopt : std::optional(base);
        const MergePlan walked = planMerge(agreed, ours, theirs, rules);
        // Their side keeps its capitals; the lower-case names of ours and the base are enough to
        // call for the lookup.
        const MergePlan looked =
            planMerge(agreed ? std::optional(spelledLower(*agreed)) : std::nullopt, spelledLower(ours), theirs, rules);
        // toTheirs uses their spelling, which is the same in both calls, so it is compared
        // directly. The other three parts can carry our lower-case names and are put in capitals
        // first.
        ASSERT_EQ(walked.toTheirs, looked.toTheirs) << record;
        ASSERT_EQ(walked.toOurs, inCapitals(looked.toOurs)) << record;
        QStringList clashes;
        for (const QString& name : looked.clashes)
            clashes << name.toUpper();
        // Compared as lists, so the clashes must also come in the same order.
        ASSERT_EQ(walked.clashes, clashes) << record;
        ASSERT_EQ(walked.agreed, inCapitals(looked.agreed)) << record;
    }
}

// The merge of fields given by their places beside a list of names: every field changed on one side, then the other,
// then both, is planned under its own name alone, and the agreed state holds it there; the plan is the one the maps
// of the same values give.
TEST(FieldMerge, FieldsGivenByPlaceEachPlanUnderTheirOwnName)
{
    QStringList names;
    // The leading zero, as in FIELD07, keeps the list in the same order as the sorted keys of a
    // map; FIELD7 would sort after FIELD10.
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("FIELD%1").arg(i, 2, 10, QLatin1Char('0'));
    QVariantMap base;
    // Each field starts with a value of its own, such as field07 for FIELD07, so a value taken
    // from a neighbour's place is noticed.
    for (const QString& name : std::as_const(names))
        base.insert(name, name.toLower());
    // Neither side lists this field, yet it must pass into agreed untouched.
    base.insert(QStringLiteral("ONLY IN THE BASE"), QStringLiteral("kept"));
    enum class Side { Theirs, Ours, Both };
    for (const Side side : {Side::Theirs, Side::Ours, Side::Both}) {
        // Three sides and forty places make 120 merges, each starting from two sides equal to the
        // base.
        for (qsizetype changed = 0; changed < names.size(); ++changed) {
            SCOPED_TRACE(names.at(changed).toStdString() + " side " + std::to_string(int(side)));
            std::vector<QVariant> ours;
            std::vector<QVariant> theirs;
            for (qsizetype i = 0; i < names.size(); ++i) {
                ours.emplace_back(base.value(names.at(i)));
                theirs.emplace_back(base.value(names.at(i)));
            }
            const auto at = static_cast<std::size_t>(changed);
            // Their value changes unless the side is Ours, and our value below unless it is
            // Theirs, so Both changes the two.
            if (side != Side::Ours)
                theirs[at] = QStringLiteral("theirs");
            if (side != Side::Theirs)
                ours[at] = QStringLiteral("ours");
            // Place i in these lists belongs to names[i]. The pointers lead into ours and theirs,
            // so those vectors must already have their full size and must outlive the call.
            std::vector<const QVariant*> mine;
            std::vector<const QVariant*> other;
            QVariantMap mineMap;
            QVariantMap otherMap;
            for (std::size_t i = 0; i < ours.size(); ++i) {
                mine.push_back(&ours[i]);
                other.push_back(&theirs[i]);
                mineMap.insert(names.at(qsizetype(i)), ours[i]);
                otherMap.insert(names.at(qsizetype(i)), theirs[i]);
            }
            const MergePlan plan = data::planMergeInOrder(base, names, mine, other);
            const QString name = names.at(changed);
            switch (side) {
            case Side::Theirs:
                EXPECT_EQ(plan.toOurs, (QVariantMap{{name, QStringLiteral("theirs")}}));
                EXPECT_TRUE(plan.toTheirs.isEmpty());
                EXPECT_EQ(plan.agreed.value(name), QStringLiteral("theirs"));
                break;
            case Side::Ours:
                EXPECT_EQ(plan.toTheirs, (QVariantMap{{name, QStringLiteral("ours")}}));
                EXPECT_TRUE(plan.toOurs.isEmpty());
                EXPECT_EQ(plan.agreed.value(name), QStringLiteral("ours"));
                break;
            case Side::Both:
                // The field is "ours" here and "theirs" there, so both moved away from the base
                // and apart.
                EXPECT_EQ(plan.clashes, QStringList{name});
                EXPECT_EQ(plan.agreed.value(name), base.value(name)) << "a clash keeps the base's value";
                break;
            }
            // A slip by one place would show here, as a changed value under another name.
            for (const QString& rest : std::as_const(names)) {
                if (rest != name) {
                    EXPECT_EQ(plan.agreed.value(rest), base.value(rest)) << rest.toStdString();
                }
            }
            EXPECT_EQ(plan.agreed.value(QStringLiteral("ONLY IN THE BASE")), QStringLiteral("kept"));
            const MergePlan byMaps = planMerge(base, mineMap, otherMap);
            EXPECT_EQ(plan.toOurs, byMaps.toOurs);
            EXPECT_EQ(plan.toTheirs, byMaps.toTheirs);
            EXPECT_EQ(plan.clashes, byMaps.clashes);
            EXPECT_EQ(plan.agreed, byMaps.agreed);
        }
    }
    // A field one side lacks (null at its place) is neither sent nor asked.
    std::vector<QVariant> values{QStringLiteral("new"), QStringLiteral("field01")};
    // The first field is "new" here against "field00" in the base; the second equals its base
    // value on both sides.
    const std::vector<const QVariant*> mine{&values[0], &values[1]};
    // A null pointer means that the side has no such field, unlike a pointer to a null QVariant,
    // which is a field held empty.
    const std::vector<const QVariant*> other{nullptr, &values[1]};
    const MergePlan lacking = data::planMergeInOrder(base, {names.at(0), names.at(1)}, mine, other);
    EXPECT_TRUE(lacking.nothingToDo());
    // agreed stays at "field00", so our "new" is not recorded as something both sides hold.
    EXPECT_EQ(lacking.agreed.value(names.at(0)), base.value(names.at(0)));
}

} // namespace

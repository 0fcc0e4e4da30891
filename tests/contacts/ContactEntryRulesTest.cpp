/*
 * Checks the small rules behind contact entry with literal inputs and exact expected answers. The
 * rules take plain values and return plain values, so the tests need no fixture, database or order
 * of calls. A result without a value means different things in them: a salutation that settles
 * nothing, or a key that is refused.
 */
#include "contacts/ContactEntryRules.h"

#include <gtest/gtest.h>

namespace {

using contacts::filterKey;
using contacts::KeyRule;

TEST(ContactEntryRulesTest, SalutationSetsGenderAndSpouse)
{
    struct Case
    {
        const char* salutation;
        std::optional<QString> gender;
        std::optional<QString> spouse;
    };
    // An empty optional expects no answer, which is different from the text "N/A". Matching is
    // exact: "Mr." gives "Male", while "mr." and "Mr" give nothing.
    const Case cases[] = {
        {"Mr and Mrs.", "N/A", "N/A"},
        {"Tom & Ada", "N/A", "N/A"},
        {"Mr.", "Male", {}},
        {"Sir.", "Male", {}},
        {"Mrs.", "Female", {}},
        {"Miss.", "Female", {}},
        {"Ms.", "Female", {}},
        {"Dr.", {}, {}},
        {"Capt.", {}, {}},
        {"mr.", {}, {}},
        {"Mr", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.salutation);
        const contacts::SalutationEffect e = contacts::salutationEffect(QString::fromUtf8(c.salutation));
        EXPECT_EQ(e.gender, c.gender);
        EXPECT_EQ(e.spouse, c.spouse);
    }
}

TEST(ContactEntryRulesTest, LanguageDoubleClickAppendsEnglishOnce)
{
    EXPECT_EQ(contacts::languageAfterDoubleClick(""), "English");
    // No separator is added, and the search for "English" minds case, so "english" still gets the
    // word appended.
    EXPECT_EQ(contacts::languageAfterDoubleClick("French"), "FrenchEnglish");
    EXPECT_EQ(contacts::languageAfterDoubleClick("English (UK)"), "English (UK)");
    EXPECT_EQ(contacts::languageAfterDoubleClick("english"), "englishEnglish");
}

TEST(ContactEntryRulesTest, KeyFiltersTurnApostrophesAndStopAtTheLimit)
{
    // With 49 characters one more fits; at 50 letters are refused but backspace still passes.
    const KeyRule category{true, 50};
    const QString full(50, u'x');
    EXPECT_EQ(filterKey(category, "O", u'\''), QChar(u'`'));
    EXPECT_EQ(filterKey(category, full, u'a'), std::nullopt);
    EXPECT_EQ(filterKey(category, full, u'\''), std::nullopt);
    EXPECT_EQ(filterKey(category, full, u'\b'), QChar(u'\b'));
    EXPECT_EQ(filterKey(category, QString(49, u'x'), u'a'), QChar(u'a'));
    EXPECT_EQ(filterKey(KeyRule{false, 10}, QString(10, u'x'), u'a'), std::nullopt);
    EXPECT_EQ(filterKey(KeyRule{}, QString(300, u'x'), u'\''), QChar(u'\'')) << "a box without rules keeps all";
}

} // namespace

/*
 * Checks the table that maps a book code to an edit mode and a form code, and the registry that
 * holds an opener function for a form code. Finding an opener goes from the book code through its
 * table row to the form code, and from there to whatever is registered. The registry is a single
 * shared instance, so the tests register through scoped objects whose end puts the earlier state
 * back.
 */
#include "common/RecordForms.h"

#include <gtest/gtest.h>

namespace {

using common::RecordForms;

TEST(RecordForms, ModeLetterAndFormPerBookCode)
{
    struct Case
    {
        const char* code;
        const char* mode;
        const char* form;
    };
    // Mode and form are independent columns: MV has mode M but form MV, and J has mode J but form
    // N.
    const Case cases[] = {
        {"P", "P", "P"},   {"C", "P", "P"}, {"D", "P", "P"}, {"T", "P", "P"}, {"X", "P", "P"},
        {"MV", "M", "MV"}, {"M", "M", "M"}, {"N", "N", "N"}, {"J", "J", "N"}, {"K", "K", "K"},
    };
    for (const Case& c : cases) {
        const common::RecordFormRow* row = RecordForms::row(QString::fromLatin1(c.code));
        ASSERT_NE(row, nullptr) << c.code;
        EXPECT_EQ(row->editMode, QLatin1String(c.mode)) << c.code;
        EXPECT_EQ(row->formCode, QLatin1String(c.form)) << c.code;
    }
    // Lower-case p has no row although P has one, so codes are told apart by case.
    for (const char* none : {"G", "H", "A", "B", "E", "AB", "All", "EX", "IN", "p", ""})
        EXPECT_EQ(RecordForms::row(QString::fromLatin1(none)), nullptr) << none;
}

TEST(RecordForms, ContactViewsAndJournalShareTheirFormsOpener)
{
    RecordForms& forms = RecordForms::instance();
    EXPECT_EQ(forms.opener(QStringLiteral("D")), nullptr);
    {
        common::ScopedRecordForm contacts(QStringLiteral("P"),
                                          [](const common::RecordFormContext&, qint64 id) { return id + 1; });
        common::ScopedRecordForm notes(QStringLiteral("N"),
                                       [](const common::RecordFormContext&, qint64) { return qint64{42}; });
        const common::RecordFormContext context;
        for (const char* code : {"P", "C", "D", "T", "X"}) {
            const common::RecordFormOpener* open = forms.opener(QString::fromLatin1(code));
            ASSERT_NE(open, nullptr) << code;
            // Id 6 comes back as 7, so the opener registered for P ran and received the id
            // unchanged.
            EXPECT_EQ((*open)(context, 6), 7) << code;
        }
        ASSERT_NE(forms.opener(QStringLiteral("J")), nullptr);
        EXPECT_EQ((*forms.opener(QStringLiteral("J")))(context, 0), 42);
        // A registered form serves no code outside the table.
        EXPECT_EQ(forms.opener(QStringLiteral("G")), nullptr);
    }
    // Leaving the block ended both registrations; the table rows remain, but their forms have no
    // opener.
    EXPECT_EQ(forms.opener(QStringLiteral("P")), nullptr);
    EXPECT_EQ(forms.opener(QStringLiteral("J")), nullptr);
}

TEST(RecordForms, ScopedRegistrationRestoresTheFormBefore)
{
    common::ScopedRecordForm outer(QStringLiteral("K"),
                                   [](const common::RecordFormContext&, qint64) { return qint64{1}; });
    {
        common::ScopedRecordForm inner(QStringLiteral("K"),
                                       [](const common::RecordFormContext&, qint64) { return qint64{2}; });
        // The later registration for K wins while it lives; the first answers again after the
        // brace.
        EXPECT_EQ((*RecordForms::instance().opener(QStringLiteral("K")))({}, 0), 2);
    }
    EXPECT_EQ((*RecordForms::instance().opener(QStringLiteral("K")))({}, 0), 1);
}

} // namespace

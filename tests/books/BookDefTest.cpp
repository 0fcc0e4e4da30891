/*
 * Holds the declarative book definitions against the database schema and against themselves,
 * without opening a window or a file. The tests run once for each definition that bookDefs
 * returns, so a new book is covered as soon as it is listed there. One test goes through the
 * controls and the fields they are bound to, the other through the rules that refer to controls
 * and fields by name, where a misspelt name would otherwise only show at run time.
 */
#include "books/AllBooks.h"
#include "common/BookLayout.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using books::BookDef;
using books::ControlKind;

// Gives null both for an unknown table and for an unknown field, so callers need only one check.
const data::FieldSpec* fieldOf(const BookDef& def, const QString& name)
{
    const data::TableSpec* table = def.tableSpec();
    // Kept in a variable because the string_view below points into its bytes and must not outlive
    // them.
    const QByteArray n = name.toLatin1();
    return table ? data::findField(*table, std::string_view(n.constData(), std::size_t(n.size()))) : nullptr;
}

// Tells whether a kind of control can show what a field of that type holds. A date control may
// stand on a text field as well as on a date field, while rich text needs a memo. A kind not
// listed here fails as soon as it is bound to a field.
bool fits(ControlKind kind, data::FieldAdder adder)
{
    using A = data::FieldAdder;
    switch (kind) {
    case ControlKind::Check:
        return adder == A::AddBooleanField;
    case ControlKind::RichText:
        return adder == A::AddMemoField;
    case ControlKind::Line:
    case ControlKind::MultiLine:
    case ControlKind::Combo:
        return adder == A::AddTextField || adder == A::AddMemoField;
    case ControlKind::Date:
        return adder == A::AddTextField || adder == A::AddDateField;
    case ControlKind::Label:
        return true;
    default:
        return false; // the frame binds no field
    }
}

// The parameter is a pointer to the definition itself, not a copy, which the comparison of
// addresses in the second test needs.
class EveryBook : public ::testing::TestWithParam<const BookDef*>
{
};

TEST_P(EveryBook, BoundFieldsExistWithAFittingKindAndLength)
{
    const BookDef& def = *GetParam();
    ASSERT_NE(def.tableSpec(), nullptr) << def.table.toStdString();
    QSet<QString> names;
    for (const books::ControlDef& c : def.controls) {
        EXPECT_FALSE(names.contains(c.name)) << "twice: " << c.name.toStdString();
        names << c.name;
        // A control placed on a panel needs that panel in the same definition; an empty name means
        // it has none.
        if (!c.panel.isEmpty()) {
            EXPECT_TRUE(def.control(c.panel)) << c.name.toStdString() << " on " << c.panel.toStdString();
        }
        if (c.field.isEmpty())
            continue;
        const data::FieldSpec* f = fieldOf(def, c.field);
        ASSERT_NE(f, nullptr) << c.name.toStdString() << ": " << c.field.toStdString();
        // lblIDNum shows the record's number and must stand on the counter field. As a label it
        // would otherwise pass with a field of any type.
        EXPECT_TRUE(c.name == u"lblIDNum" ? f->adder == data::FieldAdder::AddCounterField : fits(c.kind, f->adder))
            << c.name.toStdString();
        // Only single-line boxes and combos on text fields are compared: they must accept exactly
        // as many characters as the column holds. Memo fields have no such size to compare with.
        const bool typed = c.kind == ControlKind::Line || c.kind == ControlKind::Combo;
        if (typed && f->adder == data::FieldAdder::AddTextField) {
            EXPECT_EQ(def.maxLengthOf(c), f->size) << c.name.toStdString();
        }
    }
}

TEST_P(EveryBook, RulesNameControlsAndFieldsThatExist)
{
    const BookDef& def = *GetParam();
    // The record source is a query, so the table is looked for in brackets and without regard to
    // case.
    EXPECT_TRUE(def.recordSource.contains(QStringLiteral("[") + def.table + QStringLiteral("]"), Qt::CaseInsensitive));
    EXPECT_NE(def.controlOfField(QStringLiteral("ID")), nullptr);
    EXPECT_NE(def.controlOfField(QStringLiteral("FILENAME")), nullptr) << "the picture path";
    for (const books::GroupingDef& g : def.groupings) {
        EXPECT_TRUE(def.control(g.button)) << g.button.toStdString();
        EXPECT_TRUE(fieldOf(def, g.field)) << g.field.toStdString();
        // Grouping 2 also works on CATEGORY, which the rule does not name itself, so the table
        // must have that field.
        if (g.grouping == 2) {
            EXPECT_TRUE(fieldOf(def, QStringLiteral("CATEGORY")));
        }
    }
    // The layout keeps its own list of group buttons, which must stay as long as the list of
    // groupings.
    EXPECT_EQ(def.layout.groupButtons.size(), def.groupings.size());
    EXPECT_TRUE(def.loadMarkedButton.isEmpty() || def.control(def.loadMarkedButton));
    for (const books::TabDef& t : def.tabs) {
        // A tab shows a panel, or one rich-text box that fills the page.
        const ControlKind kind = def.control(t.panel)->kind;
        EXPECT_TRUE(kind == ControlKind::Panel || kind == ControlKind::RichText) << t.panel.toStdString();
    }
    for (const QString& name : def.layout.pages + QStringList{def.layout.navigator, def.layout.titleLabel})
        EXPECT_TRUE(def.control(name)) << name.toStdString();
    for (const books::ListDef& l : def.lists) {
        ASSERT_TRUE(def.control(l.control)) << l.control.toStdString();
        EXPECT_EQ(def.control(l.control)->kind, ControlKind::Combo);
        EXPECT_TRUE(fieldOf(def, l.field)) << l.field.toStdString();
    }
    for (const books::VisibilityRule& v : def.visibility) {
        EXPECT_EQ(def.control(v.checkBox)->kind, ControlKind::Check);
        for (const QString& c : v.controls)
            EXPECT_TRUE(def.control(c)) << c.toStdString();
    }
    for (const books::PageBlock& b : def.page) {
        if (!b.control.isEmpty()) {
            EXPECT_TRUE(def.control(b.control)) << b.control.toStdString();
        }
    }
    const data::FileSchema& file = data::fileSchema(def.file);
    for (const books::DetailGridDef& g : def.detailGrids) {
        EXPECT_EQ(def.control(g.control)->kind, ControlKind::Grid);
        const QByteArray t = g.table.toLatin1();
        const data::TableSpec* table = data::findTable(file, std::string_view(t.constData(), std::size_t(t.size())));
        ASSERT_NE(table, nullptr);
        // The grid's fields belong to its detail table, not to the book's table, so they are
        // looked up there and not through fieldOf.
        for (const QString& f : {g.linkField, g.textField}) {
            const QByteArray n = f.toLatin1();
            EXPECT_TRUE(data::findField(*table, std::string_view(n.constData(), std::size_t(n.size()))));
        }
    }
    if (def.stampUserName) {
        EXPECT_TRUE(fieldOf(def, QStringLiteral("UsersName")));
    }
    // Compares addresses: if two books shared a code, the lookup could return only one of them and
    // the other would fail here.
    EXPECT_EQ(books::findBookDef(def.code), &def);
}

// The form name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(Books, EveryBook, ::testing::ValuesIn(books::bookDefs()),
                         [](const auto& tc) { return tc.param->formName.toStdString(); });

} // namespace

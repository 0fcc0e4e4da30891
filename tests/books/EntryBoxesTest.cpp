#include "books/frmHealth.h"
#include "books/frmInventory.h"
#include "books/frmNotes.h"
#include "books/frmSport.h"
#include "common/DataGrid.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every number and date box refuses what is not a number or a date of the calendar in the same words, names
// its field, keeps the row as it was stored, and takes a right value afterwards.
class EntryBoxesTest : public testdb::DatabaseHomeTest
{
public:
    void SetUp() override
    {
        DatabaseHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        g.UserName = "Ann";
        g.DateDisplay = "dd/mm/yyyy";
        g.ShortDateFormat = "dd/mm/yyyy";
        g.LongDateFormat = "dd mmm yyyy";
        g.DateTimeFormat = "dd/mm/yyyy hh:nn";
        g.ContactsUpperCase = true;
        makeDatabases({data::DatabaseFile::Main, data::DatabaseFile::Notes, data::DatabaseFile::HowTo,
                       data::DatabaseFile::Contacts, data::DatabaseFile::Sports});
    }
    static QVariant stored(data::DatabaseFile file, const QString& sql)
    {
        const QVariantMap row = testdb::rows(data::appGlobals().databasePath(file), sql).value(0);
        return row.isEmpty() ? QVariant() : row.first();
    }
};

// Types `text` into the box, then writes as the window's Save does: true when the write went through.
using Attempt = std::function<bool(const QString& text)>;

struct BoxCase
{
    const char* box;
    const char* wrong;    // refused
    const char* caption;  // named by the message
    const char* right;    // taken afterwards
    const char* expected; // stored for `right`
    // Opens the window and gives the attempt; `storedNow` reads the stored value.
    std::function<void(const std::function<void(const Attempt&, const std::function<QString()>&)>&)> open;
};

void type(QLineEdit& box, const QString& text)
{
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, text);
}

const BoxCase kBoxes[] = {
    {"notes date", "yesterday", "Date", "2 Mar 2024 10:30", "2024-03-02T10:30:00.000Z",
     [](const auto& run) {
         books::frmNotes form(false);
         form.AddNewRecord();
         run(
             [&form](const QString& t) {
                 type(*form.control<QLineEdit>("txtDate"), t);
                 return form.Save();
             },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::Notes, "SELECT [DATE] FROM [NOTES]")
                     .toDateTime()
                     .toString(Qt::ISODateWithMs);
             });
     }},
    {"inventory purchase date", "yesterday", "Date Purchased", "03/04/2020", "03/04/2020",
     [](const auto& run) {
         testdb::insert(data::appGlobals().DataPath, "INVENTORY", {{"ITEM", "Fridge"}});
         books::frmInventory form;
         run(
             [&form](const QString& t) {
                 type(*form.control<QLineEdit>("txtDatePurchased"), t);
                 return form.Save();
             },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::Main, "SELECT [DATEPURCHASED] FROM [INVENTORY]")
                     .toString();
             });
     }},
    {"contact birthday", "31/02/1980", "Birthday 1", "29/02/1980", "29/02/1980",
     [](const auto& run) {
         testdb::insert(data::appGlobals().ContactsDBPath, "Contacts",
                        {{"LastName", "ADAMS"}, {"SORTNAME", "ADAMS"}, {"Private", true}, {"Invisible", false}});
         contacts::frmContacts form;
         run(
             [&form](const QString& t) {
                 type(*form.dates().findChild<QLineEdit*>("txtdob(0)"), t);
                 return form.SaveContact();
             },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::Contacts, "SELECT [Birthday] FROM [Contacts]")
                     .toString();
             });
     }},
    {"weight value", "heavy", "VALUE", "72.5", "72.5",
     [](const auto& run) {
         const qint64 id = testdb::insert(data::appGlobals().HowToDBPath, "Health",
                                          {{"USERNAME", "Pat"}, {"DATE", "01 Jan 2005"}, {"NOTES", ""}});
         testdb::insert(data::appGlobals().HowToDBPath, "HealthData",
                        {{"ID", id}, {"USERNAME", "Pat"}, {"REASON", "WEIGHT"}, {"DATE", "02/01/2005"}});
         books::frmHealth form;
         form.findRecord(id);
         form.ShowInfo(3);
         common::RecordsetModel& model = form.weightGrid().model();
         run([&model](const QString& t) { return model.setData(model.index(0, 4), t, Qt::EditRole); },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::HowTo, "SELECT [VALUE] FROM [HealthData]")
                     .toString();
             });
     }},
    {"shopping-list number", "two", "NUMBER", "2", "2",
     [](const auto& run) {
         testdb::insert(data::appGlobals().DataPath, "SHOPPING", {{"ITEM", "Milk"}});
         common::DataGrid grid;
         common::GridColumn item;
         item.heading = item.field = QStringLiteral("ITEM");
         common::GridColumn number;
         number.heading = number.field = QStringLiteral("NUMBER");
         grid.setColumns({item, number});
         ASSERT_TRUE(
             grid.model().setSource({data::appGlobals().DataPath, "SHOPPING", {"select * from [SHOPPING]", {}}}).ok());
         common::RecordsetModel& model = grid.model();
         run([&model](const QString& t) { return model.setData(model.index(0, 1), t, Qt::EditRole); },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::Main, "SELECT [NUMBER] FROM [SHOPPING]").toString();
             });
     }},
};

TEST_F(EntryBoxesTest, EveryNumberAndDateBoxRefusesOtherTextInTheSameWords)
{
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.box);
        c.open([&c](const Attempt& attempt, const std::function<QString()>& storedNow) {
            const QString before = storedNow();
            {
                testsupport::ScriptedAnswers script;
                script.answer(dialogs::Answer::OK);
                EXPECT_FALSE(attempt(QString::fromUtf8(c.wrong)));
                const QString said = script.lastMessage();
                EXPECT_TRUE(said.startsWith(u'"' + QString::fromUtf8(c.wrong) + u'"')) << said.toStdString();
                EXPECT_TRUE(said.contains(u'"' + QString::fromUtf8(c.caption) + u'"')) << said.toStdString();
                EXPECT_TRUE(said.contains(QLatin1String("is not a number")) ||
                            said.contains(QLatin1String("is not a date of the calendar")))
                    << said.toStdString();
                EXPECT_EQ(storedNow(), before) << "nothing of it is stored";
            }
            testsupport::ScriptedAnswers none;
            EXPECT_TRUE(attempt(QString::fromUtf8(c.right)));
            EXPECT_EQ(storedNow(), QString::fromUtf8(c.expected));
        });
    }
}

// The number and money boxes of the books read a typed number by the accounts' rule: groups of three after "," and
// one "." for the point; anything else is refused by the box's name, nothing is stored and the box keeps the text.
struct NumberBox
{
    const char* box;
    const char* caption;
    const char* line; // the box typed into; nullptr for a grid's cell
    std::function<std::unique_ptr<books::RecordBookForm>()> open;
    std::function<bool(books::RecordBookForm&, const QString&)> write; // types and saves
    const char* stored;                                                // the SQL of the stored value
    data::DatabaseFile file;
};

QString storedNumber(data::DatabaseFile file, const char* sql)
{
    const QVariant v = EntryBoxesTest::stored(file, QString::fromLatin1(sql));
    bool number = false;
    const double d = v.toDouble(&number);
    return number ? QString::number(d, 'f', 2) : v.toString();
}

bool typeAndSave(books::RecordBookForm& form, const char* box, const QString& text)
{
    auto* line = form.control<QLineEdit>(QString::fromLatin1(box));
    type(*line, text);
    const bool saved = form.Save();
    EXPECT_EQ(line->text().trimmed(), saved ? line->text().trimmed() : text.trimmed()) << "the box keeps the text";
    return saved;
}

const NumberBox kNumberBoxes[] = {
    {"inventory purchase amount", "Purchase Amt ($)", "txtCost",
     [] {
         testdb::insert(data::appGlobals().DataPath, "INVENTORY", {{"ITEM", "Fridge"}, {"COST", 5.0}});
         return std::make_unique<books::frmInventory>();
     },
     [](books::RecordBookForm& f, const QString& t) { return typeAndSave(f, "txtCost", t); },
     "SELECT [COST] FROM [INVENTORY]", data::DatabaseFile::Main},
    {"golfer's handicap", "Handicap", "txtHandicap", [] { return std::make_unique<books::frmSport>(); },
     [](books::RecordBookForm& f, const QString& t) { return typeAndSave(f, "txtHandicap", t); },
     "SELECT [HANDICAP] FROM [General]", data::DatabaseFile::Sports},
    {"round's handicap", "H`Cap", nullptr,
     [] {
         auto form = std::make_unique<books::frmSport>();
         form->ShowInfo(2);
         common::RecordsetModel& rounds = form->roundsGrid().model();
         EXPECT_TRUE(rounds.setData(rounds.index(0, 2), QStringLiteral("Royal")));
         return form;
     },
     [](books::RecordBookForm& f, const QString& t) {
         common::RecordsetModel& rounds = static_cast<books::frmSport&>(f).roundsGrid().model();
         return rounds.setData(rounds.index(0, 6), t, Qt::EditRole);
     },
     "SELECT [HANDICAP] FROM [Golf]", data::DatabaseFile::Sports},
};

TEST_F(EntryBoxesTest, NumberAndMoneyBoxesOfTheBooksReadTheAccountsRule)
{
    struct Typed
    {
        const char* text;
        const char* stored; // nullptr: refused
    };
    const Typed typed[] = {
        {"1,299.00", "1299.00"}, {"12o", nullptr}, {"1.299,00", nullptr},
        {"abc", nullptr},        {"1,2", nullptr}, {" $12.50 ", "12.50"},
    };
    for (const NumberBox& b : kNumberBoxes) {
        SCOPED_TRACE(b.box);
        std::unique_ptr<books::RecordBookForm> form = b.open();
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.text);
            const auto* line = b.line ? form->control<QLineEdit>(QString::fromLatin1(b.line)) : nullptr;
            if (line && line->maxLength() < int(qstrlen(t.text)))
                continue; // a text the box cannot hold
            const QString before = storedNumber(b.file, b.stored);
            testsupport::ScriptedAnswers script;
            if (!t.stored)
                script.answer(dialogs::Answer::OK);
            const bool written = b.write(*form, QString::fromLatin1(t.text));
            if (t.stored) {
                EXPECT_TRUE(written);
                // A text field keeps the number as typed, a number field the number.
                const QString now = storedNumber(b.file, b.stored);
                EXPECT_TRUE(now == QString::fromLatin1(t.stored) || now == QString::fromLatin1(t.text).trimmed())
                    << now.toStdString();
                continue;
            }
            EXPECT_FALSE(written);
            const QString said = script.lastMessage();
            EXPECT_TRUE(said.startsWith(u'"' + QString::fromLatin1(t.text).trimmed() + u'"')) << said.toStdString();
            EXPECT_TRUE(said.contains(u'"' + QString::fromLatin1(b.caption) + u'"')) << said.toStdString();
            EXPECT_EQ(storedNumber(b.file, b.stored), before) << "nothing of it is stored";
        }
    }
}

// A weight the grid refuses leaves its editor open on the text typed, not the stored text joined to it; Escape
// then gives the stored value back.
TEST_F(EntryBoxesTest, ARefusedGridCellKeepsItsEditorOnTheTypedText)
{
    const qint64 id = testdb::insert(data::appGlobals().HowToDBPath, "Health",
                                     {{"USERNAME", "Pat"}, {"DATE", "01 Jan 2005"}, {"NOTES", ""}});
    testdb::insert(data::appGlobals().HowToDBPath, "HealthData",
                   {{"ID", id}, {"USERNAME", "Pat"}, {"REASON", "WEIGHT"}, {"DATE", "02/01/2005"}, {"VALUE", 0.0}});
    books::frmHealth form;
    form.show();
    form.findRecord(id);
    form.ShowInfo(3);
    common::DataGrid& grid = form.weightGrid();
    const QModelIndex value = grid.model().index(0, 4);
    grid.view().setCurrentIndex(value);
    grid.view().edit(value);
    auto* editor = grid.view().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "heavy");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(script.lastMessage().startsWith("\"heavy\" is not a number")) << script.lastMessage().toStdString();
    }
    ASSERT_TRUE(grid.isEditing());
    EXPECT_EQ(editor->text(), "heavy");
    EXPECT_EQ(editor->selectedText(), "heavy") << "typing again replaces it";
    QTest::keyClicks(editor, "72.5");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(stored(data::DatabaseFile::HowTo, "SELECT [VALUE] FROM [HealthData]").toDouble(), 72.5);
}

} // namespace

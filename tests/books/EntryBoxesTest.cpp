#include "books/frmHealth.h"
#include "books/frmInventory.h"
#include "books/frmNotes.h"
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
                       data::DatabaseFile::Contacts});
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

} // namespace

/*
 * Drives the table editor window against an accounts database and checks both what the window
 * shows and what the tables hold afterwards. Set-up fills in the default chart of accounts before
 * each test, so the expected row counts start from 44. Small helpers read the table list and the
 * grid or send the grid a Delete key, while edits go through the grid's model as typed cells
 * would. Answers to prompts are queued in a script before the step that raises them, because the
 * prompt is answered while that step is still running.
 */
#include "accounts/frmAdminEdit.h"

#include "AccountsFixture.h"
#include "accounts/AccountsTables.h"
#include "accounts/frmEnterBill.h"
#include "common/DataGrid.h"
#include "common/RecordForms.h"
#include "data/DefaultAccounts.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

class frmAdminEditTest : public accountstest::AccountsFixture
{
protected:
    // The base set-up runs first, then the chart is filled, both before a test constructs its
    // window. A failed ASSERT here makes googletest skip the test body, so no test runs against a
    // half-filled chart.
    void SetUp() override
    {
        AccountsFixture::SetUp();
        ASSERT_TRUE(data::FillDefaultAccounts().ok());
    }
    // Reads the combo box item by item in display order, so a test can compare the whole list or
    // rely on its first entry.
    static QStringList listed(const accounts::frmAdminEdit& w)
    {
        QStringList names;
        for (int i = 0; i < w.cboTables->count(); ++i)
            names << w.cboTables->itemText(i);
        return names;
    }
    // Takes the values from the model in its present row order, which is what lets the sorting
    // test compare a column before and after a header click.
    static QStringList column(const accounts::frmAdminEdit& w, int c)
    {
        QStringList values;
        for (int r = 0; r < w.grdEdit->model().recordCount(); ++r)
            values << w.grdEdit->model().value(r, c).toString();
        return values;
    }
    // The cell is made current first, because the key event itself names no row. sendEvent()
    // delivers the event before it returns and does not take ownership, so the event may live on
    // the stack and the prompt has been dealt with when this helper ends.
    static void pressDelete(accounts::frmAdminEdit& w, int row)
    {
        w.grdEdit->setCurrentCell(row, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&w.grdEdit->view(), &press);
    }
};

TEST_F(frmAdminEditTest, OpensOnTheAccountsTableAloneWithoutAnAddRow)
{
    accounts::frmAdminEdit w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Database Edit Utility"));
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("Accounts")});
    EXPECT_EQ(w.CurrentTable(), QStringLiteral("Accounts"));
    const accounts::frmAdminEdit& shown = w;
    const common::RecordsetModel& model = shown.grdEdit->model();
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID #"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Type"));
    // Widths are given in twips, 1440 to the inch, while the screen has whole pixels. The
    // tolerance of 15 is one pixel at 96 dpi.
    EXPECT_NEAR(w.grdEdit->columnWidthTwips(0), 1000, 15);
    EXPECT_NEAR(w.grdEdit->columnWidthTwips(2), 3000, 15);
    EXPECT_EQ(model.recordCount(), 44);
    EXPECT_EQ(model.rowCount(), 44); // no line for a new row
    EXPECT_EQ(w.GetFieldLength(QStringLiteral("Name")), 50);
    EXPECT_EQ(w.GetFieldLength(QStringLiteral("IDnum")), 10);
    // The lookup is case-sensitive, and a name it does not match gives length 0.
    EXPECT_EQ(w.GetFieldLength(QStringLiteral("name")), 0);
    EXPECT_EQ(w.grdEdit->view().selectionMode(), QAbstractItemView::SingleSelection);
    w.optSelect_Click(2);
    EXPECT_EQ(w.grdEdit->view().selectionMode(), QAbstractItemView::ContiguousSelection);
}

TEST_F(frmAdminEditTest, ThePictureListsEveryTableButTheEnginesOwn)
{
    accounts::frmAdminEdit w;
    w.Image1_DblClick();
    const QStringList names = listed(w);
    EXPECT_TRUE(names.contains(QStringLiteral("Income")));
    EXPECT_TRUE(names.contains(QStringLiteral("Bill")));
    EXPECT_TRUE(names.contains(QStringLiteral("Accounts")));
    // The prefixes are compared without regard to case, so a differently spelled system table
    // would be caught as well.
    for (const QString& name : names) {
        EXPECT_FALSE(name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)) << name.toStdString();
        EXPECT_FALSE(name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) << name.toStdString();
        EXPECT_NE(name, QStringLiteral("Database Info"));
    }
    EXPECT_EQ(w.CurrentTable(), names.first());
    // Another table shows its own field names as headings.
    w.cboTables->setCurrentText(QStringLiteral("Income"));
    // Qt sends activated() only for a choice made by the user, so after changing the text from
    // code the test runs the click step itself.
    w.cboTables_Click();
    EXPECT_EQ(w.grdEdit->model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
}

TEST_F(frmAdminEditTest, CellsAreRenamedAndAValueTheFieldRefusesIsNotStored)
{
    accounts::frmAdminEdit w;
    common::RecordsetModel& model = w.grdEdit->model();
    // The old name is kept so that the last check can show that the rename changed the row and
    // that the refused edit did not bring the old name back.
    const QString old = model.value(0, 1).toString();
    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Household Power")));
    EXPECT_EQ(
        rows(m_accounts, QStringLiteral("SELECT * FROM [Accounts] WHERE [Name]=?"), {QStringLiteral("Household Power")})
            .size(),
        1);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    // Sixty characters are more than the 50 that the Name field takes, so setData() returns false
    // and reports the error in a message, which uses up the queued OK.
    EXPECT_FALSE(model.setData(model.index(0, 1), QString(60, QLatin1Char('x'))));
    EXPECT_TRUE(script.lastMessage().startsWith(QStringLiteral("Error:"))) << script.lastMessage().toStdString();
    EXPECT_EQ(model.value(0, 1).toString(), QStringLiteral("Household Power"));
    EXPECT_TRUE(rows(m_accounts, QStringLiteral("SELECT * FROM [Accounts] WHERE [Name]=?"), {old}).isEmpty());
}

// A number typed into any table's cell is kept as typed or refused in words, nothing stored: a cheque number keeps no
// leading zeros, a whole-number field no fraction, an amount no fifth place.
TEST_F(frmAdminEditTest, ANumberCellKeepsWhatWasTypedOrRefusesItInWords)
{
    // Type and Amount are left unset, so both read back as 0 until a case stores something in
    // them.
    const qint64 bill = insert(m_accounts, QStringLiteral("Bill"), {{"Vendor", "Stadtwerke"}, {"ChequeNumber", 4711}});
    accounts::frmAdminEdit w;
    w.Image1_DblClick();
    w.cboTables->setCurrentText(QStringLiteral("Bill"));
    w.cboTables_Click();
    common::RecordsetModel& model = w.grdEdit->model();
    ASSERT_EQ(model.recordCount(), 1);
    // The cases run in order on the same bill, so each expected value builds on the ones before.
    // The cheque number stays 4711 through three refusals and becomes 4712 only with the fourth
    // case. Moving a case means working out the stored values again.
    const struct
    {
        const char* field;
        const char* typed;
        const char* said; // the start of the refusal; nullptr when stored
        double stored;    // what the field holds afterwards
    } cases[] = {
        {"ChequeNumber", "004712", "The cheque number \"004712\" would be kept as 4712", 4711},
        {"ChequeNumber", "12abc", "\"12abc\" is not a number.", 4711},
        {"ChequeNumber", "1234567890123456", "\"1234567890123456\" has more digits than \"ChequeNumber\" keeps", 4711},
        {"ChequeNumber", "4712", nullptr, 4712},
        {"Type", "12.5", "\"12.5\" would be kept in \"Type\" as 12: it holds whole numbers only.", 0},
        {"Type", "3", nullptr, 3},
        {"Amount", "0.12345", "\"0.12345\" would be kept in \"Amount\" as 0.1234", 0},
        {"Amount", "1,299.50", nullptr, 1299.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int column = model.columnOfField(QString::fromLatin1(c.field));
        ASSERT_GE(column, 0);
        testsupport::ScriptedAnswers script;
        // An answer is queued only where a refusal is expected, as an accepted value should raise
        // no message.
        if (c.said)
            script.answer(dialogs::Answer::OK);
        EXPECT_EQ(model.setData(model.index(0, column), QString::fromLatin1(c.typed)), !c.said);
        if (c.said) {
            EXPECT_TRUE(script.lastMessage().startsWith(QString::fromLatin1(c.said)))
                << script.lastMessage().toStdString();
        }
        // A field name cannot be bound as a parameter, so it is put into the text in brackets,
        // while the ID is bound. Only one column is selected, so the first value of the row is the
        // field, whatever the spelling of its key.
        const QVariantList stored =
            rows(m_accounts, QStringLiteral("SELECT [%1] AS V FROM [Bill] WHERE [ID]=?").arg(QLatin1String(c.field)),
                 {bill})
                .value(0)
                .values();
        EXPECT_DOUBLE_EQ(stored.value(0).toDouble(), c.stored);
    }
}

TEST_F(frmAdminEditTest, AHeaderClickSortsAscendingEachTime)
{
    accounts::frmAdminEdit w;
    // The expected order is worked out from the unsorted grid. The sort ignores case and is
    // stable, so names that compare equal keep their earlier order.
    QStringList sorted = column(w, 1);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // If the chart were already in name order, the clicks below would prove nothing.
    ASSERT_NE(column(w, 1), sorted);
    w.grdEdit_HeadClick(1);
    EXPECT_EQ(column(w, 1), sorted);
    // A second click on the same heading must leave the order as it is and not reverse it.
    w.grdEdit_HeadClick(1);
    EXPECT_EQ(column(w, 1), sorted);
}

TEST_F(frmAdminEditTest, ARowIsDeletedOnlyAfterYes)
{
    accounts::frmAdminEdit w;
    {
        // The inner block ends this script before the next one is made, so the answers and
        // recorded calls of the two attempts stay apart.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        pressDelete(w, 0);
        ASSERT_EQ(script.calls().size(), 1U);
        EXPECT_EQ(script.calls()[0].text, QStringLiteral("Do you want to Delete this Record ?\n\n\"85\""));
        EXPECT_EQ(script.calls()[0].title, QStringLiteral("Question?"));
    }
    EXPECT_EQ(count(m_accounts, QStringLiteral("Accounts")), 44);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    pressDelete(w, 0);
    EXPECT_EQ(count(m_accounts, QStringLiteral("Accounts")), 43);
}

TEST_F(frmAdminEditTest, DefaultEmptiesTheTableOnlyAfterTwoYesesAndKeepsACopy)
{
    // All cases share one database, so the one that empties the table has to come last: the first
    // two must still find 44 rows.
    const struct
    {
        std::vector<dialogs::Answer> answers;
        int left;
    } cases[] = {
        {{dialogs::Answer::No}, 44},
        {{dialogs::Answer::Yes, dialogs::Answer::No}, 44},
        {{dialogs::Answer::Yes, dialogs::Answer::Yes}, 0},
    };
    for (const auto& c : cases) {
        accounts::frmAdminEdit w;
        testsupport::ScriptedAnswers script;
        for (dialogs::Answer a : c.answers)
            script.answer(a);
        w.cmdDefault_Click();
        EXPECT_EQ(script.calls().front().title, QStringLiteral("PERMANENT DELETION?"));
        EXPECT_EQ(count(m_accounts, QStringLiteral("Accounts")), c.left);
        EXPECT_EQ(w.grdEdit->model().recordCount(), c.left);
    }
    // The copy must hold the 44 accounts from before the emptying, although the table itself now
    // has none.
    const QString copy = accounts::emptyTableCopyPath(m_accounts);
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(count(copy, QStringLiteral("Accounts")), 44);

    // The Admin opening gives the empty chart its defaults back before the editor shows it.
    const common::ScopedRecordForm keep(QString::fromUtf16(common::kAccountsTableEditor), {});
    // The real openers are registered after the scoped entry of the same name, and looked up only
    // after that, so the pointer found below leads to the real one.
    accounts::registerRecordForms();
    const common::RecordFormOpener* admin =
        common::RecordForms::instance().registered(QString::fromUtf16(common::kAccountsTableEditor));
    ASSERT_NE(admin, nullptr);
    // Starting at -1 tells a form that was never shown from one shown with an empty grid.
    int shownRows = -1;
    (void)(*admin)(
        common::RecordFormContext{.showModal =
                                      [&](QDialog& form) {
                                          // The rows are counted inside the callback, while the
                                          // opener's form surely exists. The cast relies on this
                                          // opener showing a frmAdminEdit.
                                          shownRows =
                                              static_cast<accounts::frmAdminEdit&>(form).grdEdit->model().recordCount();
                                      }},
        0);
    EXPECT_EQ(shownRows, 44);
}

TEST_F(frmAdminEditTest, OnlyATableOfTheFileIsEmptied)
{
    // Pasted into a statement, this name would close the bracket and add a second DELETE. It
    // matches no table, so it must come back as an error with nothing run.
    const dao::Status refused = accounts::EmptyTable(m_accounts, QStringLiteral("Accounts]; DELETE FROM [Bill"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().number, 3078);
    EXPECT_FALSE(accounts::EmptyTable(m_accounts, QStringLiteral("MSysDaoTables")).ok());
    // A refused name must not leave a copy file either, so the check on the name has to come
    // before the copying.
    EXPECT_FALSE(QFile::exists(accounts::emptyTableCopyPath(m_accounts)));
    EXPECT_EQ(count(m_accounts, QStringLiteral("Accounts")), 44);
}

} // namespace

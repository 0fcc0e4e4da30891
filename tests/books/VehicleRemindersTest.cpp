/*
 * Checks the reminders, money texts and expense postings of the vehicle window against database
 * files made in a temporary home. Plain functions are called directly first; after that the real
 * form is driven through its named controls and grid models, and the outcome is read back with
 * SQL. One fixture points the global settings at fresh files and restores them, and a second one
 * built on it adds the accounts file, the posting hook and a vehicle. Settings and rows that the
 * form reads at opening have to be in place before it is constructed. The typing order inside an
 * expense row matters too, because a row is saved at each cell and is posted once it has a date.
 */
#include "books/VehicleReminders.h"

#include "accounts/AccountsPostings.h"
#include "accounts/basCreateAccountsDB.h"
#include "books/VehicleExpenses.h"
#include "books/frmVehicle.h"
#include "common/AccountsPostings.h"
#include "common/DataGrid.h"
#include "common/FeatureSwitches.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/basQueries.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using books::ReminderKind;

TEST(VehicleReminderTexts, WordByDateOrderAndTextAsTheBoxesHoldIt)
{
    // The date order picks the wording: day first gives REGISTRATION, month first gives PLATES for
    // the same reminder kind.
    EXPECT_EQ(books::reminderText(ReminderKind::Registration, "dd/mm/yyyy", "Ford", "Falcon"),
              "REGISTRATION DUE - Ford Falcon");
    EXPECT_EQ(books::reminderText(ReminderKind::Registration, "mm/dd/yyyy", "Ford", "Falcon"),
              "PLATES DUE - Ford Falcon");
    // Make and model are joined as they stand, so two empty boxes leave two spaces after the
    // hyphen: the separator's own and the one between the names. The trailing space of "Golf "
    // below is kept for the same reason.
    EXPECT_EQ(books::reminderText(ReminderKind::Insurance, "dd/mm/yyyy", "", ""), "INSURANCE DUE -  ");
    EXPECT_EQ(books::reminderText(ReminderKind::Lease, "", "vw", "Golf "), "LEASE EXPIRY - vw Golf ");
    // The bill kinds are kept in BILLS and the others in APPOINTMENTS, so this answer decides
    // which table a reminder is written to, looked up in and deleted from.
    EXPECT_TRUE(books::reminderIsBill(ReminderKind::Registration));
    EXPECT_FALSE(books::reminderIsBill(ReminderKind::NextService));
}

TEST(VehicleMoney, AmountBoxesAndExpenseCells)
{
    // An empty format falls back to two decimals, and an empty box counts as zero.
    EXPECT_EQ(books::vehicleMoneyText("12.5", ""), "12.50");
    EXPECT_EQ(books::vehicleMoneyText("", "######0.00"), "0.00");
    // The comma is accepted as a thousands separator and dropped: "1,299.5" becomes 1299.50.
    EXPECT_EQ(books::vehicleMoneyText("1,299.5", ""), "1299.50");
    EXPECT_EQ(books::vehicleMoneyText("abc", ""), "abc") << "a text that is no amount stays for the save to refuse";
    EXPECT_EQ(books::vehicleMoneyText("2.499,00", ""), "2.499,00");
    // The format sets the decimals and the value is rounded to them: 1234.567 at one decimal is
    // 1234.6.
    EXPECT_EQ(books::vehicleMoneyText("1234.567", "#0.0"), "1234.6");
    // Cells of mixed types are added up: 100 + 50 + 15 + 0 = 165. The leading number of "15 tax"
    // is used, and a null cell counts as zero.
    EXPECT_DOUBLE_EQ(books::expenseTotal("100", 50.0, "15 tax", QVariant()), 165);
    EXPECT_EQ(books::expenseMoneyText(165.0), "165.00");
    // A null cell shows blank in the grid, unlike an empty amount box, which becomes 0.00.
    EXPECT_EQ(books::expenseMoneyText(QVariant()), "");
}

// Gives each test its own Main and HowTo databases and known settings. Tests may change the
// globals freely, since the whole structure is put back afterwards.
class VehicleReminderTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        // The copy has to be taken before the first setting is changed, or TearDown would restore
        // the test values.
        m_saved = g;
        g.IniPath = homeFile("zeltoreminder.ini");
        // With day first, "04/03/2027" in the tests below means 4 March, not 3 April.
        g.ShortDateFormat = "dd/mm/yyyy";
        g.DateDisplay = "dd/mm/yyyy";
        g.PlaySound = true;
        for (const auto file : {data::DatabaseFile::Main, data::DatabaseFile::HowTo}) {
            const QString path = homeFile(QString::number(int(file)) + ".MDB");
            ASSERT_TRUE(testdb::makeDatabase(path, file));
            // databasePath hands back the setting itself, so this assignment is what fills
            // DataPath and HowToDBPath, which the tests read later.
            g.databasePath(file) = path;
        }
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    QString main() const { return data::appGlobals().DataPath; }
    // Counts the rows the query returns, so pass a plain SELECT of a column; a COUNT(*) query
    // would come back as a single row.
    int count(const QString& sql) const { return testdb::rows(main(), sql).size(); }

    data::AppGlobals m_saved;
};

TEST_F(VehicleReminderTest, CreateOnceFindByDayAndTextAnyCaseDeleteByUntick)
{
    const books::Reminder r{ReminderKind::Insurance, "INSURANCE DUE - Ford Falcon", QDate(2027, 3, 4)};
    EXPECT_FALSE(*books::reminderExists(main(), r));
    EXPECT_TRUE(*books::createReminder(main(), r));
    EXPECT_FALSE(*books::createReminder(main(), r)); // a second create adds nothing
    EXPECT_EQ(count("SELECT [BILL] FROM [BILLS]"), 1);
    // The same text one day later is no match: day and text must both agree.
    EXPECT_FALSE(*books::reminderExists(main(), {r.kind, r.text, QDate(2027, 3, 5)}));

    // A bill typed by hand in lower case on that day counts and goes with the untick.
    testdb::insert(main(), "BILLS", {{"DATE", QDate(2027, 6, 1)}, {"BILL", "insurance due - ford falcon"}});
    const books::Reminder typed{r.kind, r.text, QDate(2027, 6, 1)};
    EXPECT_TRUE(*books::reminderExists(main(), typed));
    // Two bills are stored now, on 4 March and 1 June. The delete takes the June one although its
    // case differs and leaves the March one, so the count goes from 2 to 1.
    ASSERT_TRUE(books::deleteReminder(main(), typed).ok());
    EXPECT_EQ(count("SELECT [BILL] FROM [BILLS]"), 1);

    // An apostrophe in the make is a value, not SQL.
    const books::Reminder odd{ReminderKind::NextService, "NEXT SERVICE DUE - O'Neil Van", QDate(2027, 1, 2)};
    EXPECT_TRUE(*books::createReminder(main(), odd));
    EXPECT_EQ(count("SELECT [APPOINTMENT] FROM [APPOINTMENTS]"), 1);
    ASSERT_TRUE(books::deleteReminder(main(), odd).ok());
    EXPECT_EQ(count("SELECT [APPOINTMENT] FROM [APPOINTMENTS]"), 0);
}

TEST_F(VehicleReminderTest, TickingInTheWindow)
{
    // The row is inserted before the form is built, because the form loads its vehicle on opening.
    // 31 February is there on purpose as a text that is no date.
    testdb::insert(data::appGlobals().HowToDBPath, "MotorVehicle",
                   {{"VEHICLEMAKE", "Ford"},
                    {"VEHICLEMODEL", "Falcon"},
                    {"INSURANCEEXPIRYDATE", "04/03/2027"},
                    {"REGISTRATIONEXPIRYDATE", "31/02/2027"}});
    books::frmVehicle form;
    int sounds = 0;
    // Swaps the real sound for a counter, so the plays asked for by the PlaySound setting can be
    // checked.
    form.setSoundPlayer([&sounds] { ++sounds; });
    auto* insurance = form.control<QCheckBox>("chkInsuranceExpiryDate");
    auto* registration = form.control<QCheckBox>("chkRegistrationExpiryDate");
    EXPECT_FALSE(insurance->isChecked());
    insurance->click();
    EXPECT_TRUE(insurance->isChecked());
    EXPECT_EQ(count("SELECT [BILL] FROM [BILLS]"), 1);
    EXPECT_EQ(testdb::rows(main(), "SELECT [BILL] FROM [BILLS]").first().value("BILL").toString(),
              "INSURANCE DUE - Ford Falcon");
    EXPECT_EQ(sounds, 1);
    // The call goes past the check box straight to the creation, which a click could not do here:
    // it would untick the box and delete the bill.
    form.CreateVehicleReminder(ReminderKind::Insurance); // exists: nothing added, the sound all the same
    EXPECT_EQ(count("SELECT [BILL] FROM [BILLS]"), 1);
    EXPECT_EQ(sounds, 2);

    registration->click(); // no such date: the tick goes away silently
    EXPECT_FALSE(registration->isChecked());
    EXPECT_EQ(count("SELECT [BILL] FROM [BILLS]"), 1);

    form.control<QLineEdit>("txtModel")->setText("XR6"); // another text: the box follows the diary
    // Setting the text alone does not refresh the ticks, so the check is called by hand. It looks
    // for "INSURANCE DUE - Ford XR6", finds none and unticks the box, yet leaves the Falcon bill
    // in the diary, as the second check proves.
    form.CheckVehicleReminders();
    EXPECT_FALSE(insurance->isChecked());
    form.control<QLineEdit>("txtModel")->setText("Falcon");
    form.CheckVehicleReminders();
    EXPECT_TRUE(insurance->isChecked());
    // Unticking deletes by the text built from the boxes, so the model has to read Falcon again
    // for the bill to be found.
    insurance->click();
    EXPECT_FALSE(insurance->isChecked());
    EXPECT_EQ(count("SELECT [BILL] FROM [BILLS]"), 0);
}

TEST_F(VehicleReminderTest, TickedRemindersShowInTheMainWindowsDueGrids)
{
    // Both dates lie in March 2027, one for a bill and one for an appointment, so one period
    // should show a row in each grid.
    testdb::insert(data::appGlobals().HowToDBPath, "MotorVehicle",
                   {{"VEHICLEMAKE", "Ford"},
                    {"VEHICLEMODEL", "Falcon"},
                    {"INSURANCEEXPIRYDATE", "04/03/2027"},
                    {"NEXTSERVICEDATE", "20/03/2027"}});
    books::frmVehicle form;
    form.setSoundPlayer([] {});
    form.control<QCheckBox>("chkInsuranceExpiryDate")->click();
    form.control<QCheckBox>("chkNextServiceDate")->click();

    data::AppGlobals& g = data::appGlobals();
    // ApplyPeriod rewrites the query texts held in the globals. It has to run before loadAll,
    // which is handed those texts, and again whenever the period changes.
    mainwindow::ApplyPeriod(g, mainwindow::PeriodChoice::ThisMonth, QDate(2027, 3, 1));
    QWidget panel;
    // The grids get a fixed today, the same 1 March as the period, so the result does not depend
    // on the day of the run.
    DueGrids grids(&panel, g, [] { return QDate(2027, 3, 1); });
    grids.setUpColumns(QFont());
    for (const dao::Status& status : grids.loadAll({g.AppointmentsQuery, g.BillsQuery, g.EventsQuery}))
        ASSERT_TRUE(status.ok());
    // Gathers one field from the rows a grid holds, in grid order, so a surplus row fails the
    // comparison as well as a missing one.
    const auto shown = [](const common::DataGrid& grid, const char* field) {
        QStringList texts;
        const common::RecordsetModel& model = grid.model();
        for (int row = 0; row < model.recordCount(); ++row)
            texts << model.value(row, QString::fromLatin1(field)).toString();
        return texts;
    };
    EXPECT_EQ(shown(*grids.BILLSGRID(), "BILL"), QStringList{"INSURANCE DUE - Ford Falcon"});
    EXPECT_EQ(shown(*grids.APPOINTMENTSGRID(), "APPOINTMENT"), QStringList{"NEXT SERVICE DUE - Ford Falcon"});

    // Next month holds neither.
    mainwindow::ApplyPeriod(g, mainwindow::PeriodChoice::NextMonth, QDate(2027, 3, 1));
    (void)grids.loadAll({g.AppointmentsQuery, g.BillsQuery, g.EventsQuery});
    EXPECT_EQ(grids.BILLSGRID()->model().recordCount(), 0);
    EXPECT_EQ(grids.APPOINTMENTSGRID()->model().recordCount(), 0);
}

} // namespace

namespace {

// Adds what posting an expense needs: an accounts database, the registered posting hook and one
// vehicle, so the form opens on a record. The Accounts feature is left for each test to switch on.
class VehicleExpenseTest : public VehicleReminderTest
{
protected:
    void SetUp() override
    {
        // The parent creates the HowTo database that the vehicle is inserted into below, so it has
        // to run first.
        VehicleReminderTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        g.AccountsDBPath = homeFile("ACCOUNTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(g.AccountsDBPath, data::DatabaseFile::Accounts));
        accounts::registerPostings();
        testdb::insert(g.HowToDBPath, "MotorVehicle", {{"VEHICLEMAKE", "Ford"}, {"VEHICLEMODEL", "Falcon"}});
    }
    void TearDown() override
    {
        // The hook lives outside the globals, so restoring those does not remove it; it is cleared
        // here to keep it from reaching later tests.
        common::setAccountsPostings({});
        VehicleReminderTest::TearDown();
    }
    static void accountsOn(bool on)
    {
        // The flag is part of the globals, so the parent's TearDown also undoes this switch.
        data::appGlobals().FeatureFlags[static_cast<std::size_t>(mainwindow::Feature::Accounts)] = on;
    }
    QList<QVariantMap> bills() const
    {
        // VEHICLEID in Bill holds the key of the expense (its BILLID), not that of the vehicle.
        // Ordering by it gives the list a fixed order when there are several bills.
        return testdb::rows(data::appGlobals().AccountsDBPath,
                            "SELECT [VEHICLEID],[AMOUNT],[GST],[OTHERTAX],[TOTALAMOUNT],[ACCOUNTTYPE],[AP-ACCOUNT],"
                            "[VENDOR],[MEMO] FROM [Bill] ORDER BY [VEHICLEID]");
    }
};

TEST_F(VehicleExpenseTest, RowTotalIsPostedAsOneBillPerExpense)
{
    accountsOn(true);
    books::frmVehicle form;
    common::RecordsetModel& model = form.control<common::DataGrid>("grdExpenses")->model();
    EXPECT_EQ(model.headerData(7, Qt::Horizontal).toString(), ""); // an empty Setup: no tax names
    // The date goes in first, since a row without one is not posted. writeCell stores a value
    // directly, while setData with the edit role takes the path of text typed by the user.
    ASSERT_TRUE(model.writeCell(0, 2, "04/03/2027").ok());
    const QList<std::pair<int, QString>> cells{{3, "Joe`s Garage"}, {4, "Service"}, {5, "100"},
                                               {6, "50"},           {7, "15"},      {8, "0"}};
    for (const auto& [column, text] : cells)
        ASSERT_TRUE(model.setData(model.index(0, column), text, Qt::EditRole)) << column;
    EXPECT_DOUBLE_EQ(model.value(0, "TOTALCOST").toDouble(), 165);
    auto posted = bills();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].value("VEHICLEID").toInt(), model.value(0, "BILLID").toInt());
    // AMOUNT is parts plus labour before tax, 100 + 50 = 150; with the GST of 15 the total is 165.
    EXPECT_DOUBLE_EQ(posted[0].value("AMOUNT").toDouble(), 150);
    EXPECT_DOUBLE_EQ(posted[0].value("GST").toDouble(), 15);
    EXPECT_DOUBLE_EQ(posted[0].value("OTHERTAX").toDouble(), 0);
    EXPECT_DOUBLE_EQ(posted[0].value("TOTALAMOUNT").toDouble(), 165);
    EXPECT_EQ(posted[0].value("ACCOUNTTYPE").toString(), "Expense");
    EXPECT_EQ(posted[0].value("AP-ACCOUNT").toString(), "Motor Vehicle - Repairs");
    EXPECT_EQ(posted[0].value("MEMO").toString(), "Service");

    ASSERT_TRUE(model.writeCell(0, 6, 60.0).ok()); // the same bill is rewritten
    posted = bills();
    ASSERT_EQ(posted.size(), 1);
    // Labour went from 50 to 60, so the total is 100 + 60 + 15 = 175.
    EXPECT_DOUBLE_EQ(posted[0].value("TOTALAMOUNT").toDouble(), 175);

    accountsOn(false);
    // Row 1 lies just past the last record, so the write adds an expense. With the feature off it
    // is stored, but the accounts still hold the one earlier bill.
    ASSERT_TRUE(model.writeCell(1, 5, 20.0).ok());
    EXPECT_EQ(model.recordCount(), 2);
    EXPECT_EQ(bills().size(), 1);
    accountsOn(false);
}

// Writes the cells of one expense row as the user types them.
void typeExpense(common::RecordsetModel& model, int row, const QList<std::pair<int, QString>>& cells)
{
    // The cells are written in the order given, and each write saves the row, so callers put
    // column 2, the date, first when the row should post from the start. A failed ASSERT here ends
    // this helper, not the calling test.
    for (const auto& [column, text] : cells)
        ASSERT_TRUE(model.setData(model.index(row, column), text, Qt::EditRole)) << column;
}

TEST_F(VehicleExpenseTest, ADeletedExpenseTakesItsUnpaidBillAndAPaidOneStaysAsHistory)
{
    accountsOn(true);
    books::frmVehicle form;
    common::RecordsetModel& model = form.control<common::DataGrid>("grdExpenses")->model();
    typeExpense(model, 0, {{2, "04/03/2027"}, {3, "Garage"}, {5, "175"}});
    typeExpense(model, 1, {{2, "05/03/2027"}, {3, "Tyre Shop"}, {5, "225"}});
    ASSERT_EQ(bills().size(), 2);
    // Finds the bill by the expense key and gives an empty text when there is none, because
    // value(0) on an empty list yields an empty row.
    const auto billId = [](int key) {
        return testdb::rows(data::appGlobals().AccountsDBPath, "SELECT [ID] FROM [Bill] WHERE [VEHICLEID]=?", {key})
            .value(0)
            .value("ID")
            .toString();
    };
    // The key is read now because the row is gone from the grid by the time the bill is looked up
    // again.
    const int paidKey = model.value(0, "BILLID").toInt();
    accounts::BillPayment payment;
    payment.billId = billId(paidKey);
    // 17500 cents is the full 175.00 of the first expense, so its bill counts as paid.
    payment.amount = accounts::Currency::fromCents(17500);
    payment.paymentMethod = "CASH";
    payment.date = "06/03/2027";
    ASSERT_TRUE(accounts::RecordBillPayment(payment));

    // The later row goes first, so the paid expense keeps index 0 for the second delete.
    ASSERT_TRUE(model.deleteRow(1).ok()); // unpaid: its bill goes, nothing asked
    EXPECT_EQ(bills().size(), 1);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    ASSERT_TRUE(model.deleteRow(0).ok());
    EXPECT_TRUE(script.lastMessage().contains("stays in the accounts as history"));
    EXPECT_FALSE(billId(paidKey).isEmpty());
}

TEST_F(VehicleExpenseTest, AFailedPostingIsToldOnceAndPostedAgainAtTheNextSave)
{
    accountsOn(true);
    books::frmVehicle form;
    common::RecordsetModel& model = form.control<common::DataGrid>("grdExpenses")->model();
    const auto marked = [] {
        return testdb::rows(data::appGlobals().HowToDBPath, "SELECT [TOACCOUNTS] FROM [VehicleServiceData]")
            .value(0)
            .value("TOACCOUNTS")
            .toBool();
    };
    // The vendor is longer than the bill keeps: 60 letters are cut to 50, and the posting still
    // succeeds without leaving a mark.
    typeExpense(model, 0, {{2, "04/03/2027"}, {3, QString(60, u'G')}, {5, "100"}});
    EXPECT_FALSE(marked());
    ASSERT_EQ(bills().size(), 1);
    EXPECT_EQ(bills()[0].value("VENDOR").toString(), QString(50, u'G'));

    // The accounts file out of reach: the edits are marked and told once, and Save posts them once the file is
    // back.
    const QString accountsPath = data::appGlobals().AccountsDBPath;
    // The folder "gone" is not created, so the accounts file cannot be opened there, while the
    // expense itself is still saved in the HowTo database.
    data::appGlobals().AccountsDBPath = homeFile("gone/ACCOUNTS.MDB");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        // Three writes each fail to post, yet a single answer is scripted, because the row's
        // failure is told once.
        typeExpense(model, 0, {{5, "140"}, {6, "10"}, {4, "Brakes"}});
        EXPECT_TRUE(script.lastMessage().contains("could not be posted"));
    }
    EXPECT_TRUE(marked());
    data::appGlobals().AccountsDBPath = accountsPath;
    // Save posts the marked rows again and clears the mark. The bill then carries the edits made
    // meanwhile: 140 + 10 = 150.
    ASSERT_TRUE(form.Save());
    EXPECT_FALSE(marked());
    EXPECT_DOUBLE_EQ(bills()[0].value("TOTALAMOUNT").toDouble(), 150);
}

// A row is written at each cell typed: one typed garage first waits for its date, marked at its date cell and
// without a message, and is posted once the date is typed. Cancelling the date picker writes nothing.
TEST_F(VehicleExpenseTest, ARowWaitingForItsDateIsMarkedInTheGridNotToldAtEveryCell)
{
    accountsOn(true);
    books::frmVehicle form;
    auto* grid = form.control<common::DataGrid>("grdExpenses");
    common::RecordsetModel& model = grid->model();
    // A waiting row shows as a background colour on its date cell, column 2; without a mark the
    // model returns an invalid value.
    const auto waits = [&model](int row) { return model.data(model.index(row, 2), Qt::BackgroundRole).isValid(); };
    {
        testsupport::ScriptedAnswers script;
        typeExpense(model, 0, {{3, "Garage"}, {4, "Oil"}, {5, "80"}});
        typeExpense(model, 1, {{3, "Tyre Shop"}, {5, "200"}});
        int opened = 0;
        // The handler has to be in place before the button signal, since a modal picker holds up
        // the code until it closes. Choosing Today and then cancelling shows that the choice is
        // dropped, and the counter proves that the picker did open.
        testsupport::whenModalOpens<common::frmCalendarDrop>([&opened](common::frmCalendarDrop& picker) {
            ++opened;
            picker.Today->click();
            picker.cmdCancel->click();
        });
        Q_EMIT grid->cellButtonClicked(1, 2);
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(script.calls().empty()) << script.lastMessage().toStdString();
    }
    EXPECT_TRUE(waits(0));
    EXPECT_TRUE(waits(1));
    EXPECT_FALSE(grid->gridToolTip().isEmpty());
    EXPECT_TRUE(model.value(1, "DATE").toString().isEmpty());
    EXPECT_TRUE(bills().isEmpty());

    // The date was the last thing missing, so this write posts the 200 of row 1 by itself while
    // row 0 goes on waiting.
    typeExpense(model, 1, {{2, "05/03/2027"}});
    EXPECT_FALSE(waits(1));
    ASSERT_EQ(bills().size(), 1);
    EXPECT_DOUBLE_EQ(bills()[0].value("TOTALAMOUNT").toDouble(), 200);
    typeExpense(model, 0, {{2, "04/03/2027"}});
    EXPECT_EQ(bills().size(), 2);
    // The tip belongs to the whole grid and is gone once no row waits for a date.
    EXPECT_TRUE(grid->gridToolTip().isEmpty());
}

TEST_F(VehicleExpenseTest, WithoutTheAccountsInTheProgramAnExpenseStaysMarkedForTheNextSave)
{
    accountsOn(true);
    // Clears the hook that SetUp registered while the feature stays on, so a posting is tried and
    // refused rather than skipped.
    common::setAccountsPostings({});
    books::frmVehicle form;
    common::RecordsetModel& model = form.control<common::DataGrid>("grdExpenses")->model();
    {
        // Each write of a cell posts and is refused; the row's failure is told once.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        typeExpense(model, 0, {{2, "04/03/2027"}, {3, "Garage"}, {5, "80"}});
        EXPECT_TRUE(script.lastMessage().contains("could not be posted"));
    }
    EXPECT_EQ(testdb::rows(data::appGlobals().HowToDBPath, "SELECT [TOACCOUNTS] FROM [VehicleServiceData]")
                  .value(0)
                  .value("TOACCOUNTS")
                  .toBool(),
              true);
    EXPECT_TRUE(bills().isEmpty());
    // With the hook back, Save alone is enough to post the marked row; no cell has to be typed
    // again.
    accounts::registerPostings();
    ASSERT_TRUE(form.Save());
    ASSERT_EQ(bills().size(), 1);
    EXPECT_DOUBLE_EQ(bills()[0].value("TOTALAMOUNT").toDouble(), 80);
}

TEST_F(VehicleExpenseTest, DeletingTheVehicleTakesTheUnpaidBillsOfItsExpenses)
{
    accountsOn(true);
    books::frmVehicle form;
    common::RecordsetModel& model = form.control<common::DataGrid>("grdExpenses")->model();
    typeExpense(model, 0, {{2, "04/03/2027"}, {3, "Garage"}, {5, "80"}});
    ASSERT_EQ(bills().size(), 1);
    testsupport::ScriptedAnswers script;
    // Answers the question asked when the vehicle is deleted. The expense's bill is unpaid, so it
    // goes too.
    script.answer(dialogs::Answer::Yes);
    form.Delete();
    EXPECT_TRUE(bills().isEmpty());
}

TEST_F(VehicleExpenseTest, TripsBelongToTheVehicleShown)
{
    books::frmVehicle form;
    common::RecordsetModel& model = form.control<common::DataGrid>("grdLog")->model();
    // The first write creates the trip and the next two update it, which is why one row is
    // expected below. Columns 5 and 6 are PERSONAL and BUSINESS, and ticking one does not clear
    // the other.
    ASSERT_TRUE(model.writeCell(0, 7, "Client`s site").ok());
    ASSERT_TRUE(model.writeCell(0, 5, true).ok());
    ASSERT_TRUE(model.writeCell(0, 6, true).ok());
    const auto trips = testdb::rows(data::appGlobals().HowToDBPath,
                                    "SELECT [ID],[REASON],[PERSONAL],[BUSINESS] FROM [VehicleLogData]");
    ASSERT_EQ(trips.size(), 1);
    // ID in the log is the key of the vehicle shown, filled in by the form without being typed.
    EXPECT_EQ(trips[0].value("ID").toLongLong(), form.navigator().currentKey());
    EXPECT_TRUE(trips[0].value("PERSONAL").toBool());
    EXPECT_TRUE(trips[0].value("BUSINESS").toBool());
}

TEST_F(VehicleExpenseTest, AmountsShowInTheNumberFormat)
{
    // Set before the form opens, since the boxes are formatted while the record loads.
    data::appGlobals().NumberFormat = "######0.00";
    testdb::insert(data::appGlobals().HowToDBPath, "MotorVehicle", {{"VEHICLEMAKE", "Audi"}, {"COST", 12.5}});
    books::frmVehicle form;
    EXPECT_EQ(form.control<QLineEdit>("txtMake")->text(), "Audi");
    EXPECT_EQ(form.control<QLineEdit>("txtCost")->text(), "12.50");
    EXPECT_EQ(form.control<QLineEdit>("txtSaleAmount")->text(), "0.00");
}

// Money typed into the expense grid and the purchase boxes is read whole by the accounts' rule: "1,299.00" is
// 1299.00, and a text that is no amount is refused naming its column or box, with nothing stored or posted.
TEST_F(VehicleExpenseTest, TypedMoneyIsReadWholeOrRefusedByItsColumnOrBox)
{
    accountsOn(true);
    books::frmVehicle form;
    common::RecordsetModel& model = form.control<common::DataGrid>("grdExpenses")->model();
    // Types into row 0 and returns whether the text was accepted, so a refusal can be tested as
    // false.
    const auto type = [&model](int column, const char* text) {
        return model.setData(model.index(0, column), QString::fromUtf8(text), Qt::EditRole);
    };
    ASSERT_TRUE(type(2, "10/12/2026"));
    ASSERT_TRUE(type(3, "Autohaus Müller"));
    ASSERT_TRUE(type(5, "1,299.00"));
    // Each text is refused whole instead of being read up to the first odd character: "12o" is not
    // 12, and "1,2" fails because its comma does not set off three digits.
    for (const char* wrong : {"abc", "2.499,00", "12o", "1,2"}) {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_FALSE(type(6, wrong)) << wrong;
        EXPECT_TRUE(script.lastMessage().startsWith(u'"' + QString::fromLatin1(wrong) + u'"'))
            << script.lastMessage().toStdString();
        EXPECT_TRUE(script.lastMessage().contains("\"LABOUR COST\"")) << script.lastMessage().toStdString();
    }
    // Null and zero both pass, since either means that no part of the refused texts was stored.
    EXPECT_TRUE(model.value(0, "LABOURCOST").isNull() || model.value(0, "LABOURCOST").toDouble() == 0);
    ASSERT_TRUE(type(6, "100"));
    EXPECT_DOUBLE_EQ(model.value(0, "PARTSCOST").toDouble(), 1299);
    // 1299 + 100 = 1399. No tax was typed, so the bill's amount and total are equal.
    EXPECT_DOUBLE_EQ(model.value(0, "TOTALCOST").toDouble(), 1399);
    auto posted = bills();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_DOUBLE_EQ(posted[0].value("AMOUNT").toDouble(), 1399);
    EXPECT_DOUBLE_EQ(posted[0].value("TOTALAMOUNT").toDouble(), 1399);
    EXPECT_EQ(posted[0].value("VENDOR").toString(), "Autohaus Müller");

    // The purchase page: leaving a box formats what reads, and keeps what does not for the save to refuse.
    form.ShowInfo(2);
    auto* cost = form.control<QLineEdit>("txtCost");
    auto* gst = form.control<QLineEdit>("txtGST");
    cost->setText("24,990.00");
    gst->setText("2.499,00");
    // Formats the boxes as leaving them would: "24,990.00" turns into 24990.00, and the unreadable
    // GST text stays as typed.
    form.FormatCurrencyValues();
    EXPECT_EQ(cost->text(), "24990.00");
    EXPECT_EQ(gst->text(), "2.499,00");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_FALSE(form.Save());
        EXPECT_TRUE(script.lastMessage().startsWith("\"2.499,00\"")) << script.lastMessage().toStdString();
        EXPECT_TRUE(script.lastMessage().contains("\"GST ($)\"")) << script.lastMessage().toStdString();
    }
    EXPECT_EQ(gst->text(), "2.499,00");
    // Reads the field from the database for the vehicle shown, because the box would still display
    // a text that was never saved.
    const auto stored = [&form](const char* field) {
        return testdb::rows(data::appGlobals().HowToDBPath,
                            QStringLiteral("SELECT [%1] FROM [MotorVehicle] WHERE [ID]=?").arg(QLatin1String(field)),
                            {form.navigator().currentKey()})
            .value(0)
            .value(QLatin1String(field));
    };
    EXPECT_TRUE(stored("GST").isNull() || stored("GST").toDouble() == 0) << "nothing of it is stored";
    // The same amount with a comma for thousands and a point for decimals reads as 2499, so this
    // Save goes through.
    gst->setText("2,499.00");
    EXPECT_TRUE(form.Save());
    EXPECT_DOUBLE_EQ(stored("COST").toDouble(), 24990);
    EXPECT_DOUBLE_EQ(stored("GST").toDouble(), 2499);
}

// The purchase page's money boxes select their amount when a click brings the focus, as the accounts' boxes do.
TEST_F(VehicleExpenseTest, AClickIntoAMoneyBoxSelectsTheAmountSoTypingReplacesIt)
{
    books::frmVehicle form;
    form.show();
    form.activateWindow();
    // A click brings the focus only in an active window, and the selection depends on that focus,
    // so the test waits here first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ShowInfo(2);
    auto* cost = form.control<QLineEdit>("txtCost");
    ASSERT_EQ(cost->text(), "0.00");
    // Clicks near the left edge at mid height. If the amount were not selected, the digits typed
    // next would be inserted beside the 0.00 instead of replacing it.
    QTest::mouseClick(cost, Qt::LeftButton, {}, QPoint(3, cost->height() / 2));
    QTest::keyClicks(cost, "24990");
    EXPECT_EQ(cost->text(), "24990");
}

} // namespace

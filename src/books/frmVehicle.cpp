/*
 * Runs the vehicle window: the record's boxes, four expiry-date reminders, an expenses grid that
 * feeds the accounts, a trip log, picture sets and printouts. A move to another vehicle ends in
 * afterReposition, which brings the sets, both grids, the lease captions, the money boxes and the
 * reminder ticks in line with the new currentId. Grid rows get the vehicle's number just before
 * they are written, and a written expense is then posted under its bill key. Save writes the
 * record first, then retries pending postings, places the tree node and returns to the same
 * vehicle. The steps that need m_sets test it, because the engine loads before the panel is made;
 * the constructor runs them at its end.
 */
#include "books/frmVehicle.h"

#include "books/CaptionFit.h"
#include "books/GardenDefs.h"
#include "books/VehicleExpenses.h"
#include "books/VehiclePosting.h"
#include "books/VehiclePrintPanel.h"
#include "books/VehiclePrints.h"
#include "books/frmGarden.h"
#include "common/AlertSounds.h"
#include "common/DataGrid.h"
#include "common/DisplayDate.h"
#include "common/FeatureSwitches.h"
#include "common/FormHelpers.h"
#include "common/PictureSetPanel.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"
#include "print/reports/ReportEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace books {

namespace {

// Ties one reminder kind to the names of its date box and tick box, and to the request code handed
// to the date picker.
struct KindControls
{
    ReminderKind kind;
    const char* box;
    const char* check;
    const char* code;
};

// controlsOf uses the enum's numeric value as the index, so the rows must stand in the order of
// ReminderKind, counted from 0. A new kind needs its row at the matching place.
const KindControls kKinds[] = {
    {ReminderKind::Insurance, "txtInsuranceExpiryDate", "chkInsuranceExpiryDate", "M1"},
    {ReminderKind::Registration, "txtRegoExpiryDate", "chkRegistrationExpiryDate", "M2"},
    {ReminderKind::NextService, "txtNextServiceDate", "chkNextServiceDate", "M3"},
    {ReminderKind::Lease, "txtLeaseExpiryDate", "chkLeaseExpiryDate", "M4"},
};

// These boxes are formatted together: when a vehicle is shown, and when any one of them loses the
// focus.
const char* const kMoneyBoxes[] = {"txtSaleOtherTax", "txtSaleGST", "txtSaleAmount",
                                   "txtOtherTax",     "txtGST",     "txtCost"};

const KindControls& controlsOf(ReminderKind kind)
{
    return kKinds[static_cast<int>(kind)];
}

// A grid of the pages: its columns under bold headings, each heading whole in the desktop's font, whose letters are
// wider than the design's; rows may be deleted and apostrophes are stored as grave accents.
void setUpPageGrid(common::DataGrid& grid, const QList<common::GridColumn>& columns)
{
    grid.setColumns(columns);
    grid.setRowHeightTwips(269);
    common::StyleSet headings;
    QFont bold = grid.font();
    bold.setBold(true);
    headings.font = bold;
    grid.setHeadingStyle(headings);
    QTableView& view = grid.view();
    QHeaderView* header = view.horizontalHeader();
    // Polishing gives the header its final style and font, so the widths below are measured with
    // what will be drawn.
    header->ensurePolished();
    for (int c = 0; c < header->count(); ++c) {
        // The design width is a minimum: a column 80 pixels wide whose heading needs 95 becomes
        // 95, while one of 120 stays at 120. Hidden columns are left as they are.
        if (!view.isColumnHidden(c))
            view.setColumnWidth(c, std::max(view.columnWidth(c), header->sectionSizeHint(c)));
    }
    grid.setAllowDelete(true);
    grid.setReplaceApostrophes(true);
}

} // namespace

frmVehicle::frmVehicle(QWidget* parent) : RecordBookForm(vehicleBook(), parent)
{
    // Made before anything else here: a set m_sets is what tells afterReposition and ShowInfo that
    // the first load is over.
    m_sets = new PictureSetPanel(pictureSetHost(),
                                 {QStringLiteral("MV"), QStringLiteral("VEHICLEPICTURES"),
                                  QStringLiteral("Vehicle Other Picture "), QStringLiteral("dtaPictures"), true});
    // The panel asks through these two callbacks, so it gets the make, model and picture path as
    // the controls hold them at that moment.
    m_sets->recordName = [this] { return makeAndModel(); };
    m_sets->mainPicture = [this] { return control<QLabel>(QStringLiteral("lblPictureFile"))->text(); };

    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    // Drops the connections this window already has to the click, so that one click runs
    // newClicked alone and New on the Pictures page does not add a vehicle too.
    disconnect(cmdNew, &QPushButton::clicked, this, nullptr);
    connect(cmdNew, &QPushButton::clicked, this, [this] { newClicked(); });
    auto* leased = control<QCheckBox>(QStringLiteral("chkLeased"));
    // clicked is sent for the user's clicks and not for a tick set by code, so showing another
    // vehicle does not come through here; afterReposition applies the lease state itself.
    connect(leased, &QCheckBox::clicked, this, [this](bool on) { applyLeased(on); });
    connect(control<QPushButton>(QStringLiteral("cmdDatePurchased")), &QPushButton::clicked, this,
            [this] { pickDate(QStringLiteral("MP"), QStringLiteral("txtDatePurchased")); });
    connect(control<QPushButton>(QStringLiteral("cmdDateSold")), &QPushButton::clicked, this,
            [this] { pickDate(QStringLiteral("MS"), QStringLiteral("txtDateSold")); });
    control<QLabel>(QStringLiteral("lblLicenceNum"))->setText(licenceCaption(data::appGlobals().ShortDateFormat));
    m_playSound = [] { common::PlayAlertSound(2); };
    for (const KindControls& k : kKinds) {
        // Clicked comes from the mouse and the keyboard alike.
        connect(reminderBox(k.kind), &QCheckBox::clicked, this, [this, kind = k.kind] { reminderClicked(kind); });
        // Lets eventFilter see the box gain the focus and bring the one calendar button beside it.
        dateBox(k.kind)->installEventFilter(this);
    }
    control(QStringLiteral("txtLicenceNum"))->installEventFilter(this);
    for (const char* name : kMoneyBoxes)
        control(QLatin1String(name))->installEventFilter(this);
    connect(control<QPushButton>(QStringLiteral("cmdVehicleExpiryDates")), &QPushButton::clicked, this,
            [this] { dateButtonClicked(); });

    // van.jpg stands behind the Other and the purchase pages only.
    for (const char* page : {"picNotes", "picExpenses", "picLog", "picPictures"})
        common::paintControl(*control(QLatin1String(page)), background());
    m_sets->setBackground(background());

    setUpExpenses();
    setUpLog();

    // The panel hands its choices back through the two callbacks, which add the vehicle's details
    // and the report environment.
    m_print = new VehiclePrintPanel(this);
    m_print->printLog = [this](bool blank, int pages, int lines, bool face) {
        PrintLogBook(blank, pages, lines, face);
    };
    m_print->printExpenses = [this](int lines) { PrintExpenseReport(lines); };
    connect(control<QPushButton>(QStringLiteral("cmdPrint")), &QPushButton::clicked, this,
            [this] { openPrintPanel(false); });
    connect(control<QPushButton>(QStringLiteral("cmdPrintBlank")), &QPushButton::clicked, this,
            [this] { openPrintPanel(true); });

    // The category list is read at its first use, for the book as the window found it or last saved it: the
    // window's first other change of the book reads it first.
    m_categories = new common::ListOnDemand([this] { GetCategories(); }, this);
    m_categories->watch(control<QComboBox>(QStringLiteral("cboCategory")));
    // A write outside Save would change the book before the list was read, so an edited record
    // fills the list first. Save raises m_saving to hold this off, because it discards the list
    // afterwards anyway.
    connect(&navigator(), &common::DataControl::aboutToWrite, this, [this] {
        if (!m_saving && navigator().isDirty())
            m_categories->ensureFilled();
    });

    // The engine's load ran before this window's own steps existed: the rest of the load here.
    fillTree(1, {});
    // Both grids have their columns by now and m_sets is set, so this call gets past the early
    // return and fills them.
    afterReposition();
    ShowInfo(1);
}

// Joined with one space even when both boxes are empty, so a vehicle without a name gives " " and
// not an empty string. Trim the result before testing it, as newClicked does.
QString frmVehicle::makeAndModel() const
{
    return control<QLineEdit>(QStringLiteral("txtMake"))->text() + u' ' +
           control<QLineEdit>(QStringLiteral("txtModel"))->text();
}

void frmVehicle::afterReposition()
{
    if (!m_sets)
        return; // still loading
    if (auto* notes = control<QTextEdit>(QStringLiteral("txtNotes")))
        notes->setFontWeight(QFont::Normal);
    // The panel has to know the vehicle before EnablePictures asks it whether there are sets.
    m_sets->showRecord(currentId());
    EnablePictures();
    showExpenses();
    showLog();
    // The captions follow the vehicle shown, not only the tick.
    applyLeased(control<QCheckBox>(QStringLiteral("chkLeased"))->isChecked());
    FormatCurrencyValues();
    CheckVehicleReminders();
}

void frmVehicle::FormatCurrencyValues()
{
    const QString format = data::appGlobals().NumberFormat;
    for (const char* name : kMoneyBoxes) {
        auto* box = control<QLineEdit>(QLatin1String(name));
        // setText clears the selection, the undo history and the modified flag, so a box that is
        // already in the right format is left alone.
        const QString shown = vehicleMoneyText(box->text(), format);
        if (shown != box->text())
            box->setText(shown);
    }
}

QLineEdit* frmVehicle::dateBox(ReminderKind kind) const
{
    return control<QLineEdit>(QLatin1String(controlsOf(kind).box));
}

QCheckBox* frmVehicle::reminderBox(ReminderKind kind) const
{
    return control<QCheckBox>(QLatin1String(controlsOf(kind).check));
}

// Built from the boxes as they stand, not from the stored record: the make, model and date now
// shown are what the lookup, the creation and the deletion all work with. An unreadable or empty
// date gives no reminder.
std::optional<Reminder> frmVehicle::reminderOf(ReminderKind kind) const
{
    const data::AppGlobals& g = data::appGlobals();
    // The box's text read as the user's format writes it: the day stored is the day found again.
    const auto date = common::readDisplayDate(dateBox(kind)->text(), g.DateDisplay);
    if (!date)
        return std::nullopt;
    return Reminder{kind,
                    reminderText(kind, g.ShortDateFormat, control<QLineEdit>(QStringLiteral("txtMake"))->text(),
                                 control<QLineEdit>(QStringLiteral("txtModel"))->text()),
                    *date};
}

// The ticks are not kept by this window: each one is worked out by looking up whether a reminder
// with the shown text and date exists.
void frmVehicle::CheckVehicleReminders()
{
    const QString dataPath = data::appGlobals().DataPath;
    for (const KindControls& k : kKinds) {
        QCheckBox* box = reminderBox(k.kind);
        const auto reminder = reminderOf(k.kind);
        bool held = false;
        if (reminder) {
            // The lookup can fail as well as answer no. Both leave the box clear, since only a
            // definite yes sets held.
            const auto exists = reminderExists(dataPath, *reminder);
            held = exists && *exists;
        }
        // The tick is only being shown here, so listeners must not take it for a change made by
        // the user.
        const QSignalBlocker quiet(box);
        box->setChecked(held);
    }
}

// Qt has already flipped the box when clicked arrives, so isChecked gives the new state: ticked
// means create, cleared means delete.
void frmVehicle::reminderClicked(ReminderKind kind)
{
    QWidget* button = control(QStringLiteral("cmdVehicleExpiryDates"));
    // dateButtonClicked finds the date box by the button's height, so the button has to move to
    // this row even when the click does nothing more.
    button->move(button->x(), dateBox(kind)->y());
    const auto reminder = reminderOf(kind);
    if (!reminder) {
        // There is nothing to remind of without a readable date, so the user's tick is taken back.
        reminderBox(kind)->setChecked(false);
        return;
    }
    if (reminderBox(kind)->isChecked()) {
        CreateVehicleReminder(kind);
        return;
    }
    DeleteVehicleReminder(*reminder);
    CheckVehicleReminders();
}

// A failure goes to the log only. The caller looks the ticks up again afterwards, so a reminder
// that could not be deleted gets its tick back.
void frmVehicle::DeleteVehicleReminder(const Reminder& reminder)
{
    if (const dao::Status deleted = deleteReminder(data::appGlobals().DataPath, reminder); !deleted.ok())
        qWarning("vehicle reminder: %s", qPrintable(deleted.error().description));
}

void frmVehicle::CreateVehicleReminder(ReminderKind kind)
{
    // Works out the reminder itself and does not rely on the caller's check; without a date it
    // beeps and puts the focus where the date is missing.
    const auto reminder = reminderOf(kind);
    if (!reminder) {
        QApplication::beep();
        dateBox(kind)->setFocus();
        return;
    }
    if (const auto added = createReminder(data::appGlobals().DataPath, *reminder); !added)
        qWarning("vehicle reminder: %s", qPrintable(added.error().description));
    if (data::appGlobals().PlaySound && m_playSound)
        m_playSound();
    // The final tick comes from a new lookup and not from the click, so a box stays ticked only
    // when the reminder is found.
    CheckVehicleReminders();
}

void frmVehicle::setUpExpenses()
{
    auto* grid = control<common::DataGrid>(QStringLiteral("grdExpenses"));
    const auto column = [](const char* field, const QString& heading, int width, bool money = false) {
        common::GridColumn c;
        c.field = QLatin1String(field);
        c.heading = heading;
        c.widthTwips = width;
        if (money) {
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
            c.format = [](const QVariant& v) { return expenseMoneyText(v); };
            // Read by the accounts' rule, the cell refusing what is no amount: never its leading digits.
            c.entry = common::EntryKind::Number;
        }
        return c;
    };
    const auto hidden = [&column](const char* field) {
        common::GridColumn c = column(field, {}, 0);
        c.visible = false;
        return c;
    };
    common::GridColumn date = column("DATE", QStringLiteral("DATE"), 1500);
    date.cellButton = true;
    date.maxLength = 11;
    common::GridColumn garage = column("GARAGENAME", QStringLiteral("GARAGE/REPAIRER"), 1900);
    garage.maxLength = 75;
    common::GridColumn reason = column("EXPENSEREASON", QStringLiteral("REASON"), 2100);
    reason.maxLength = 150;
    // The total is the sum of its parts, written with every row: it takes no typing.
    common::GridColumn total = column("TOTALCOST", QStringLiteral("TOTAL COST"), 1400, true);
    total.readOnly = true;
    total.readOnlyNote = QStringLiteral("The TOTAL COST is worked out as the parts, the labour and the taxes added "
                                        "up: type those.");
    // The order matters: ID and USERNAME are hidden but still counted, which puts DATE at index 2,
    // the number used by the row styler, showWaitingRows and wireDateButton. The two tax headings
    // are read from the accounts setup once, as the window is built.
    setUpPageGrid(*grid,
                  {hidden("ID"), hidden("USERNAME"), date, garage, reason,
                   column("PARTSCOST", QStringLiteral("PARTS COST"), 1300, true),
                   column("LABOURCOST", QStringLiteral("LABOUR COST"), 1400, true),
                   column("GST", common::accountsPostings().GetAccountsSetup(QStringLiteral("TAXNAME1")), 1400, true),
                   column("PST", common::accountsPostings().GetAccountsSetup(QStringLiteral("TAXNAME2")), 1400, true),
                   total, column("NOTES", QStringLiteral("NOTES"), 2500), hidden("BILLID")});
    common::RecordsetModel& model = grid->model();
    // Each row belongs to the vehicle shown, and its total is always the sum of its parts.
    model.setBeforeWrite([this, &model](int row, int, QVariantMap& values) {
        // currentId is asked at the moment of writing, so the row goes to the vehicle shown then
        // and not to the one shown when the grid was set up.
        values.insert(QStringLiteral("ID"), std::int32_t(currentId()));
        // A value in this write wins over the stored one, and an add row has nothing stored, so
        // its untyped parts are null. With 100 for parts, 50 for labour and taxes of 10 and 5
        // stored, a labour cost changed to 80 is taken from values and the rest from the model,
        // and the total becomes 195.
        const auto cell = [&](const char* field) {
            const QString f = QLatin1String(field);
            return values.contains(f) ? values.value(f) : (model.isAddRow(row) ? QVariant() : model.value(row, f));
        };
        values.insert(QStringLiteral("TOTALCOST"),
                      expenseTotal(cell("PARTSCOST"), cell("LABOURCOST"), cell("GST"), cell("PST")));
    });
    // A row that waits for its date before it can be posted is marked at its date cell.
    common::StyleSet waiting;
    waiting.background = QColor(255, 224, 128);
    model.setStyleSet(QStringLiteral("WAITING"), waiting);
    // The switch is read each time a row is styled, so with the accounts turned off no row is
    // marked as waiting.
    model.setRowStyler([](const common::RecordsetModel& rows, int row, common::RowLook& look) {
        if (postingOn() && vehicleposting::waitsForDate({.date = rows.value(row, QStringLiteral("DATE")).toString()}))
            look.setStyle(2, QStringLiteral("WAITING"));
    });
    connect(&model, &common::RecordsetModel::rowWritten, this, [this](int row, int) { postExpense(row); });
    connect(&model, &common::RecordsetModel::rowDeleted, this, [this] { expenseRowsDeleted(); });
    grid->setWriteErrorHandler([this](const dao::Error& error) { reportRefused(error); });
    wireDateButton(grid, QStringLiteral("ME"));
}

void frmVehicle::showExpenses()
{
    showVehicleRows(QStringLiteral("grdExpenses"), QStringLiteral("VehicleServiceData"));
    // Must follow the new source. If the list still held the previous vehicle's keys, the next
    // deletion would take all of them for deleted rows and remove their bills.
    rememberExpenseKeys();
    showWaitingRows();
}

// Looks for the WAITING style that the row styler puts on the date cell and stops at the first one
// found. With posting off the loop does not start, and the tooltip is cleared.
void frmVehicle::showWaitingRows()
{
    auto* grid = control<common::DataGrid>(QStringLiteral("grdExpenses"));
    bool any = false;
    for (int row = 0; postingOn() && !any && row < grid->model().recordCount(); ++row)
        any = grid->model().rowLook(row).style(2) == QLatin1String("WAITING");
    grid->setGridToolTip(any ? QStringLiteral(" A marked date: the expense is posted to the accounts once it has its "
                                              "date ")
                             : QString());
}

// The grid's date column opens the date picker with the grid's own request code.
void frmVehicle::wireDateButton(common::DataGrid* grid, const QString& code)
{
    connect(grid, &common::DataGrid::cellButtonClicked, this, [this, grid, code](int row, int col) {
        // Hidden columns count in col: both grids begin with ID and USERNAME, so DATE is 2. A
        // column inserted before it would leave the button dead.
        if (col != 2)
            return;
        common::DateRequest request;
        request.code = code;
        request.text = grid->model().isAddRow(row) ? QString() : grid->model().value(row, col).toString();
        // Cancel writes back the text the picker opened on: an unchanged cell is not written again.
        request.write = [grid, row, col](const QString& text) {
            // The cell is read again when the picker answers. On the add row its text counts as
            // empty, so a cancelled picker writes nothing there and does not begin a row.
            const common::RecordsetModel& rows = grid->model();
            if (text == (rows.isAddRow(row) ? QString() : rows.value(row, col).toString()))
                return;
            (void)grid->model().writeCell(row, col, text);
        };
        common::ShowDatePicker(request, this);
    });
}

// The shown vehicle's rows of `table`. Without a vehicle no row can be typed: it would belong to none.
void frmVehicle::showVehicleRows(const QString& gridName, const QString& table)
{
    auto* grid = control<common::DataGrid>(gridName);
    grid->model().setAllowAddNew(navigator().hasRow());
    grid->setEnabled(navigator().hasRow());
    // ID is the vehicle's number and repeats on all its rows, so it cannot tell them apart; the
    // rowid is selected as RowKey for that. The table name is put into the text because SQL takes
    // no parameter there, while the vehicle's number is bound.
    common::GridSource source{
        data::appGlobals().HowToDBPath,
        table,
        {QStringLiteral("select rowid AS [RowKey], * from [%1] where [ID] = ?").arg(table), {currentId()}}};
    source.byRowNumber = true;
    (void)grid->model().setSource(source);
}

void frmVehicle::setUpLog()
{
    auto* grid = control<common::DataGrid>(QStringLiteral("grdLog"));
    const auto column = [](const char* field, const QString& heading, int width,
                           common::GridColumnKind kind = common::GridColumnKind::Text) {
        common::GridColumn c;
        c.field = QLatin1String(field);
        c.heading = heading;
        c.widthTwips = width;
        c.kind = kind;
        return c;
    };
    common::GridColumn id = column("ID", {}, 0);
    id.visible = false;
    common::GridColumn user = column("USERNAME", {}, 0);
    user.visible = false;
    common::GridColumn date = column("DATE", QStringLiteral("DATE"), 1500);
    date.cellButton = true;
    date.maxLength = 11;
    common::GridColumn start = column("START", QStringLiteral("START"), 1000);
    start.maxLength = 20;
    common::GridColumn finish = column("FINISH", QStringLiteral("FINISH"), 1000);
    finish.maxLength = 20;
    common::GridColumn reason = column("REASON", QStringLiteral("REASON"), 1800);
    reason.maxLength = 100;
    // ID and USERNAME stay in front, hidden, so that DATE keeps the index 2 that wireDateButton
    // tests.
    setUpPageGrid(*grid, {id, user, date, start, finish,
                          column("PERSONAL", QStringLiteral("PERSONAL"), 1200, common::GridColumnKind::Check),
                          column("BUSINESS", QStringLiteral("BUSINESS"), 1200, common::GridColumnKind::Check), reason,
                          column("NOTES", QStringLiteral("NOTES"), 1800)});
    // Each trip belongs to the vehicle shown.
    grid->model().setBeforeWrite(
        [this](int, int, QVariantMap& values) { values.insert(QStringLiteral("ID"), std::int32_t(currentId())); });
    grid->setWriteErrorHandler([this](const dao::Error& error) { reportRefused(error); });
    wireDateButton(grid, QStringLiteral("ML"));
}

// Needs neither the key list nor the waiting marks of showExpenses, since trips are not posted to
// the accounts.
void frmVehicle::showLog()
{
    showVehicleRows(QStringLiteral("grdLog"), QStringLiteral("VehicleLogData"));
}

// Asked anew at each use and not remembered, so a change of the Accounts switch counts from the
// next row written or deleted.
bool frmVehicle::postingOn()
{
    return data::appGlobals().FeatureFlags[static_cast<std::size_t>(mainwindow::Feature::Accounts)];
}

// Runs after each write of an expense row. The row itself is already stored, so nothing here can
// undo it; only the accounts may lag behind.
void frmVehicle::postExpense(int row)
{
    if (!postingOn())
        return;
    const common::RecordsetModel& model = control<common::DataGrid>(QStringLiteral("grdExpenses"))->model();
    const common::VehicleBill bill =
        vehicleposting::billOf([&](const char* field) { return model.value(row, QLatin1String(field)); });
    // Without a positive BILLID there is no key to post the bill under.
    if (bill.key <= 0)
        return;
    // The expense is already written. A row typed cell by cell is written at each cell: a posting that fails is
    // marked to be posted again and told once, and a row waiting for its date is only marked in the grid.
    if (const dao::Status posted = vehicleposting::post(bill); !posted.ok()) {
        // A row typed cell by cell comes here once per cell, so the key is remembered and the same
        // failure is not told at each of them.
        if (!m_toldFailures.contains(bill.key)) {
            m_toldFailures.insert(bill.key);
            dialogs::message(QStringLiteral("The expense is saved but could not be posted to the accounts:\n") +
                                 posted.error().description +
                                 QStringLiteral("\nIt will be posted again when the vehicle is next saved."),
                             dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        }
    } else {
        // Forgetting the key lets a later failure of the same expense be told again.
        m_toldFailures.remove(bill.key);
        // A posting that works is the moment to try the waiting ones too. This bill is skipped
        // because it has just been posted, and failures already told stay quiet.
        postPendingExpenses(bill.key, false);
    }
    // Takes a new row's key into the list; without it a later deletion of that row would go
    // unnoticed and its bill would stay.
    rememberExpenseKeys();
    showWaitingRows();
}

// Retries the postings that are still waiting and gathers the failures into one message. If bills
// 7 and 9 fail and 7 was told before, a grid write (tellAgain false) names only 9, while Save
// (tellAgain true) names both.
void frmVehicle::postPendingExpenses(qint32 skip, bool tellAgain)
{
    if (!postingOn())
        return;
    QStringList told;
    for (const vehicleposting::PostingFailure& failed : vehicleposting::postPending(skip)) {
        if (m_toldFailures.contains(failed.key) && !tellAgain)
            continue;
        m_toldFailures.insert(failed.key);
        told << failed.text;
    }
    if (!told.isEmpty())
        dialogs::message(QStringLiteral("These expenses could not be posted to the accounts yet:\n") + told.join(u'\n'),
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

// Keeps the bill keys of the rows now in the grid, as a deleted row can no longer be asked for its
// own.
void frmVehicle::rememberExpenseKeys()
{
    const common::RecordsetModel& model = control<common::DataGrid>(QStringLiteral("grdExpenses"))->model();
    m_expenseKeys.clear();
    for (int row = 0; row < model.recordCount(); ++row)
        m_expenseKeys << model.value(row, QStringLiteral("BILLID")).toInt();
}

// Finds the deleted rows by comparing the keys before and after: with 4, 7 and 9 before and 4 and
// 9 now, bill 7 is removed. Keys of 0 or less belong to no bill and are passed over.
void frmVehicle::expenseRowsDeleted()
{
    // A copy is needed because rememberExpenseKeys empties and refills the member.
    const QList<qint32> before = m_expenseKeys;
    rememberExpenseKeys();
    QList<qint32> gone;
    for (const qint32 key : before) {
        if (key > 0 && !m_expenseKeys.contains(key))
            gone << key;
    }
    if (postingOn())
        vehicleposting::removeBills(gone);
}

void frmVehicle::AddNewRecord()
{
    // A new vehicle changes the book, so the list is read before the record is added.
    m_categories->ensureFilled();
    RecordBookForm::AddNewRecord();
}

void frmVehicle::beforeDelete(qint64 id)
{
    m_categories->ensureFilled();
    // The keys are collected while the vehicle's expense rows still exist; recordDeleted uses them
    // once the record is gone.
    m_deletingKeys = vehicleposting::expenseKeys(std::int32_t(id));
}

// Taking the keys with exchange leaves the member empty, so a later deletion cannot remove the
// same bills again.
void frmVehicle::recordDeleted(qint64 id)
{
    Q_UNUSED(id)
    if (postingOn())
        vehicleposting::removeBills(std::exchange(m_deletingKeys, {}));
}

// The calendar button has no note of the box it serves: its height is the only link. The box with
// exactly the same y is taken, so the code that moves the button must copy that y unchanged. If no
// date box stands at its height, nothing opens.
void frmVehicle::dateButtonClicked()
{
    const QWidget* button = control(QStringLiteral("cmdVehicleExpiryDates"));
    for (const KindControls& k : kKinds) {
        if (dateBox(k.kind)->y() == button->y()) {
            pickDate(QLatin1String(k.code), QLatin1String(k.box));
            return;
        }
    }
}

bool frmVehicle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut &&
        std::any_of(std::begin(kMoneyBoxes), std::end(kMoneyBoxes),
                    [watched](const char* name) { return watched->objectName() == QLatin1String(name); }))
        FormatCurrencyValues();
    // The calendar button follows the focus from date box to date box.
    if (event->type() == QEvent::FocusIn) {
        const QString name = watched->objectName();
        const bool dateOrLicence = name == u"txtLicenceNum" ||
                                   std::any_of(std::begin(kKinds), std::end(kKinds),
                                               [&name](const KindControls& k) { return name == QLatin1String(k.box); });
        if (dateOrLicence) {
            QWidget* button = control(QStringLiteral("cmdVehicleExpiryDates"));
            button->move(button->x(), static_cast<QWidget*>(watched)->y());
        }
    }
    // The filter only watches: the event goes on to the base class whichever branch ran.
    return RecordBookForm::eventFilter(watched, event);
}

// Changes captions and visibility only. The text in the hidden lease controls stays, so ticking
// the box again shows it as it was.
void frmVehicle::applyLeased(bool leased)
{
    for (const LeaseCaption& c : leaseCaptions(leased)) {
        if (auto* l = control<QLabel>(c.control))
            l->setText(c.caption);
    }
    for (const QString& name : leaseOnlyControls()) {
        if (QWidget* w = control(name))
            w->setVisible(leased);
    }
}

// Slots without a set behind them are switched off and nothing is loaded. Called again after a set
// is added, which is how a vehicle's first set switches them on.
void frmVehicle::EnablePictures()
{
    const bool sets = m_sets->hasSets();
    m_sets->setSlotsEnabled(sets);
    if (sets)
        m_sets->LoadOtherPics();
}

// An empty book counts as saved: there is no row to write, and Save must not report a failure for
// it.
bool frmVehicle::SaveVehicleRecord()
{
    return !navigator().hasRow() || navigator().updateRecord().ok();
}

bool frmVehicle::Save()
{
    // Taken before anything is written, so that the window can return to this vehicle after the
    // sort or the save. It is 0 or less when no vehicle is shown.
    const qint64 id = currentId();
    // A typed sort number turns Save into a sort of the picture sets and ends it here. If there
    // was none, the ordinary save follows, on this page too.
    if (m_tab == 6 && m_sets->saveResorted(true)) {
        if (id > 0)
            navigator().moveToKey(id);
        return true;
    }
    {
        // The list is read again after the save.
        const QScopedValueRollback saving(m_saving, true);
        // A refused write leaves before any posting or tree change. The rollback resets m_saving
        // on this way out as well, and on success it does so before the moves below.
        if (!SaveVehicleRecord())
            return false;
    }
    postPendingExpenses(0, true);
    placeSavedVehicle(id);
    // Makes the list be read again at its next use, so that a category saved just now is in it.
    m_categories->invalidate();
    if (id > 0)
        navigator().moveToKey(id);
    return true;
}

void frmVehicle::newClicked()
{
    if (m_tab != 6) {
        AddNewRecord();
        return;
    }
    // A picture set is stored under the make and model, so a vehicle with neither gets none. The
    // trim is needed because two empty boxes still give a space.
    if (makeAndModel().trimmed().isEmpty())
        return;
    if (dialogs::message(QStringLiteral("Add Picture Set?"), dialogs::Buttons::YesNo | dialogs::Icon::Question) !=
        dialogs::Answer::Yes)
        return;
    if (m_sets->addSet())
        EnablePictures();
}

void frmVehicle::AllowInput()
{
    RecordBookForm::AllowInput();
    // Runs after the base class so that its own choice stands for these controls: they are off
    // while the book has no vehicles.
    const bool rows = navigator().recordCount() > 0;
    for (const char* name : {"txtMake", "txtModel", "txtNotes", "cmdView", "dtaVehicleData", "dtaPictures"}) {
        if (QWidget* w = control(QLatin1String(name)))
            w->setEnabled(rows);
    }
}

void frmVehicle::ShowInfo(int tab)
{
    RecordBookForm::ShowInfo(tab);
    m_tab = tab;
    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    const bool pictures = tab == 6;
    cmdNew->setText(pictures ? QStringLiteral("Pics") : QStringLiteral("New"));
    cmdNew->setToolTip(pictures ? QStringLiteral(" Add more pictures ") : QStringLiteral(" New Record "));
    // New must work here whatever state the button was left in, because on this page it adds a
    // picture set and not a record.
    if (pictures)
        cmdNew->setEnabled(true);
    for (const char* name : {"cmdSortPic", "cmdSlideShow", "dtaPictures"})
        control(QLatin1String(name))->setVisible(pictures);
    auto* print = control<QPushButton>(QStringLiteral("cmdPrint"));
    print->setEnabled(tab == 4 || tab == 5);
    // openPrintPanel reads m_printTag to choose the report. The other pages leave the last value
    // in place, which does no harm as cmdPrint is disabled and cmdPrintBlank hidden there.
    if (tab == 4) {
        m_printTag = QStringLiteral("Expenses");
        print->setToolTip(QStringLiteral(" Print Vehicle Expenses "));
    } else if (tab == 5) {
        m_printTag = QStringLiteral("Log");
        print->setToolTip(QStringLiteral(" Print Vehicle Log "));
    }
    control(QStringLiteral("cmdPrintBlank"))->setVisible(tab == 5);
    if (pictures && m_sets)
        m_sets->LoadOtherPics();
    // The ticks mirror reminders stored outside this window, so they are looked up again whenever
    // the first page opens.
    if (tab == 1 && m_sets)
        CheckVehicleReminders();
}

void frmVehicle::GetCategories()
{
    // If the categories cannot be read, the box keeps the list and the text it has.
    const auto categories = vehicleCategories(navigator().databaseName());
    if (!categories)
        return;
    auto* box = control<QComboBox>(QStringLiteral("cboCategory"));
    // Clearing and refilling the box replaces its edit text, so what the user typed is put back at
    // the end. The signals are blocked meanwhile so that this does not look like an edit of the
    // record.
    const QString typed = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(*categories);
    box->setEditText(typed);
}

void frmVehicle::fillTree(int grouping, const QString&)
{
    FillVehicleTree(grouping);
}

// Grouping 4 sorts by category, and any other number by letter. placeSavedVehicle passes
// int(m_treeMode) back through fillTree, so ByCategory must keep the value 4, or a refill would
// change the grouping.
void frmVehicle::FillVehicleTree(int grouping)
{
    m_treeMode = grouping == 4 ? VehicleTreeMode::ByCategory : VehicleTreeMode::ByLetter;
    const TreeFill fill = vehicleTree(navigator().databaseName(), m_treeMode);
    // An error is logged, and the tree is still shown with the nodes that came with it.
    if (fill.error)
        qWarning("frmVehicle tree: %s", qPrintable(fill.error->description));
    showTreeNodes(*tree(), fill.nodes);
    if (currentId() != 0)
        selectCurrentNode();
}

void frmVehicle::placeSavedVehicle(qint64 id)
{
    // The saved vehicle's node moves to its place; the whole tree is filled again only when its heading is new.
    const auto place = id > 0 ? vehicleRecordPlace(navigator().databaseName(), m_treeMode, id) : std::nullopt;
    // No valid id, no place found or a node that cannot be moved all lead to the full refill,
    // which selects the current vehicle itself.
    if (!place || !placeRecordNode(*tree(), *place, [](const QString&) { return false; })) {
        fillTree(int(m_treeMode), {});
        return;
    }
    selectCurrentNode();
}

// Serves the purchase and sale dates directly and the four reminder dates through
// dateButtonClicked. The picker starts from the box's text and writes its answer straight back
// into it.
void frmVehicle::pickDate(const QString& code, const QString& box)
{
    auto* target = control<QLineEdit>(box);
    common::DateRequest request;
    request.code = code;
    request.text = target->text();
    request.write = [target](const QString& date) { target->setText(date); };
    // "MP" and "MS" open below the purchase panel.
    if (const QWidget* purchase = control(QStringLiteral("picPurchase")))
        request.anchorTopTwips = common::anchorTopTwips(*purchase);
    common::ShowDatePicker(request, this);
}

void frmVehicle::ShowPic()
{
    RecordBookForm::ShowPic();
    const data::AppGlobals& g = data::appGlobals();
    // Copies the fitted size out of the shared globals for pageInputs to use later. nearbyint by
    // default rounds halves to the even number: 100.5 becomes 100 and 101.5 becomes 102.
    m_mainPicture = QSizeF(std::nearbyint(g.FittedPictureWidth), std::nearbyint(g.FittedPictureHeight));
}

PageInputs frmVehicle::pageInputs()
{
    data::AppGlobals& g = data::appGlobals();
    const QString path = control<QLabel>(QStringLiteral("lblPictureFile"))->text();
    // Has an effect beyond building the inputs: the shared file picker path now points to this
    // vehicle's picture.
    g.FilePickerPath = path;
    PageInputs in;
    // MakeModel is no control of the window but is put together here; other names go to pageText.
    // The callback holds this window, so the inputs must not outlive it.
    in.text = [this](const QString& name) { return name == u"MakeModel" ? makeAndModel() : pageText(name); };
    const bool programDefault = path == platform::appHomeFile(QStringLiteral("DefaultL.jpg")) ||
                                path == platform::appHomeFile(QStringLiteral("DefaultS.jpg"));
    // The path and size are filled in only for a picture of the vehicle's own that exists as a
    // file. For a default picture or a missing file they keep their initial values.
    if (!shownPicture().isDefault && !programDefault && QFileInfo(path).isFile()) {
        in.picturePath = path;
        in.pictureWidth = m_mainPicture.width();
        in.pictureHeight = m_mainPicture.height();
    }
    in.pictureScale = isMaximized() ? 0.08 : 0.1;
    in.setPictures = m_sets->pagePictures(0.1);
    return in;
}

bool frmVehicle::ViewPage()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PageInputs in = pageInputs();
    // The wait cursor covers only the gathering of the inputs and is taken off before the page is
    // shown. Override cursors stack, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    const bool shown = showRecordPage(in);
    EnablePictures();
    return shown;
}

void frmVehicle::done(int result)
{
    // The picture set shown keeps its typed captions too; a refused write keeps the window open.
    if (m_sets && !m_sets->saveShownSet().ok())
        return;
    RecordBookForm::done(result);
}

void frmVehicle::openPrintPanel(bool blank)
{
    // Any tag other than "Log" means the expenses, also for the grid whose pending row is written
    // below. A row that cannot be written keeps the panel closed.
    const bool log = m_printTag == u"Log";
    // The grid's pending row is written first so the report sees it.
    if (!control<common::DataGrid>(log ? QStringLiteral("grdLog") : QStringLiteral("grdExpenses"))->commitPendingEdit())
        return;
    m_print->ShowPrintOptions(blank, log);
    placePrintPanel();
}

void frmVehicle::placePrintPanel()
{
    // Centres the panel: in a window of 1000 by 700, a panel of 400 by 300 goes to 300, 200. It is
    // placed after being shown and again at each resize.
    if (m_print)
        m_print->move((width() - m_print->width()) / 2, (height() - m_print->height()) / 2);
}

namespace {

// Gathers what both reports need from the controls as they stand, so edits not yet saved are
// printed too.
VehiclePrintDetails printDetails(const frmVehicle& form)
{
    const auto text = [&form](const char* name) { return form.control<QLineEdit>(QLatin1String(name))->text(); };
    const auto caption = [&form](const char* name) { return form.control<QLabel>(QLatin1String(name))->text(); };
    VehiclePrintDetails v;
    v.vehicleId = int(printing::leadingNumber(caption("lblIDNum")));
    v.make = text("txtMake");
    v.model = text("txtModel");
    v.year = text("txtYear");
    v.colour = text("txtColour");
    v.serialNumber = text("txtSerialNum");
    v.licenceCaption = caption("lblLicenceNum");
    v.licenceNumber = text("txtLicenceNum");
    v.pictureFile = caption("lblPictureFile");
    const QWidget* picture = form.control(QStringLiteral("picImage"));
    // The printed size follows the picture box on screen: a box 200 pixels wide gives 3000.
    v.pictureWidth = picture->width() * 15.0;
    v.pictureHeight = picture->height() * 15.0;
    // Neither lookup is tested for null, so txtFrom and txtTo must exist below this window, under
    // these names, before a print starts.
    v.from = form.findChild<QLineEdit*>(QStringLiteral("txtFrom"))->text();
    v.to = form.findChild<QLineEdit*>(QStringLiteral("txtTo"))->text();
    return v;
}

} // namespace

void frmVehicle::PrintLogBook(bool blank, int pages, int linesPerPage, bool faceSheet)
{
    // The books:: prefix is needed: inside the class the bare name finds this member and not the
    // free function that prints. An environment set on the window is used before the default one.
    books::PrintLogBook(m_reportEnv ? *m_reportEnv : printing::defaultReportEnv(), printDetails(*this), blank, pages,
                        linesPerPage, faceSheet);
}

void frmVehicle::PrintExpenseReport(int linesPerPage)
{
    books::PrintExpenseReport(m_reportEnv ? *m_reportEnv : printing::defaultReportEnv(), printDetails(*this),
                              linesPerPage);
}

// Only captions that lie on a panel take part; controls placed on the window itself keep their
// font.
void frmVehicle::fitPageCaptions()
{
    // The pages' captions are sized for the old desktop font; the longest ("Registration Expiry Date") is wider.
    fitCaptionsOneSize(*this, [](const ControlDef& c) { return !c.panel.isEmpty(); });
}

void frmVehicle::resizeEvent(QResizeEvent* event)
{
    RecordBookForm::resizeEvent(event);
    // The panel is centred by code and not by a layout, so each resize has to place it again; the
    // set's pictures are loaded again as well.
    placePrintPanel();
    if (m_sets)
        m_sets->LoadOtherPics();
}

} // namespace books

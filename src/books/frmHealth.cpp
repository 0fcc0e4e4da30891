/*
 * Runs the health book's window, which gathers one person's details, weight log, visits and
 * picture sets on five tabs. The person's ID ties the parts together: the grids read HealthData
 * and HealthVisits by it, and the picture panel is switched to it. A move of the navigator goes
 * through afterReposition, which saves the shown set and then refills everything for the new ID.
 * ShowInfo keeps the tab number in m_tab, and Save and the New button act by it. Save stores the
 * smaller parts first and the person's record after them, stopping at the first refusal, and works
 * out the weight variations last.
 */
#include "books/frmHealth.h"

#include "books/CaptionFit.h"
#include "books/HealthDefs.h"
#include "books/HealthLayout.h"
#include "books/HealthPrint.h"
#include "common/DataGrid.h"
#include "common/DbValues.h"
#include "common/DisplayDate.h"
#include "common/FormHelpers.h"
#include "common/PictureDisplay.h"
#include "common/PictureSetPanel.h"
#include "common/RecordPage.h"
#include "common/frmCalendarDrop.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/TextCut.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "print/reports/Reports.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <array>

namespace books {

namespace {

// These names serve twice: to find the grid on the form and, for the weight grid, to look up its
// layout rectangle in resizeEvent.
const QString kWeight = QStringLiteral("grdWeight");
const QString kVisits = QStringLiteral("grdVisits");

common::GridColumn column(const char* field, const QString& heading, int width)
{
    common::GridColumn c;
    c.field = QLatin1String(field);
    c.heading = heading;
    c.widthTwips = width;
    return c;
}

// A hidden column still takes an index. Column numbers in the click handlers, in FillList and in
// resizeEvent therefore count the hidden ones too.
common::GridColumn hidden(const char* field)
{
    common::GridColumn c = column(field, {}, 0);
    c.visible = false;
    return c;
}

// A weight as the grid shows it and reads it back; an empty cell stays empty.
common::GridColumn number(const char* field, const QString& heading)
{
    common::GridColumn c = column(field, heading, 800);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.format = [](const QVariant& v) { return v.isNull() ? QString() : vb::Format(v.toDouble(), u"#####0.00"); };
    // A text that is no number is refused in words before it gets here.
    c.entry = common::EntryKind::Number;
    // An empty or unreadable text becomes a null value and not zero, so that it matches what the
    // format above shows as an empty cell.
    c.parse = [](const QString& text) {
        const std::optional<double> d = common::readNumberEntry(text);
        return d ? QVariant(*d) : QVariant();
    };
    return c;
}

void setBold(common::DataGrid& grid)
{
    common::StyleSet headings;
    QFont bold = grid.font();
    bold.setBold(true);
    headings.font = bold;
    grid.setHeadingStyle(headings);
}

} // namespace

// The base constructor runs while m_sets is still null, which is why several methods test it. The
// panel is made first here because the meal bindings and afterReposition use it, and FillList must
// follow setUpVisits because it addresses the visit columns by index.
frmHealth::frmHealth(QWidget* parent) : RecordBookForm(healthBook(), parent)
{
    PictureSetPanel::Config config{QStringLiteral("O"), QStringLiteral("GENERALHEALTH"),
                                   QStringLiteral("Health Picture "), QStringLiteral("dtaGeneral"), false};
    config.pickMakesSet = true;
    m_sets = new PictureSetPanel(pictureSetHost(), config);
    // The panel asks for the name and the main picture through these calls when it needs them, so
    // it gets what the controls hold at that moment and not a copy from loading.
    m_sets->recordName = [this] { return personName(); };
    m_sets->mainPicture = [this] { return control<QLabel>(QStringLiteral("lblPictureFile"))->text(); };
    // The 21 meal boxes (3 meals by 7 days) are bound to fields of the picture set, so a meal plan
    // is stored with a set and not in the person's own record.
    for (int meal = 0; meal < 3; ++meal) {
        for (int day = 0; day < 7; ++day)
            m_sets->binder().bind(mealBox(meal, day), mealField(meal, day));
    }
    paintOwnColours();

    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    // Any earlier connection of this click to the window is dropped first, so that newClicked
    // alone answers it. The order matters: a disconnect after the connect below would remove the
    // new handler as well.
    disconnect(cmdNew, &QPushButton::clicked, this, nullptr);
    connect(cmdNew, &QPushButton::clicked, this, [this] { newClicked(); });
    connect(control<QPushButton>(QStringLiteral("cmdShow")), &QPushButton::clicked, this, [this] { showClicked(); });
    connect(control<QPushButton>(QStringLiteral("cmdPrint")), &QPushButton::clicked, this, [this] { printVisits(); });
    connect(control<QPushButton>(QStringLiteral("cmdCalendar")), &QPushButton::clicked, this, [this] { pickDate(); });
    if (auto* info = control<QLabel>(QStringLiteral("lblPicInfo1")))
        info->setText(bookHost().productLine);

    setUpWeight();
    setUpVisits();
    FillList();
    // The engine's load ran before this window's own steps existed: the rest of the load here.
    afterReposition();
    ShowInfo(1);
}

QPlainTextEdit* frmHealth::mealBox(int meal, int day) const
{
    return control<QPlainTextEdit>(mealBoxName(meal, day));
}

common::DataGrid& frmHealth::weightGrid() const
{
    return *control<common::DataGrid>(kWeight);
}

common::DataGrid& frmHealth::visitsGrid() const
{
    return *control<common::DataGrid>(kVisits);
}

// Read from the box and not from the record, so a name typed but not yet saved is already the one
// used for weight rows, new sets and the visits report.
QString frmHealth::personName() const
{
    return control<QLineEdit>(QStringLiteral("txtName"))->text();
}

const printing::ReportEnv& frmHealth::reportEnv() const
{
    return m_reportEnv ? *m_reportEnv : printing::defaultReportEnv();
}

void frmHealth::addNewRowValues(QList<std::pair<QString, QVariant>>& values) const
{
    values.append({QStringLiteral("DATE"), longDateText(QDate::currentDate(), data::appGlobals().LongDateFormat)});
}

void frmHealth::paintOwnColours()
{
    m_sets->setBackground(background());
}

// The result of saving the shown set is not acted on here, since the move has already happened;
// Save and done are the places where a refusal stops the action.
void frmHealth::afterReposition()
{
    if (!m_sets)
        return; // still loading
    // The set shown so far keeps what was typed into it before another person's sets are read.
    (void)m_sets->saveShownSet();
    FormatDates();
    m_sets->showRecord(currentId());
    showWeightRows();
    showVisits();
}

void frmHealth::FormatDates()
{
    const data::AppGlobals& g = data::appGlobals();
    auto* box = control<QLineEdit>(QStringLiteral("txtDate"));
    const QString shown = formattedDateText(box->text(), g.LongDateFormat, g.DateDisplay, g.ShortDateFormat);
    // Setting a QLineEdit's text moves the cursor and clears its undo history, so the box is left
    // alone when the format changes nothing.
    if (shown != box->text())
        box->setText(shown);
}

// The picker writes its text straight into the box; FormatDates afterwards brings it, or a text
// left as it was, into the display format.
void frmHealth::pickDate()
{
    auto* box = control<QLineEdit>(QStringLiteral("txtDate"));
    common::DateRequest request;
    request.code = QStringLiteral("H");
    request.text = box->text();
    request.write = [box](const QString& date) { box->setText(date); };
    common::ShowDatePicker(request, this);
    FormatDates();
}

void frmHealth::pickGridDate(common::DataGrid* grid, int row, int column, const QString& code)
{
    const data::AppGlobals& g = data::appGlobals();
    common::DateRequest request;
    request.code = code;
    // The add row has no stored value to read yet, so the picker starts from an empty text there.
    request.text = grid->model().isAddRow(row) ? QString() : grid->model().value(row, column).toString();
    request.write = [grid, row, column, &g](const QString& text) {
        // A display text longer than the field's eleven characters is stored as the short date.
        const auto date = common::readDisplayDate(text, g.DateDisplay);
        // For example, "15 March 2024" has 13 characters and goes in as the short date, while
        // "15-Mar-2024" has exactly 11 and fits. A text that cannot be read as a date is cut to 11
        // and kept.
        const QString stored =
            date ? fittedDateText(*date, g.DateDisplay, g.ShortDateFormat) : platform::cutToWidth(text, 11);
        (void)grid->model().writeCell(row, column, stored);
    };
    common::ShowDatePicker(request, this);
}

void frmHealth::setUpWeight()
{
    common::DataGrid& grid = weightGrid();
    common::GridColumn date = column("DATE", QStringLiteral("DATE"), 1500);
    date.cellButton = true;
    date.maxLength = 11;
    common::GridColumn variation = number("VARIATION", QStringLiteral("+/-"));
    // The variation is worked out from the readings by CalculateWeightVariations, so it is shown
    // but not typed.
    variation.readOnly = true;
    common::GridColumn notes = column("NOTES", QStringLiteral("N0TES"), 3200);
    notes.maxLength = 255;
    // The order fixes the indexes used elsewhere: DATE is 2 for the date button, and resizeEvent
    // uses 2, 4, 5 and 6 for DATE, VALUE, VARIATION and NOTES. Moving a column means changing
    // those numbers as well.
    grid.setColumns({hidden("ID"), hidden("USERNAME"), date, hidden("REASON"), number("VALUE", QStringLiteral("VALUE")),
                     variation, notes});
    grid.setRowHeightTwips(275);
    setBold(grid);
    grid.setAllowDelete(true);
    // A row typed belongs to the person shown, by ID, and keeps the name the name box holds now.
    grid.model().setBeforeWrite([this](int, int, QVariantMap& values) {
        // REASON, ID and USERNAME are hidden and cannot be typed, so they are filled in before the
        // row is written. Without the ID, showWeightRows would not find the row again.
        values.insert(QStringLiteral("REASON"), QStringLiteral("WEIGHT"));
        values.insert(QStringLiteral("ID"), std::int32_t(currentId()));
        values.insert(QStringLiteral("USERNAME"), common::db::textParam(personName()));
    });
    grid.setWriteErrorHandler([this](const dao::Error& error) { reportRefused(error); });
    connect(&grid, &common::DataGrid::cellButtonClicked, this, [this, g = &grid](int row, int col) {
        if (col == 2)
            pickGridDate(g, row, col, QStringLiteral("H2"));
    });
}

void frmHealth::setUpVisits()
{
    common::DataGrid& grid = visitsGrid();
    common::GridColumn profession = column("PROFESSION", QStringLiteral("PROFESSION"), 1400);
    profession.dropDown = true;
    profession.maxLength = 50;
    common::GridColumn name = column("PROFESSIONNAME", QStringLiteral("NAME eg Dr Hannelore Quist"), 3200);
    name.dropDown = true;
    name.maxLength = 50;
    common::GridColumn location = column("LOCATION", QStringLiteral("LOCATION"), 1200);
    location.maxLength = 50;
    common::GridColumn date = column("VISITDATE", QStringLiteral("Visit Date"), 1400);
    date.cellButton = true;
    date.maxLength = 11;
    common::GridColumn reason = column("REASON", QStringLiteral("REASON"), 2500);
    reason.dropDown = true;
    reason.maxLength = 100;
    common::GridColumn notes = column("NOTES", QStringLiteral("NOTES"), 4000);
    notes.maxLength = 255;
    // The indexes are used elsewhere: FillList gives lists to columns 1, 2 and 5 (profession,
    // name, reason), and the button handler below expects VISITDATE at 4.
    grid.setColumns({hidden("ID"), profession, name, location, date, reason, notes});
    grid.setRowHeightTwips(295);
    setBold(grid);
    grid.setAllowDelete(true);
    // A visit carries no person's name; the hidden ID is its only tie to the person shown.
    grid.model().setBeforeWrite(
        [this](int, int, QVariantMap& values) { values.insert(QStringLiteral("ID"), std::int32_t(currentId())); });
    grid.setWriteErrorHandler([this](const dao::Error& error) { reportRefused(error); });
    connect(&grid, &common::DataGrid::cellButtonClicked, this, [this, g = &grid](int row, int col) {
        if (col == 4)
            pickGridDate(g, row, col, QStringLiteral("HV"));
    });
    connect(&grid, &common::DataGrid::headingClicked, this, [this](int col) { sortVisits(col); });
}

// Lists that cannot be read are only logged. The visits grid still works, with its drop-downs left
// unfilled.
void frmHealth::FillList()
{
    const auto lists = books::FillList(data::appGlobals().HowToDBPath);
    if (!lists) {
        qWarning("health lists: %s", qPrintable(lists.error().description));
        return;
    }
    common::DataGrid& grid = visitsGrid();
    grid.setDropDownList(1, lists->professions);
    grid.setDropDownList(2, lists->doctors);
    grid.setDropDownList(5, lists->reasons);
}

// Without a current person the grid is disabled, takes no new rows and is asked for ID -1, so a
// reading cannot be typed that would belong to nobody.
void frmHealth::showWeightRows()
{
    common::DataGrid& grid = weightGrid();
    const bool person = navigator().hasRow();
    grid.model().setAllowAddNew(person);
    grid.setEnabled(person);
    common::GridSource source{
        data::appGlobals().HowToDBPath,
        QStringLiteral("HealthData"),
        {QStringLiteral("select rowid AS [RowKey], * from [HealthData] where [ID] = ? order by rowid"),
         {person ? std::int32_t(currentId()) : std::int32_t(-1)}}};
    // The ID is the person's and repeats on each of their readings, so it cannot single out a row;
    // the query supplies rowid as RowKey for that.
    source.byRowNumber = true;
    if (const dao::Status read = grid.model().setSource(source); !read.ok())
        qWarning("weight log: %s", qPrintable(read.error().description));
    // Readings are listed in calendar order, whatever format their dates were typed in.
    const data::AppGlobals& g = data::appGlobals();
    common::RecordsetModel& model = grid.model();
    QStringList texts;
    texts.reserve(model.recordCount());
    for (int r = 0; r < model.recordCount(); ++r)
        texts << common::db::text(model.value(r, QStringLiteral("DATE")));
    // The dates are text, so sorting them as stored would put "10/1/2024" before "9/1/2024". The
    // texts are collected in row order, because the order worked out from them refers to those row
    // positions.
    model.arrange(WeightDates(g.DateDisplay, g.ShortDateFormat).order(texts));
}

// Follows the same rule as showWeightRows: a visit needs a person's ID, so without a current
// person the grid is disabled and adds no rows. It is run again on each reposition.
void frmHealth::showVisits()
{
    common::DataGrid& grid = visitsGrid();
    const bool person = navigator().hasRow();
    grid.model().setAllowAddNew(person);
    grid.setEnabled(person);
    common::GridSource source{data::appGlobals().HowToDBPath,
                              QStringLiteral("HealthVisits"),
                              {QStringLiteral("select rowid AS [RowKey], * from [HealthVisits] where [ID] = ? "
                                              "ORDER BY [VISITDATE],[PROFESSION]"),
                               {std::int32_t(currentId())}}};
    source.byRowNumber = true;
    if (const dao::Status read = grid.model().setSource(source); !read.ok())
        qWarning("visits: %s", qPrintable(read.error().description));
}

// A column number outside the grid, or a column without a field, is ignored. A click on column 4
// builds the clause "[VISITDATE]", which sorts only if it parses against the model's fields.
void frmHealth::sortVisits(int col)
{
    common::RecordsetModel& model = visitsGrid().model();
    const QList<common::GridColumn>& columns = model.columns();
    if (col < 0 || col >= columns.size() || columns[col].field.isEmpty())
        return;
    // Only a field of the grid is ever a sort key; a second click keeps the order ascending.
    if (const auto key = common::parseSortClause(QStringLiteral("[") + columns[col].field + u']', model.fields()))
        model.sortBy(*key);
}

// The calculation works on the database and not on the grid's cells, so a pending edit has to be
// stored first or it would be left out. Returns false for a refused edit as well as for a failed
// calculation.
bool frmHealth::CalculateWeightVariations()
{
    // A weight the cell refuses stays in it, said: the variations wait for it.
    if (!weightGrid().commitPendingEdit())
        return false;
    const data::AppGlobals& g = data::appGlobals();
    // The books:: prefix picks the free function that does the work; the bare name would find this
    // method instead.
    const dao::Status done =
        books::CalculateWeightVariations(g.HowToDBPath, std::int32_t(currentId()), g.DateDisplay, g.ShortDateFormat);
    if (!done.ok()) {
        dialogs::message(QStringLiteral("The weight variations could not be worked out:\n") + done.error().description,
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
    }
    // The rows are read again even after a failure, so that the grid shows what is actually
    // stored.
    showWeightRows();
    return done.ok();
}

// The meal boxes belong to a picture set, so with no set there is nothing to store typed meals in.
// A new set is then made from the filled boxes: two filled boxes give a set with two meal fields,
// and 21 empty ones make no set. Returns true when there is nothing to do, and false only when the
// set could not be added.
bool frmHealth::keepTypedMealPlan()
{
    if (m_sets->hasSets() || currentId() <= 0)
        return true;
    QList<std::pair<QString, QVariant>> meals;
    for (int meal = 0; meal < 3; ++meal) {
        for (int day = 0; day < 7; ++day) {
            const QString food = mealBox(meal, day)->toPlainText();
            if (!food.isEmpty())
                meals.append({mealField(meal, day), food});
        }
    }
    return meals.isEmpty() || m_sets->addSet(personName(), meals);
}

// Returns false at the first part that is refused. Parts stored before that stay stored, as
// nothing here rolls them back.
bool frmHealth::Save()
{
    const qint64 id = currentId();
    // On the pictures tab, a re-sorted save by the panel is the whole save: the same person is
    // shown again by the ID taken beforehand, and the steps below are skipped.
    if (m_tab == 5 && m_sets->saveResorted(true)) {
        if (id > 0)
            navigator().moveToKey(id);
        return true;
    }
    // The weight grid is committed first; if it refuses, the visits grid is not tried and its edit
    // stays pending.
    if (!weightGrid().commitPendingEdit() || !visitsGrid().commitPendingEdit())
        return false;
    // The meal plan and the shown set come before the base save, so a refusal by either ends Save
    // while the person's record is still unwritten.
    if (!keepTypedMealPlan())
        return false;
    if (!m_sets->saveShownSet().ok())
        return false;
    if (!RecordBookForm::Save())
        return false;
    // The record is stored by now, so a failure here does not turn the save into a failure; the
    // method shows its own message.
    CalculateWeightVariations();
    return true;
}

void frmHealth::newClicked()
{
    if (m_tab != 5) {
        AddNewRecord();
        return;
    }
    m_sets->addMorePictures(personName());
}

// The base switches the page first, and the settings below then override what it did to the shared
// buttons. A control missing from the form is skipped by show and enable.
void frmHealth::ShowInfo(int tab)
{
    RecordBookForm::ShowInfo(tab);
    m_tab = tab;
    const auto show = [this](const char* name, bool on) {
        if (QWidget* w = control(QLatin1String(name)))
            w->setVisible(on);
    };
    const auto enable = [this](const char* name, bool on) {
        if (QWidget* w = control(QLatin1String(name)))
            w->setEnabled(on);
    };
    auto* cmdNew = control<QPushButton>(QStringLiteral("cmdNew"));
    auto* cmdShow = control<QPushButton>(QStringLiteral("cmdShow"));
    const bool pictures = tab == 5;
    cmdNew->setText(pictures ? QStringLiteral("Pics") : QStringLiteral("New"));
    cmdNew->setToolTip(pictures ? QStringLiteral(" Add more pictures ") : QStringLiteral(" New Record "));
    // New is turned on for the pictures whatever state the base left it in; on the other tabs that
    // state is kept.
    if (pictures)
        cmdNew->setEnabled(true);
    show("cmdSortPic", pictures);
    show("dtaGeneral", pictures);
    // The two navigators share one place: the persons' gives way to the sets'.
    show("dtaHealthData", !pictures);
    show("cmdPrint", tab == 4);
    show("lblInfo", tab == 4);
    for (const char* name : {"Label1(6)", "txtDate", "cmdCalendar"})
        show(name, tab == 1);
    enable("cmdView", tab == 1);
    enable("cmdShow", tab == 2 || tab == 3);
    // The caption is more than a label: showClicked reads it to decide which page to make. On the
    // other tabs the old caption stays, but the button is disabled.
    if (tab == 2)
        cmdShow->setText(QStringLiteral("Meal"));
    else if (tab == 3)
        cmdShow->setText(QStringLiteral("Weight"));
    // Filling the grid again on entry puts readings typed since the last fill into calendar order.
    if (tab == 3 && m_sets)
        showWeightRows();
    if (pictures && m_sets)
        m_sets->LoadOtherPics();
}

// The button's caption chooses the action, compared in capitals, so a change of wording in
// ShowInfo must be made here too. Any other caption does nothing.
void frmHealth::showClicked()
{
    const QString caption = control<QPushButton>(QStringLiteral("cmdShow"))->text().toUpper();
    if (caption == u"MEAL")
        ShowMealPlanner();
    else if (caption == u"WEIGHT")
        ShowWeightRecords();
}

namespace {

// The meal planner and the weight records share this one file, so each page replaces the one
// before. True means that the page was written; whether it could be opened is not reported.
bool writeMenuPage(const QByteArray& bytes)
{
    const QString page = platform::appHomeFile(QStringLiteral("MENU.HTML"));
    const dao::Status written = writeRecordPage(page, bytes);
    if (!written.ok()) {
        dialogs::message(written.error().description, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return false;
    }
    (void)platform::launcher().open(page);
    return true;
}

} // namespace

bool frmHealth::ShowMealPlanner()
{
    // One flat week per meal: the index is meal * 7 + day, so meal 1 on day 3 is at 10 and the
    // last box, meal 2 on day 6, is at 20.
    std::array<QString, 21> foods;
    for (int meal = 0; meal < 3; ++meal) {
        for (int day = 0; day < 7; ++day) {
            QString food = mealBox(meal, day)->toPlainText();
            // A text box gives its line ends as a bare line feed; the page gets them as carriage
            // return and line feed. The boxes are read directly, so meals not yet saved appear
            // too.
            foods[std::size_t(meal * 7 + day)] = food.replace(u'\n', QStringLiteral("\r\n"));
        }
    }
    // The count takes in the sets of all persons, not just the one shown. If the database cannot
    // be opened or counted, it stays false and the panel's own answer decides.
    bool anySet = false;
    if (auto opened = common::db::open(data::appGlobals().HowToDBPath)) {
        auto rs =
            opened->openRecordset(QStringLiteral("SELECT COUNT(*) FROM [GENERALHEALTH]"), dao::RecordsetType::Snapshot);
        // COUNT(*) is given no alias in the query, so its column is read by whatever name the
        // recordset reports for the first field.
        anySet = rs && !rs->eof() && rs->get(rs->fieldName(0)).toLongLong() > 0;
    }
    return writeMenuPage(mealPlannerPage(foods, anySet || m_sets->hasSets()));
}

bool frmHealth::ShowWeightRecords()
{
    if (!weightGrid().commitPendingEdit())
        return false;
    // The variations are brought up to date before the rows are read for the page. If that fails,
    // the user is told and the page is still made from the stored rows.
    CalculateWeightVariations();
    const data::AppGlobals& g = data::appGlobals();
    auto rows = readWeightRows(g.HowToDBPath, std::int32_t(currentId()), g.DateDisplay, g.ShortDateFormat);
    // Rows that cannot be read leave the page with its headings only.
    return writeMenuPage(weightRecordsPage(rows ? *rows : QList<WeightRow>{}));
}

// The report gets the person's ID and not the grid's rows, so a cell still being edited must be
// stored before printing.
void frmHealth::printVisits()
{
    if (!visitsGrid().commitPendingEdit())
        return;
    printing::PrintDoctorVisits(int(currentId()), personName(), reportEnv());
}

bool frmHealth::ViewPage()
{
    QString notes = pageText(QStringLiteral("txtNotes"));
    return PrintHealthNotes({windowTitle(), control<QLineEdit>(QStringLiteral("txtDate"))->text(), notes}, reportEnv());
}

void frmHealth::ShowPic()
{
    auto* box = control<common::PictureBox>(QStringLiteral("picImage"));
    const auto* path = control<QLabel>(QStringLiteral("lblPictureFile"));
    if (!box || !path)
        return;
    const TwipRect notes = rects().get(QStringLiteral("txtNotes"));
    // The picture's area lies to the left of the notes and is measured in twips. With notes at
    // left 5000 and height 4000 it is 4750 wide and 3900 high, ending 150 short of the notes.
    const QRect area(100, 100, roundTwips(notes.left) - 250, roundTwips(notes.height) - 100);
    (void)common::ShowFormPicture({def().formName, box, control<QLabel>(QStringLiteral("lblPicInfo1")),
                                   control<QLabel>(QStringLiteral("lblPicInfo2"))},
                                  path->text(), area, def().code, QRandomGenerator::global()->generateDouble());
}

void frmHealth::fitPageCaptions()
{
    // The meal captions are wider in the desktop's font than their design places.
    fitCaptionsOneSize(*this, [](const ControlDef& c) {
        return c.name == u"lblBreakfast" || c.name == u"lblLunch" || c.name == u"lblDinner";
    });
    // A caption still wider than its place in this font widens the caption column, so that the meal boxes move
    // as columns instead of the wide caption pushing its own row's box out of line.
    const std::array<QString, 3> captions{QStringLiteral("lblBreakfast"), QStringLiteral("lblLunch"),
                                          QStringLiteral("lblDinner")};
    // Holds the widest of the three captions, in twips. If they need 850, 1010 and 940 and the
    // column is 900 wide, all three are set to 1010; at 1010 or wider nothing is laid out again.
    int needed = 0;
    for (const QString& caption : captions)
        needed = std::max(needed, platform::pixelsToTwips(control(caption)->sizeHint().width(), screen()));
    LayoutRects& rects = layoutRects();
    if (needed <= rects.get(captions[0]).width)
        return;
    for (const QString& caption : captions)
        rects.setWidth(caption, needed);
    const TwipRect page = rects.get(QStringLiteral("picMeal"));
    // The page keeps its size; only the arrangement inside it is worked out again with the wider
    // caption column.
    layOutHealth(page.width, page.height, rects);
}

void frmHealth::resizeEvent(QResizeEvent* event)
{
    // The base goes first, so that the grid's rectangle read below is the one for the new size.
    RecordBookForm::resizeEvent(event);
    // The NOTES column takes what the date, weight and variation columns leave.
    common::DataGrid& grid = weightGrid();
    const TwipRect g = rects().get(kWeight);
    // With a grid of 9000 and the starting widths of 1500, 800 and 800, the notes get 9000 - 3100
    // - 600 = 5300. In a narrow window the result can fall below zero, so the width is held at 300
    // or more.
    const int rest =
        roundTwips(g.width) - grid.columnWidthTwips(2) - grid.columnWidthTwips(4) - grid.columnWidthTwips(5) - 600;
    grid.setColumnWidthTwips(6, std::max(300, rest));
    if (m_sets)
        m_sets->LoadOtherPics();
}

// The set is saved before the base is called because leaving out that call is what keeps the
// window open. The null test covers a close before the panel exists.
void frmHealth::done(int result)
{
    // The set shown keeps its typed captions and meals too; a refused write keeps the window open.
    if (m_sets && !m_sets->saveShownSet().ok())
        return;
    RecordBookForm::done(result);
}

} // namespace books

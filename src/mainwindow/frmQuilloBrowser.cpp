// The record-book browser of the main window: categories, the record-book grid's views, opening record forms.
#include "common/ClickablePanel.h"
#include "common/FormRegistry.h"
#include "common/OutlookHelpers.h"
#include "common/ProgramVersion.h"
#include "common/RecordForms.h"
#include "common/UnreadableFile.h"
#include "common/frmInformation.h"
#include "data/InitializeDatabases.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmCalculator.h"
#include "mainwindow/frmQuillo.h"
#include "platform/Twips.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

using mainwindow::SubjectView;

// The seventeen print entries a category switch turns off before it enables its own.
constexpr const char* kPrintEntries[] = {"mnuPrintAppointments",
                                         "mnuPrintBills",
                                         "mnuPrintEvents",
                                         "mnuPrintPhone",
                                         "mnuPrintInventory",
                                         "mnuPrintFiles",
                                         "mnuPrintBooks",
                                         "mnuPrintMovies",
                                         "mnuPrintMusic",
                                         "mnuPrintHowTo",
                                         "mnuPrintToDo",
                                         "mnuPrintXmasList",
                                         "mnuPrintEmergencyPhoneList",
                                         "mnuPrintNotes",
                                         "mnuPrintShoppingList",
                                         "mnuPrintPasswords",
                                         "mnuPrintJournal"};

constexpr int kPrintButton = 19;
const QColor kButtonColour(255, 192, 192);

} // namespace

const QStringList& frmQuillo::categoryTags()
{
    static const QStringList tags{"Appointments", "Bills",     "Events",    "All",      "Passwords",
                                  "File Backup",  "Notes",     "HOW TO",    "Contacts", "Books",
                                  "Movies",       "Music",     "Inventory", "Messages", "Shopping",
                                  "RECIPES",      "Gardening", "Journal",   "To Do",    "Profile",
                                  "Health",       "Golf",      "Vehicle",   "Income",   "Expenses"};
    return tags;
}

QString frmQuillo::startCategory(const QString& saved)
{
    // Only the diary views are offered by the settings dialog; a hand-edited key opens no record book.
    static const QStringList diary{"All", "Appointments", "AB", "AE", "Bills", "BE", "Events"};
    return diary.contains(saved) ? saved : QStringLiteral("All");
}

void frmQuillo::setMenuEnabled(const char* name, bool enabled) const
{
    if (QAction* action = menuAction(QString::fromLatin1(name)))
        action->setEnabled(enabled);
}

void frmQuillo::setToolbarButton(int position, bool enabled) const
{
    if (position >= 1 && position <= m_toolbarActions.size())
        m_toolbarActions.at(position - 1)->setEnabled(enabled);
}

void frmQuillo::markCategoryButton(int index)
{
    if (index < 0 || index >= mainwindow::kCategoryButtonCount)
        return;
    m_cmdCat[static_cast<std::size_t>(index)]->setFlat(true);
    m_cmdCat[static_cast<std::size_t>(index)]->setProperty("marked", true);
}

void frmQuillo::clearCategoryMark()
{
    for (QPushButton* button : m_cmdCat) {
        button->setFlat(false);
        button->setProperty("marked", false);
    }
}

void frmQuillo::unmarkCategoryButtons()
{
    clearCategoryMark();
    for (QPushButton* button : m_cmdCat) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, kButtonColour);
        button->setPalette(palette);
    }
}

int frmQuillo::markedCategoryButton() const
{
    for (int i = 0; i < mainwindow::kCategoryButtonCount; ++i) {
        if (m_cmdCat[static_cast<std::size_t>(i)]->property("marked").toBool())
            return i;
    }
    return -1;
}

void frmQuillo::DisplayCategory(const QString& category)
{
    // A second switch while one runs (a click during a modal tool window) would mix the two; it waits its turn.
    if (m_displaying)
        return;
    // The private books need the admin password's grant, except when shown again after a tool window.
    if ((category == u"Passwords" || category == u"Journal") && !m_globals.AdminAccessGranted && !m_redisplaying)
        return;
    // The lists are read again: a text a cell refuses holds the switch back, said, and stays in its cell.
    if (!m_grids->commitPendingEdits() || !m_subjects->grid().commitPendingEdit())
        return;
    {
        QScopedValueRollback<bool> busy(m_displaying, true);
        displayCategory(category);
    }
    fitDesignWidths();
    SizeGrids();
}

void frmQuillo::fitDesignWidths()
{
    const mainwindow::SubjectView* view = m_subjects->view();
    // The private numbers borrow the emergency book's row height only; its widths are the emergency list's.
    if (!view || view->code != m_globals.SectionCode || view->code == u"T")
        return;
    // The design's widths suit its small font; a column the user never widened takes the room its rows need in
    // the grid's font, up to a third of the window.
    const mainwindow::LayoutEntrySpec& spec = mainwindow::layoutEntrySpec(view->rowHeightEntry);
    mainwindow::EntryLayout& entry = m_layouts[view->rowHeightEntry];
    common::DataGrid& grid = m_subjects->grid();
    const double dpi = platform::logicalDpi(screen());
    const int widest = platform::pixelsToTwips(width() / 3, dpi);
    // Fitted to the rows of the first screens, which the view reads first, not to rows further down.
    QHeaderView& heading = *grid.view().horizontalHeader();
    const int precision = heading.resizeContentsPrecision();
    heading.setResizeContentsPrecision(common::RecordsetModel::kFirstRows);
    const auto restore = qScopeGuard([&heading, precision] { heading.setResizeContentsPrecision(precision); });
    for (int column = 1; column <= spec.readColumns && column < grid.model().columnCount(); ++column) {
        const auto slot = static_cast<std::size_t>(column);
        if (slot >= entry.widths.size() || entry.widths[slot] != spec.defaults[column - 1].toInt())
            continue;
        const common::GridColumn& c = grid.model().columns().at(column);
        if (!c.visible || c.kind == common::GridColumnKind::Button)
            continue;
        QTableView& table = grid.view();
        const int shown = table.columnWidth(column);
        table.resizeColumnToContents(column);
        const int needed = platform::pixelsToTwips(table.columnWidth(column), dpi);
        table.setColumnWidth(column, shown);
        if (needed > entry.widths[slot])
            entry.widths[slot] = static_cast<std::int16_t>(std::min(needed, widest));
    }
}

void frmQuillo::displayCategory(const QString& category)
{
    m_txtSearch->clear();
    // One button stands out: the category's own, marked below.
    clearCategoryMark();
    DisableButtons(20, true);
    common::unloadForm<frmCalculator>();
    common::unloadInformation();
    UpdateRowHeight();
    ShowDefaultDetails();
    m_globals.AdminAccessGranted = false;

    for (std::size_t i = 0; i < mainwindow::kDueGridCount; ++i)
        m_grids->grid(static_cast<mainwindow::DueGrid>(i)).hide();
    m_subjects->grid().hide();
    if (QAction* messages = menuAction(QStringLiteral("mnuMessages")))
        messages->setVisible(false);
    setToolbarButton(kPrintButton, false);
    const bool printer = printerOffered();
    setMenuEnabled("mnuPrint", printer);
    for (const char* entry : kPrintEntries)
        setMenuEnabled(entry, false);
    if (QAction* outlook = menuAction(QStringLiteral("mnuTasksToOutlook")))
        outlook->setVisible(false);
    // Nothing can be typed since the switch began: the cells were written before it.
    if (!m_subjects->unbind())
        return;

    if (category != u"Expenses" && category != u"Income")
        m_globals.LastCategory = category;

    bool tool = false;
    if (category == u"Calculator") {
        frmCalculator::showCalculator(this);
        tool = true;
    } else if (category == u"Calendar") {
        ShowCalendarWindow();
        tool = true;
    } else if (category == u"Help") {
        m_help.showHelp(this);
        tool = true;
    } else if (category == u"Income" || category == u"Expenses") {
        const bool income = category == u"Income";
        m_globals.SectionCode = income ? QStringLiteral("IN") : QStringLiteral("EX");
        setToolbarButton(kPrintButton, false);
        markCategoryButton(income ? 23 : 24);
        SizeGrids();
        openTool(m_globals.SectionCode);
        m_cmdCat[income ? 23U : 24U]->setFlat(false);
        m_cmdCat[income ? 23U : 24U]->setProperty("marked", false);
        QScopedValueRollback<bool> again(m_redisplaying, true);
        displayCategory(m_globals.LastCategory);
    } else if (!displayDiary(category)) {
        if (const SubjectView* view = mainwindow::subjectViewOfCategory(category))
            displayBook(*view);
    }
    if (tool) {
        QScopedValueRollback<bool> again(m_redisplaying, true);
        displayCategory(mainwindow::categoryOfCode(m_globals.SectionCode));
        return;
    }
    RefreshData();
}

bool frmQuillo::displayDiary(const QString& category)
{
    const bool printer = printerOffered();
    const auto diary = [&](const char* code, int button) {
        m_globals.SectionCode = QString::fromLatin1(code);
        markCategoryButton(button);
    };
    if (category == u"Appointments") {
        diary("A", 0);
        setMenuEnabled("mnuDisplayPeriod", true);
        setToolbarButton(kPrintButton, true);
        setMenuEnabled("mnuPrintAppointments", printer);
    } else if (category == u"Bills" || category == u"Events") {
        const bool bills = category == u"Bills";
        diary(bills ? "B" : "E", bills ? 1 : 2);
        setMenuEnabled("mnuDisplayPeriod", true);
        setMenuEnabled(bills ? "mnuPrintBills" : "mnuPrintEvents", printer);
        setToolbarButton(kPrintButton, printer);
    } else if (category == u"All" || category == u"AB" || category == u"AE" || category == u"BE") {
        const bool all = category == u"All";
        m_globals.SectionCode = category;
        if (all)
            markCategoryButton(3);
        for (const char* entry : {"mnuPrintAppointments", "mnuPrintBills", "mnuPrintEvents"})
            setMenuEnabled(entry, printer);
        if (!all)
            setMenuEnabled("mnuPrintPhone", printer);
    } else {
        return false;
    }
    return true;
}

void frmQuillo::displayBook(const SubjectView& view)
{
    const bool printer = printerOffered();
    m_globals.SectionCode = view.code;
    markCategoryButton(view.button);
    if (!view.printEntry.isEmpty())
        setMenuEnabled(view.printEntry.toLatin1().constData(), printer);
    const bool contactView = view.period == mainwindow::PeriodButtons::Untouched;
    if (!contactView)
        setMenuEnabled("mnuDisplayPeriod", false);

    const QString path = m_globals.databasePath(view.file);
    m_bookFileProblem.clear();
    m_bookFileProblemCode = view.code;
    if ((view.code == u"W" || view.code == u"J") && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        // The book's file is gone: the grid stays empty rather than reading another file. One the start set
        // aside as damaged is said to be there, in the list and in New and Edit.
        if (const QString aside = dao::Engine::newestSetAside(path); !aside.isEmpty()) {
            m_bookFileProblem =
                QStringLiteral("The %1 file was damaged and set aside as %2.")
                    .arg(view.code == u"W" ? QStringLiteral("password") : QStringLiteral("journal"), aside);
            m_subjects->grid().setCaption(view.caption + QStringLiteral(" - ") + m_bookFileProblem);
            dialogs::message(m_bookFileProblem, dialogs::Icon::Exclamation);
        } else if (view.code == u"W") {
            dialogs::message(QStringLiteral("The password file could not be found:\n") + path,
                             dialogs::Icon::Exclamation);
        }
        return;
    }
    m_globals.BookQuery[view.code] = view.query;
    if (view.code == u"H")
        m_subjects->FillShoppingVariables();
    const int rowHeight = m_layouts[view.rowHeightEntry].rowHeight;
    dao::Status bound = m_subjects->bind(view, view.query, rowHeight > 0 ? rowHeight : 270);
    if (!bound.ok() && view.code != u"W" && view.code != u"J" && common::fileDamaged(path, bound.error()) &&
        offerFileRepair(view.category, path, bound.error()))
        bound = m_subjects->bind(view, view.query, rowHeight > 0 ? rowHeight : 270);
    if (!bound.ok() && view.code != u"W" && view.code != u"J" && common::fileDamaged(path, bound.error())) {
        // The list says why it is empty, and New and Edit say it instead of a form on a file that is not there.
        m_bookFileProblem = bound.error().description;
        // The diary's file told here is not told again by the due grids read with it.
        m_dueFileProblemTold = m_dueFileProblemTold || path == m_globals.DataPath;
        m_subjects->grid().setCaption(view.caption + QStringLiteral(" - ") + m_bookFileProblem);
    }
    if (!bound.ok() && common::fileLinked(bound.error())) {
        // Not followed: the list, New and Edit say so, with how to name the file itself.
        m_bookFileProblem = common::linkedFileText(path, bound.error());
        m_dueFileProblemTold = m_dueFileProblemTold || path == m_globals.DataPath;
        m_subjects->grid().setCaption(view.caption + QStringLiteral(" - ") + bound.error().description);
        if (!m_redisplaying)
            dialogs::message(m_bookFileProblem, dialogs::Icon::Exclamation);
    } else if (!bound.ok() && (view.code == u"W" || view.code == u"J"))
        // A vault or journal that the key in force does not open is told in words, never shown as an empty list.
        dialogs::message(QStringLiteral("The %1 file could not be opened:\n")
                                 .arg(view.code == u"W" ? QStringLiteral("password") : QStringLiteral("journal")) +
                             path + u'\n' + bound.error().description,
                         dialogs::Icon::Exclamation);
    else if (!bound.ok())
        qWarning("frmQuillo: %s could not be read: %s", qPrintable(view.category),
                 qPrintable(bound.error().description));
    if (view.code == u"G") {
        if (QAction* outlook = menuAction(QStringLiteral("mnuTasksToOutlook")))
            outlook->setVisible(m_globals.UseOutlook);
    }
    switch (view.period) {
    case mainwindow::PeriodButtons::Off:
        DisableButtons(18, false);
        break;
    case mainwindow::PeriodButtons::OffWithPrint:
        DisableButtons(19, false);
        break;
    case mainwindow::PeriodButtons::Untouched:
        break;
    }
    if (view.printButton)
        setToolbarButton(kPrintButton, printer);
    if (view.code == u"M") {
        if (QAction* messages = menuAction(QStringLiteral("mnuMessages")))
            messages->setVisible(true);
    }
}

void frmQuillo::openTool(const QString& code)
{
    const common::RecordFormOpener* open = common::RecordForms::instance().registered(code);
    if (!open)
        return;
    (void)(*open)(recordFormContext(), 0);
}

void frmQuillo::RedisplayCategory()
{
    QScopedValueRollback<bool> again(m_redisplaying, true);
    DisplayCategory(mainwindow::categoryOfCode(m_globals.SectionCode));
}

bool frmQuillo::printerOffered()
{
    // Asking loads the print system, which costs more than the rest of the window's first show.
    const std::optional<bool> known = m_globals.PrinterPresent.known();
    m_printerAssumed = m_printerAssumed || !known;
    return known.value_or(true);
}

void frmQuillo::printerAnswered()
{
    if (std::exchange(m_printerAssumed, false) && !m_globals.PrinterPresent)
        RedisplayCategory();
}

void frmQuillo::protectedFilesPreparing(bool preparing)
{
    // A first start makes the files after the window shows: the buttons work from the start, and say so until then.
    m_protectedFilesPreparing = preparing;
    m_journalAvailable = preparing || QFileInfo::exists(m_globals.DataJDBPath);
    m_vaultAvailable = preparing || QFileInfo::exists(m_globals.DataPDBPath);
    cmdCat(17)->setEnabled(m_journalAvailable);
    cmdCat(4)->setEnabled(m_vaultAvailable);
}

void frmQuillo::categoryClicked(int index)
{
    if (!m_grids->commitPendingEdits() || !m_subjects->grid().commitPendingEdit())
        return;
    unmarkCategoryButtons();
    UpdateRowHeight();
    if ((index == 4 || index == 17) && m_protectedFilesPreparing) {
        dialogs::message(QStringLiteral("The password and journal files are being prepared. Please try again in a "
                                        "moment."),
                         dialogs::Icon::Information);
        return;
    }
    if (index == 4 || index == 17) {
        // Without the admin password's prompt the private books stay closed, and the user is told so.
        bool granted = false;
        if (m_services.askAdminPassword)
            granted = m_services.askAdminPassword(*this);
        else
            dialogs::message(QStringLiteral("Access Denied"), dialogs::Icon::Exclamation);
        m_globals.AdminAccessGranted = granted;
        if (!granted)
            return;
    }
    // The import reminder comes before the contacts are shown and take the keys: asked after their first reading (a
    // second or two for a large book) it came up under the search being typed, and a Return meant for the search
    // answered it unseen.
    if (categoryTags().at(index) == u"Contacts")
        (void)common::PromptOutlookImport(m_globals.IniPath, m_globals.UseOutlook, now().date(),
                                          [this] { mnuExportImport_Click(true); });
    DisplayCategory(categoryTags().at(index));
    if (m_globals.SectionCode != u"P")
        return;
    // An empty list whose file is damaged or set aside has said so: the contacts are not missing for a conversion.
    if (m_subjects->grid().model().recordCount() == 0 && m_bookFileProblem.isEmpty())
        showMissingContactsNote();
}

void frmQuillo::showMissingContactsNote()
{
    static const char* const lines[] = {
        " PLEASE NOTE:",
        " If your contacts are missing from your previous version of Zelto Reminder, then simply go to",
        " the Administration screen, to Other and click on the Contact Conversion Utility button. This action will",
        " RESTORE your contacts, by converting them to the new version. The process should only",
        " take a minute or two, depending of course, on the number of contacts previously entered.",
        " A progress bar will be displayed. You will only need to do this process ONCE."};
    QString text;
    for (const char* line : lines)
        text += QString::fromLatin1(line) + QStringLiteral("\r\n");
    frmInformation& info = frmInformation::instance();
    info.setWindowTitle(frmAbout::productName() + u' ' + QString::number(common::kProgramMajorVersion) +
                        QStringLiteral(" - Missing Contacts"));
    info.setText(text);
    info.setWindowSize(QSize(static_cast<int>(width() * 0.7), info.height()));
    common::showInformation();
}

void frmQuillo::mnuMessages_Click(mainwindow::MessageList list)
{
    m_globals.BookQuery[QStringLiteral("M")] = mainwindow::messagesQuery(list, m_globals.UserName);
    if (m_globals.SectionCode == u"M" && m_subjects->grid().commitPendingEdit())
        (void)m_subjects->rebind(m_globals.BookQuery[QStringLiteral("M")]);
}

common::RecordFormContext frmQuillo::recordFormContext()
{
    common::RecordFormContext context;
    context.parent = this;
    context.pauseTimers = [this] {
        m_pausedTimers.push_back({m_timerMessages->isActive(), m_timer2->isActive()});
        m_timerMessages->stop();
        m_timer2->stop();
    };
    context.resumeTimers = [this] {
        if (m_pausedTimers.empty())
            return;
        const PausedTimers before = m_pausedTimers.back();
        m_pausedTimers.pop_back();
        if (before.messages)
            m_timerMessages->start();
        if (before.clock)
            m_timer2->start();
    };
    context.backupChanged = [this] { CheckForBackupFiles(); };
    context.showModal = m_services.showRecordForm;
    context.screenPicture = m_background;
    return context;
}

// ---- Opening and adding records ----

void frmQuillo::ShowEdit()
{
    openRecordForm(false);
}

void frmQuillo::AddBlankRecord()
{
    openRecordForm(true);
}

bool frmQuillo::offerFileRepair(const QString& what, const QString& path, const dao::Error& error)
{
    std::optional<data::DatabaseFile> file;
    for (int i = 0; i < data::DatabaseFileCount && !file; ++i) {
        if (const auto f = static_cast<data::DatabaseFile>(i); m_globals.databasePath(f) == path)
            file = f;
    }
    // A password file is mended only with its key, at the admin password's unlock.
    if (!file || *file == data::DatabaseFile::Passwords || *file == data::DatabaseFile::Journal) {
        dialogs::message(error.description, dialogs::Icon::Exclamation);
        return false;
    }
    const QString question =
        error.description + QStringLiteral("\n\nThe %1 cannot be shown until the file is mended. Repair it now, or "
                                           "restore its backup, as the program does at start?")
                                .arg(what);
    if (dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Exclamation |
                                       dialogs::DefaultButton::First) != dialogs::Answer::Yes)
        return false;
    // The repair tells what it kept of each table and where the damaged file is kept.
    data::StandardDatabaseToolkit toolkit(m_globals, m_services.programFolder);
    return toolkit.createDatabase(*file, path) != data::RebuildResult::CloseProgram;
}

void frmQuillo::listReadFailed(const dao::Error& error)
{
    const SubjectView* view = m_subjects->view();
    if (!view)
        return;
    const QString path = m_globals.databasePath(view->file);
    if (!common::fileDamaged(path, error)) {
        qWarning("frmQuillo: the rest of %s could not be read: %s", qPrintable(view->category),
                 qPrintable(error.description));
        return;
    }
    m_bookFileProblem = error.description;
    m_bookFileProblemCode = view->code;
    m_subjects->grid().setCaption(view->caption + QStringLiteral(" - ") + m_bookFileProblem);
    if (offerFileRepair(view->category, path, error))
        RedisplayCategory();
}

bool frmQuillo::tellBookProblem()
{
    if (m_bookFileProblem.isEmpty() || m_bookFileProblemCode != m_globals.SectionCode)
        return false;
    dialogs::message(m_bookFileProblem, dialogs::Icon::Exclamation);
    return true;
}

void frmQuillo::openRecordForm(bool blank)
{
    if (m_displaying || tellBookProblem())
        return;
    if (!m_subjects->grid().commitPendingEdit())
        return;
    QScopedValueRollback<bool> busy(m_displaying, true);
    const bool messagesWere = m_timerMessages->isActive();
    const bool clockWas = m_timer2->isActive();
    m_timerMessages->stop();
    UpdateRowHeight();
    const QString code = m_globals.SectionCode;
    if (blank && (code == u"A" || code == u"B" || code == u"E")) {
        m_globals.EditMode = code;
    } else if (const common::RecordFormRow* row = common::RecordForms::row(code)) {
        m_globals.EditMode = row->editMode;
        const common::RecordFormOpener* open = common::RecordForms::instance().opener(code);
        qint64 id = blank ? 0 : m_subjects->currentId();
        // Edit with no row chosen opens the list's first row: a record is added only where the list has none.
        if (common::DataGrid& grid = m_subjects->grid();
            !blank && id == 0 && grid.currentRow() < 0 && grid.model().recordCount() > 0)
            id = grid.model().id(0);
        if (id != 0 && m_subjects->view() && !recordStillThere(*m_subjects->view(), id)) {
            // The row was deleted meanwhile (by another user of the data folder): no form on another record.
            dialogs::message(QStringLiteral("This record no longer exists. The list is read again."),
                             dialogs::Icon::Exclamation);
        } else if (open) {
            // A form that kept no record (a new one dropped unchanged) leaves the list on the row it was on.
            const qint64 listed = m_subjects->currentId();
            common::RecordFormContext context = recordFormContext();
            // The contacts' own list holds the visible contacts in the book's order: the form opened deep in a long
            // book takes the rest's size from the row's place instead of counting it in the file.
            if (code == u"P")
                context.listPlace = m_subjects->placeOf(id);
            const qint64 shown = (*open)(context, id);
            m_globals.CurrentRecordID = shown > 0 ? shown : listed;
        }
    }
    GetData();
    m_txtSearch->clear();
    if (messagesWere)
        m_timerMessages->start();
    if (clockWas)
        m_timer2->start();
}

bool frmQuillo::recordStillThere(const SubjectView& view, qint64 id) const
{
    const QString sql = QStringLiteral("SELECT [ID] FROM [%1] WHERE [ID]=?").arg(view.table);
    const QString& path = m_globals.databasePath(view.file);
    // Asked through the connection the list read its rows with, while it holds one to this very file: opening
    // another costs the form's window more than the question.
    if (dao::Database* held = m_subjects->grid().model().heldConnection(path)) {
        auto rows = held->openRecordset(sql, dao::RecordsetType::Snapshot, {id});
        return !rows || rows->recordCount() > 0;
    }
    auto database = dao::Engine::instance().openDatabase(path, false, true, data::databaseFileSpec(view.file).connect);
    if (!database)
        return true; // the form reports a file it cannot open
    auto rows = database->openRecordset(sql, dao::RecordsetType::Snapshot, {id});
    return !rows || rows->recordCount() > 0;
}

void frmQuillo::panEditS_Click()
{
    if (!m_subjects->grid().commitPendingEdit())
        return;
    if (m_panEditS->text() == u"Edit") {
        ShowEdit();
        return;
    }
    // One click unticks the whole list: asked first, however it was reached (the button or Enter in the box).
    const int picks = m_subjects->shoppingPicks();
    if (picks > 0 &&
        dialogs::message(
            picks == 1 ? QStringLiteral("Clear the tick of the 1 item picked on the shopping list?")
                       : QStringLiteral("Clear the ticks of all %1 items picked on the shopping list?").arg(picks),
            dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::Second) != dialogs::Answer::Yes)
        return;
    ClearShoppingChecks();
}

void frmQuillo::txtSearch_Enter()
{
    panEditS_Click();
}

void frmQuillo::panNew_Click()
{
    if (!m_subjects->grid().commitPendingEdit())
        return;
    // A book that cannot take a record says so before anything is asked.
    if (tellBookProblem())
        return;
    if (dialogs::message(QStringLiteral("Create a New Blank Record?"),
                         dialogs::Buttons::YesNo | dialogs::Icon::Question) == dialogs::Answer::Yes)
        AddBlankRecord();
}

void frmQuillo::ClearShoppingChecks()
{
    m_subjects->ClearShoppingChecks();
}

void frmQuillo::reloadSubjects()
{
    const SubjectView* view = m_subjects->view();
    if (!view || view->code != m_globals.SectionCode)
        return;
    // A text a cell refuses holds the reading back, said, and stays in its cell.
    if (!m_subjects->grid().commitPendingEdit())
        return;
    const auto query = m_globals.BookQuery.find(view->code);
    const data::SqlQuery& bookQuery = query != m_globals.BookQuery.end() ? query->second : view->query;
    dao::Status bound = m_subjects->rebind(bookQuery);
    if (!bound.ok() && common::fileLinked(bound.error())) {
        m_bookFileProblem = common::linkedFileText(m_globals.databasePath(view->file), bound.error());
        m_bookFileProblemCode = view->code;
        dialogs::message(m_bookFileProblem, dialogs::Icon::Exclamation);
        return;
    }
    if (!bound.ok() && (view->code == u"W" || view->code == u"J")) {
        // Re-keyed by another program to a key this one lacks: told in words, never an empty list, and the admin
        // password's prompt offered, whose accepted password is the key the list is read with again.
        const bool ask =
            dialogs::message(QStringLiteral("The %1 file could not be opened:\n")
                                     .arg(view->code == u"W" ? QStringLiteral("password") : QStringLiteral("journal")) +
                                 m_globals.databasePath(view->file) + u'\n' + bound.error().description +
                                 QStringLiteral("\n\nIts password may have been changed by another program. Type "
                                                "the admin password now?"),
                             dialogs::Buttons::YesNo | dialogs::Icon::Exclamation) == dialogs::Answer::Yes;
        if (ask && m_services.askAdminPassword) {
            m_globals.AdminAccessGranted = m_services.askAdminPassword(*this);
            if (m_globals.AdminAccessGranted)
                bound = m_subjects->rebind(bookQuery);
        }
    }
    const bool problemShown = m_bookFileProblemCode == view->code && !m_bookFileProblem.isEmpty();
    if (bound.ok() && problemShown)
        m_bookFileProblem.clear(); // the file was mended meanwhile
    if (view->code == u"H") {
        m_subjects->FillShoppingVariables();
        m_subjects->showShoppingCaption();
    }
    if (!bound.ok() && problemShown)
        // The list keeps saying why it is empty, not a total of nothing.
        m_subjects->grid().setCaption(view->caption + QStringLiteral(" - ") + m_bookFileProblem);
    if (m_globals.CurrentRecordID > 0)
        m_subjects->moveToId(m_globals.CurrentRecordID);
}

/*
 * Lets the user work directly on the rows of one accounts table at a time: edit cells, delete
 * rows, sort, and empty the whole table. The constructor builds the controls and then calls
 * GetTables, which fills the table box and loads its first entry; a later choice in the box goes
 * through cboTables_Click to the same loadTable. m_currentPath and m_currentTable name what the
 * grid shows, and refreshing, sorting and emptying act on that table. These three first commit the
 * cell being edited and stop when it will not commit. The database is opened anew for each read of
 * names or definitions and is not kept between calls.
 */
#include "accounts/frmAdminEdit.h"

#include "accounts/AccountsTables.h"
#include "accounts/BillEntryRules.h"
#include "common/DataGrid.h"
#include "common/DeleteQuestion.h"
#include "common/NavigatorBar.h"
#include "common/RecordForms.h"
#include "data/DefaultAccounts.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/WaitCursor.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace accounts {

namespace {

// Also handed to the grid as its write error handler, so a refused cell edit and a failed button
// action are told in the same form.
void showError(const dao::Error& e)
{
    dialogs::message(QStringLiteral("Error:%1 %2").arg(e.number).arg(e.description));
}

// Compared with the chosen name in loadTable, letter case included, to give this table its own
// column layout.
const QString kAccountsTable = QStringLiteral("Accounts");

} // namespace

frmAdminEdit::frmAdminEdit(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setObjectName(QStringLiteral("frmAdminEdit"));
    setWindowTitle(QStringLiteral("Database Edit Utility"));
    buildControls();
    resize(720, 480);
    // Comes last because it fills the combo box and the grid that buildControls has just made.
    GetTables();
}

void frmAdminEdit::buildControls()
{
    cboTables = new QComboBox(this);
    cboTables->setObjectName(QStringLiteral("cboTables"));
    cboTables->setMinimumWidth(220);
    auto* top = new QHBoxLayout;
    top->addWidget(cboTables);
    top->addStretch();
    const char* const options[] = {"Single Row Select", "Multi Row Select", "Range Row Select"};
    // i is captured by value, so button 0, 1 or 2 passes its own index on. The order of the
    // captions must match the order of the modes in optSelect_Click.
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(options[i]), this);
        o->setObjectName(QStringLiteral("optSelect_%1").arg(i));
        connect(o, &QRadioButton::clicked, this, [this, i] { optSelect_Click(i); });
        optSelect.append(o);
        top->addWidget(o);
    }
    // setChecked does not send clicked, so the matching selection mode is set by the direct call
    // to optSelect_Click(0) further down, once the grid exists.
    optSelect[0]->setChecked(true);

    grdEdit = new common::DataGrid(this);
    grdEdit->setObjectName(QStringLiteral("grdEdit"));
    grdEdit->model().setAllowAddNew(false);
    grdEdit->setAllowDelete(true);
    // No is the default button, so a stray Enter does not confirm the deletion; just a Yes makes
    // the answer true.
    grdEdit->setBeforeDelete([this](int row) {
        return dialogs::message(common::deleteQuestion(grdEdit->rowName(row)),
                                dialogs::Buttons::YesNo | dialogs::Icon::Critical | dialogs::DefaultButton::Second,
                                QStringLiteral("Question?")) == dialogs::Answer::Yes;
    });
    grdEdit->setWriteErrorHandler(&showError);
    grdEdit->view().setSelectionBehavior(QAbstractItemView::SelectRows);
    optSelect_Click(0);

    auto* panInfo = new QFrame(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setFrameShape(QFrame::StyledPanel);
    auto* foot = new QHBoxLayout(panInfo);
    dtaEdit = new common::NavigatorBar(QStringLiteral("dtaEdit"), QStringLiteral("Edit"), panInfo);
    // The targets may lie outside the rows, because moveTo ignores those. With 10 rows, Next on
    // row 9 asks for row 10 and stays put; Last on an empty table asks for row -1.
    connect(dtaEdit, &common::NavigatorBar::firstClicked, this, [this] { moveTo(0); });
    connect(dtaEdit, &common::NavigatorBar::previousClicked, this,
            [this] { moveTo(std::max(grdEdit->currentRow() - 1, 0)); });
    connect(dtaEdit, &common::NavigatorBar::nextClicked, this, [this] { moveTo(grdEdit->currentRow() + 1); });
    connect(dtaEdit, &common::NavigatorBar::lastClicked, this, [this] { moveTo(grdEdit->model().recordCount() - 1); });
    Image1 = new QLabel(panInfo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(24, 24));
    // A QLabel has no double-click signal, so the picture is watched through eventFilter.
    Image1->installEventFilter(this);
    const auto button = [panInfo](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, panInfo);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // Push buttons in a QDialog are auto-default, so Enter pressed elsewhere could trigger one
        // of them, and cmdDefault starts the emptying of a table.
        b->setAutoDefault(false);
        return b;
    };
    cmdDefault = button("cmdDefault", QStringLiteral("&Default"), QStringLiteral("Refresh the Grid"));
    cmdRefresh = button("cmdRefresh", QStringLiteral("&Refresh"), QStringLiteral("Refresh the Grid"));
    cmdExit = button("cmdExit", QStringLiteral("&Exit"), QStringLiteral("Exit Edit Mode"));
    foot->addWidget(dtaEdit, 4);
    foot->addWidget(Image1);
    foot->addStretch(3);
    foot->addWidget(cmdDefault);
    foot->addWidget(cmdRefresh);
    foot->addWidget(cmdExit);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(grdEdit, 1);
    outer->addWidget(panInfo);

    // activated is sent for a choice by the user, not for setCurrentIndex, which is why GetTables
    // calls cboTables_Click itself.
    connect(cboTables, qOverload<int>(&QComboBox::activated), this, [this] { cboTables_Click(); });
    connect(grdEdit, &common::DataGrid::headingClicked, this, &frmAdminEdit::grdEdit_HeadClick);
    connect(cmdDefault, &QPushButton::clicked, this, &frmAdminEdit::cmdDefault_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmAdminEdit::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
}

// Runs at the start and again when the list is widened. If the file cannot be opened or its tables
// cannot be listed, the box stays empty and no table is loaded.
void frmAdminEdit::GetTables()
{
    cboTables->clear();
    m_tableNames.clear();
    m_currentPath = data::appGlobals().AccountsDBPath;
    dao::Result<dao::Database> db = data::openShared(m_currentPath);
    if (db) {
        if (const dao::Result<QStringList> names = ListEditableTables(*db, m_showAll); names)
            m_tableNames = *names;
    }
    cboTables->addItems(m_tableNames);
    if (!m_tableNames.isEmpty()) {
        cboTables->setCurrentIndex(0);
        cboTables_Click();
    }
}

void frmAdminEdit::cboTables_Click()
{
    const QString table = cboTables->currentText();
    // Just names that came from ListEditableTables go on, since loadTable puts the name into the
    // text of its query.
    if (!m_tableNames.contains(table))
        return;
    loadTable(table);
    grdEdit->view().setFocus();
}

// Makes the table current and rebuilds the grid from its definition, one column for each field. If
// the definition cannot be read, the column list stays empty.
void frmAdminEdit::loadTable(const QString& table)
{
    const platform::WaitCursor busy;
    m_currentTable = table;
    dtaEdit->captionLabel()->setText(m_currentPath);
    QList<common::GridColumn> columns;
    dao::Result<dao::Database> db = data::openShared(m_currentPath);
    if (db) {
        if (const dao::Result<dao::TableDef> def = db->tableDef(table); def) {
            for (const dao::Field& f : def->fields()) {
                common::GridColumn column;
                column.heading = f.name();
                column.field = f.name();
                // A cheque number is kept as a number: one typed with leading zeros is refused, as Pay Bill does.
                if (f.name().compare(QLatin1String("ChequeNumber"), Qt::CaseInsensitive) == 0)
                    column.refuse = [](const QString& typed) { return chequeNumberRefusal(typed); };
                columns.append(column);
            }
        }
    }
    // The count of 3 keeps the fixed indexes 0 and 2 below in range. When both conditions hold,
    // column 1 becomes the fill column; otherwise -1 is passed.
    const bool accounts = table == kAccountsTable && columns.size() == 3;
    if (accounts) {
        columns[0].heading = QStringLiteral("ID #");
        columns[0].widthTwips = 1000;
        columns[2].widthTwips = 3000;
    }
    grdEdit->setColumns(columns);
    grdEdit->setFillColumn(accounts ? 1 : -1);
    // The query adds the row number as RowKey to the table's own fields, and byRowNumber tells the
    // model to use it. Columns come from the table definition, so RowKey gets none.
    common::GridSource source{
        m_currentPath, table, {QStringLiteral("select rowid AS [RowKey], * from [%1]").arg(table), {}}};
    source.byRowNumber = true;
    // A table that cannot be read leaves the grid empty.
    (void)grdEdit->model().setSource(source);
}

// Gives 0 as well when the file or the table definition cannot be read. The call below needs its
// accounts:: prefix, because this member hides the free function of the same name.
qint16 frmAdminEdit::GetFieldLength(const QString& field) const
{
    dao::Result<dao::Database> db = data::openShared(m_currentPath);
    if (!db)
        return 0;
    const dao::Result<dao::TableDef> def = db->tableDef(m_currentTable);
    return def ? accounts::GetFieldLength(*def, field) : 0;
}

void frmAdminEdit::grdEdit_HeadClick(int column)
{
    const QList<common::GridColumn>& columns = grdEdit->model().columns();
    if (column < 0 || column >= columns.size())
        return;
    // The field is used rather than the heading, because the two can differ: the first column of
    // Accounts is headed "ID #". The text is cleared after the sort, so that SortRecords asks for
    // a column when none was clicked.
    m_pendingSort = QStringLiteral("[%1]").arg(columns[column].field);
    SortRecords();
    m_pendingSort.clear();
}

// Sorts by m_pendingSort when it is set and otherwise asks for a column; an empty answer changes
// nothing. The clause must name a column of the shown table, or the error is shown and the order
// stays.
void frmAdminEdit::SortRecords()
{
    QString order = m_pendingSort;
    if (order.isEmpty()) {
        order = dialogs::input(QStringLiteral("Enter Sort Column:")).text;
        if (order.isEmpty())
            return;
    }
    QStringList fields;
    for (const common::GridColumn& c : grdEdit->model().columns())
        fields << c.field;
    const std::optional<common::SortKey> key = common::parseSortClause(order, fields);
    if (!key) {
        showError(
            {3070, QStringLiteral("SortRecords"), QStringLiteral("'%1' is not a column of this table.").arg(order)});
        return;
    }
    // The open edit is written before the rows change places.
    if (!grdEdit->commitPendingEdit())
        return;
    const platform::WaitCursor busy;
    grdEdit->model().sortBy(*key);
}

void frmAdminEdit::optSelect_Click(int index)
{
    static constexpr QAbstractItemView::SelectionMode modes[] = {
        QAbstractItemView::SingleSelection, QAbstractItemView::MultiSelection, QAbstractItemView::ContiguousSelection};
    // An index outside 0 to 2 takes the nearest mode: 5 counts as 2, the contiguous range.
    grdEdit->view().setSelectionMode(modes[std::clamp(index, 0, 2)]);
}

void frmAdminEdit::cmdRefresh_Click()
{
    if (!grdEdit->commitPendingEdit())
        return;
    if (const dao::Status s = grdEdit->model().refresh(); !s)
        showError(s.error());
}

// Empties the shown table after two questions, both with No as the default; any answer but Yes to
// either leaves the table alone. The grid is reread whether or not the emptying succeeded, so it
// shows what the table holds now.
void frmAdminEdit::cmdDefault_Click()
{
    // A cell that refuses its text is mended or left before anything is asked.
    if (!grdEdit->commitPendingEdit())
        return;
    const dialogs::Style ask = dialogs::Buttons::YesNo | dialogs::Icon::Critical | dialogs::DefaultButton::Second;
    const QString title = QStringLiteral("PERMANENT DELETION?");
    if (dialogs::message(QStringList{m_currentPath, m_currentTable,
                                     QStringLiteral("Do you want to Delete all of the Data in this Table?"),
                                     QStringLiteral("WARNING - DELETION IS PERMANENT")}
                             .join(QStringLiteral("\r\n")),
                         ask, title) != dialogs::Answer::Yes)
        return;
    if (dialogs::message(
            QStringList{QStringLiteral("FINAL CHANCE "),
                        QStringLiteral("Are you sure you want to proceed in Total Removal of data in this Table?"),
                        QStringLiteral("WARNING - DELETION IS PERMANENT")}
                .join(QStringLiteral("\r\n")),
            ask, title) != dialogs::Answer::Yes)
        return;
    if (const dao::Status s = EmptyTable(m_currentPath, m_currentTable); !s)
        showError(s.error());
    (void)grdEdit->model().refresh();
}

// m_showAll is not set back, so the wider list lasts as long as the window. GetTables also returns
// to the first table of the list.
void frmAdminEdit::Image1_DblClick()
{
    m_showAll = true;
    GetTables();
}

// Keeps the current column, or takes column 0 when the grid reports a negative one. A row outside
// the records is ignored, which the navigator buttons rely on.
void frmAdminEdit::moveTo(int row)
{
    if (row >= 0 && row < grdEdit->model().recordCount())
        grdEdit->setCurrentCell(row, std::max(grdEdit->currentColumn(), 0));
}

bool frmAdminEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        Image1_DblClick();
        // The double click ends here; other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The default accounts are added before the editor is made, because its constructor already loads
// the first table. A failure there is told but does not keep the editor from opening.
void ShowAccountsTableEditor(const common::RecordFormContext& context)
{
    if (const dao::Status s = data::FillDefaultAccounts(); !s)
        dialogs::message(QStringLiteral("The default accounts could not be added.\n") + s.error().description,
                         dialogs::Icon::Exclamation);
    frmAdminEdit editor(context.parent);
    context.runModal(editor);
}

} // namespace accounts

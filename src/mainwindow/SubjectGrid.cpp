#include "mainwindow/SubjectGrid.h"

#include "common/CardsOnDelete.h"
#include "common/ContactOrderFill.h"
#include "common/DbValues.h"
#include "common/LinkedCards.h"
#include "common/RecordDetails.h"
#include "common/RecordForms.h"
#include "common/SubjectsShopping.h"
#include "data/ContactOrderKeys.h"
#include "mainwindow/SubjectRowLooks.h"
#include "platform/Twips.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace {

namespace Col = mainwindow::SubjectColumns;
using mainwindow::SubjectView;

const QString kViewStyle = QStringLiteral("@VIEW");

QColor lightYellow()
{
    return QColor(255, 255, 192);
}

// A named style drawn over the view's own text colour and row colour.
common::StyleSet over(const common::StyleSet& base, const common::StyleSet& style)
{
    common::StyleSet out = base;
    if (style.foreground.isValid())
        out.foreground = style.foreground;
    if (style.background.isValid())
        out.background = style.background;
    if (style.font)
        out.font = style.font;
    out.picture = style.picture;
    return out;
}

} // namespace

SubjectGrid::SubjectGrid(QWidget* parent, data::AppGlobals& globals, mainwindow::HeadingSort& sort,
                         std::function<QDate()> today)
    : QObject(parent), m_globals(globals), m_today(std::move(today)), m_grid(new common::DataGrid(parent)), m_sort(sort)
{
    m_grid->setObjectName(QStringLiteral("SUBJECTGRID"));
    m_grid->setReplaceApostrophes(true);
    m_grid->hide();
    common::RecordsetModel& model = m_grid->model();
    // A book of thousands of records shows its first screen without waiting for the rest.
    model.setReadShownFirst(true);
    // A record form opened over the list paints and answers before more of the list is read.
    model.setReadTurnsWait([this] {
        const QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->window() != m_grid->window();
    });
    // The keys of a contacts book an earlier version left are filled behind the list, never while it reads its rest
    // or a window over it answers: a share's write would have the list read again.
    common::ContactOrderFill::instance().holdWhile(this, [this] {
        return QApplication::activeModalWidget() ||
               (m_view && m_view->file == data::DatabaseFile::Contacts && !m_grid->model().allRowsRead());
    });
    model.setRowStyler(
        [this](const common::RecordsetModel& m, int row, common::RowLook& look) { styleRow(m, row, look); });
    model.setBeforeWrite([this](int row, int column, QVariantMap& values) { beforeWrite(row, column, values); });
    model.setWriteGuard(
        [this](int row, int column, const QVariantMap& values) { return writeGuard(row, column, values); });
    connect(&model, &common::RecordsetModel::rowWritten, this, &SubjectGrid::rowWritten);
    // A record goes with its detail rows: in its transaction, or just before it when they lie in another file.
    model.setDeleteAlongside([this](dao::Database& database, qint64 id) {
        return common::DeleteRecordDetailsWithRecord(database, sectionCode(), static_cast<std::int32_t>(id));
    });
    connect(&model, &common::RecordsetModel::rowDeleted, this, &SubjectGrid::rowDeleted);
    // The delete question says what goes with the record.
    m_grid->setDeleteNote([this](int row) {
        const auto id = std::int32_t(m_grid->model().value(row, QStringLiteral("ID")).toLongLong());
        const auto going = common::recordDetailsGoing(sectionCode(), id);
        return going ? *going : QString();
    });
    // A linked contact deleted here is dealt with as the contacts window's Delete does: its card is asked about.
    m_grid->setOnDelete([this](int row) -> std::function<void()> {
        if (!m_view || m_view->file != data::DatabaseFile::Contacts ||
            m_view->table.compare(QLatin1String("CONTACTS"), Qt::CaseInsensitive) != 0)
            return {};
        auto cards = std::make_shared<common::CardsOnDelete>(
            common::CardsOnDelete::of(m_globals.IniPath, m_globals.ContactsDBPath,
                                      {m_grid->model().value(row, QStringLiteral("ID")).toLongLong()}));
        cards->ask();
        cards->keepAsDeleted();
        return [cards] { cards->removeChosen(); };
    });
    connect(m_grid, &common::DataGrid::rowDoubleClicked, this, &SubjectGrid::doubleClicked);
    connect(m_grid, &common::DataGrid::cellButtonClicked, this, &SubjectGrid::cellButton);
    connect(m_grid, &common::DataGrid::headingClicked, this, &SubjectGrid::headingClicked);
    // A click marks the current row as a search does.
    connect(m_grid, &common::DataGrid::cellClicked, this,
            [this] { m_grid->setActiveRowStyle(QStringLiteral("SEARCH")); });
    m_grid->setEditorKeyFilter([this](int column, QKeyEvent& event, QLineEdit&) { return editorKey(column, event); });
    m_grid->view().installEventFilter(this);
    connect(m_grid, &common::DataGrid::pointerMoved, this, [this](int, int yTwips, bool headingZone) {
        static const QStringList withCards{"I", "K", "L", "O", "P", "Q", "R", "U", "MV", "V", "Y", "Z"};
        if (headingZone || !withCards.contains(sectionCode()))
            return;
        QTableView& table = m_grid->view();
        const int y = platform::twipsToPixels(yTwips, platform::logicalDpi(m_grid->screen()));
        const QPoint inView = table.viewport()->mapFrom(m_grid, QPoint(0, y));
        const int row = table.rowAt(inView.y());
        if (row == m_pointerRow)
            return;
        m_pointerRow = row;
        Q_EMIT detailsRowChanged(row);
    });
    connect(m_grid->view().selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (sectionCode() != u"H")
                    Q_EMIT detailsRowChanged(now.isValid() ? now.row() : -1);
            });
}

void SubjectGrid::setLook(const QFont& gridFont, const QHash<QString, QColor>& backgrounds)
{
    m_gridFont = gridFont;
    m_backgrounds = backgrounds;
    m_grid->setGridFont(gridFont);
    if (m_view)
        applyViewLook(m_view, m_grid->rowHeightTwips());
}

void SubjectGrid::applyViewLook(const SubjectView* view, int rowHeightTwips)
{
    common::RecordsetModel& model = m_grid->model();
    const QHash<QString, common::StyleSet> styles = mainwindow::subjectStyleSets(m_gridFont, m_backgrounds);
    for (auto it = styles.cbegin(); it != styles.cend(); ++it)
        model.setStyleSet(it.key(), *it);
    // The common settings, then what the view changes.
    common::StyleSet base{Qt::black, lightYellow(), std::nullopt, {}};
    if (view) {
        if (view->blueText)
            base.foreground = QColor(0, 0, 255);
        if (view->whiteRows)
            base.background = Qt::white;
    }
    const common::StyleSet viewStyle = view ? over(base, styles.value(view->style)) : base;
    model.setStyleSet(kViewStyle, viewStyle);
    common::StyleSet red = viewStyle;
    red.foreground = QColor(255, 0, 0);
    model.setStyleSet(mainwindow::kRedTextStyle, red);
    common::StyleSet blue = viewStyle;
    blue.foreground = QColor(0, 0, 255);
    model.setStyleSet(mainwindow::kBlueTextStyle, blue);
    common::StyleSet whiteRed = over(base, styles.value(QStringLiteral("WHITE")));
    whiteRed.foreground = QColor(255, 0, 0);
    model.setStyleSet(QStringLiteral("WHITE") + mainwindow::kRedTextStyle, whiteRed);
    for (const QString& name : {QStringLiteral("HILITE"), QStringLiteral("XMAS"), QStringLiteral("REDALERT"),
                                QStringLiteral("PURPLE"), QStringLiteral("WHITE"), QStringLiteral("PICTURE")})
        model.setStyleSet(name, over(base, styles.value(name)));

    m_grid->setCaption(view ? mainwindow::subjectCaption(*view, m_globals.UserName) : m_grid->caption());
    m_grid->setGridToolTip(view ? view->toolTip : QString());
    m_grid->setAllowDelete(view ? view->remove : true);
    model.setAllowAddNew(view ? view->add : true);
    if (view && rowHeightTwips > 0)
        m_grid->setRowHeightTwips(rowHeightTwips);
    model.restyle();
}

namespace {

// A cell that refuses its text holds back a reading of the list: the text stays in its cell, said.
dao::Status keptCell()
{
    return common::db::error(dao::Err::InvalidOperation, QStringLiteral("SubjectGrid"),
                             QStringLiteral("A cell holds a text it cannot take."));
}

} // namespace

dao::Status SubjectGrid::bind(const SubjectView& view, const data::SqlQuery& query, int rowHeightTwips)
{
    if (!m_grid->commitPendingEdit())
        return keptCell();
    m_view = &view;
    m_pointerRow = -1;
    mainwindow::SubjectFormats formats;
    formats.dateDisplay = m_globals.DateDisplay;
    formats.dateTimeFormat = m_globals.DateTimeFormat;
    formats.numberFormat = m_globals.NumberFormat;
    QList<common::GridColumn> columns = mainwindow::subjectGridColumns(view, formats);
    if (view.code == u"W") {
        // The secret is never shown; user names and passwords keep the apostrophes typed into them.
        columns[2].keepApostrophes = true;
        columns[3].keepApostrophes = true;
        columns[3].password = true;
    }
    m_grid->setColumns(columns);
    // A double click on the new-record line of a book with a form opens the form on a new record; in the lists
    // typed into the grid (to-do, shopping) it starts the new row there.
    m_grid->setAddRowDoubleClickEdits(!common::RecordForms::row(view.code));
    if (view.code == u"G")
        m_grid->setDropDownList(Col::ToDo::Priority, mainwindow::priorityList());
    applyViewLook(&view, rowHeightTwips);
    const data::DatabaseFileSpec spec = data::databaseFileSpec(view.file);
    common::GridSource source;
    source.databasePath = m_globals.databasePath(view.file);
    source.table = view.table;
    source.query = query;
    source.connect = spec.connect;
    if (spec.isProtected())
        source.connectInForce = [file = view.file] { return data::databaseFileSpec(file).connect; };
    // The contacts' lists go by the order key, which a row written by another program may still lack.
    if (view.file == data::DatabaseFile::Contacts)
        source.prepare = [keyed = source.query.sql, path = source.databasePath](dao::Database& db,
                                                                                data::SqlQuery& read) {
            if (data::prepareContactOrder(db)) {
                read.sql = keyed;
                return;
            }
            read.sql = data::withoutContactOrderKey(keyed);
            if (data::contactOrderFillDue(db))
                common::ContactOrderFill::instance().start(path);
        };
    const dao::Status bound = m_grid->model().setSource(std::move(source));
    m_inQueryOrder = true;
    fitRowsToLines();
    return bound;
}

void SubjectGrid::fitRowsToLines()
{
    // The lists whose cells hold a line for each number or part of an address: a row as high as the most lines any
    // cell holds, so that a second number is not cut by a height meant for one.
    static const QStringList kLined{QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("T"), QStringLiteral("X")};
    if (!m_view || !kLined.contains(m_view->code))
        return;
    const common::RecordsetModel& model = m_grid->model();
    qsizetype lines = 1;
    // Measured on the rows read first, as the columns are fitted: a long list is not read whole for it.
    const int measured = std::min(model.recordCount(), common::RecordsetModel::kFirstRows);
    for (int row = 0; row < measured; ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            lines = std::max(lines, model.index(row, column).data().toString().count(u'\n') + 1);
    }
    const int needed = int(lines) * m_grid->view().fontMetrics().lineSpacing() + 4;
    if (needed > m_grid->view().verticalHeader()->defaultSectionSize())
        m_grid->setRowHeightTwips(platform::pixelsToTwips(needed, m_grid->screen()));
}

dao::Status SubjectGrid::rebind(const data::SqlQuery& query)
{
    if (!m_view)
        return {};
    if (!m_grid->commitPendingEdit())
        return keptCell();
    common::GridSource source = m_grid->model().source();
    source.query = query;
    // With the key in force now: the vault's window may have been given a new admin password meanwhile.
    source.connect = data::databaseFileSpec(m_view->file).connect;
    m_pointerRow = -1;
    const dao::Status bound = m_grid->model().setSource(std::move(source));
    m_inQueryOrder = true;
    fitRowsToLines();
    return bound;
}

bool SubjectGrid::unbind()
{
    if (!m_grid->commitPendingEdit())
        return false;
    m_view = nullptr;
    m_pointerRow = -1;
    m_grid->setColumns({});
    applyViewLook(nullptr, 0);
    (void)m_grid->model().setSource({});
    return true;
}

qint64 SubjectGrid::currentId() const
{
    return m_grid->model().id(m_grid->currentRow());
}

std::optional<common::ListPlace> SubjectGrid::placeOf(qint64 id) const
{
    const int row = m_grid->currentRow();
    if (!m_inQueryOrder || id <= 0 || row < 0 || m_grid->model().id(row) != id)
        return std::nullopt;
    return common::ListPlace{row, m_grid->model().recordCount()};
}

bool SubjectGrid::moveToId(qint64 id)
{
    const int row = m_grid->model().rowOfId(id);
    if (row < 0)
        return false;
    m_grid->setCurrentCell(row, std::max(1, m_grid->currentColumn()));
    return true;
}

void SubjectGrid::styleRow(const common::RecordsetModel& model, int row, common::RowLook& look) const
{
    // Every cell is drawn in the view's own style unless the row's look names another; the red and blue text
    // styles are the view's own with that text colour.
    look.setDefaultStyle(kViewStyle);
    mainwindow::subjectRowLook(sectionCode(), {model, row}, {model, row - 1}, m_today, look);
}

// ---- Before and after a row is stored ----

void SubjectGrid::beforeWrite(int row, int column, QVariantMap& values)
{
    Q_UNUSED(column);
    const QString code = sectionCode();
    common::RecordsetModel& model = m_grid->model();
    // A to-do stored without a priority keeps none: only the user gives a task its priority, never a Tab through
    // the empty box.
    if (code == u"H" && !m_clearingPicks) {
        // The row's total follows its number and amount whichever of them changed.
        const auto field = [&](const char* name, int col) {
            const QString key = QString::fromLatin1(name);
            return values.contains(key) ? values.value(key) : model.value(row, col);
        };
        if (values.contains(QStringLiteral("NUMBER")) || values.contains(QStringLiteral("AMOUNT")))
            values.insert(QStringLiteral("TOTAL"),
                          mainwindow::shoppingRowTotal(field("NUMBER", Col::Shopping::Number),
                                                       field("AMOUNT", Col::Shopping::Amount)));
    }
}

std::optional<QString> SubjectGrid::writeGuard(int row, int column, const QVariantMap& values) const
{
    if (sectionCode() != u"H" || column != Col::Shopping::Item || m_clearingPicks)
        return std::nullopt;
    const QString item = values.value(QStringLiteral("ITEM")).toString();
    if (item.trimmed().isEmpty())
        return std::nullopt;
    // An item on the list twice, or a list that cannot be read to tell, keeps the text in its cell, said.
    const dao::Result<bool> taken = common::ShoppingItemTaken(m_globals.DataPath, item, m_grid->model().id(row));
    if (!taken)
        return QStringLiteral("The shopping list could not be read to check the item:\n") + taken.error().description;
    if (*taken)
        return common::kShoppingItemEntered;
    return std::nullopt;
}

void SubjectGrid::rowWritten(int row, int column)
{
    const QString code = sectionCode();
    common::RecordsetModel& model = m_grid->model();
    if (code == u"H") {
        m_shopping.set(model.id(row), common::db::number(model.value(row, Col::Shopping::Total)),
                       model.value(row, Col::Shopping::Pick).toBool());
        if (column == Col::Shopping::Store)
            FillShoppingVariables();
        showShoppingCaption();
    } else if (code == u"M" && column == Col::Messages::Read) {
        Q_EMIT messagesChanged();
    } else if (code == u"P") {
        // A number typed into the phone list reaches a linked contact's card as a save in the contacts window does.
        common::CarryToLinkedCards(m_globals.IniPath, m_globals.ContactsDBPath, {model.id(row)});
    }
    // Headings below a changed category move with it.
    model.restyle();
}

void SubjectGrid::rowDeleted()
{
    if (sectionCode() == u"H") {
        FillShoppingVariables();
        showShoppingCaption();
    }
    m_grid->model().restyle();
}

// ---- Shopping list ----

void SubjectGrid::FillShoppingVariables()
{
    auto database = common::db::open(m_globals.DataPath);
    if (database)
        (void)m_shopping.fill(*database);
    m_grid->setDropDownList(Col::Shopping::Store, m_shopping.stores());
}

void SubjectGrid::showShoppingCaption()
{
    m_grid->setCaption(mainwindow::shoppingCaption(m_shopping.total(), m_globals.NumberFormat));
}

void SubjectGrid::ClearShoppingChecks()
{
    if (!m_grid->commitPendingEdit())
        return;
    m_clearingPicks = true;
    auto database = common::db::open(m_globals.DataPath);
    dao::Status cleared = database ? mainwindow::clearShoppingPicks(*database) : database.status();
    if (cleared.ok())
        m_shopping.clearPicks();
    else
        dialogs::message(QStringLiteral("The ticks could not be cleared: ") + cleared.error().description,
                         dialogs::Icon::Exclamation);
    if (m_view && m_view->code == u"H") {
        (void)m_grid->model().refresh();
        if (m_grid->model().recordCount() > 0)
            m_grid->setCurrentCell(0, Col::Shopping::Item);
    }
    showShoppingCaption();
    m_clearingPicks = false;
}

// ---- Mouse and keys ----

void SubjectGrid::doubleClicked(int row, int column)
{
    Q_UNUSED(column);
    common::RecordsetModel& model = m_grid->model();
    // The grid has begun a new row there: reloading the list now would put what is typed into another row.
    if (model.isAddRow(row) && !common::RecordForms::row(sectionCode()))
        return;
    if (sectionCode() == u"H") {
        if (row >= 0 && row < model.recordCount())
            (void)model.writeCell(row, Col::Shopping::LastCost, model.value(row, Col::Shopping::Amount));
        return;
    }
    Q_EMIT editRequested();
}

void SubjectGrid::cellButton(int row, int column)
{
    const QString code = sectionCode();
    const common::RecordsetModel& model = m_grid->model();
    if ((code == u"N" || code == u"J") && column == 1) {
        m_grid->setCurrentCell(row, column);
        Q_EMIT datePickerRequested(model.isAddRow(row) ? QString() : model.data(model.index(row, 1)).toString());
    } else if (code == u"G" && column == Col::ToDo::Task && m_globals.UseOutlook) {
        const QString task = common::db::text(model.value(row, Col::ToDo::Task));
        if (!task.trimmed().isEmpty())
            Q_EMIT taskRequested(task, common::db::text(model.value(row, Col::ToDo::Priority)),
                                 model.value(row, Col::ToDo::Actioned).toBool());
    }
}

bool SubjectGrid::editorKey(int column, QKeyEvent& event)
{
    const QString code = sectionCode();
    const bool typed = !event.text().isEmpty() && event.text().at(0).isPrint();
    // Messages are written in the messages window; a contact's name in the contacts book.
    if (code == u"M" && (typed || event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace))
        return true;
    if (code == u"P" && column == Col::Contacts::Name &&
        (typed || event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace))
        return true;
    return false;
}

void SubjectGrid::headingClicked(int column)
{
    if (!m_grid->commitPendingEdit())
        return;
    const QString code = sectionCode();
    if (!m_view || code == u"C" || (code == u"N" && column == 3))
        return;
    if ((code == u"R" && column == 1) || code == u"D")
        column = Col::Group::Category;
    common::RecordsetModel& model = m_grid->model();
    if (model.isTableSource() || column < 0 || column >= model.columns().size())
        return;
    const QString field = model.columns().at(column).field;
    QStringList fields;
    for (const common::GridColumn& c : model.columns())
        fields << c.field;
    const std::optional<QString> clause = mainwindow::headingSortClause(m_sort, field);
    const std::optional<common::SortKey> key = clause ? common::parseSortClause(*clause, fields) : std::nullopt;
    if (!key)
        return;
    m_sort.SortClause.clear();
    const qint64 current = currentId();
    model.sortBy(*key);
    m_inQueryOrder = false;
    if (current > 0)
        moveToId(current);
}

bool SubjectGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString code = sectionCode();
    const int column = m_grid->currentColumn();
    if (code == u"P" && column == Col::Contacts::Name && key->key() == Qt::Key_Delete)
        return true; // the name is not deleted from the grid
    if (event->type() == QEvent::KeyRelease && code == u"P" &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (column == 1 || column < 0)) {
        Q_EMIT editRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

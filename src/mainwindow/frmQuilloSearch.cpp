#include "common/DataGrid.h"
#include "mainwindow/DueGrids.h"
#include "mainwindow/GridSearch.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {

// The keys of the search box: an apostrophe is typed as a backquote, Enter opens the found record, the Down
// arrow goes to the record-book grid and the Right arrow finds the next match.
class SearchKeys : public QObject
{
public:
    SearchKeys(QObject* parent, std::function<void()> enter, std::function<void()> down, std::function<void()> right)
        : QObject(parent), m_enter(std::move(enter)), m_down(std::move(down)), m_right(std::move(right))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* box = qobject_cast<QLineEdit*>(watched);
            if (key->text() == u"'" && box) {
                box->insert(QStringLiteral("`"));
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_enter();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down)
                m_down();
            else if (key == Qt::Key_Right)
                m_right();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_down;
    std::function<void()> m_right;
};

} // namespace

void frmQuillo::wireSearch()
{
    m_search = new mainwindow::ReadingGridSearch(this);
    m_txtSearch->installEventFilter(new SearchKeys(
        m_txtSearch, [this] { txtSearch_Enter(); },
        [this] {
            if (m_subjects && m_subjects->grid().isVisible())
                m_subjects->grid().view().setFocus();
        },
        [this] { SearchGrid(searchedGrid()); }));
    connect(m_txtSearch, &QLineEdit::textChanged, this, [this] {
        SearchStartRow = 0;
        SearchGrid(searchedGrid());
    });
    connect(m_cmdNext, &QToolButton::clicked, this, [this] { SearchGrid(searchedGrid()); });
}

common::DataGrid& frmQuillo::searchedGrid() const
{
    if (m_globals.SectionCode == u"A")
        return *m_grids->APPOINTMENTSGRID();
    if (m_globals.SectionCode == u"E")
        return *m_grids->EVENTSGRID();
    return m_subjects->grid();
}

void frmQuillo::SearchGrid(common::DataGrid& grid)
{
    // A search still waiting for rows gives way to this one.
    m_search->cancel();
    // The mark of the last match goes first; only a new match sets it again.
    grid.setActiveRowStyle({});
    const QString typed = m_txtSearch->text();
    if (typed.trimmed().isEmpty())
        return;
    const common::RecordsetModel& model = grid.model();
    m_search->start(model, SearchStartRow, typed,
                    mainwindow::gridSearchRowTexts(model, m_globals.SectionCode, mainwindow::gridSearchNeeded(typed)),
                    [this, &grid](const mainwindow::GridSearchResult& result) { showSearchResult(grid, result); });
}

void frmQuillo::showSearchResult(common::DataGrid& grid, const mainwindow::GridSearchResult& result)
{
    if (result.failed)
        return;
    const common::RecordsetModel& model = grid.model();
    SearchStartRow = result.nextStart;
    if (!result.found) {
        // The add row at the end holds no record.
        if (model.recordCount() > 0)
            grid.setCurrentCell(0, qMax(grid.currentColumn(), 0));
        return;
    }
    // The view scrolls only to a cell it shows: the first column is often a hidden key.
    const QTableView& view = grid.view();
    int column = qMax(grid.currentColumn(), 0);
    while (column + 1 < model.columnCount() && view.isColumnHidden(column))
        ++column;
    grid.setCurrentCell(*result.found, column);
    grid.view().scrollTo(model.index(*result.found, column), QAbstractItemView::PositionAtTop);
    grid.setActiveRowStyle(QStringLiteral("SEARCH"));
}

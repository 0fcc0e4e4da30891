#pragma once

#include "common/DataGrid.h"
#include "common/RecordForms.h"
#include "data/Globals.h"
#include "mainwindow/DueGridColumns.h"
#include "mainwindow/SubjectShopping.h"
#include "mainwindow/SubjectViews.h"

#include <QObject>
#include <functional>
#include <optional>

// The main window's record-book grid, SUBJECTGRID, with the handlers that belong to the grid: the set-up of a
// view's columns and looks, the row looks, the shopping list, the checks before a row is stored, the cascade of
// a delete and the heading sort. What reaches beyond the grid (opening a record form, the date picker, the
// details card, the unread-messages indicator) is announced by signals for the window to run.
class SubjectGrid : public QObject
{
    Q_OBJECT

public:
    // `sort` is the window's heading sort, shared with the due grids: clicks alternate up and down across them.
    SubjectGrid(QWidget* parent, data::AppGlobals& globals, mainwindow::HeadingSort& sort,
                std::function<QDate()> today);

    [[nodiscard]] common::DataGrid& grid() { return *m_grid; }
    [[nodiscard]] common::DataGrid* SUBJECTGRID() const { return m_grid; }

    // The look of the 25 named styles: the grid font and the user's colours of the book styles.
    void setLook(const QFont& gridFont, const QHash<QString, QColor>& backgrounds);

    // Sets the view up (caption, style, row height, permissions, columns) and reads its rows from `query` on the
    // view's file. The grid keeps the view's layout also when the file cannot be read.
    dao::Status bind(const mainwindow::SubjectView& view, const data::SqlQuery& query, int rowHeightTwips);
    // Reads the bound query again (after a record form closed, or a messages list was chosen). Neither reads while a
    // cell refuses the text typed into it: the text stays, said, and an error is given back.
    dao::Status rebind(const data::SqlQuery& query);
    // No view: the grid is empty and gets the common settings. False, and nothing changed, when a cell refuses
    // the text typed into it.
    [[nodiscard]] bool unbind();
    [[nodiscard]] const mainwindow::SubjectView* view() const { return m_view; }

    // The ID of the current row; 0 for none (the add row, an empty grid).
    [[nodiscard]] qint64 currentId() const;
    // Makes the row with the ID current; false when no row has it.
    bool moveToId(qint64 id);
    // Where the current row stands, when it is the record `id` and the rows stand as the query gives them (no heading
    // sort since they were read): its row and the list's length. None otherwise.
    [[nodiscard]] std::optional<common::ListPlace> placeOf(qint64 id) const;

    // ---- The shopping list ----
    void FillShoppingVariables();
    [[nodiscard]] double TotalShopping() const { return m_shopping.total(); }
    void ClearShoppingChecks();
    // How many items of the shopping list are ticked.
    [[nodiscard]] int shoppingPicks() const { return m_shopping.pickedCount(); }
    void showShoppingCaption();

    // ---- Sorting by a heading: ascending, then descending, then ascending ----
    void headingClicked(int column);

Q_SIGNALS:
    // A double click or Enter on a row: the book's record form on the current row.
    void editRequested();
    // The READ box of a message was ticked or unticked.
    void messagesChanged();
    // The date cell's button of the notes and journal views, with the cell's text.
    void datePickerRequested(const QString& cellText);
    // The to-do text's button: the matching task of the mail program.
    void taskRequested(const QString& subject, const QString& priority, bool done);
    // The current row changed or the pointer moved onto another row: the details card of `row` (-1 none).
    void detailsRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyViewLook(const mainwindow::SubjectView* view, int rowHeightTwips);
    void fitRowsToLines();
    void styleRow(const common::RecordsetModel& model, int row, common::RowLook& look) const;
    void beforeWrite(int row, int column, QVariantMap& values);
    [[nodiscard]] std::optional<QString> writeGuard(int row, int column, const QVariantMap& values) const;
    void rowWritten(int row, int column);
    void rowDeleted();
    void doubleClicked(int row, int column);
    void cellButton(int row, int column);
    bool editorKey(int column, QKeyEvent& event);
    [[nodiscard]] QString sectionCode() const { return m_view ? m_view->code : QString(); }

    data::AppGlobals& m_globals;
    std::function<QDate()> m_today;
    common::DataGrid* m_grid;
    const mainwindow::SubjectView* m_view = nullptr;
    QFont m_gridFont;
    QHash<QString, QColor> m_backgrounds;
    mainwindow::ShoppingTotals m_shopping;
    bool m_clearingPicks = false;
    mainwindow::HeadingSort& m_sort;
    int m_pointerRow = -1;
    bool m_inQueryOrder = true; // no heading sort since the rows were read
};

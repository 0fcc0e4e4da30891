#pragma once

#include "common/DataGridModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableView;

// The data grid of every list window: a caption bar over a table of one query's rows (RecordsetModel), with
// named style sets for cells, an empty last line that adds a row, a button inside chosen cells, drop-down lists
// for chosen columns and check boxes for yes/no fields. Columns are described once as GridColumn records.
//
// Usage by a book:
//   common::DataGrid grid;
//   grid.setCaption("BOOKS");
//   grid.setColumns(bookColumns());            // heading, field, width in twips, kind, format, parse...
//   grid.model().setStyleSet("TODAY", {...});
//   grid.model().setRowStyler([](const RecordsetModel& m, int row, RowLook& look) { ... });
//   grid.model().setSource({path, "BOOKS", {"select * from [BOOKS] ORDER BY [TITLE]", {}}});
//   connect(&grid, &DataGrid::rowDoubleClicked, ...);
//
// The heading zone is the caption bar and the column headings: a pointer or double click there is reported as
// such. Widths and the row height are in twips, as the settings keep them.
namespace common {

class LeavingWatch;

class DataGrid : public QWidget
{
    Q_OBJECT

public:
    // Decides what a key pressed in a cell editor does; true when it was handled and must go no further.
    using EditorKeyFilter = std::function<bool(int column, QKeyEvent& event, QLineEdit& editor)>;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    [[nodiscard]] RecordsetModel& model() { return *m_model; }
    [[nodiscard]] const RecordsetModel& model() const { return *m_model; }
    [[nodiscard]] QTableView& view() { return *m_view; }

    void setCaption(const QString& caption);
    [[nodiscard]] QString caption() const;
    // The caption bar is at least this tall (pixels), so a button laid on it covers no heading.
    void setCaptionMinimumHeight(int pixels);
    // The caption bar and the column headings take this look.
    void setHeadingStyle(const StyleSet& style);

    // The model's columns, with the view's widths and hidden columns.
    void setColumns(const QList<GridColumn>& columns);
    void setColumnWidthTwips(int column, int twips);
    // The column that takes the width the other visible columns leave, whenever the grid is resized; -1 none.
    void setFillColumn(int column);
    [[nodiscard]] int columnWidthTwips(int column) const;
    void setRowHeightTwips(int twips);
    [[nodiscard]] int rowHeightTwips() const;
    // The record selector column at the left.
    void setRecordSelectors(bool shown);
    // Draws the first screenful of each of the model's rows read ahead out of sight, as the view would draw them:
    // the first paint after a refresh to them finds their texts laid out and their letters rendered.
    void layOutReadAhead();
    void setGridFont(const QFont& font);

    void setDropDownList(int column, const QStringList& items);
    // The list is read by `read` when it is first wanted (an editor opened on the column), not before.
    void setDropDownSource(int column, std::function<QStringList()> read);
    [[nodiscard]] QStringList dropDownList(int column) const;

    // A typed apostrophe becomes a backquote, so texts stay safe in older exchange formats.
    void setReplaceApostrophes(bool on) { m_replaceApostrophes = on; }
    // Enter in a cell editor is ignored.
    void setSwallowEnter(bool on) { m_swallowEnter = on; }
    void setEditorKeyFilter(EditorKeyFilter filter) { m_keyFilter = std::move(filter); }
    // A double click on the new-record line opens its editor there, so what is typed starts a new row (the
    // double click is reported too). Off for a grid whose double click on that line opens a form for a new record.
    void setAddRowDoubleClickEdits(bool on) { m_addRowDoubleClickEdits = on; }
    // Opens the editor on the new-record line in `column` (the first shown column when that is hidden).
    void startNewRow(int column);
    // Rows can be deleted with the Delete key after the user confirms.
    void setAllowDelete(bool on) { m_allowDelete = on; }
    // Asked instead of the grid's own question before a row is deleted; false keeps the row.
    void setBeforeDelete(std::function<bool(int row)> confirm) { m_beforeDelete = std::move(confirm); }
    // Runs once the user agreed to delete the row, before it goes (a further question about what goes with it);
    // what it gives back runs after the row is gone.
    void setOnDelete(std::function<std::function<void()>(int row)> prepare) { m_onDelete = std::move(prepare); }
    // What the grid's delete question adds after the row's name ("Its 3 rounds will be deleted with it."); unset
    // or empty: nothing.
    void setDeleteNote(std::function<QString(int row)> note) { m_deleteNote = std::move(note); }
    // The row's name as its delete question gives it: the text of the first shown text column, in the order the
    // columns show, that is not empty.
    [[nodiscard]] QString rowName(int row) const;
    // Pastes the clipboard's text into the current cell as typing it would: the cell's editor opens with it.
    // Nothing for a cell that cannot be typed into.
    void pasteIntoCurrentCell();

    // Asked on a key typed into a cell that is not in edit: words say why no cell of the grid takes typing now (a
    // locked document), and the key goes nowhere; none lets it through.
    void setTypingRefusal(std::function<std::optional<QString>()> refusal) { m_typingRefusal = std::move(refusal); }

    // What the user is told when a value cannot be stored; by default the error's description.
    void setWriteErrorHandler(std::function<void(const dao::Error&)> handler) { m_writeError = std::move(handler); }

    // The tool tip of the whole grid (caption, headings and rows).
    void setGridToolTip(const QString& text);
    [[nodiscard]] QString gridToolTip() const;

    // The named style set that marks the current row only ("SEARCH" after a find); empty: no mark.
    void setActiveRowStyle(const QString& styleSet);
    [[nodiscard]] const QString& activeRowStyle() const { return m_activeRowStyle; }

    [[nodiscard]] int currentRow() const;
    [[nodiscard]] int currentColumn() const;
    // Makes the cell current, leaving the cell being typed into as a click would: false, and nothing moves, when that
    // cell's text is refused.
    bool setCurrentCell(int row, int column);
    [[nodiscard]] bool isEditing() const { return m_openEditors > 0; }
    // Writes the text of an open cell editor and closes it, as Enter would; nothing when no cell is edited.
    // Commands that reload, rearrange, save or print call this first and go on only when it gives true, so what the
    // user typed is kept. False when the cell refuses its text: the message is shown, the editor stays open on the
    // text with the focus, and the command must stop. A program being ended asks nobody: the stop's note keeps the
    // text, the cell closes on what is stored and the command goes on (true).
    [[nodiscard]] bool commitPendingEdit();

Q_SIGNALS:
    void headingClicked(int column);
    void headingZoneDoubleClicked();
    void rowDoubleClicked(int row, int column);
    void cellButtonClicked(int row, int column);
    void cellClicked(int row, int column);
    void cellRightPressed(int row, int column);
    // After the grid has handled the release (a check box is already toggled).
    void cellMouseReleased(int row, int column);
    // Pointer position in twips within the grid; `headingZone` over the caption and the headings.
    void pointerMoved(int xTwips, int yTwips, bool headingZone);
    void editorOpened();
    void editorClosed();
    // The focus went to a control outside the grid.
    void focusLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DataGridDelegate;
    friend class DataGridView;
    friend class LeavingWatch;

    void editorCreated(QLineEdit& editor, int column);
    void editorDestroyed(QWidget* editor);
    // A cell whose text was refused keeps it, however the user went to leave it: its editor stays open on the text,
    // the focus goes back to it, and a click, a key or a move that would take the user elsewhere is refused too,
    // until the text is mended or Escape gives the stored value back.
    void keepRefused(QWidget& editor);
    void forgetKept();
    void returnToKept();
    // Writes an open editor before the current cell changes: false when its text is refused (the focus goes back).
    bool leaveEditor();
    // The press of the click that took the focus from a refused cell goes nowhere.
    void eatLeavingPress();
    // While a cell is typed into, a click elsewhere in the window or a shortcut leaves it first.
    void watchLeaving();
    bool editorKey(int column, QKeyEvent& event, QLineEdit& editor);
    void deleteCurrentRow();
    void reportPointer(QWidget& source, QPoint position, bool headingZone);
    void fillWidth();
    void focusChanged(QWidget* old, QWidget* now);

    RecordsetModel* m_model;
    QLabel* m_caption;
    QTableView* m_view;
    mutable QHash<int, QStringList> m_dropDowns;
    mutable QHash<int, std::function<QStringList()>> m_dropDownSources; // lists not read yet
    EditorKeyFilter m_keyFilter;
    std::function<void(const dao::Error&)> m_writeError;
    std::function<std::optional<QString>()> m_typingRefusal;
    std::function<bool(int row)> m_beforeDelete;
    std::function<QString(int row)> m_deleteNote;
    std::function<std::function<void()>(int row)> m_onDelete;
    QPointer<QLineEdit> m_lastEditor;
    QPointer<QWidget> m_keptEditor; // the editor held open on a refused text
    int m_refusals = 0;             // refused writes so far: a focus change that refused one is known by it
    LeavingWatch* m_leavingWatch = nullptr;
    bool m_committing = false;     // an editor's text is being written
    bool m_writeFailed = false;    // a cell write was refused since the last commitPendingEdit began
    bool m_tellingRefusal = false; // the message of a refused cell is shown
    bool m_replaceApostrophes = false;
    bool m_swallowEnter = false;
    bool m_allowDelete = false;
    bool m_addRowDoubleClickEdits = true;
    int m_openEditors = 0;
    int m_fillColumn = -1;
    QString m_activeRowStyle;
};

} // namespace common

#pragma once

#include "common/BookDef.h"
#include "common/BookHost.h"
#include "common/BookLayout.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "common/ListOnDemand.h"
#include "common/PictureDisplay.h"
#include "common/PictureSetPanel.h"
#include "common/RecordPage.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <vector>

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace data {
struct DatabaseFileSpec;
} // namespace data

namespace common {
class BlankNewRow;
class DataGrid;
class FocusColouring;
} // namespace common

// The window of a record book, built from its BookDef: the navigator over the book's table with its bar, the bound
// boxes, the tree with its grouping buttons, the tabs over their panels, the record's picture, New, Save, Delete,
// View, the colour, help and web buttons, and the detail grids. A book's own class adds only its rules.
//
//   frmBooks form;               // loads: reads the rows, fills the lists and the tree
//   form.findRecord(id);         // or form.AddNewRecord()
//   form.exec();                 // CurrentRecordID then names the row last shown
namespace books {

class RecordBookForm : public QDialog
{
    Q_OBJECT

public:
    explicit RecordBookForm(const BookDef& def, QWidget* parent = nullptr);
    ~RecordBookForm() override;

    [[nodiscard]] const BookDef& def() const { return m_def; }
    [[nodiscard]] common::DataControl& navigator() { return m_data; }
    // A control by its name in the book's table; nullptr for none.
    [[nodiscard]] QWidget* control(const QString& name) const { return m_controls.value(name); }
    template <typename T> [[nodiscard]] T* control(const QString& name) const
    {
        return qobject_cast<T*>(control(name));
    }

    // ---- What the opener calls ----
    // Adds a row with the book's defaults, stores it at once and shows it with the focus in the title.
    virtual void AddNewRecord();
    // Save and Delete only while the book has rows; a book may enable more.
    virtual void AllowInput();
    // Shows the row with this ID; false when the book has none.
    bool findRecord(qint64 id);

    // ---- The commands ----
    // Writes the shown row; a refused write is reported and the edits stay. False when it was refused.
    virtual bool Save();
    // Asks, then deletes the shown row and its detail rows.
    void Delete();
    // Shows the panel of tab `tab` (1 for the first); any other number hides them all.
    virtual void ShowInfo(int tab);
    // The grouping of a grouping button: its colour marks it, the tree is rebuilt.
    void groupBy(const QString& button);
    void FillLists();
    // Writes the record page and opens it in the browser; false when it could not be written.
    virtual bool ViewPage();
    // Writes a record page built from `in` and opens it; false when it could not be written.
    bool showRecordPage(const PageInputs& in);
    void chooseColour();
    void GetFilePath();
    virtual void ShowPic();
    void treeNodeClicked(QTreeWidgetItem* node);

    [[nodiscard]] bool newRecordAdded() const { return m_newRecordAdded; }
    [[nodiscard]] const LayoutRects& rects() const { return m_rects; }
    // The record page's text of a control: line breaks as CR LF, a rich-text box's plain text.
    [[nodiscard]] QString pageText(const QString& name) const;
    [[nodiscard]] QTreeWidget* tree() const;
    [[nodiscard]] QTabBar* tabStrip() const;
    [[nodiscard]] const common::ShownPicture& shownPicture() const { return m_shownPicture; }
    [[nodiscard]] const QColor& background() const { return m_background; }
    // Tells the user a write was refused.
    virtual void reportRefused(const dao::Error& error);
    // After a write on leaving was refused: whether the user leaves the window without the changes (asks "Close
    // anyway?"). A window with its own way out of such a refusal answers no and takes it.
    [[nodiscard]] virtual bool leaveUnsaved(const dao::Error& error);
    // What a picture-set panel on the window's Pictures page needs of it.
    [[nodiscard]] PictureSetPanel::Host pictureSetHost();

protected:
    // A book's rules before its row is written by Save.
    virtual void beforeSave() {}
    // What a book's own page blocks need besides the boxes' texts.
    virtual void addPageInputs(PageInputs& /*in*/) {}
    // Values of a new row beyond the book's blank fields and user name.
    virtual void addNewRowValues(QList<std::pair<QString, QVariant>>& values) const { Q_UNUSED(values) }
    // A book's steps after New has added and shown a row.
    virtual void newRecordShown() {}
    // The row just added is shown as New made it: left so, it is deleted rather than kept (a book whose New adds
    // its row itself calls this).
    void rememberNewRecord();
    // The row shown is a new one still as New made it (closing drops it).
    [[nodiscard]] bool blankNewRecord() const;
    [[nodiscard]] common::FieldBinder& binder() { return m_binder; }
    // The line the picture picker shows about the record: its title, unless the book shows other boxes.
    [[nodiscard]] virtual QString pictureInfo() const;
    // The web button: the program's web site, unless the book opens its own.
    virtual void openWebSite();
    // Pixels at the window's foot that the book keeps for a line of its own, below the laid-out controls.
    [[nodiscard]] virtual int reservedBottom() const { return 0; }
    // A book's own fitting of its captions to the places just laid out, before the controls are put there: a
    // caption that then fits pushes no box out of line.
    virtual void fitPageCaptions() {}
    // For a form whose captions, measured in the desktop's font, move its own columns.
    [[nodiscard]] LayoutRects& layoutRects() { return m_rects; }
    // A book's own steps after the window has moved to another row (or to none).
    virtual void afterReposition() {}
    // Around Delete: before the record `id` and its detail rows go (the user has said Yes), and after they went.
    virtual void beforeDelete(qint64 id) { Q_UNUSED(id) }
    // The shown record's name, as its delete question gives it: the text of the box of the tree's first grouping's
    // field, else of the first one-line box bound to a text field.
    [[nodiscard]] virtual QString recordName() const;
    virtual void recordDeleted(qint64 id) { Q_UNUSED(id) }
    // A book's own parts in the window's colour, after a colour was chosen (at load the book paints them itself).
    virtual void paintOwnColours() {}
    // Rebuilds the tree in a grouping; a book with its own tree replaces it.
    virtual void fillTree(int grouping, const QString& field);
    // Fills the tree in a grouping and keeps it as the one a Save refills.
    void showTree(int grouping, const QString& field);
    // The grouping the next Save refills the tree in, without filling it now.
    void refillTreeOnSaveIn(int grouping, const QString& field)
    {
        m_treeGrouping = grouping;
        m_treeField = field;
    }
    void selectCurrentNode();
    [[nodiscard]] qint64 currentId() const;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* create(const ControlDef& c, QWidget* parent);
    void bindFields();
    void buildDetailGrids();
    void open();
    void ensureIndexes(const QString& path, const data::DatabaseFileSpec& spec) const;
    void layOut();
    void place(const QString& name);
    void clearGrownControls();
    void reposition();
    // The controls that follow an option box shown or hidden by its tick.
    void CheckOptions(bool atLoad);
    void applyColours();
    void showHeaderPicture();
    void paintHeaderPicture(QWidget& panel) const;
    void repaintHeaderPictures() const;
    [[nodiscard]] bool showsHeaderPicture(const QString& panel) const;
    // The tree after a new record's save or a delete, grouped as the book says.
    void rebuildTree();
    void refreshDetails();
    [[nodiscard]] bool writeOnLeave();
    // Writes the cells being typed into in the record's grids; false, said, when one refuses its text.
    [[nodiscard]] bool writeTypedCells();
    // Deletes the record's detail rows within the navigator's transaction on `database` that deletes the record.
    [[nodiscard]] dao::Status deleteDetailsWithRecord(dao::Database& database, std::int32_t id) const;
    // Shows the tab page holding the box, when one does.
    void showPageOf(const QWidget& box);
    // Puts the boxes a user types into or ticks, the book's own too, first in the Tab order and in reading order:
    // the window's boxes above the pages, then each page's (Tab from the last box above goes on in the page shown,
    // as the boxes of hidden pages are passed over), then the window's other boxes. The places are the ones shown.
    void orderTabStops();

    const BookDef& m_def;
    common::DataControl m_data;
    common::FieldBinder m_binder{m_data};
    common::FocusColouring* m_focus = nullptr;
    common::BlankNewRow* m_blankNew = nullptr;
    // The book's lists, read from the whole table at their first use after a change.
    common::ListOnDemand* m_lists = nullptr;
    QHash<QString, QPointer<QWidget>> m_controls;
    QHash<QString, common::DataGrid*> m_grids;
    LayoutRects m_rects;
    std::vector<QWidget*> m_grown; // controls the last layout made wider than their rectangle
    QColor m_background;
    QPixmap m_headerPicture;
    mutable QPixmap m_fittedHeaderPicture;
    common::ShownPicture m_shownPicture;
    bool m_newRecordAdded = false;
    bool m_writingCells = false; // the grids' open cells are being written before the record
    bool m_loaded = false;
    bool m_tabStopsOrdered = false;
    // The grouping the tree shows (0: not filled yet) and its field.
    int m_treeGrouping = 0;
    QString m_treeField;
};

// The own-copy rule of the collection books, on the storage number about to be saved: unticked empties it, ticked
// with a blank number gives "N/A", greyed leaves it.
[[nodiscard]] QString ownCopyStorage(Qt::CheckState ownCopy, const QString& storage);
// The caption a book's window shows before the box of `field` of `table` in `file`; empty for none.
[[nodiscard]] QString bookFieldCaption(data::DatabaseFile file, const QString& table, const QString& field);
// The rule on a window's chkOwnCopy and txtStorageID.
void applyOwnCopyRule(RecordBookForm& form);

} // namespace books

#pragma once

#include "common/BlankNewRow.h"
#include "common/DataControl.h"
#include "common/FieldBinder.h"
#include "common/LinkedCards.h"
#include "common/ListOnDemand.h"
#include "contacts/ContactDatesPage.h"
#include "contacts/ContactTree.h"
#include "contacts/ContactsLayout.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QSet>

class QKeyEvent;
class QModelIndex;
class QTreeView;
class QTabWidget;
class QResizeEvent;
class QShowEvent;

namespace common {
class FocusColouring;
}

// The contacts window: the navigator over the visible contacts by sort name with its bar, the bound boxes on eight
// tabs, the tree in four views with its search, and New, Save, Delete, Refresh.
//
//   frmContacts form;             // loads: reads the contacts, fills the lists and the tree
//   form.findRecord(id);          // or form.AddNewRecord(); frmContacts form(parent, id) loads on it at once
//   form.exec();                  // CurrentRecordID then names the contact last shown
namespace contacts {

// The caption the contacts window shows before the box of a contact's field; empty for a field it shows no box for.
[[nodiscard]] QString contactFieldCaption(const QString& field);

class ContactPictures;
class ContactTreeModel;

class frmContacts : public QDialog
{
    Q_OBJECT

public:
    // Loaded on the visible contact `openOn` when it is one, else on the first.
    // `place`: where the contact opened on stands in the opener's list of the visible contacts in the book's order.
    explicit frmContacts(QWidget* parent = nullptr, qint64 openOn = 0,
                         std::optional<ContactListPlace> place = std::nullopt);
    ~frmContacts() override;

    [[nodiscard]] common::DataControl& navigator() { return m_data; }
    [[nodiscard]] QWidget* control(const QString& name) const { return m_controls.value(name); }
    template <typename T> [[nodiscard]] T* control(const QString& name) const
    {
        return qobject_cast<T*>(control(name));
    }
    [[nodiscard]] QTreeView* tree() const { return m_tree; }
    [[nodiscard]] ContactView view() const { return m_view; }
    [[nodiscard]] QColor backColour() const { return m_backColour; }
    // The birthday or anniversary row (0 to 5) last entered on the Dates page.
    [[nodiscard]] int dateRow() const { return m_dates->dateRow(); }
    // False while the tree shows the first lines of a long book, whose rest it reads when the user needs it.
    [[nodiscard]] bool treeWhole() const { return !m_treeRest; }
    // The tree's rows read so far, in the book's order.
    [[nodiscard]] qsizetype treeRowsRead() const
    {
        return m_treeRest ? m_treeRest->rows.size() : (m_treeRows ? m_treeRows->size() : 0);
    }

    // ---- What the openers call ----
    // The accounts windows show hidden contacts too.
    void includeHiddenContacts();
    // True when the contact is current (it was already).
    bool findRecord(qint64 id);
    // Adds a blank private contact, stores it at once and shows it with the focus in the surname.
    void AddNewRecord();

    // ---- The commands ----
    // Rebuilds the name keys from the name boxes, for the contact's kind the Private box shows or `isPrivate`.
    void UpdateRecord();
    void UpdateRecord(bool isPrivate);
    // Asks about a private contact without surname, builds the keys and writes the row; false when the user
    // went back to the surname or the write was refused.
    bool SaveContact();
    // Save button: SaveContact, then the tree and lists again.
    void Save();
    // Asks, then deletes the contact and its picture sets in one transaction.
    void Delete();
    void AllowInput();
    void ShowInfo(int tab);
    void FillContactsTree();
    void FillCategories();
    void setView(ContactView view);
    // Moves to the first contact whose last name starts with the text (a pattern: * ? # [..] keep their meaning).
    void search(const QString& text);
    void refreshContacts();
    void chooseCategories();
    void SizePage();
    // Warns when more than one contact has the full name shown.
    void CheckForDuplicates();
    // Paints the panels and picture boxes with the window's background colour.
    void GetColours();
    // Colour button: asks for a background colour, applies and stores it.
    void chooseColour();
    // Case button: every name of the books in the stored case, then the shown contact read again.
    void convertNameCase();
    // The private or business layout for the Private box (a business contact loses its private boxes).
    void ApplyContactKind();
    // Clearing the Private box: true when nothing is in the private boxes or the user agrees to lose it.
    bool businessKeepsNothingTyped();
    [[nodiscard]] ContactDatesPage& dates() const { return *m_dates; }
    [[nodiscard]] ContactPictures& pictures() const { return *m_pictures; }
    // Where the layout places each control, twips.
    [[nodiscard]] const LayoutRects& rects() const { return m_rects; }
    // A control added by the window's helpers, found by its object name.
    void registerControl(QWidget* w) { m_controls.insert(w->objectName(), w); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void build();
    QWidget* buildPage(const QString& page, const QString& panelName);
    void fillAnniversaryReasons();
    void doubleClicked(const QString& name);
    void placeOnPage(QWidget& page);
    void open();
    void repositioned();
    void treeNodeClicked(const QModelIndex& node);
    // Selects and scrolls to the shown contact's line, or the first line when it has none.
    void selectTreeNode();
    [[nodiscard]] qint64 currentId() const;
    void place(const QString& name);
    // Reads the navigator's rows; the visible contacts' tree rows come with them, in one read. On opening, a long
    // book's tree rows are read as far as the first lines (through the contact it opens on), the rest when needed.
    void readRowSource(bool firstLinesFirst = false);
    // Reads the tree's rows still to come; the file changed since the first rows leaves none, to be read whole at
    // the next fill.
    void readTreeRest();
    // The tree's rows as the tree is to show them: what is left read, the contacts written since read again.
    void completeTreeRows();
    // Where the lines in view stand: the top one `offset` lines from the line of the contact `id`.
    struct TreePlace
    {
        qint64 id = 0;
        int offset = 0;
    };
    // Shows the tree of the rows read, selects the shown contact and scrolls to it; `keepPlace` keeps the lines in
    // view where they stood (the rest of the book came in), at `place` when given.
    void showTreeLines(bool keepPlace, std::optional<TreePlace> place = std::nullopt);
    // A blank line, standing for lines of a long book not read yet, is in the tree's view.
    [[nodiscard]] bool blankLineInView() const;
    // The tree's key would take its mark or view beyond the lines read.
    [[nodiscard]] bool leavesLinesRead(const QKeyEvent& event) const;
    // The tree and its rows read whole, the lines in view kept (the view reached the end of the first lines).
    void completeTree();
    // Draws the contact's tree entry as one no longer new from an import.
    void unmarkTreeNode(qint64 id);
    [[nodiscard]] bool isUntouchedNewContact() const;
    // Gives the focus to the first entry box of a tab page.
    static void focusFirstBox(QWidget* page);
    void beforeWrite();
    [[nodiscard]] ContactDatesContext datesContext();
    ContactDatesPage* m_dates = nullptr;
    ContactPictures* m_pictures = nullptr;
    // The address and category lists, read from the whole book at their first use after a change.
    common::ListOnDemand* m_lists = nullptr;
    // The anniversaries' reasons, read from the diary's subjects when the user first reaches one of their boxes.
    common::ListOnDemand* m_reasons = nullptr;
    // Closing writes the contact once; a refused write asks whether to close anyway.
    bool writeOnClose();
    bool m_writtenOnClose = false;
    bool m_closeWriting = false; // the write on closing is under way: a refusal is told in the question
    QString m_refusedOnClose;    // what that write's refusal said
    bool m_saveRefused = false;  // the last SaveContact's write was refused
    // The contacts written whose linked cards are still to be rewritten, and the writing of them.
    QList<qint64> m_cardsWritten;
    common::TypedNames m_typedNames; // the names as typed in the saves whose cards are yet to be written
    bool m_cardBySave = false;       // the Save button writes the card itself
    void carryToCards();
    bool m_closing = false; // the last write, on closing: a refused box was told of already
    // The last names of the navigator's rows in its order, read at the first search after a change.
    QList<std::pair<qint64, QString>> m_lastNames;
    bool m_lastNamesRead = false;

    common::DataControl m_data;
    common::FieldBinder m_binder{m_data};
    common::FocusColouring* m_focus = nullptr;
    QHash<QString, QWidget*> m_controls;
    QTreeView* m_tree = nullptr;
    ContactTreeModel* m_treeModel = nullptr;
    QTabWidget* m_tabs = nullptr;
    // The tab pages; the controls on them are placed in the tab control's coordinates.
    QList<QWidget*> m_pages;
    QColor m_backColour;
    LayoutRects m_rects;
    ContactView m_view = ContactView::All;
    bool m_treeFilled = false;
    // The visible contacts as the tree last read them; dropped whenever the window writes or reads its rows
    // afresh, so a change of view builds from them without reading again.
    std::optional<QList<ContactTreeRow>> m_treeRows;
    // The positions of m_treeRows in the navigator's order, while no row was put in or taken out since the read.
    QList<qsizetype> m_treeOrder;
    // The contacts written since: the tree reads them alone into m_treeRows before it is built again.
    QSet<qint64> m_treeRowsWritten;
    // The tree's rows still to come while m_treeRows holds the share read for the first lines.
    struct TreeRest
    {
        dao::ChangeStamp stamp;     // the navigator's file as the share was read
        QList<qint64> keys;         // read with the navigator's at its first step, while the file stays as it was
        QList<ContactTreeRow> rows; // the rows in order read so far
        qsizetype shown = 0;        // of them in the tree's lines
        // The rows are a slice around the contact opened on, read from the middle of the book: the tree shows
        // blank lines, about as many as these rows give, for the rows before and after it.
        bool slice = false;
        qsizetype rowsBefore = 0;
        qsizetype rowsAfter = 0;
    };
    std::optional<TreeRest> m_treeRest;
    // The navigator's keys of a long book, read when it first needs them; they are the rest's too.
    std::optional<QList<qint64>> readNavigatorKeys(dao::Database& database);
    qint64 m_openOn = 0;                         // the contact the window opens on, till its first reading
    std::optional<ContactListPlace> m_openPlace; // its place in the opener's list, till then
    bool m_includeHidden = false;
    // The contact whose import mark the write under way clears; 0 for none.
    qint64 m_importCleared = 0;
    bool m_rereading = false; // the rows are read again: no row was seen by the user
    // The contact AddNewRecord added and its values then, to tell whether anything was typed into it.
    qint64 m_newContactId = 0;
    QVariantMap m_newContactShape;
    // Its note, so that a start after a kill drops it if it is still blank.
    common::BlankRowNote m_blankNote{m_data};
};

} // namespace contacts

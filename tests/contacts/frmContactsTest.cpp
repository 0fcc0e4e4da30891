/*
 * Exercises the contacts window from the outside: it types, clicks, scrolls and steps, then
 * compares the boxes, the tree, the navigator, the contact book and the linked vCards. The
 * fixtures build on one another, from an empty book, to one of 702 contacts for reading in parts,
 * to a contact linked with a card on disk. In a long book the tree and the navigator's keys are
 * filled in stages, so many checks turn on what has been read before a given action. Where the
 * right result is hard to write down, a newly built window serves as the measure. Globals,
 * settings and the prompter must be in place before the window or the action that uses them.
 */
#include "contacts/frmContacts.h"

#include "common/BlankRowNotes.h"
#include "common/ContactCard.h"
#include "common/DbValues.h"
#include "common/RecordTreeView.h"
#include "common/SettingsFile.h"
#include "contacts/ContactForms.h"
#include "contacts/ContactsLayout.h"
#include "contacts/frmCategories.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/NameOrder.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Engine.h"
#include "platform/pim/DeletedCards.h"
#include "platform/pim/PimStore.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

using contacts::frmContacts;

// Offers an empty contact book and the helpers through which the tests reach the window. The
// helpers look at two sides separately: the form's controls and navigator on one hand, the stored
// rows on the other.
class frmContactsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
        data::appGlobals().ContactsDBPath = m_path;
        // Capitals are the normal case for these tests, which is why contact() stores surnames in
        // upper case. A test of the other setting changes the global before it builds its window.
        data::appGlobals().ContactsUpperCase = true;
        data::appGlobals().IniPath = homeFile("zeltoreminder.ini");
    }
    // Stores a private, visible contact in the shape the window itself would give it: "Adams" and
    // "Bo" become LastName "ADAMS" and both sort and full name "ADAMS, Bo". Without a first name
    // there is no comma either. The new row's ID is returned.
    qint64 contact(const QString& last, const QString& first, const QVariant& category = QVariant())
    {
        const QString sort = last.toUpper() + (first.isEmpty() ? QString() : ", " + first);
        return testdb::insert(m_path, "Contacts",
                              {{"LastName", last.toUpper()},
                               {"FirstName", first},
                               {"SORTNAME", sort},
                               {"Fullname", sort},
                               {"Private", true},
                               {"Invisible", false},
                               {"Category", category}});
    }
    // The contacts as stored, without the order key a reading fills in from SORTNAME: filling it changes nothing of
    // a contact.
    QList<QVariantMap> stored() const
    {
        // Ordered by ID so that two readings can be compared row by row. The order key is dropped
        // from each row because merely opening the window may fill it, which would look like a
        // change.
        QList<QVariantMap> rows = testdb::rows(m_path, "SELECT * FROM [Contacts] ORDER BY [ID]");
        for (QVariantMap& row : rows)
            row.remove("SORTKEY");
        return rows;
    }
    static QStringList treeTexts(const frmContacts& form)
    {
        QStringList out;
        const QAbstractItemModel& model = *form.tree()->model();
        for (int i = 0; i < model.rowCount(); ++i)
            out << model.index(i, 0).data().toString();
        return out;
    }
    static QString currentTreeText(const frmContacts& form) { return form.tree()->currentIndex().data().toString(); }
    // Goes through real key presses, since some checks run when a key is released and setText()
    // would pass them by. The box is cleared first, so the text replaces what was there and is not
    // added to it.
    static void type(frmContacts& form, const char* box, const QString& text)
    {
        auto* edit = form.control<QLineEdit>(QLatin1String(box));
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // The user reaches a list (its drop-down, the focus): it is read then, not when the window opens.
    static void reachList(frmContacts& form, const char* box)
    {
        // The event is delivered straight to the box, so this works even when the window is not
        // shown and cannot take the focus. The events processed afterwards let the window fill its
        // lists.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(form.control<QComboBox>(QLatin1String(box)), &focus);
        QCoreApplication::processEvents();
    }
    // Reads the value from the navigator's current row, not from an entry box. It can therefore
    // differ from what has been typed and not yet saved.
    static QString current(frmContacts& form, const char* field)
    {
        return form.navigator().value(QLatin1String(field)).toString();
    }

    // The other books whose names the Case button counts and converts.
    void makeNameCaseBooks() { ASSERT_TRUE(testdb::makeNameCaseBooks(home())); }

    QString m_path;
};

// A book longer than the tree's first share: private contacts "Name 000" on, and a firm at the top whose contact
// person is filed at the end.
class LongContactBookTest : public frmContactsTest
{
protected:
    // Large enough that the tree does not read the book in one go. With the firm and its contact
    // person the book holds 702 contacts, the figure behind the record counts and positions
    // expected below.
    static constexpr int kNames = 700;

    void SetUp() override
    {
        frmContactsTest::SetUp();
        auto db = common::db::open(m_path);
        ASSERT_TRUE(db);
        // One transaction for all 702 rows: committed singly, each insert would cost its own write
        // to disk.
        ASSERT_TRUE(db->beginTrans());
        const QString insert = QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[LastName],[Private],[CompanyName],"
                                              "[Contact],[Invisible]) VALUES (?,?,?,?,?,0)");
        for (int i = 0; i < kNames; ++i) {
            // Three digits with leading zeros make text order and number order agree, so "Name
            // 099" comes before "Name 100". The expected positions are worked out from that.
            const QString name = QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0'));
            ASSERT_TRUE(db->execute(insert, {name, name, true, QVariant(), QVariant()}));
        }
        // The firm sorts before all the names, and Pat Zulu after them. Pat's company is written
        // "aaa firm" in other letters, yet the person is expected under AAA Firm at the top; a row
        // from the far end of the book is thus needed among the first lines.
        ASSERT_TRUE(db->execute(insert, {"AAA Firm", "", false, "AAA Firm", "Cy Firm"}));
        ASSERT_TRUE(db->execute(insert, {"Zulu, Pat", "ZULU", true, "aaa firm", "Pat Zulu"}));
        ASSERT_TRUE(db->commitTrans());
    }
    qint64 contactId(const QString& sortName) const
    {
        // Gives the ID when exactly one contact has this sort name, and 0 when there is none, more
        // than one, or the book cannot be read. 0 is also what the window is given when it is
        // opened on no contact in particular.
        auto db = common::db::open(m_path);
        auto rows = db ? db->openRecordset("SELECT [ID] FROM [Contacts] WHERE [SORTNAME]=?",
                                           dao::RecordsetType::Snapshot, {sortName})
                       : dao::Result<dao::Recordset>(db.error());
        return rows && rows->recordCount() == 1 && rows->moveFirst() ? rows->value(0).valueOr(QVariant()).toLongLong()
                                                                     : 0;
    }
    // The user scrolls the tree's lines to their end: the rest comes.
    static void readRest(frmContacts& form)
    {
        // The window needs a size and a layout before the scroll bar has a range, hence the show
        // and the events ahead of it. The reading happens later from the event loop, so the end is
        // waited for, up to five seconds.
        form.resize(900, 600);
        form.show();
        QCoreApplication::processEvents();
        QScrollBar& bar = *form.tree()->verticalScrollBar();
        ASSERT_GT(bar.maximum(), 0);
        bar.setValue(bar.maximum());
        ASSERT_TRUE(QTest::qWaitFor([&form] { return form.treeWhole(); }, 5000));
    }
    // Each contact's line once, in the order of the whole tree.
    static void expectWhole(const QStringList& tree)
    {
        // Samples one name in 99, from "Name 000" to "Name 693", for being there once; a row read
        // in both the first and the second share would count twice.
        for (int i = 0; i < kNames; i += 99)
            EXPECT_EQ(tree.count(QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
        EXPECT_EQ(tree.count("Zulu, Pat"), 1);
        EXPECT_EQ(tree.count("-   Pat Zulu"), 1);
        // 730 lines in all: 700 names, the firm and Pat Zulu under their own sort names, the two
        // persons below the firm, and 26 letter headings, which appear for letters without
        // contacts too.
        EXPECT_EQ(tree.size(), kNames + 2 + 2 + 26);
    }
    static bool lineInView(const frmContacts& form)
    {
        // Both rectangles are in viewport coordinates. A line partly cut off at the edge still
        // counts as in view, while an invalid index does not.
        const QTreeView& tree = *form.tree();
        return tree.currentIndex().isValid() &&
               tree.viewport()->rect().intersects(tree.visualRect(tree.currentIndex()));
    }
};

// Counts the paints of a widget.
struct Paints : QObject
{
    // The comparison yields 0 or 1 and is added to the count. Returning false lets the event go on
    // to the widget, so that watching it does not stop the painting.
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// Shown, the window is finished at its first paint: nothing of the rest is read and nothing drawn again while the
// user only looks; the rest comes when the tree is scrolled to the end of its lines.
TEST_F(LongContactBookTest, TheFirstLinesShowAtOnceAndTheRestComesWhenTheirEndIsReached)
{
    frmContacts form;
    // Makes sure that the book is longer than the first share; otherwise the checks below would
    // pass without showing anything.
    ASSERT_FALSE(form.treeWhole());
    const QStringList first = treeTexts(form);
    ASSERT_GE(first.size(), 40) << "more lines than a screen holds";
    EXPECT_EQ(first.mid(0, 5), QStringList({"A", "AAA Firm", "-   Cy Firm", "-   Pat Zulu", "B"}));
    EXPECT_EQ(currentTreeText(form), "-   Cy Firm");

    // The filter has to be in place before show(), as the first paint is one of those counted.
    Paints paints;
    form.tree()->viewport()->installEventFilter(&paints);
    form.resize(900, 600);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(paints.count, 1);
    // The number of rows read is taken right after the first paint and compared after 100 ms of
    // running events. A timer or queued call that went on reading in the background would raise it
    // within that time.
    const qsizetype read = form.treeRowsRead();
    QTest::qWait(100);
    EXPECT_EQ(form.treeRowsRead(), read) << "nothing read behind the paint";
    EXPECT_EQ(paints.count, 1) << "nothing drawn again";
    EXPECT_TRUE(form.navigator().keysToCome());

    QScrollBar& bar = *form.tree()->verticalScrollBar();
    bar.setValue(bar.maximum());
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.treeWhole(); }, 5000));
    const QStringList whole = treeTexts(form);
    // The first lines must be an exact beginning of the whole tree: the rest is put behind them
    // and nothing already shown is moved or replaced.
    EXPECT_EQ(whole.mid(0, first.size()), first);
    expectWhole(whole);
    EXPECT_EQ(currentTreeText(form), "-   Cy Firm");
    EXPECT_GT(bar.maximum(), bar.value()) << "the lines stay where they were scrolled";
    // Asking for the view anew builds the tree in a single pass from the whole book. Its equality
    // with the tree put together in two shares shows that the seam between them left no gap and no
    // doubled heading.
    form.setView(contacts::ContactView::All);
    EXPECT_EQ(treeTexts(form), whole) << "a tree built anew";
}

// Opened modal over the main window, as a search's find opens it, the window is already the active one at its first
// paint, with the tree holding the focus: its activation by the window system then draws nothing again.
TEST_F(LongContactBookTest, AWindowOpenedModalIsActiveAtItsFirstPaint)
{
    // A visible, active window is needed first, so that the activation really has to pass from it
    // to the modal one.
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const qint64 found = contactId("Name 350");
    frmContacts form(&main, found);
    ASSERT_TRUE(form.findRecord(found));
    // Records the state at the first paint and just counts the later ones, because active window
    // and focus could both have come right by the time the test looks for itself.
    struct FirstPaint : QObject
    {
        frmContacts* form = nullptr;
        int paints = 0;
        bool active = false;
        bool treeFocused = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && paints++ == 0) {
                active = form->isActiveWindow();
                treeFocused = form->tree()->hasFocus();
            }
            return false;
        }
    } first;
    first.form = &form;
    form.tree()->viewport()->installEventFilter(&first);
    form.resize(900, 600);
    form.setModal(true);
    form.show();
    // Checked directly after show(), before any events are handled, which is why the answer cannot
    // come from the window system yet.
    EXPECT_TRUE(form.isActiveWindow()) << "active before the window system is asked";
    ASSERT_TRUE(QTest::qWaitFor([&first] { return first.paints > 0; }, 5000));
    EXPECT_TRUE(first.active);
    EXPECT_TRUE(first.treeFocused);
    QTest::qWait(100);
    EXPECT_TRUE(form.isActiveWindow());
    EXPECT_EQ(first.paints, 1) << "nothing drawn again";
    EXPECT_EQ(currentTreeText(form), "Name 350");
}

// End in the first lines of a long book goes to the book's last line, not the last line read so far.
TEST_F(LongContactBookTest, EndInTheFirstLinesGoesToTheBooksLastLine)
{
    frmContacts form;
    form.resize(900, 600);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.treeWhole());
    form.tree()->setFocus();
    // The tree has to be whole as soon as the key press returns, without waiting. Were the rest
    // read later, End would have picked the last line known at that moment.
    QTest::keyClick(form.tree(), Qt::Key_End);
    ASSERT_TRUE(form.treeWhole());
    const QStringList whole = treeTexts(form);
    expectWhole(whole);
    EXPECT_EQ(currentTreeText(form), whole.constLast());
}

// The window opened on a contact beyond the first lines (the one a search found) reads the lines through it: it
// shows its line marked and in view at its first paint, and draws nothing after it.
TEST_F(LongContactBookTest, AWindowOpenedOnAContactBeyondTheFirstLinesShowsItsLineAtItsFirstPaint)
{
    // The contact is given to the constructor, which is what lets the window read the part of the
    // book around it. The findRecord() that follows, as an opener would call it, must find the
    // contact there and not trigger the reading of the rest.
    const qint64 found = contactId("Name 350");
    frmContacts form(nullptr, found);
    ASSERT_TRUE(form.findRecord(found));
    EXPECT_FALSE(form.treeWhole()) << "the rows after it are still to come";
    EXPECT_EQ(current(form, "SORTNAME"), "Name 350");
    EXPECT_EQ(currentTreeText(form), "Name 350");
    Paints paints;
    form.tree()->viewport()->installEventFilter(&paints);
    form.resize(900, 600);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lineInView(form));
    QTest::qWait(100);
    // One paint in total means that the line was marked and scrolled to before the window was
    // drawn. Marking it afterwards would have cost a second one.
    EXPECT_EQ(paints.count, 1) << "nothing drawn again";
    EXPECT_FALSE(form.treeWhole());
    readRest(form);
    expectWhole(treeTexts(form));
    EXPECT_EQ(currentTreeText(form), "Name 350");

    // Found after the window was read on the first contact: the tree is made whole at once.
    frmContacts later;
    ASSERT_FALSE(later.treeWhole());
    // This window was opened without a contact and holds the book's first lines alone. "Name 650"
    // is far beyond them, and here the whole tree is read within the call instead of a part around
    // the contact.
    ASSERT_TRUE(later.findRecord(contactId("Name 650")));
    EXPECT_TRUE(later.treeWhole());
    EXPECT_EQ(currentTreeText(later), "Name 650");
}

// The window opened on a contact (as the main window opens a search's find) shows it before the navigator has the
// other contacts' keys: what is typed meanwhile stays in its box and is written with the step, and the steps go from
// that contact's place, the keys coming with the first step.
TEST_F(LongContactBookTest, WhatIsTypedBeforeTheOtherContactsAreReadStaysAndTheStepsGoFromTheContactShown)
{
    const qint64 found = contactId("Name 350");
    // The same steps once without and once with the window shown, because a paint and the event
    // loop are the points at which reading ahead could replace the row and lose the typed text.
    for (const bool painted : {false, true}) {
        SCOPED_TRACE(painted);
        frmContacts form(nullptr, found);
        ASSERT_TRUE(form.navigator().keysToCome());
        EXPECT_EQ(current(form, "SORTNAME"), "Name 350");
        // The two rounds use different streets: the row keeps the first one, so the same text
        // again would pass even if the second round wrote nothing.
        const QString street = painted ? QStringLiteral("1 Painted Row") : QStringLiteral("2 Quick Lane");
        ASSERT_TRUE(form.control<QLineEdit>("txtHomeStreet"));
        type(form, "txtHomeStreet", street);
        if (painted) {
            form.resize(900, 600);
            form.show();
            QTest::qWait(50);
            EXPECT_TRUE(form.navigator().keysToCome()) << "nothing read behind the paint";
            EXPECT_EQ(form.control<QLineEdit>("txtHomeStreet")->text(), street);
            EXPECT_EQ(currentTreeText(form), "Name 350");
        }
        // Positions count from 0. AAA Firm is 0 and "Name 000" is 1, so "Name 350" stands at 351.
        // Position and count are known here while the other contacts' keys are still unread, and
        // the step that follows has to agree with them.
        EXPECT_EQ(form.navigator().absolutePosition(), 351) << "after AAA Firm and Name 000 to 349";
        EXPECT_EQ(form.navigator().recordCount(), kNames + 2);
        // The step does two jobs: it writes the typed street into the contact being left, and it
        // fetches the keys needed to know which contact comes next.
        ASSERT_TRUE(form.navigator().moveNext());
        EXPECT_EQ(current(form, "SORTNAME"), "Name 351");
        EXPECT_EQ(currentTreeText(form), "Name 351");
        EXPECT_EQ(
            testdb::rows(m_path, QStringLiteral("SELECT [HomeAddressStreet] FROM [Contacts] WHERE [ID]=%1").arg(found))
                .value(0)
                .value("HOMEADDRESSSTREET"),
            street);
    }
}

// Every way the navigator moves reaches the right contact from a window whose tree holds its first lines alone, and
// the tree marks that contact's line in view.
TEST_F(LongContactBookTest, EveryStepOfTheNavigatorReachesTheRightContactAndItsLine)
{
    // Each row is one way to move, with the sort name the navigator must reach and the tree line
    // that must be marked. The two differ for a firm and its persons: "Zulu, Pat" is marked as "-
    // Pat Zulu" near the top, the first line leading to that contact. For the step to one before
    // the last, 702 - 2 gives position 700, which is "Name 699".
    const struct
    {
        const char* name;
        bool fromFound; // opened on Name 350, else on the first contact
        std::function<bool(frmContacts&)> step;
        const char* reached;
        const char* line; // the first line that leads to it: a firm's row and a firm's person go by their person line
    } steps[] = {
        {"next", false, [](frmContacts& f) { return f.navigator().moveNext(); }, "Name 000", "Name 000"},
        {"previous", true, [](frmContacts& f) { return f.navigator().movePrevious(); }, "Name 349", "Name 349"},
        {"next from the found", true, [](frmContacts& f) { return f.navigator().moveNext(); }, "Name 351", "Name 351"},
        {"last", true, [](frmContacts& f) { return f.navigator().moveLast(); }, "Zulu, Pat", "-   Pat Zulu"},
        {"one before the last", false,
         [](frmContacts& f) { return f.navigator().moveTo(f.navigator().recordCount() - 2); }, "Name 699", "Name 699"},
        {"first", true, [](frmContacts& f) { return f.navigator().moveFirst(); }, "AAA Firm", "-   Cy Firm"},
        {"a line of the tree", false,
         [](frmContacts& f) {
             // The line is looked up among those read so far. If it is not there indexOf() gives
             // -1 and the step reports failure, so the table's choice of name is checked along
             // with the click.
             const int line = static_cast<int>(treeTexts(f).indexOf("Name 120"));
             if (line < 0)
                 return false;
             Q_EMIT f.tree()->clicked(f.tree()->model()->index(line, 0));
             return true;
         },
         "Name 120", "Name 120"},
        {"a search", false,
         [](frmContacts& f) {
             // The search runs after each key, so the way leads through several matches. The full
             // text "name 6" is first met at "Name 600", a row the first lines do not contain.
             type(f, "txtSearch", "name 6");
             return true;
         },
         "Name 600", "Name 600"},
        {"a line of the tree around the found", true,
         [](frmContacts& f) {
             const int line = static_cast<int>(treeTexts(f).indexOf("Name 300"));
             if (line < 0)
                 return false;
             Q_EMIT f.tree()->clicked(f.tree()->model()->index(line, 0));
             return true;
         },
         "Name 300", "Name 300"},
        {"a search beyond the lines around the found", true,
         [](frmContacts& f) {
             // Passes "Name 600" at "name 6" on its way to "Name 690". Both lie behind the part
             // read around "Name 350".
             type(f, "txtSearch", "name 69");
             return true;
         },
         "Name 690", "Name 690"},
        {"a search before them", true,
         [](frmContacts& f) {
             type(f, "txtSearch", "name 01");
             return true;
         },
         "Name 010", "Name 010"},
    };
    const qint64 found = contactId("Name 350");
    for (const auto& [name, fromFound, step, reached, line] : steps) {
        SCOPED_TRACE(name);
        // Passing 0 opens the window on the first contact, with the first lines of the book read;
        // an ID opens it in the middle, with the lines around that contact.
        frmContacts form(nullptr, fromFound ? found : 0);
        form.resize(900, 600);
        form.show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(form.treeWhole());
        ASSERT_TRUE(step(form));
        EXPECT_EQ(current(form, "SORTNAME"), reached);
        EXPECT_EQ(currentTreeText(form), line);
        EXPECT_TRUE(lineInView(form));
    }
}

// Opened on a contact deep in the book, the tree reads the rows around it alone and shows them between blank lines
// that stand for the rest, so the scroll bar spans about the whole book. Whatever takes the view or the tree's mark
// beyond the lines read (a key, the scroll bar) reads the tree whole first and lands where it lands in the whole tree.
TEST_F(LongContactBookTest, AWindowOpenedDeepInTheBookReadsTheLinesAroundItsContactAlone)
{
    // The whole tree is built once in a window of its own and serves as the measure for all that
    // follows, both for the texts and for the line numbers.
    QStringList whole;
    {
        frmContacts first;
        readRest(first);
        whole = treeTexts(first);
        expectWhole(whole);
    }
    const qsizetype foundLine = whole.indexOf("Name 350");
    const qint64 found = contactId("Name 350");
    const auto opened = [found](frmContacts& form) {
        form.resize(900, 600);
        form.show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(form.treeWhole());
        ASSERT_EQ(currentTreeText(form), "Name 350");
        ASSERT_TRUE(lineInView(form));
    };
    {
        frmContacts form(nullptr, found);
        opened(form);
        const QStringList lines = treeTexts(form);
        // The total may be off by up to ten lines, as the number of headings among the unread
        // contacts is not known exactly before they are read.
        EXPECT_NEAR(lines.size(), whole.size(), 10) << "the scroll bar spans the whole book";
        // Blank lines stand for what is unread, so keeping the non-empty ones leaves the lines
        // actually read. They must match one unbroken run of the whole tree and also lie together
        // in the window's own list, without a blank between them.
        const QStringList read = QStringList(lines).filter(QRegularExpression(".+"));
        const qsizetype from = whole.indexOf(read.constFirst());
        ASSERT_GT(from, 150) << "the lines of the book's start are not read";
        EXPECT_EQ(whole.mid(from, read.size()), read) << "the lines read are the whole tree's around the contact";
        EXPECT_EQ(lines.mid(lines.indexOf(read.constFirst()), read.size()), read)
            << "blank lines before and after them alone";
    }

    // Each action would take the mark outside the lines read. The result is judged by the marked
    // text's line in the whole tree; the text is looked up there, and a mark on a blank or unknown
    // line gives -1, which none of the conditions accepts.
    const struct
    {
        const char* name;
        std::function<void(frmContacts&)> act;
        std::function<bool(qsizetype line)> reached; // the tree's mark, by its line in the whole tree
    } acts[] = {
        {"Home", [](frmContacts& f) { QTest::keyClick(f.tree(), Qt::Key_Home); }, [](qsizetype l) { return l == 0; }},
        {"End", [](frmContacts& f) { QTest::keyClick(f.tree(), Qt::Key_End); },
         [&whole](qsizetype l) { return l == whole.size() - 1; }},
        {"PgUp", [](frmContacts& f) { QTest::keyClick(f.tree(), Qt::Key_PageUp); },
         [foundLine](qsizetype l) { return l < foundLine && l > foundLine - 60; }},
        {"PgDn", [](frmContacts& f) { QTest::keyClick(f.tree(), Qt::Key_PageDown); },
         [foundLine](qsizetype l) { return l > foundLine && l < foundLine + 60; }},
        {"a letter typed", [](frmContacts& f) { QTest::keyClick(f.tree(), Qt::Key_Z); },
         [&whole](qsizetype l) { return l == whole.indexOf("Z"); }},
        {"Up from the first line read",
         [](frmContacts& f) {
             const QStringList lines = treeTexts(f);
             const int first = static_cast<int>(lines.indexOf(QRegularExpression(".+")));
             f.tree()->setCurrentIndex(f.tree()->model()->index(first, 0));
             f.tree()->scrollTo(f.tree()->currentIndex());
             QTest::keyClick(f.tree(), Qt::Key_Up);
         },
         [&whole](qsizetype l) { return l >= 0 && !whole.at(l).isEmpty(); }},
    };
    for (const auto& [name, act, reached] : acts) {
        SCOPED_TRACE(name);
        frmContacts form(nullptr, found);
        opened(form);
        // Keys go to the widget with the focus in normal use, and the tree marks its line as for a
        // user working in it.
        form.tree()->setFocus();
        act(form);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.treeWhole());
        EXPECT_EQ(treeTexts(form), whole);
        EXPECT_TRUE(reached(whole.indexOf(currentTreeText(form)))) << qPrintable(currentTreeText(form));
        EXPECT_TRUE(lineInView(form));
        // The contact shown in the boxes stays while the mark travels; keys in the tree do not
        // choose a contact, a click does.
        EXPECT_EQ(current(form, "SORTNAME"), "Name 350") << "the tree's keys move its mark alone";
    }

    // The scroll bar moved into the blank lines before (dragged, the wheel): the lines are read, and the view shows
    // lines of the book where it was moved, the top of the book at the top.
    for (const bool top : {true, false}) {
        SCOPED_TRACE(top);
        frmContacts form(nullptr, found);
        opened(form);
        QScrollBar& bar = *form.tree()->verticalScrollBar();
        // Halfway up, the bar stands at about half of the found line's height. Once the real lines
        // have replaced the blank ones, the view has to show the lines around 183, with 40 lines
        // allowed either way.
        bar.setValue(top ? 0 : bar.value() / 2);
        ASSERT_TRUE(QTest::qWaitFor([&form] { return form.treeWhole(); }, 5000));
        // The line at the view's top left corner tells where the view stands, independently of the
        // mark, which has to stay on the contact.
        const QModelIndex shown = form.tree()->indexAt(QPoint(1, 1));
        EXPECT_EQ(treeTexts(form), whole);
        if (top)
            EXPECT_EQ(shown.row(), 0);
        else
            EXPECT_NEAR(shown.row(), foundLine / 2, 40);
        EXPECT_EQ(currentTreeText(form), "Name 350");
    }
}

// Opened from the main window's list of the contacts, the window takes the size of the rest of the book from the
// found contact's place in that list rather than counting it: the blank lines follow the place given.
TEST_F(LongContactBookTest, AWindowOpenedFromTheContactsListTakesTheRestsSizeFromTheContactsPlaceInIt)
{
    // Opens the contact as another window would, with or without a known place in a list, and
    // gives back the number of tree lines. A change in that number can come from the place alone,
    // since book and contact are the same each time.
    const qint64 found = contactId("Name 350");
    const auto lines = [found](std::optional<common::ListPlace> place) {
        common::RecordFormContext context;
        context.listPlace = place;
        int shown = -1;
        // Stands in for running the dialog: it looks at the window when it is ready to be shown
        // and returns at once, so openContact() goes on as if the user had closed it. The cast
        // holds because openContact() opens this form.
        context.showModal = [&shown](QDialog& dialog) {
            auto& form = static_cast<frmContacts&>(dialog);
            EXPECT_FALSE(form.treeWhole());
            EXPECT_EQ(currentTreeText(form), "Name 350");
            shown = form.tree()->model()->rowCount();
        };
        EXPECT_EQ(contacts::openContact(context, found), found);
        return shown;
    };
    const int counted = lines(std::nullopt);
    ASSERT_GT(counted, 700);
    // AAA Firm and Name 000 to Name 349 stand before it, of 702 contacts.
    EXPECT_EQ(lines(common::ListPlace{351, 702}), counted);
    // The place given claims 100 more contacts before the found one (451 against 351) and 100 more
    // after it (902 - 451 = 451 against 702 - 351 = 351). The book has none of these, so 200
    // further blank lines show that the place was believed and nothing was counted.
    EXPECT_EQ(lines(common::ListPlace{451, 902}), counted + 200);
}

// A save that moves the contact opened on deep in the book to another place of the order: the tree is read whole and
// marks it there, and the navigator's steps go from its new place.
TEST_F(LongContactBookTest, ASaveThatMovesTheContactInTheOrderMarksItsNewLine)
{
    frmContacts form(nullptr, contactId("Name 350"));
    form.resize(900, 600);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.treeWhole());
    // The row has no first name, so the new surname alone becomes the sort name, in capitals:
    // "AARDVARK". It belongs behind "AAA Firm" and before "Name 000", far from the lines read
    // around "Name 350".
    type(form, "txtSurname", "Aardvark");
    form.control<QPushButton>("cmdUpdate")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.treeWhole());
    EXPECT_EQ(current(form, "SORTNAME"), "AARDVARK");
    EXPECT_EQ(currentTreeText(form), "AARDVARK");
    EXPECT_TRUE(lineInView(form));
    EXPECT_EQ(treeTexts(form).indexOf("AARDVARK"), 4) << "after A, AAA Firm and its two persons";
    // Steps away and back to test both neighbours of the new place: "Name 000" follows it, and two
    // steps back from there pass the renamed contact and reach the firm.
    ASSERT_TRUE(form.navigator().moveNext());
    EXPECT_EQ(current(form, "SORTNAME"), "Name 000");
    EXPECT_EQ(currentTreeText(form), "Name 000");
    ASSERT_TRUE(form.navigator().movePrevious());
    ASSERT_TRUE(form.navigator().movePrevious());
    EXPECT_EQ(current(form, "SORTNAME"), "AAA Firm");
}

// The search after a save that renamed a contact goes through the contacts in the order of their names as they are
// now: the renamed one is met where its new name stands, not first.
TEST_F(LongContactBookTest, ASearchAfterASaveThatRenamedAContactMeetsItWhereItsNewNameStands)
{
    frmContacts form(nullptr, contactId("Name 350"));
    // "NAME 9" sorts behind "Name 699", as no other name in the book begins with a 9. Its row in
    // the table is still where "Name 350" was, so an order kept from before the save would put it
    // in the wrong place.
    type(form, "txtSurname", "Name 9");
    form.control<QPushButton>("cmdUpdate")->click();
    ASSERT_EQ(current(form, "SORTNAME"), "NAME 9");
    // Many contacts match "name" and the first in name order must win. The longer text afterwards
    // proves that the renamed contact can be found at all.
    type(form, "txtSearch", "name");
    EXPECT_EQ(current(form, "SORTNAME"), "Name 000");
    type(form, "txtSearch", "name 9");
    EXPECT_EQ(current(form, "SORTNAME"), "NAME 9");
}

// Another view sorts the contacts into other lines, so it cannot be made from a part of the book.
// The rest is read within the call, and a name from the very end must be there once.
TEST_F(LongContactBookTest, AChangeOfViewReadsTheRestAtOnce)
{
    frmContacts form;
    ASSERT_FALSE(form.treeWhole());
    form.setView(contacts::ContactView::Private);
    EXPECT_TRUE(form.treeWhole());
    EXPECT_EQ(treeTexts(form).count("Name 699"), 1);
}

TEST_F(LongContactBookTest, ABookChangedWhileTheRestIsReadIsReadAgainWhole)
{
    {
        frmContacts form;
        ASSERT_FALSE(form.treeWhole());
        // The row is added through another connection while the window holds the first lines.
        // "ABBOT, New" belongs among those already shown, so appending the rest behind them would
        // miss it.
        contact("Abbot", "New");
        readRest(form);
        const QStringList tree = treeTexts(form);
        EXPECT_EQ(tree.count("ABBOT, New"), 1);
        // The pattern keeps each line that does not begin with ABBOT; without the added contact,
        // the tree must have the usual 730 lines again.
        expectWhole(QStringList(tree).filter(QRegularExpression("^(?!ABBOT)")));
    }
    // A contact of the lines shown renamed in its place: the rows after it are where they were.
    frmContacts form;
    ASSERT_FALSE(form.treeWhole());
    auto db = common::db::open(m_path);
    ASSERT_TRUE(db);
    // The new name still sorts between "Name 010" and "Name 011". The number of rows and their
    // places stay the same, so the window cannot notice this change from a count or from where its
    // reading goes on.
    ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [SORTNAME]='Name 010 b' WHERE [SORTNAME]='Name 010'"));
    readRest(form);
    const QStringList tree = treeTexts(form);
    EXPECT_EQ(tree.count("Name 010 b"), 1);
    EXPECT_EQ(tree.count("Name 010"), 0);
}

// Follows a new contact from typing to storing. The save has to build its sort name from the two
// boxes, put its line right below the heading Q and mark it. Then the search must reach it from
// another contact, which shows that the navigator knows the new row as well.
TEST_F(frmContactsTest, NewContactIsSavedWithItsKeysAndFoundBySearch)
{
    contact("Adams", "Bo");
    frmContacts form;
    form.AddNewRecord();
    type(form, "txtSurname", "quill");
    type(form, "txtFirstName", "Mara");
    form.control<QPushButton>("cmdUpdate")->click();

    EXPECT_EQ(current(form, "SORTNAME"), "QUILL, Mara");
    EXPECT_EQ(current(form, "LastName"), "QUILL");
    const QStringList tree = treeTexts(form);
    ASSERT_TRUE(tree.contains("QUILL, Mara"));
    EXPECT_EQ(tree.indexOf("QUILL, Mara"), tree.indexOf("Q") + 1);
    EXPECT_EQ(currentTreeText(form), "QUILL, Mara");

    form.navigator().moveFirst();
    EXPECT_EQ(current(form, "LastName"), "ADAMS");
    type(form, "txtSearch", "qu");
    EXPECT_EQ(current(form, "LastName"), "QUILL");
    EXPECT_EQ(currentTreeText(form), "QUILL, Mara") << "the tree follows the search";
}

// A kill with a new contact shown blank: the next start deletes it, and no empty contact shows in any list. A contact
// typed and saved is no longer noted, and a kill afterwards keeps it.
TEST_F(frmContactsTest, ABlankContactAKilledProgramShowedIsGoneAtTheNextStart)
{
    const qint64 adams = contact("Adams", "Bo");
    // Asks the book for all IDs in order, so a blank row that the window hides from its lists
    // would still be seen.
    const auto ids = [this] {
        QList<qint64> out;
        for (const QVariantMap& row : testdb::rows(m_path, "SELECT [ID] FROM [Contacts] ORDER BY [ID]"))
            out << row.value("ID").toLongLong();
        return out;
    };
    auto form = std::make_unique<frmContacts>();
    form->AddNewRecord();
    // The new contact exists as a row as soon as it is shown, before anything is typed. That is
    // why a program ended at this point leaves an empty contact behind.
    const qint64 blank = form->navigator().currentKey();
    ASSERT_EQ(ids(), QList<qint64>({adams, blank}));
    // The note file lists the blank rows this process has open. The sweep right after it must
    // delete nothing, as the process that wrote the note is still running.
    const QString live = common::BlankRowNotes::forThisProcess().fileName();
    ASSERT_FALSE(live.isEmpty());
    EXPECT_EQ(common::SweepBlankRows(home()).deleted, 0) << "the running program's blank contact stays";

    // The program dies with the window open: its note is held by no one.
    const QString dead = QFileInfo(live).dir().filePath("note-999999-Killed");
    // A copy under another name plays the part of a note from a program that has ended: it lists
    // the same row, but no running program has hold of it. The sweep then deletes the blank
    // contact and leaves Adams alone.
    ASSERT_TRUE(QFile::copy(live, dead));
    ASSERT_TRUE(QFile::setPermissions(dead, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(common::SweepBlankRows(home()).deleted, 1);
    EXPECT_EQ(ids(), QList<qint64>({adams}));
    form.reset();

    frmContacts typed;
    typed.AddNewRecord();
    const qint64 kept = typed.navigator().currentKey();
    type(typed, "txtSurname", "quill");
    typed.control<QPushButton>("cmdUpdate")->click();
    // What the process still notes is the first window's row alone, left when that window went unclosed.
    const QString stillLive = common::BlankRowNotes::forThisProcess().fileName();
    QFile note(stillLive);
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QJsonArray noted = QJsonDocument::fromJson(note.readAll()).object().value("rows").toArray();
    // One entry left means that saving the typed contact took its row off the note. Had it stayed,
    // the sweep after a kill would take a finished contact for a blank one.
    ASSERT_EQ(noted.size(), 1);
    EXPECT_EQ(noted.first().toObject().value("key").toString(), QString::number(blank));
    QFile::remove(dead);
    ASSERT_TRUE(QFile::copy(stillLive, dead));
    ASSERT_TRUE(QFile::setPermissions(dead, QFile::ReadOwner | QFile::WriteOwner));
    // The note copied here lists the row already swept, so there is nothing to delete; Adams and
    // the saved contact must both remain.
    EXPECT_EQ(common::SweepBlankRows(home()).deleted, 0);
    EXPECT_EQ(ids(), QList<qint64>({adams, kept}));
}

// Checks the pattern search with letters, wildcards, quotes and accents in one window. The
// surnames are stored in capitals, and the texts are typed in lower case, so letter case must not
// matter either.
TEST_F(frmContactsTest, SearchTakesPatternsAndNeverFailsOnOddText)
{
    contact("Adams", "Bo");
    contact("Rees", "Al");
    contact("Smith", "Jo");
    contact("O`Neil", "Tess");
    contact("Škoda", "Jan");
    contact("Weiß", "Eva");
    frmContacts form;
    struct Case
    {
        const char* text;
        const char* lastName; // where the navigator stands afterwards
    };
    // Names compared as the list orders them: without their marks, ß as ss (WEIß is stored WEISS in capitals).
    const Case cases[] = {{"sm", "SMITH"}, {"r*s", "REES"},   {"[", "REES"},   {"'", "REES"},
                          {"%", "REES"},   {"o`", "O`NEIL"},  {"_", "O`NEIL"}, {"a", "ADAMS"},
                          {"sk", "ŠKODA"}, {"weiß", "WEISS"}, {"s", "ŠKODA"}};
    // The cases form a chain, as each begins on the contact the last one left. "r*s" goes to REES,
    // and "[", "'" and "%" match nothing, so REES stays; likewise "_" leaves O`NEIL. "%" and "_"
    // are SQL wildcards and would match other contacts if they were passed on as such. "s" ends at
    // ŠKODA, not SMITH, because the accent is left out of account and k comes before m.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text replaces the last in one change, so a text that finds nothing leaves the contact shown.
        form.control<QLineEdit>("txtSearch")->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(current(form, "LastName"), QString::fromUtf8(c.lastName));
    }
}

// A book from before the order key that cannot take it now (another program holds its write) shows every contact
// all the same, by the names alone, with the hidden ones too, and its search finds them.
TEST_F(frmContactsTest, ABookWithoutTheOrderKeyIsShownWhole)
{
    ASSERT_TRUE(testdb::dropContactOrderKey(m_path));
    contact("Zimmer", "Al");
    contact("Adams", "Bo");
    contact("Škoda", "Jan");
    dao::Engine& engine = dao::Engine::instance();
    // With the default wait, each refused write would hold up the test. The engine is one shared
    // object, so the guard puts the old time back even when an ASSERT leaves early.
    const int wait = engine.busyTimeout();
    engine.setBusyTimeout(0);
    const auto restore = qScopeGuard([&] { engine.setBusyTimeout(wait); });
    // Setting a column to its own value changes no data but makes the transaction hold the write
    // on the file. The window can read meanwhile, but it cannot add the missing order key.
    auto holder = common::db::open(m_path);
    ASSERT_TRUE(holder && holder->beginTrans());
    ASSERT_TRUE(holder->execute("UPDATE [Contacts] SET [NOTES]=[NOTES]"));

    // Both readings are tried, as each makes its own query and either could depend on the missing
    // key. "ŠKODA" found by "sk" shows that the search compares names without their accents here
    // too.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "with the hidden contacts" : "visible contacts");
        frmContacts form;
        if (hidden)
            form.includeHiddenContacts();
        form.show();
        EXPECT_EQ(form.navigator().recordCount(), 3);
        const QStringList tree = treeTexts(form);
        for (const char* name : {"ADAMS, Bo", "ZIMMER, Al", "ŠKODA, Jan"})
            EXPECT_TRUE(tree.join('|').contains(QString::fromUtf8(name))) << tree.join('|').toStdString();
        form.control<QLineEdit>("txtSearch")->setText("sk");
        EXPECT_EQ(current(form, "LastName"), QString::fromUtf8("ŠKODA"));
    }
    // Giving the write back is checked as well, since it proves that the holder kept its
    // transaction all through the windows' loading.
    ASSERT_TRUE(holder->rollback());
}

// The two name boxes treat an apostrophe differently: the surname box replaces it while typing,
// and the first name keeps it on screen and loses it just in the sort name built at saving.
TEST_F(frmContactsTest, ApostropheInSurnameBecomesBackquoteAndIncompleteContactAsks)
{
    contact("Adams", "Bo");
    frmContacts form;
    type(form, "txtSurname", "o'hara");
    EXPECT_EQ(form.control<QLineEdit>("txtSurname")->text(), "o`hara");
    type(form, "txtFirstName", "d'arcy");
    EXPECT_EQ(form.control<QLineEdit>("txtFirstName")->text(), "d'arcy");

    // Without a surname the save asks. Yes means going back to fill it in, so SaveContact()
    // returns false and the row is untouched; No stores the contact as it is.
    form.control<QLineEdit>("txtSurname")->clear();
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::No);
    EXPECT_FALSE(form.SaveContact()) << "Yes goes back to the surname";
    EXPECT_EQ(current(form, "LastName"), "ADAMS");
    EXPECT_TRUE(form.SaveContact());
    // The empty surname leaves its comma: nothing, then ", ", then the first name with its
    // apostrophe turned into a backquote.
    EXPECT_EQ(current(form, "SORTNAME"), ", d`arcy");
}

// Three choices in a row on one contact. "Mrs." sets Female, "Dr." says nothing about the gender
// and leaves it, and the couple's form sets N/A for both the gender and the spouse.
TEST_F(frmContactsTest, SalutationSetsGender)
{
    contact("Adams", "Bo");
    frmContacts form;
    auto* salutation = form.control<QComboBox>("cboSalutation");
    // Setting the index is not a user's choice to Qt, so activated is sent as well; the window
    // fills the gender in answer to it.
    const auto pick = [salutation](const char* text) {
        salutation->setCurrentIndex(salutation->findText(QLatin1String(text)));
        Q_EMIT salutation->activated(salutation->currentIndex());
    };
    pick("Mrs.");
    EXPECT_EQ(form.control<QComboBox>("cboGender")->currentText(), "Female");
    pick("Dr.");
    EXPECT_EQ(form.control<QComboBox>("cboGender")->currentText(), "Female");
    pick("Mr and Mrs.");
    EXPECT_EQ(form.control<QComboBox>("cboGender")->currentText(), "N/A");
    EXPECT_EQ(form.control<QLineEdit>("txtSpouse")->text(), "N/A");
}

TEST_F(frmContactsTest, TypingASurnameWarnsOfTheSameFullNameButNotOfBlankOnes)
{
    // Two rows with an empty full name are equal as texts, so a plain comparison would call a new
    // contact a duplicate of them. The script holds no answer, and its list of calls has to stay
    // empty.
    for (int i = 0; i < 2; ++i)
        testdb::insert(m_path, "Contacts", {{"SORTNAME", ""}, {"Fullname", ""}, {"Invisible", false}});
    {
        frmContacts form;
        form.AddNewRecord();
        testsupport::ScriptedAnswers script;
        type(form, "txtSurname", "Quill");
        EXPECT_TRUE(script.calls().empty()) << "a contact without names is no one's duplicate";
    }
    contact("Adams", "Bo");
    contact("adams", "Bo");
    frmContacts form;
    // Puts the window on one of two rows that both read "ADAMS, Bo", as contact() turns the
    // surname "adams" into capitals too.
    ASSERT_TRUE(form.navigator().findFirst("LastName", [](const QVariant& v) { return v.toString() == "ADAMS"; }));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    // The letter "A" spells no name in the book. The warning comes from the full name of the
    // contact shown, which the second row has as well; the key press is merely the occasion for
    // the check.
    type(form, "txtSurname", "A"); // each key released checks again
    EXPECT_EQ(script.lastMessage(), "You already have this person Entered");
}

// The two names differ in Ü and ü. SQLite's own comparison without regard to case covers the
// letters A to Z alone, so the check has to fold case by Unicode rules for this pair to count as
// the same.
TEST_F(frmContactsTest, TheSameFullNameWarnsWhateverTheCaseOfItsLetters)
{
    for (const char* name : {"MÜLLER, Anna", "Müller, Anna"})
        testdb::insert(m_path, "Contacts",
                       {{"LastName", "MÜLLER"},
                        {"SORTNAME", QString::fromUtf8(name)},
                        {"Fullname", QString::fromUtf8(name)},
                        {"Private", true},
                        {"Invisible", false}});
    frmContacts form;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    type(form, "txtSurname", "M");
    EXPECT_EQ(script.lastMessage(), "You already have this person Entered");
}

TEST_F(frmContactsTest, DoubleClicksCapitaliseRebuildAndAddTheLanguage)
{
    contact("Adams", "Bo");
    frmContacts form;
    // Double-clicks the box and gives back its text afterwards, so what the click did can be
    // compared in one line.
    const auto doubleClick = [&form](const char* box) {
        QTest::mouseDClick(form.control<QLineEdit>(QLatin1String(box)), Qt::LeftButton);
        return form.control<QLineEdit>(QLatin1String(box))->text();
    };
    struct Language
    {
        const char* before;
        const char* after;
    };
    // "English" is added to the end unless the text already contains it, with letter case
    // counting: "English (UK)" is left alone, while "english" is not recognised and becomes
    // "englishEnglish". No separator is put between two languages.
    for (const Language& c : {Language{"", "English"}, Language{"French", "FrenchEnglish"},
                              Language{"English (UK)", "English (UK)"}, Language{"english", "englishEnglish"}}) {
        form.control<QLineEdit>("txtLanguage")->setText(QLatin1String(c.before));
        EXPECT_EQ(doubleClick("txtLanguage"), QLatin1String(c.after)) << c.before;
    }
    form.control<QLineEdit>("txtSurname")->setText("mcdonald");
    EXPECT_EQ(doubleClick("txtSurname"), "McDonald");
    form.control<QLineEdit>("txtCompanyName")->setText("harbour supplies");
    EXPECT_EQ(doubleClick("txtCompanyName"), "Harbour Supplies");

    form.control<QLineEdit>("txtFirstName")->setText("Bea");
    // The double-click on the full name ignores that box's own text. It takes the surname
    // "McDonald" and the first name from their boxes and puts the surname into capitals, as the
    // book's setting asks.
    EXPECT_EQ(doubleClick("txtFullName"), "MCDONALD, Bea") << "the full name is rebuilt from the name boxes";
    EXPECT_EQ(form.control<QLabel>("lblSortName")->text(), "MCDONALD, Bea");
}

TEST_F(frmContactsTest, ColourDialogPaintsAndStoresOnlyWhenAColourIsChosen)
{
    contact("Adams", "Bo");
    frmContacts form;
    const QColor before = form.backColour();
    {
        testsupport::ScriptedAnswers script;
        // A cancelled dialog must change nothing, on screen or in the settings. Reading the key
        // back with "none" as the default tells a missing key from one written with the old
        // colour.
        script.cancel(testsupport::DialogKind::Colour);
        form.control<QPushButton>("cmdColor")->click();
        ASSERT_EQ(script.calls().size(), 1U);
        EXPECT_EQ(script.calls()[0].colour, before) << "the dialog opens on the window's colour";
    }
    EXPECT_EQ(form.backColour(), before);
    EXPECT_EQ(common::ReadIniSetting(data::appGlobals().IniPath, "Settings", "ContactsBackColour", "none"), "none");

    {
        testsupport::ScriptedAnswers script;
        script.colour(QColor(0x10, 0x20, 0x30));
        form.control<QPushButton>("cmdColor")->click();
    }
    EXPECT_EQ(form.backColour(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(form.control("panAddress")->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    // The colour is stored as a decimal number with red in the lowest byte: red 0x10, green 0x20
    // and blue 0x30 make 0x302010, written as 3153936. The opposite order would load again with
    // red and blue exchanged.
    EXPECT_EQ(common::ReadIniSetting(data::appGlobals().IniPath, "Settings", "ContactsBackColour", ""),
              QString::number(0x302010));
    EXPECT_EQ(form.control<QLineEdit>("txtSurname")->palette().color(QPalette::Base), QColor(Qt::white))
        << "entry boxes keep the field colour";

    frmContacts again;
    EXPECT_EQ(again.backColour(), QColor(0x10, 0x20, 0x30)) << "the next load applies the stored colour";
}

TEST_F(frmContactsTest, CaseButtonConvertsTheBookAndShowsTheConvertedContact)
{
    data::AppGlobals& g = data::appGlobals();
    ASSERT_NO_FATAL_FAILURE(makeNameCaseBooks());
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "ContactsUpperCase", "False").ok());
    // These rows account for the figures in the question: two contacts, and three titles and names
    // made up of the movie title, the event subject and the inventory item.
    const qint64 adams = contact("Adams", "Bo");
    contact("Quill", "Mara");
    testdb::insert(g.MovieDBPath, "MOVIES", {{"TITLE", "iPhone Stories"}});
    testdb::insert(g.DataPath, "EVENTS", {{"SUBJECT", "BIRTHDAY"}});
    testdb::insert(g.DataPath, "INVENTORY", {{"ITEM", "iPhone"}});
    {
        frmContacts form;
        // Another contact than the first would do as well; what counts is that the window stands
        // on a known row, so that it can be checked to be there again after the book was converted
        // and read anew.
        ASSERT_TRUE(form.findRecord(adams));
        EXPECT_EQ(form.control<QLineEdit>("txtFullName")->text(), "ADAMS, Bo");
        // The click asks first, No its default: a No leaves every name as it was.
        testsupport::ScriptedAnswers script;
        // Two answers are laid out, but the No ends the first click after one question. The Yes
        // stays in the script and answers the question of the second click, with the OK added
        // later for the report.
        script.answer(dialogs::Answer::No).answer(dialogs::Answer::Yes);
        form.control<QPushButton>("cmdUCase")->click();
        ASSERT_EQ(script.calls().size(), 1U);
        EXPECT_EQ(script.calls()[0].text,
                  "Change the case of 2 contacts and 3 titles and names? This cannot be undone.");
        EXPECT_EQ(script.calls()[0].style.buttons(), dialogs::Buttons::YesNo);
        EXPECT_EQ(script.calls()[0].style.defaultButton(), dialogs::DefaultButton::Second);
        EXPECT_EQ(form.control<QLineEdit>("txtFullName")->text(), "ADAMS, Bo");
        EXPECT_EQ(testdb::rows(g.MovieDBPath, "SELECT [TITLE] FROM [MOVIES]").value(0).value("TITLE"),
                  "iPhone Stories");

        script.answer(dialogs::Answer::OK);
        form.control<QPushButton>("cmdUCase")->click();
        EXPECT_EQ(script.unanswered(), 0U);
        EXPECT_EQ(script.lastMessage(), "The case of 2 contacts and 3 titles and names was changed.");
        // The conversion rewrites the rows underneath the window, so it has to read them again and
        // return to the same contact by its key, with the new spelling in the boxes.
        EXPECT_EQ(form.navigator().currentKey(), adams);
        EXPECT_EQ(form.control<QLineEdit>("txtFullName")->text(), "Adams, Bo");
        EXPECT_TRUE(treeTexts(form).contains("Quill, Mara"));
        // Closing saves what the boxes hold. A box still showing "ADAMS, Bo" would undo the
        // conversion for this one contact, which the rows read below would reveal.
        form.close();
    }
    const QList<QVariantMap> rows = testdb::rows(m_path, "SELECT [Fullname],[SORTNAME] FROM [Contacts] ORDER BY [ID]");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["FULLNAME"].toString(), "Adams, Bo") << "closing does not write the old full name back";
    EXPECT_EQ(rows[0]["SORTNAME"].toString(), "Adams, Bo");
    EXPECT_EQ(rows[1]["FULLNAME"].toString(), "Quill, Mara");
}

// With the address-book folder set, the Case run shows its progress in a window of its own while the contacts
// window goes on answering; Cancel ends it with no name and no card changed, and a run let through changes the
// names and the linked contacts' cards together.
TEST_F(frmContactsTest, CaseRunShowsProgressAndCancelChangesNeitherNamesNorCards)
{
    data::AppGlobals& g = data::appGlobals();
    ASSERT_NO_FATAL_FAILURE(makeNameCaseBooks());
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "ContactsUpperCase", "False").ok());
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("store")).ok());
    ASSERT_TRUE(QDir().mkpath(homeFile("store")));
    // The date format is a shared global, so the old value is saved and a guard restores it
    // however the test ends.
    const QString shortDateFormat = std::exchange(g.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
    const auto restore = qScopeGuard([&g, shortDateFormat] { g.ShortDateFormat = shortDateFormat; });
    platform::pim::PimStore store(homeFile("store"));
    QList<std::pair<qint64, QString>> linked; // each contact and its card's file
    // Made in one batch and one transaction: a card synced on its own costs a wait for the disk.
    store.beginBatch();
    // The cards are created first and their UIDs kept, because the contact rows below store the
    // UID as their link. The index i ties the two together: card i belongs to "ADAMSi, Bo".
    QList<std::pair<QString, QString>> made; // each card's UID and file
    for (int i = 0; i < 200; ++i) {
        platform::pim::VCard card;
        card.set(platform::pim::Property::fromText("FN", QStringLiteral("Bo%1 Adams").arg(i)));
        const auto created = store.createContact(card);
        ASSERT_TRUE(created.has_value()) << store.lastError().toStdString();
        made << std::pair(created->entryId, created->file);
    }
    // The batch has to be ended before anything reads the folder, as the cards are complete on
    // disk from then on.
    ASSERT_TRUE(store.endBatch()) << store.lastError().toStdString();
    {
        auto db = dao::Engine::instance().openDatabase(m_path);
        ASSERT_TRUE(db && db->beginTrans().ok());
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(db->execute("INSERT INTO [Contacts] ([LastName],[FirstName],[SORTNAME],[Fullname],[Private],"
                                    "[Invisible],[ENTRYID]) VALUES (?,'Bo',?,?,-1,0,?)",
                                    {QStringLiteral("ADAMS%1").arg(i), QStringLiteral("ADAMS%1, Bo").arg(i),
                                     QStringLiteral("ADAMS%1, Bo").arg(i), made[i].first})
                            .ok());
            linked << std::pair(db->lastInsertRowId(), made[i].second);
        }
        ASSERT_TRUE(db->commitTrans().ok());
    }
    // Collects the bytes of all 200 card files in the order of the contacts. Comparing bytes and
    // not parsed cards also catches a card rewritten with the same content in another form. A file
    // that cannot be read gives an empty entry.
    const auto cards = [&linked] {
        QList<QByteArray> bytes;
        for (const auto& [id, file] : linked) {
            QFile f(file);
            bytes << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return bytes;
    };
    const QList<QByteArray> cardsBefore = cards();
    const QList<QVariantMap> rowsBefore = stored();
    frmContacts form;
    form.show();
    ASSERT_TRUE(form.findRecord(linked[0].first));

    // While the run goes on: its window shows what it does, the contacts window repaints, and Cancel is pressed.
    QStringList seen;
    int repaintsDuringRun = 0;
    QTimer pressCancel;
    pressCancel.setInterval(0);
    QObject::connect(&pressCancel, &QTimer::timeout, [&] {
        // The progress window is found as the application's active modal window. As long as it is
        // not there, not visible or without words, the tick does nothing.
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!progress || !progress->isVisible())
            return;
        if (progress->labelText().isEmpty())
            return;
        seen << progress->labelText();
        // Asks the contacts window for a repaint and runs the events in the middle of the
        // conversion; getting through this shows that the window still answers while the run goes
        // on.
        form.update();
        QApplication::processEvents();
        ++repaintsDuringRun;
        // Cancel is pressed at the third sighting and not the first, so that the run is under way
        // by then. Testing for exactly 3 makes it a single press.
        if (seen.size() == 3)
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    pressCancel.start();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        form.control<QPushButton>("cmdUCase")->click();
        EXPECT_EQ(script.lastMessage(), "Cancelled: no name and no card was changed.");
    }
    pressCancel.stop();
    ASSERT_GE(seen.size(), 3);
    EXPECT_TRUE(seen[0].startsWith("Changing ")) << seen[0].toStdString();
    EXPECT_GE(repaintsDuringRun, 3);
    // Names and cards are compared separately, since a cancel could undo the database transaction
    // and still leave cards already rewritten.
    EXPECT_EQ(stored(), rowsBefore);
    EXPECT_EQ(cards(), cardsBefore);
    // No file with a leading dot may remain among the cards, so the cancelled run leaves no hidden
    // leftovers beside them.
    EXPECT_TRUE(
        QDir(QDir(homeFile("store")).filePath("Contacts")).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty());

    // Let through, the run changes the names and every linked card with them.
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        form.control<QPushButton>("cmdUCase")->click();
        EXPECT_TRUE(script.lastMessage().startsWith("The case of 200 contacts")) << script.lastMessage().toStdString();
    }
    const QList<QByteArray> cardsAfter = cards();
    // Each card must follow its own contact: the first is filed as "Adams0, Bo", the next as
    // "Adams1, Bo". Parsing the card afresh from the bytes shows that it is still a readable
    // vCard.
    for (qsizetype i = 0; i < linked.size(); ++i) {
        const platform::pim::VCard card = platform::pim::readVCards(cardsAfter[i]).value(0);
        EXPECT_EQ(card.text("X-FILE-AS"), QStringLiteral("Adams%1, Bo").arg(i));
    }
    EXPECT_EQ(form.control<QLineEdit>("txtFullName")->text(), "Adams0, Bo");
    form.close();
}

// The boxes are numbered from 0 and the columns from 1, so box (5) shows the columns ending in 6
// and chkAutoCard(2) shows DOBCARD3. The first surname column, DOBSURNAME, has no number. The test
// uses first, middle and last rows, as a shift by one would show at either end.
TEST_F(frmContactsTest, DatesPageBindsEveryBirthdayAndAnniversaryRow)
{
    const QString data = homeFile("ZELTO.MDB");
    ASSERT_TRUE(testdb::makeDatabase(data, data::DatabaseFile::Main));
    data::appGlobals().DataPath = data;
    for (const char* subject : {"Wedding", "Engagement"})
        testdb::insert(data, "Subjects", {{"Subject", subject}});
    const int subjects = testdb::rows(data, "SELECT [Subject] FROM [Subjects]").size();
    const qint64 id = testdb::insert(m_path, "Contacts",
                                     {{"LastName", "ADAMS"},
                                      {"SORTNAME", "ADAMS"},
                                      {"Private", true},
                                      {"Invisible", false},
                                      {"DOBSURNAME", "Adams"},
                                      {"DOBOTHERNAME6", "Kit"},
                                      {"DOB6EMAIL", true},
                                      {"DOBCARD3", true},
                                      {"ANNIVERSARYNAME6", "Bo and Cy"},
                                      {"ANNIVERSARYREASON6", "Wedding"}});
    // With the program-wide setting off, the mail boxes of single birthdays have no effect and
    // must be disabled. chkAutoEmail(5) still shows the stored tick, so being disabled does not
    // change what is kept.
    data::appGlobals().AutoEmail = false;
    frmContacts form;
    ASSERT_TRUE(form.findRecord(id));
    EXPECT_EQ(form.control<QLineEdit>("txtBirthdaySurName(0)")->text(), "Adams");
    EXPECT_EQ(form.control<QLineEdit>("txtBirthdayOtherName(5)")->text(), "Kit");
    EXPECT_TRUE(form.control<QCheckBox>("chkAutoEmail(5)")->isChecked());
    EXPECT_TRUE(form.control<QCheckBox>("chkAutoCard(2)")->isChecked());
    EXPECT_EQ(form.control<QLineEdit>("txtAnnivSurName(5)")->text(), "Bo and Cy");
    EXPECT_EQ(form.control<QComboBox>("cboAnniversary(5)")->currentText(), "Wedding");
    EXPECT_FALSE(form.control("chkAutoEmail(0)")->isEnabled()) << "no birthday mail without AutoEmail";

    form.show();
    // The date row is determined by the box that receives the focus. The event goes to the line
    // edit inside the combo box, as that is the widget which gets it when a user tabs there.
    form.control<QTabWidget>("SSTab1")->setCurrentIndex(4);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(form.control<QComboBox>("cboAnniversary(3)")->lineEdit(), &focusIn);
    EXPECT_EQ(form.dateRow(), 3);
    // The reasons are read when the user reaches one of their boxes, and each box keeps the reason it shows.
    QApplication::processEvents();
    for (int i : {0, 5})
        EXPECT_EQ(form.control<QComboBox>(QStringLiteral("cboAnniversary(%1)").arg(i))->count(), subjects)
            << "every subject is a reason";
    EXPECT_EQ(subjects, 2);
    // Filling the list of an editable box can replace its text, so both a box with a reason and an
    // empty one are looked at again after the subjects were read.
    EXPECT_EQ(form.control<QComboBox>("cboAnniversary(5)")->currentText(), "Wedding");
    EXPECT_EQ(form.control<QComboBox>("cboAnniversary(0)")->currentText(), "");

    // Written in the other direction, with the same shift by one: txtdob(4) goes to DOB5 and
    // txtAnniversaryDate(2) to ANNIVERSARYDATE3.
    form.control<QLineEdit>("txtdob(4)")->setText("01/02/2001");
    form.control<QLineEdit>("txtAnniversaryDate(2)")->setText("03/04/2005");
    ASSERT_TRUE(form.SaveContact());
    const QVariantMap row = testdb::rows(m_path, "SELECT [DOB5],[ANNIVERSARYDATE3] FROM [Contacts]").value(0);
    EXPECT_EQ(row["DOB5"].toString(), "01/02/2001");
    EXPECT_EQ(row["ANNIVERSARYDATE3"].toString(), "03/04/2005");
}

// Compares the panels of the first and the sixth tab page with their design places. The limits
// leave a few pixels of room, as the frame of the tab control takes some and differs between
// styles.
TEST_F(frmContactsTest, TabPanelsStandWhereTheLayoutPutsThem)
{
    contact("Adams", "Bo");
    frmContacts form;
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
    auto* tabs = form.control<QTabWidget>("SSTab1");
    for (int i : {0, 5}) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* panel = form.control(i == 0 ? "panPrivate" : "panOther");
        // The panel lies inside a tab page, so its own position is relative to that page; mapTo()
        // turns it into the tab control's coordinates, in which the limits are given. At 96 dots
        // per inch a pixel is 15 twips, so 50 twips are about 3 pixels and 130 about 9.
        const QRect inTabs(panel->mapTo(tabs, QPoint(0, 0)), panel->size());
        const QRect wanted = tabs->rect();
        // Design places: 50 (Name) or 30 twips in, ending 100 or 130 twips short of the tab control's edge.
        EXPECT_GT(inTabs.left(), 0);
        EXPECT_LE(inTabs.left(), 10);
        EXPECT_LT(inTabs.right(), wanted.right());
        EXPECT_GT(inTabs.right(), wanted.right() - 20);
        EXPECT_GT(panel->height(), tabs->height() / 2);
    }
    QWidget* mod = form.control("lblLastModTime");
    EXPECT_EQ(mod->parentWidget(), form.control("panOther"));
    EXPECT_GT(mod->y(), form.control("panOther")->height() - 40) << "the modification time sits at the panel's foot";
}

// The two contacts carry identical names, and so do their picture rows. Deleting the pictures by
// USERNAME would take both sets; just the ID tells them apart.
TEST_F(frmContactsTest, DeleteRemovesOnlyThatContactsPictureSets)
{
    const qint64 first = contact("Twin", "Al");
    const qint64 second = contact("Twin", "Al");
    testdb::insert(m_path, "ContactData", {{"ID", first}, {"USERNAME", "TWIN, Al"}});
    testdb::insert(m_path, "ContactData", {{"ID", second}, {"USERNAME", "TWIN, Al"}});
    frmContacts form;
    ASSERT_TRUE(form.findRecord(first));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form.Delete();

    EXPECT_EQ(testdb::rows(m_path, "SELECT * FROM [Contacts]").size(), 1);
    const QList<QVariantMap> sets = testdb::rows(m_path, "SELECT [ID] FROM [ContactData]");
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0]["ID"].toLongLong(), second);
    EXPECT_EQ(form.navigator().currentKey(), second) << "the new first contact is shown";
}

TEST_F(frmContactsTest, AddressListsHoldEachTownOnceInTheOrderTheBookGivesThem)
{
    // A town differing only in letter case counts once per column, under its first spelling; the four address
    // blocks share one list, home first; the categories are listed as stored, blanks left out.
    const auto withAddress = [this](const char* last, const testdb::Row& address, const QVariant& category) {
        // Builds the contact's fixed columns and appends the address given, so each call below
        // shows nothing but what matters for the lists.
        const QString sort = QString::fromLatin1(last).toUpper() + ", Bo";
        testdb::Row row{{"LastName", QString::fromLatin1(last).toUpper()},
                        {"FirstName", "Bo"},
                        {"SORTNAME", sort},
                        {"Fullname", sort},
                        {"Private", true},
                        {"Invisible", false},
                        {"Category", category}};
        row.append(address);
        testdb::insert(m_path, "Contacts", row);
    };
    // What should come of it: "perth" from Adams, "PERTH" from Baker and the business "perth" from
    // Ede make one entry; the two spellings of Škofja Loka make one; Cole's blanks make none.
    // Among the categories, "family" joins "Family", and the missing and the empty one are left
    // out.
    withAddress("Adams", {{"HomeAddressCity", "perth"}, {"BusinessAddressCity", "Ulm"}}, "Family");
    withAddress("Baker", {{"HomeAddressCity", "PERTH"}, {"MailingAddressCity", "Zürich"}}, "family");
    withAddress("Cole", {{"HomeAddressCity", "Škofja Loka"}, {"OtherAddressCity", "  "}}, QVariant());
    withAddress("Dunn", {{"HomeAddressCity", "ŠKOFJA LOKA"}, {"HomeAddressCountry", "Japan"}}, "Work");
    withAddress("Ede", {{"BusinessAddressCity", "perth"}, {"HomeAddressState", "Bavaria"}}, "");

    frmContacts form;
    // Returns a box's entries in their order, because the order is part of what is checked.
    const auto items = [&form](const char* name) {
        QStringList out;
        auto* combo = form.control<QComboBox>(QLatin1String(name));
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    };
    reachList(form, "cboOtherAddressCountry"); // one use fills every list
    // Upper case: "perth" of the home block and "perth" of the business block are one entry.
    const QStringList cities{"", "PERTH", "ŠKOFJA LOKA", "ULM", "ZÜRICH"};
    // The list is sorted with Š between P and U and not behind Z, and starts with an empty entry
    // for clearing the box. The mailing box must offer the same towns, though just one contact has
    // a mailing town.
    EXPECT_EQ(items("cboHomeAddressCity"), cities);
    EXPECT_EQ(items("cboMailingAddressCity"), cities);
    EXPECT_EQ(items("cboBusinessAddressState"), (QStringList{"", "BAVARIA"}));
    EXPECT_EQ(items("cboOtherAddressCountry"), (QStringList{"", "JAPAN"}));
    // The categories keep their stored spelling and, unlike the towns, have no empty entry.
    EXPECT_EQ(items("cboCategory"), (QStringList{"Family", "Work"}));
}

// A save may update list and tree in place instead of reading the book again. The test makes one
// category appear and another lose its last contact, then holds the result against a new window
// that has read everything from the book.
TEST_F(frmContactsTest, SaveOfAChangedCategoryShowsTheListAndTreeAFreshWindowShows)
{
    contact("Adams", "Bo", "Family");
    contact("Baker", "Cy", "Work");
    contact("Cole", "Di", "Family");
    frmContacts form;
    form.show();
    form.setView(contacts::ContactView::Category);
    auto* category = form.control<QComboBox>("cboCategory");
    reachList(form, "cboCategory");
    ASSERT_EQ(category->count(), 2);
    ASSERT_EQ(current(form, "LastName"), "ADAMS");
    // Adams leaves Family for a new category; Baker, the only Work contact, then joins Family.
    category->setCurrentText("Zoo");
    // After this save the new category "Zoo" has to exist for Adams, while Cole keeps "Family"
    // alive.
    form.Save();
    form.navigator().moveTo(1);
    ASSERT_EQ(current(form, "LastName"), "BAKER");
    category->setCurrentText("Family");
    form.Save();
    EXPECT_EQ(category->currentText(), "Family");
    reachList(form, "cboCategory");
    QStringList listed;
    for (int i = 0; i < category->count(); ++i)
        listed << category->itemText(i);
    // The list follows the contacts: Adams brings "Zoo", Baker "Family", and Cole's "Family" is a
    // repeat. "Work" had Baker alone and must have gone.
    EXPECT_EQ(listed, (QStringList{"Zoo", "Family"}));

    frmContacts fresh;
    fresh.setView(contacts::ContactView::Category);
    EXPECT_EQ(treeTexts(form), treeTexts(fresh));
    // Equal texts are not enough: the tag leads a click to its contact, and colour and weight set
    // headings and contacts apart. All three are compared line by line with the new window.
    for (int i = 0; i < fresh.tree()->model()->rowCount(); ++i) {
        const QModelIndex saved = form.tree()->model()->index(i, 0);
        const QModelIndex built = fresh.tree()->model()->index(i, 0);
        EXPECT_EQ(saved.data(common::kRecordTagRole), built.data(common::kRecordTagRole)) << i;
        EXPECT_EQ(saved.data(Qt::ForegroundRole), built.data(Qt::ForegroundRole)) << i;
        EXPECT_EQ(saved.data(Qt::FontRole).value<QFont>().bold(), built.data(Qt::FontRole).value<QFont>().bold()) << i;
    }
    EXPECT_EQ(currentTreeText(form), "BAKER, Cy");
}

TEST_F(frmContactsTest, TheNavigatorGoesThroughTheContactsInTheOrderTheBookSortsThem)
{
    // Letter case, ties, accents, other alphabets, characters beyond the first 65,536, a blank and a missing
    // sort name, and a hidden contact.
    const QVariantList sortNames = {"bob",          "BOB", "Bob",      "Émile", "émile",      "Zoe", "山田",
                                    "Škoda",        "",    QVariant(), "a",     "A b",        "ab",  "_x",
                                    "[x",           "~",   "ß",        "ä",     "\U0001D49C", "Ａ",  "MÜLLER, Hans",
                                    "müller, Hans", "bob"};
    for (const QVariant& sortName : sortNames)
        testdb::insert(m_path, "Contacts", {{"SORTNAME", sortName}, {"Private", true}, {"Invisible", false}});
    testdb::insert(m_path, "Contacts", {{"SORTNAME", "Hidden"}, {"Invisible", true}});
    // Counts the index in the schema, giving 0 or 1, so the test can show that it was absent
    // before the window read the book and present afterwards.
    const auto treeIndexes = [this] {
        return testdb::rows(m_path, "SELECT [name] FROM sqlite_schema WHERE [name]='engine_Contacts_order'").size();
    };
    // A book made before the tree's index gets it when the window first reads it, in the same order.
    {
        auto db = dao::Engine::instance().openDatabase(m_path);
        ASSERT_TRUE(db && db->execute("DROP INDEX IF EXISTS [engine_Contacts_order]").ok());
    }
    ASSERT_EQ(treeIndexes(), 0);
    // By the names' order keys (a missing name first), then by the name with ASCII letters in either case alike,
    // then by ID.
    QList<std::pair<QVariant, qint64>> named;
    for (const QVariantMap& row :
         testdb::rows(m_path, "SELECT [ID],[SORTNAME] FROM [Contacts] WHERE [INVISIBLE]=False ORDER BY [ID]"))
        named.append({row.value("SORTNAME"), row.value("ID").toLongLong()});
    // Lowers A to Z by adding 32 to the code and leaves all other letters alone: "BOB" becomes
    // "bob", but "É" stays "É". The last comparison of the sort needs this narrow rule, not the
    // Unicode one.
    const auto asEngine = [](QString name) {
        for (QChar& c : name)
            c = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
        return name;
    };
    // The expected order is worked out apart from the window. The sort is stable and its input
    // comes ordered by ID, so contacts that tie on everything, such as "bob", "BOB", "Bob" and the
    // later "bob", stay in ID order without a third comparison.
    std::stable_sort(named.begin(), named.end(), [&](const auto& a, const auto& b) {
        if (a.first.isNull() != b.first.isNull())
            return a.first.isNull();
        const QString x = a.first.toString();
        const QString y = b.first.toString();
        if (const int c = platform::codePointCompare(platform::nameOrderKey(x), platform::nameOrderKey(y)); c != 0)
            return c < 0;
        return platform::codePointCompare(asEngine(x), asEngine(y)) < 0;
    });
    QList<qint64> sorted;
    for (const auto& [name, id] : named)
        sorted << id;

    frmContacts form;
    // Moves through every position and notes the key found there, so a contact that is missing,
    // doubled or out of place shows up in the list.
    const auto walked = [&form] {
        QList<qint64> ids;
        for (int i = 0; i < form.navigator().recordCount(); ++i) {
            form.navigator().moveTo(i);
            ids << form.navigator().currentKey();
        }
        return ids;
    };
    EXPECT_EQ(walked(), sorted);
    EXPECT_EQ(treeIndexes(), 1);
    form.refreshContacts();
    EXPECT_EQ(walked(), sorted) << "read again, through the index";
    form.includeHiddenContacts();
    // One more than the visible contacts: the row marked Invisible joins once hidden ones are
    // included.
    EXPECT_EQ(form.navigator().recordCount(), sorted.size() + 1);
}

TEST_F(frmContactsTest, AfterADeleteOrARefreshTheTreeAndNavigatorAreThoseOfAFreshWindow)
{
    contact("Adams", "Bo", "Family");
    const qint64 baker = contact("Baker", "Cy", "Work");
    contact("Cole", "Di", "Family");
    testdb::insert(
        m_path, "Contacts",
        {{"SORTNAME", "KITE LTD"}, {"CompanyName", "Kite Ltd"}, {"Contact", "Ann Lee"}, {"Invisible", false}});
    // Compares the form with a window built new in the same view, first the tree's lines, then the
    // contact at each position. The counts are asserted first, since the loop would otherwise step
    // a navigator past its end.
    const auto same = [](frmContacts& form) {
        frmContacts fresh;
        fresh.setView(form.view());
        EXPECT_EQ(treeTexts(form), treeTexts(fresh));
        ASSERT_EQ(form.navigator().recordCount(), fresh.navigator().recordCount());
        for (int i = 0; i < fresh.navigator().recordCount(); ++i) {
            form.navigator().moveTo(i);
            fresh.navigator().moveTo(i);
            EXPECT_EQ(form.navigator().currentKey(), fresh.navigator().currentKey()) << i;
        }
    };
    frmContacts form;
    // The business view has no line for the private contacts, so after the delete the contact
    // shown cannot be marked and the mark has to rest on the first line.
    form.setView(contacts::ContactView::Business);
    ASSERT_TRUE(form.findRecord(baker));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form.Delete();
    EXPECT_EQ(currentTreeText(form), treeTexts(form).value(0)) << "the contact shown has no line in this view";
    same(form);

    // The row is added behind the window's back. refreshContacts() reads the contacts again and
    // FillContactsTree() builds the lines from them, in that order; the reverse would fill the
    // tree from the old contacts.
    testdb::insert(m_path, "Contacts", {{"SORTNAME", "ZED, Al"}, {"Private", true}, {"Invisible", false}});
    form.setView(contacts::ContactView::All);
    form.refreshContacts();
    form.FillContactsTree();
    EXPECT_TRUE(treeTexts(form).contains("ZED, Al"));
    same(form);
}

TEST_F(frmContactsTest, AClickOnATreeLineShowsItsContactAndTheKeysMoveTheLine)
{
    contact("Adams", "Bo");
    contact("Baker", "Cy");
    contact("Cole", "Di");
    frmContacts form;
    form.show();
    QTreeView& tree = *form.tree();
    const QStringList texts = treeTexts(form);
    // The line is scrolled into view first, as a mouse click needs a point inside the viewport and
    // visualRect() of a line further down lies outside it.
    const auto click = [&tree](int line) {
        const QModelIndex index = tree.model()->index(line, 0);
        tree.scrollTo(index);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
    };
    click(static_cast<int>(texts.indexOf("COLE, Di")));
    EXPECT_EQ(current(form, "LastName"), "COLE");
    EXPECT_EQ(currentTreeText(form), "COLE, Di");
    click(static_cast<int>(texts.indexOf("A")));
    EXPECT_EQ(current(form, "LastName"), "COLE") << "a heading leads to no contact";
    click(static_cast<int>(texts.indexOf("BAKER, Cy")));
    EXPECT_EQ(current(form, "LastName"), "BAKER");
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Down);
    // Down goes from Baker to the heading "C", since headings are lines like any other to the
    // keys, and Up returns. A single selected line at the end shows that clicks and keys have not
    // left older ones selected.
    EXPECT_EQ(currentTreeText(form), "C");
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(currentTreeText(form), "BAKER, Cy");
    EXPECT_EQ(tree.selectionModel()->selectedIndexes().size(), 1);
}

TEST_F(frmContactsTest, AnImportedContactViewedAndLeftIsNoLongerMarked)
{
    const qint64 adams = contact("Adams", "Bo");
    const qint64 quill = contact("Quill", "Mara");
    testdb::insert(m_path, "Contacts", {{"LastName", "RIVER"}, {"SORTNAME", "RIVER"}, {"Invisible", false}});
    {
        auto db = dao::Engine::instance().openDatabase(m_path);
        // Adams and Quill are marked as imported and RIVER is not. Adams alone has a picture name,
        // so the picture path must be filled on the first contact and empty on the next.
        ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [NewImport]=1, [FILENAME]='bo.jpg' WHERE [ID]=?", {adams}).ok());
        ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [NewImport]=1 WHERE [ID]=?", {quill}).ok());
    }
    const auto mark = [this](qint64 id) {
        return testdb::rows(m_path, "SELECT [NewImport] FROM [Contacts] WHERE [ID]=?", {id})
            .value(0)
            .value("NEWIMPORT")
            .toInt();
    };
    // Finds the line by its text and gives its text colour. For a line that is not there the
    // colour is invalid, which equals none of those expected.
    const auto nodeColour = [](const frmContacts& form, const QString& text) {
        const QAbstractItemModel& model = *form.tree()->model();
        for (int i = 0; i < model.rowCount(); ++i) {
            if (model.index(i, 0).data().toString() == text)
                return model.index(i, 0).data(Qt::ForegroundRole).value<QBrush>().color();
        }
        return QColor();
    };
    frmContacts form;
    form.show();
    ASSERT_EQ(form.navigator().currentKey(), adams);
    const auto nameColour = [&form] { return form.control("txtFullName")->palette().color(QPalette::Text); };
    EXPECT_EQ(nameColour(), QColor(255, 0, 255)) << "the full name shows the import";
    EXPECT_EQ(data::appGlobals().FilePickerPath, homeFile("bo.jpg")) << "a stored name of the home, in full";
    EXPECT_EQ(nodeColour(form, "ADAMS, Bo"), QColor(255, 0, 255));
    {
        // This window is not shown and yet moves from Quill to Adams. Leaving a contact there must
        // not clear its mark, because no user has looked at it.
        frmContacts opener;
        ASSERT_TRUE(opener.findRecord(quill));
        ASSERT_TRUE(opener.findRecord(adams));
        EXPECT_EQ(mark(quill), 1) << "an opener's find before the window shows leaves the marks";
    }

    // Leaving Adams in the shown window writes the mark away and recolours the line at once. Quill
    // is on screen now but still marked, as a contact loses its mark when left and not when
    // reached.
    ASSERT_TRUE(form.navigator().moveNext());
    EXPECT_EQ(mark(adams), 0) << "viewed and left: no longer new";
    EXPECT_EQ(mark(quill), 1);
    EXPECT_EQ(nodeColour(form, "ADAMS, Bo"), QColor(0, 0, 0));
    EXPECT_EQ(nodeColour(form, "QUILL, Mara"), QColor(255, 0, 255));
    EXPECT_EQ(data::appGlobals().FilePickerPath, "") << "the picture path follows the contact";
    EXPECT_EQ(nameColour(), QColor(255, 0, 255));

    ASSERT_TRUE(form.navigator().moveNext());
    EXPECT_EQ(nameColour(), QColor(128, 0, 0)) << "a contact not from an import shows its name in dark red";
    // Goes back to Quill so that it is the contact shown at closing. Closing has to count as
    // leaving, or the last contact viewed would stay marked.
    ASSERT_TRUE(form.navigator().moveToKey(quill));
    form.accept();
    EXPECT_EQ(mark(quill), 0) << "closing writes the shown contact unmarked";
}

// With the address-book folder set, Delete asks about a linked contact's card: Yes deletes the card file, No keeps
// it and notes it as deleted here for the import. A card that shares its file with others is never deleted with
// them. No outside program is started.
TEST_F(frmContactsTest, DeletingALinkedContactAsksWhetherItsCardGoesToo)
{
    data::AppGlobals& g = data::appGlobals();
    const bool usedOutlook = g.UseOutlook;
    g.UseOutlook = true;
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("store")).ok());
    ASSERT_TRUE(QDir().mkpath(homeFile("store")));
    platform::pim::PimStore store(homeFile("store"));
    // Makes a card, a contact of the same name, and the link between them by writing the card's
    // entry ID into ENTRYID. Both the contact's ID and the card with its file are returned.
    const auto linkedContact = [&](const QString& last, const QString& first) {
        platform::pim::VCard card;
        card.set(platform::pim::Property::fromText("FN", first + u' ' + last));
        const auto created = store.createContact(card);
        EXPECT_TRUE(created.has_value()) << store.lastError().toStdString();
        const qint64 id = contact(last, first);
        auto db = dao::Engine::instance().openDatabase(m_path);
        EXPECT_TRUE(db->execute("UPDATE [Contacts] SET [ENTRYID]=? WHERE [ID]=?", {created->entryId, id}).ok());
        return std::pair(id, *created);
    };
    const auto [quill, quillCard] = linkedContact("Quill", "Mara");
    const auto [ross, rossCard] = linkedContact("Ross", "Ed");
    const auto [shaw, shawCard] = linkedContact("Shaw", "Di");
    // Shaw's card shares its file with a card of another program's.
    QFile shared(shawCard.file);
    // The second card is put behind the first in the same file. Deleting that file for Shaw would
    // delete this card as well, which is the case the last block is about.
    ASSERT_TRUE(shared.open(QIODevice::Append));
    shared.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-1\r\nFN:Other\r\nEND:VCARD\r\n");
    shared.close();
    const qint64 plain = contact("Adams", "Bo");
    const QString list = platform::pim::deletedCardsFile(m_path);
    testsupport::LaunchRecorder launches;
    frmContacts form;
    {
        testsupport::ScriptedAnswers script;
        // One answer is enough for the contact without a link. The question about a card must not
        // come up for it, and the count of calls confirms that.
        script.answer(dialogs::Answer::Yes);
        ASSERT_TRUE(form.findRecord(plain));
        form.Delete();
        EXPECT_EQ(script.calls().size(), 1U) << "a contact without a link is asked about once";
    }
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
        ASSERT_TRUE(form.findRecord(quill));
        form.Delete();
        EXPECT_TRUE(script.lastMessage().contains(QDir::toNativeSeparators(quillCard.file)));
        EXPECT_EQ(script.calls().back().style.defaultButton(), dialogs::DefaultButton::Second) << "No by default";
        EXPECT_FALSE(QFile::exists(quillCard.file));
    }
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::No);
        ASSERT_TRUE(form.findRecord(ross));
        form.Delete();
        EXPECT_TRUE(QFile::exists(rossCard.file));
    }
    {
        testsupport::ScriptedAnswers script;
        // Three answers: the contact, the card, and the message that the card could not be
        // deleted. The contact is gone all the same; the trouble with the card does not bring it
        // back.
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        ASSERT_TRUE(form.findRecord(shaw));
        form.Delete();
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("could not be deleted")))
            << script.lastMessage().toStdString();
        EXPECT_TRUE(QFile::exists(shawCard.file)) << "the other program's card stays";
    }
    // All three cards are noted, the one deleted, the one kept at No and the one that could not be
    // removed. In each case the contact was deleted here, and the import would otherwise offer the
    // two remaining cards again.
    EXPECT_EQ(platform::pim::readDeletedCards(list),
              QSet<QString>({quillCard.entryId, rossCard.entryId, shawCard.entryId}));
    EXPECT_TRUE(launches.opened().isEmpty());
    EXPECT_TRUE(testdb::rows(m_path, "SELECT * FROM [Contacts]").isEmpty());
    g.UseOutlook = usedOutlook;
}

// Two contacts on one card: deleting one leaves the card to the other, unasked and not noted as deleted.
TEST_F(frmContactsTest, DeletingAContactLeavesACardAnotherContactLinks)
{
    data::AppGlobals& g = data::appGlobals();
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("store")).ok());
    ASSERT_TRUE(QDir().mkpath(homeFile("store")));
    platform::pim::VCard card;
    card.set(platform::pim::Property::fromText("FN", "Mara Quill"));
    const auto created = platform::pim::PimStore(homeFile("store")).createContact(card);
    ASSERT_TRUE(created.has_value());
    const qint64 first = contact("Quill", "Mara");
    const qint64 second = contact("Quill", "Marah");
    {
        auto db = dao::Engine::instance().openDatabase(m_path);
        // Without a WHERE the update reaches both rows, so the two contacts hold the same entry
        // ID.
        ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [ENTRYID]=?", {created->entryId}).ok());
    }
    frmContacts form;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    ASSERT_TRUE(form.findRecord(first));
    form.Delete();
    // The script has a single answer, which the delete question uses up. The card is still wanted
    // by the second contact, so there is nothing to ask about and nothing to note.
    EXPECT_EQ(script.calls().size(), 1U) << "only the delete question";
    EXPECT_TRUE(QFile::exists(created->file));
    EXPECT_TRUE(platform::pim::readDeletedCards(platform::pim::deletedCardsFile(m_path)).isEmpty());
    EXPECT_EQ(testdb::rows(m_path, "SELECT [ID] FROM [Contacts]").value(0).value("ID").toLongLong(), second);
}

// A save of a linked contact writes into the card shared with other address books the name as people write it,
// not the book's capitals and sort form.
TEST_F(frmContactsTest, SavingALinkedContactKeepsTheCardsNameAsPeopleWriteIt)
{
    data::AppGlobals& g = data::appGlobals();
    const bool usedOutlook = g.UseOutlook;
    g.UseOutlook = true;
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("store")).ok());
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "OutlookPrompt", "FALSE").ok());
    ASSERT_TRUE(QDir().mkpath(homeFile("store")));
    platform::pim::PimStore store(homeFile("store"));
    platform::pim::VCard card = platform::pim::readVCards("BEGIN:VCARD\r\nN:O'Brien;Seán;;;\r\nFN:Seán O'Brien\r\n"
                                                          "ORG:Lotus Development\r\nEND:VCARD\r\n")
                                    .value(0);
    const auto created = store.createContact(card);
    ASSERT_TRUE(created.has_value()) << store.lastError().toStdString();
    // The row holds the same person in the book's form: surname and company in capitals, and a
    // backquote in the sort name. The card has "O'Brien" and "Lotus Development", and these
    // spellings must outlive a save that touches neither.
    const qint64 linked = testdb::insert(m_path, "Contacts",
                                         {{"LastName", "O'BRIEN"},
                                          {"FirstName", "Seán"},
                                          {"CompanyName", "LOTUS DEVELOPMENT"},
                                          {"SORTNAME", "O`BRIEN, Seán"},
                                          {"Fullname", "O'BRIEN, Seán"},
                                          {"Private", true},
                                          {"Invisible", false},
                                          {"ENTRYID", created->entryId}});
    {
        frmContacts form;
        ASSERT_TRUE(form.findRecord(linked));
        // The nickname is the one thing typed. It must reach the card, proving that the card was
        // written at all, while name and company stay as they were.
        type(form, "txtNickname", "Shawn");
        form.Save();
        EXPECT_EQ(current(form, "Fullname"), "O'BRIEN, Seán") << "the book keeps its own form";
    }
    // A new store object reads the card from the folder, so the check does not rest on anything
    // the first one might still hold. The first component of N is the family name.
    const auto saved = platform::pim::PimStore(homeFile("store")).findContact(created->entryId);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->card.text("NICKNAME"), "Shawn");
    EXPECT_EQ(saved->card.formattedName(), "Seán O'Brien");
    EXPECT_EQ(saved->card.first("N")->components().value(0), "O'Brien");
    EXPECT_EQ(saved->card.first("ORG")->components().value(0), "Lotus Development");
    g.UseOutlook = usedOutlook;
}

TEST_F(frmContactsTest, AContactLeftWithoutSaveGetsItsKeysAndAnEmptyNewOneIsNotKept)
{
    contact("Adams", "Bo");
    // Gives the three keys of the one contact with this surname. When there is none or more than
    // one it returns a text such as "0 rows", so a failed comparison says what went wrong.
    const auto stored = [this](const QString& lastName) {
        const QList<QVariantMap> rows = testdb::rows(
            m_path, "SELECT [SORTNAME],[Fullname],[FileAs] FROM [Contacts] WHERE [LastName]=?", {lastName});
        return rows.size() == 1 ? QStringList{rows[0]["SORTNAME"].toString(), rows[0]["FULLNAME"].toString(),
                                              rows[0]["FILEAS"].toString()}
                                : QStringList{QString::number(rows.size()) + " rows"};
    };
    {
        frmContacts form;
        // Left through New.
        form.control<QPushButton>("cmdNew")->click();
        // The text is set directly since these characters cannot be typed with QTest's keys.
        // Pressing New again is the leaving that has to store the contact and build all three of
        // its keys.
        form.control<QLineEdit>("txtSurname")->setText(QStringLiteral("山田"));
        form.control<QLineEdit>("txtFirstName")->setText(QStringLiteral("太郎"));
        form.control<QPushButton>("cmdNew")->click();
        EXPECT_EQ(
            stored(QStringLiteral("山田")),
            QStringList({QStringLiteral("山田, 太郎"), QStringLiteral("山田, 太郎"), QStringLiteral("山田, 太郎")}));
        // The empty one is dropped on leaving; one with a name is left through the navigator.
        form.navigator().moveFirst();
        form.AddNewRecord();
        form.control<QLineEdit>("txtSurname")->setText(QStringLiteral("müller"));
        form.navigator().moveFirst();
        // With no first name the sort name is the surname alone, and the capitals cover "ü" as
        // well. The contact was left by a move and not by a button, and the keys must still be
        // built.
        EXPECT_EQ(stored(QStringLiteral("MÜLLER")).value(0), QStringLiteral("MÜLLER"));
        // A name typed into an existing contact rebuilds its keys too.
        ASSERT_EQ(current(form, "LastName"), "ADAMS");
        type(form, "txtFirstName", QStringLiteral("Bea"));
        form.navigator().moveLast();
        EXPECT_EQ(stored(QStringLiteral("ADAMS")).value(0), QStringLiteral("ADAMS, Bea"));
        // Closing on an empty new contact asks nothing and keeps nothing.
        form.AddNewRecord();
        // The script holds no answers, since closing on a new contact without any entry is to pass
        // without a question.
        testsupport::ScriptedAnswers none;
        form.reject();
    }
    // Three new contacts were left or closed without an entry, and none may remain. The second
    // query looks for them directly, as a row whose sort name is missing or blank.
    EXPECT_EQ(testdb::rows(m_path, "SELECT [ID] FROM [Contacts]").size(), 3) << "Adams, Yamada and Müller only";
    EXPECT_TRUE(testdb::rows(m_path, "SELECT [ID] FROM [Contacts] WHERE TRIM(IFNULL([SORTNAME],''))=''").isEmpty());
}

TEST_F(frmContactsTest, DeletingAContactWithAPendingEditAsksOnlyTheQuestion)
{
    contact("Adams", "Bo");
    const qint64 second = contact("Baker", "Cy");
    frmContacts form;
    // Leaves an unsaved edit in the contact about to be deleted. Moving on would normally save it;
    // after the delete there is no row to save into, so the edit has to be dropped without a
    // second message.
    type(form, "txtFirstName", "Changed");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form.Delete();
    EXPECT_EQ(script.calls().size(), 1u) << "no message about saving the deleted contact";
    EXPECT_EQ(form.navigator().currentKey(), second);
    EXPECT_EQ(form.control<QLineEdit>("txtFirstName")->text(), "Cy");
    EXPECT_EQ(testdb::rows(m_path, "SELECT [ID] FROM [Contacts]").size(), 1);
}

TEST_F(frmContactsTest, AfterADeleteTheContactBeforeItIsShown)
{
    const qint64 adams = contact("Adams", "Bo");
    const qint64 baker = contact("Baker", "Cy");
    const qint64 cole = contact("Cole", "Di");
    const qint64 dunn = contact("Dunn", "Ed");
    frmContacts form;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
    // The steps with four contacts: deleting Cole shows Baker, the one before; deleting Dunn, now
    // the last, shows Baker again; deleting Adams, the first, has nobody before it, so the new
    // first one is shown, which is Baker once more.
    ASSERT_TRUE(form.findRecord(cole));
    form.Delete();
    EXPECT_EQ(form.navigator().currentKey(), baker) << "a middle contact";
    ASSERT_TRUE(form.findRecord(dunn));
    form.Delete();
    EXPECT_EQ(form.navigator().currentKey(), baker) << "the last contact";
    ASSERT_TRUE(form.findRecord(adams));
    form.Delete();
    EXPECT_EQ(form.navigator().currentKey(), baker) << "the first contact: the new first one";
    EXPECT_EQ(form.control<QLineEdit>("txtFirstName")->text(), "Cy");
}

TEST_F(frmContactsTest, SwitchingTabsPutsTheCursorIntoTheShownPageNotOnAButton)
{
    contact("Adams", "Bo");
    frmContacts form;
    auto* tabs = form.control<QTabWidget>("SSTab1");
    // Starts at 1 because the first page is already open, and choosing it would not be a change of
    // page. Before each change the focus is put on a button outside the pages, so a focus that
    // simply stayed put is noticed.
    for (int tab = 1; tab < tabs->count(); ++tab) {
        if (tab == 6)
            continue; // the pictures page has no entry box
        form.control("cmdEnvelope")->setFocus();
        tabs->setCurrentIndex(tab);
        // focusWidget() gives the child that would have the focus if the window were active, so
        // this works without showing the window.
        QWidget* focus = form.focusWidget();
        ASSERT_NE(focus, nullptr) << tab;
        EXPECT_FALSE(qobject_cast<QPushButton*>(focus)) << tab;
        EXPECT_TRUE(tabs->widget(tab)->isAncestorOf(focus)) << tab << focus->objectName().toStdString();
    }
}

TEST_F(frmContactsTest, UntickedCategoryLeavesTreeAndNavigator)
{
    contact("Adams", "Bo", "Friends");
    const qint64 mara = contact("Quill", "Mara", "Family");
    {
        // The categories window works on the book by path and is closed before the contacts window
        // is built. Unticking "Family" takes effect though it is left through reject(), and the
        // contact must then be missing from tree, navigator and search by ID.
        contacts::frmCategories categories(m_path);
        ASSERT_EQ(categories.list()->topLevelItemCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QTreeWidgetItem* item = categories.list()->topLevelItem(i);
            EXPECT_EQ(item->checkState(0), Qt::Checked);
            if (item->text(0) == "Family")
                item->setCheckState(0, Qt::Unchecked);
        }
        categories.reject();
    }
    frmContacts form;
    EXPECT_FALSE(treeTexts(form).contains("QUILL, Mara"));
    EXPECT_FALSE(form.findRecord(mara));
    EXPECT_EQ(form.navigator().recordCount(), 1);
}

TEST_F(frmContactsTest, OpenersPauseTimersAndTheHiddenOneFindsHiddenContacts)
{
    contact("Adams", "Bo");
    const qint64 hidden = testdb::insert(
        m_path, "Contacts", {{"LastName", "HIDE"}, {"SORTNAME", "HIDE"}, {"Private", true}, {"Invisible", true}});
    QStringList log;
    // The context carries the calls an opener makes around the window. The log records their
    // order: timers are paused before the window shows and resumed after it has closed.
    common::RecordFormContext context;
    context.pauseTimers = [&log] { log << "pause"; };
    context.resumeTimers = [&log] { log << "resume"; };
    qint64 seen = -1;
    context.showModal = [&log, &seen](QDialog& form) {
        log << "shown";
        // Notes which contact the window stands on at the moment it would be shown; the initial -1
        // would remain if it were never shown.
        seen = static_cast<frmContacts&>(form).navigator().currentKey();
    };
    EXPECT_EQ(contacts::openContactIncludingHidden(context, hidden), hidden);
    EXPECT_EQ(seen, hidden);
    EXPECT_EQ(log, QStringList({"pause", "shown", "resume"}));

    contacts::registerContactForms();
    const common::RecordFormOpener* open = common::RecordForms::instance().opener("C");
    ASSERT_NE(open, nullptr);
    log.clear();
    // The same hidden contact through two registered openers: the one for "C" leaves hidden
    // contacts out and so cannot come back with this ID, while the one under kAnyContactForm
    // includes them and returns it.
    EXPECT_NE((*open)(context, hidden), hidden) << "the registry's opener shows visible contacts only";
    EXPECT_EQ(log, QStringList({"pause", "shown", "resume"}));
    const common::RecordFormOpener* any =
        common::RecordForms::instance().registered(QString::fromUtf16(common::kAnyContactForm));
    ASSERT_NE(any, nullptr);
    EXPECT_EQ((*any)(context, hidden), hidden) << "the accounts' card shows hidden contacts too";
    common::RecordForms::instance().unregisterForm("P");
    common::RecordForms::instance().unregisterForm(QString::fromUtf16(common::kAnyContactForm));
}

TEST_F(frmContactsTest, TheCaseQuestionNeitherCountsNorKeepsAnUntouchedNewContact)
{
    ASSERT_NO_FATAL_FAILURE(makeNameCaseBooks());
    contact("Adams", "Bo");
    frmContacts form;
    // The untouched new contact is a row in the book at this moment. It has to be dropped before
    // the contacts are counted: the question must say 1 and not 2, and the row stays gone though
    // the answer is No.
    form.AddNewRecord();
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    form.convertNameCase();
    EXPECT_TRUE(script.lastMessage().startsWith("Change the case of 1 contacts")) << script.lastMessage().toStdString();
    EXPECT_EQ(testdb::rows(m_path, "SELECT [ID] FROM [Contacts]").size(), 1);
    EXPECT_EQ(current(form, "LastName"), "ADAMS");
}

} // namespace

namespace {

// Contacts as the imports bring them: a business contact (Private clear) holding a first and middle name and a home
// address, a private one whose names are not in the book's case, one whose birthday is not in the display form,
// one without a category.
class ShownContactsTest : public frmContactsTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Runs after the base set-up, which turns capitals on, and replaces that by the parameter.
    // Each test of this class thus runs with both settings over the same stored rows, which fit
    // neither spelling completely.
    void SetUp() override
    {
        frmContactsTest::SetUp();
        data::appGlobals().ContactsUpperCase = GetParam();
        m_firm = testdb::insert(m_path, "Contacts",
                                {{"CompanyName", "Firm 10"},
                                 {"LastName", "Firm 10"},
                                 {"FirstName", "Name10"},
                                 {"MiddleName", "Lee"},
                                 {"HomeAddressStreet", "11 High Street"},
                                 {"HomeAddressCity", "Springfield"},
                                 {"HomeAddressPostalCode", "1010"},
                                 {"SORTNAME", "Firm 10"},
                                 {"Fullname", "Firm 10"},
                                 {"FileAs", "Firm 10"},
                                 {"Category", "Business"},
                                 {"Private", false},
                                 {"Invisible", false}});
        m_blankFirm = testdb::insert(m_path, "Contacts",
                                     {{"FirstName", "Ann"},
                                      {"LastName", "Lone"},
                                      {"SORTNAME", "Lone"},
                                      {"Private", false},
                                      {"Invisible", false}});
        // The birthday is stored as year, month, day, unlike the form in which dates are shown.
        // Reading it into its box and writing the box back would change the row, which is what
        // makes it a good probe.
        m_person = testdb::insert(m_path, "Contacts",
                                  {{"LastName", "Zelzelwil"},
                                   {"FirstName", "anna"},
                                   {"SORTNAME", "Zelzelwil, anna"},
                                   {"Fullname", "Zelzelwil, anna"},
                                   {"FileAs", "Zelzelwil, anna"},
                                   {"Birthday", "1970-12-25"},
                                   {"Private", true},
                                   {"Invisible", false}});
    }
    QList<QVariantMap> all() const { return stored(); }
    // The columns that differ, row by row, for a failure's message.
    static std::string changes(const QList<QVariantMap>& now, const QList<QVariantMap>& then)
    {
        QStringList out;
        // Goes on to the longer of the two lists, so an added row is reported too; beyond a list's
        // end value() gives an empty row to compare with.
        for (qsizetype r = 0; r < std::max(now.size(), then.size()); ++r) {
            const QVariantMap a = now.value(r);
            const QVariantMap b = then.value(r);
            for (auto it = a.cbegin(); it != a.cend(); ++it) {
                if (it.value() != b.value(it.key()))
                    out << QStringLiteral("row %1 %2: %3 <- %4")
                               .arg(r)
                               .arg(it.key(), it.value().toString(), b.value(it.key()).toString());
            }
        }
        return out.join(u'\n').toStdString();
    }

    qint64 m_firm = 0;
    qint64 m_blankFirm = 0;
    qint64 m_person = 0;
};

// Showing a contact (opened on it, stepped through, the search, a tree click, closed with Escape or the close box)
// changes none of its columns.
TEST_P(ShownContactsTest, AContactOnlyLookedAtStaysAsStored)
{
    const QList<QVariantMap> before = all();
    {
        frmContacts form;
        ASSERT_TRUE(form.findRecord(m_firm));
        ASSERT_TRUE(form.navigator().moveFirst());
        // Steps through to the end, where moveNext() gives false. Each step leaves a contact, and
        // leaving is one of the occasions on which the window may write.
        while (form.navigator().moveNext()) {
        }
        form.control<QLineEdit>("txtSearch")->setText("firm");
        EXPECT_EQ(form.navigator().currentKey(), m_firm);
        form.reject();
    }
    EXPECT_EQ(all(), before) << "stepped through and closed with Escape\n" << changes(all(), before);
    // Each of the three contacts is opened and closed in a window of its own, because closing
    // writes the contact shown and each of them differs from the window's form in another way.
    for (const qint64 id : {m_firm, m_blankFirm, m_person}) {
        frmContacts form;
        ASSERT_TRUE(form.findRecord(id));
        form.close();
        EXPECT_EQ(all(), before) << "shown and closed: " << id << "\n" << changes(all(), before);
    }
}

// An edit of a business contact writes that edit; the private boxes it does not show keep what they hold, and the
// names it did not touch keep their case and keys.
TEST_P(ShownContactsTest, AnEditWritesOnlyWhatWasTyped)
{
    // The expected state is the stored one with the typed values put in. Rows come in ID order, so
    // 0 is the firm and 2 is the person; row 1 is not edited and must not change at all.
    QList<QVariantMap> expected = all();
    {
        frmContacts form;
        ASSERT_TRUE(form.findRecord(m_firm));
        type(form, "txtMobileTelephoneNumber", "+81 90 9999 0000");
        ASSERT_TRUE(form.navigator().moveToKey(m_person));
        type(form, "txtNickname", "Annie");
        form.reject();
    }
    expected[0]["MOBILETELEPHONENUMBER"] = "+81 90 9999 0000";
    expected[2]["NICKNAME"] = "Annie";
    expected[2]["CATEGORY"] = "UnCategorised"; // shown so, and written with the user's edit
    EXPECT_EQ(all(), expected) << changes(all(), expected);
}

// Bool() yields false and true, so each TEST_P of the class runs twice, once with the proper-case
// and once with the upper-case setting.
INSTANTIATE_TEST_SUITE_P(UpperAndProperCase, ShownContactsTest, ::testing::Bool());

} // namespace

// A box longer than its field keeps the window from closing behind the user's back: it asks once, with the reason;
// No keeps the window with every edit, and Yes closes writing nothing.
TEST_F(frmContactsTest, ClosingWithABoxTooLongAsksAndNoKeepsEveryEdit)
{
    const qint64 adams = contact("Adams", "Bo");
    const QList<QVariantMap> before = stored();
    // 160 characters do not fit into the HomeAddressStreet column, so the save has to fail on this
    // box while the mobile number typed beside it would be valid. Neither may be written without
    // the other.
    const QString longStreet(160, u'x');
    for (const bool closeBox : {false, true}) {
        frmContacts form;
        form.show();
        ASSERT_TRUE(form.findRecord(adams));
        type(form, "txtMobileTelephoneNumber", "+81 90 9999 0000");
        form.control<QLineEdit>("txtHomeStreet")->setText(longStreet);
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::No);
            // close() returns a bool and reject() returns nothing; the cast gives both branches of
            // the conditional the same type.
            closeBox ? (void)form.close() : form.reject();
            ASSERT_EQ(script.calls().size(), 1U) << "one question, no message before it";
            EXPECT_TRUE(script.lastMessage().contains("Close anyway? Your changes to this record will be lost."));
            EXPECT_TRUE(script.lastMessage().contains("HomeAddressStreet")) << script.lastMessage().toStdString();
            EXPECT_EQ(script.calls()[0].style.defaultButton(), dialogs::DefaultButton::Second);
        }
        EXPECT_TRUE(form.isVisible()) << "No keeps the window";
        EXPECT_EQ(form.control<QLineEdit>("txtMobileTelephoneNumber")->text(), "+81 90 9999 0000");
        EXPECT_EQ(form.control<QLineEdit>("txtHomeStreet")->text(), longStreet);
        EXPECT_EQ(stored(), before);
        // The order of the two rounds matters. The round with Escape ends by throwing the edits
        // away, so the second starts from the same row and can be compared with before; that one
        // then shortens the street, saves and really changes the row.
        if (closeBox) {
            // Mended, the close writes every edit.
            form.control<QLineEdit>("txtHomeStreet")->setText("1 Short Street");
            form.close();
            EXPECT_FALSE(form.isVisible());
            const QVariantMap row = testdb::rows(m_path, "SELECT * FROM [Contacts]").value(0);
            EXPECT_EQ(row["MOBILETELEPHONENUMBER"], "+81 90 9999 0000");
            EXPECT_EQ(row["HOMEADDRESSSTREET"], "1 Short Street");
        } else {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::Yes);
            form.reject();
            EXPECT_FALSE(form.isVisible()) << "Yes closes";
            EXPECT_EQ(stored(), before) << "and writes nothing";
        }
    }
}

// A second program on the family's folder saves a contact while a Case run holds the contact book's write: the save
// waits and is refused. Each way of saving tells the user in words and keeps every typed edit; a save once the run
// has ended stores it.
TEST_F(frmContactsTest, ASaveRefusedWhileAnotherProgramWritesTheBookKeepsTheEdit)
{
    const qint64 adams = contact("Adams", "Bo");
    contact("Baker", "Cy");
    dao::Engine& engine = dao::Engine::instance();
    const int wait = engine.busyTimeout();
    // Set to 0, a write that meets the other program's lock is refused at once and the test does
    // not wait. The guard returns the shared engine to its old time.
    engine.setBusyTimeout(0); // the wait itself is the engine's
    const auto restore = qScopeGuard([&] { engine.setBusyTimeout(wait); });
    const QList<QVariantMap> before = stored();

    frmContacts form;
    form.show();
    ASSERT_TRUE(form.findRecord(adams));
    type(form, "txtMobileTelephoneNumber", "+81 90 9999 0000");
    using Path = std::function<void()>;
    // Four ways of leaving or saving the same unsaved edit. They run one after another in one
    // window, so each also shows that the one before kept the edit and stayed on the contact.
    const std::pair<const char*, Path> paths[] = {
        {"Save", [&form] { form.Save(); }},
        {"New", [&form] { form.AddNewRecord(); }},
        {"move", [&form] { (void)form.navigator().moveNext(); }},
        {"Escape", [&form] { form.reject(); }},
    };
    {
        // The run's connection: its transaction holds the write over the whole run.
        auto run = common::db::open(m_path);
        // The second connection keeps its transaction open through all the attempts and is rolled
        // back at the end, so it changes nothing itself.
        ASSERT_TRUE(run);
        ASSERT_TRUE(run->beginTrans());
        for (const auto& [name, path] : paths) {
            SCOPED_TRACE(name);
            testsupport::ScriptedAnswers script;
            // Escape asks whether to close all the same, and No keeps the window; the other three
            // just report the refusal and need an OK. One call each means that the refusal is not
            // reported twice.
            script.answer(std::string_view(name) == "Escape" ? dialogs::Answer::No : dialogs::Answer::OK);
            path();
            ASSERT_EQ(script.calls().size(), 1U);
            const QString told = script.lastMessage();
            EXPECT_TRUE(told.contains("another program", Qt::CaseInsensitive)) << told.toStdString();
            EXPECT_TRUE(told.contains("still")) << told.toStdString();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(current(form, "ID").toLongLong(), adams);
            EXPECT_EQ(form.control<QLineEdit>("txtMobileTelephoneNumber")->text(), "+81 90 9999 0000");
        }
        // Nothing typed, a new contact is refused in the same words.
        frmContacts other;
        // A second window without any edit, so what is refused is the adding of the row itself and
        // not the saving of the old one.
        other.show();
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        other.AddNewRecord();
        EXPECT_TRUE(script.lastMessage().contains("no new record was added")) << script.lastMessage().toStdString();
        ASSERT_TRUE(run->rollback());
    }
    EXPECT_EQ(stored(), before);
    // With the lock gone, the same window saves the edit that has been waiting in its box since
    // before the first refusal.
    form.Save();
    EXPECT_EQ(testdb::rows(m_path, "SELECT [MobileTelephoneNumber] FROM [Contacts] WHERE [ID]=?", {adams})
                  .value(0)
                  .value("MOBILETELEPHONENUMBER"),
              "+81 90 9999 0000");
}

namespace {

// A contact linked to its card in the address-book folder, the folder set up.
class LinkedContactTest : public frmContactsTest
{
protected:
    // Ends with a contact and its card in agreement: same name, same mobile number 111, and the
    // card's own time stored as the link's. A difference found later is therefore the work of the
    // step under test. The old UseOutlook is kept for TearDown, as the global outlives the test.
    void SetUp() override
    {
        frmContactsTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        m_usedOutlook = g.UseOutlook;
        g.UseOutlook = false;
        ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("store")).ok());
        ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "OutlookPrompt", "FALSE").ok());
        ASSERT_TRUE(QDir().mkpath(homeFile("store")));
        platform::pim::PimStore store(homeFile("store"));
        platform::pim::VCard card = platform::pim::readVCards("BEGIN:VCARD\r\nN:Adams;Bo;;;\r\nFN:Bo Adams\r\n"
                                                              "TEL;TYPE=CELL:111\r\nEND:VCARD\r\n")
                                        .value(0);
        const auto created = store.createContact(card);
        ASSERT_TRUE(created.has_value()) << store.lastError().toStdString();
        m_entryId = created->entryId;
        m_adams = testdb::insert(m_path, "Contacts",
                                 {{"LastName", "ADAMS"},
                                  {"FirstName", "Bo"},
                                  {"SORTNAME", "ADAMS, Bo"},
                                  {"Fullname", "ADAMS, Bo"},
                                  {"FileAs", "ADAMS, Bo"},
                                  {"MobileTelephoneNumber", "111"},
                                  {"Category", "Family"},
                                  {"Private", true},
                                  {"Invisible", false},
                                  {"ENTRYID", m_entryId},
                                  {"LastModificationTime", cardTime()}});
        // The second contact gives the window somewhere to go; moving to it is one of the ways in
        // which the linked contact is left.
        m_other = contact("Baker", "Cy", "Family");
    }
    void TearDown() override
    {
        data::appGlobals().UseOutlook = m_usedOutlook;
        frmContactsTest::TearDown();
    }
    platform::pim::VCard card() const
    {
        // Opens the folder anew at each call, so the card is read as it is on disk now. A card
        // that is not found gives an empty one, whose fields then fail the comparison.
        const auto found = platform::pim::PimStore(homeFile("store")).findContact(m_entryId);
        return found ? found->card : platform::pim::VCard();
    }
    QString mobileOnCard() const { return contacts::cardField(card(), "MobileTelephoneNumber"); }
    // The card's time as the link keeps it: an export or a save leaves a contact linked so.
    QString cardTime() const
    {
        // Turns the card's modification time into text in the form the book stores, so it can be
        // compared with LastModificationTime as a string.
        const auto found = platform::pim::PimStore(homeFile("store")).findContact(m_entryId);
        return found ? platform::pim::modificationText(platform::pim::contactModified(*found),
                                                       data::appGlobals().ShortDateFormat)
                     : QString();
    }
    QString stored(const char* field) const
    {
        return testdb::rows(m_path, QStringLiteral("SELECT [%1] FROM [Contacts] WHERE [ID]=?").arg(field), {m_adams})
            .value(0)
            .value(QString::fromLatin1(field).toUpper())
            .toString();
    }

    bool m_usedOutlook = false;
    QString m_entryId;
    qint64 m_adams = 0;
    qint64 m_other = 0;
};

// Every way the contacts window writes a linked contact (Save, closing with Escape or the close box, a move, a
// click in the tree, the Case run) rewrites its card, and stores the card's time, so the import does not offer it.
TEST_F(LinkedContactTest, EverySavePathOfTheWindowRewritesTheCard)
{
    using Path = std::function<void(frmContacts&)>;
    // Each path leaves or saves the contact in another way, but all get the same edit and the same
    // checks. A way of saving that forgot the card would fail under its own name in the trace.
    const std::pair<const char*, Path> paths[] = {
        {"Save", [](frmContacts& form) { form.Save(); }},
        {"Escape", [](frmContacts& form) { form.reject(); }},
        {"close box", [](frmContacts& form) { form.close(); }},
        {"move", [](frmContacts& form) { ASSERT_TRUE(form.navigator().moveNext()); }},
        {"tree",
         [this](frmContacts& form) {
             const QAbstractItemModel& model = *form.tree()->model();
             for (int i = 0; i < model.rowCount(); ++i) {
                 // The line is found by its record tag, which is the contact's ID as text, and not
                 // by its name, so the click is sure to lead to the second contact.
                 if (model.index(i, 0).data(common::kRecordTagRole).toString() == QString::number(m_other)) {
                     Q_EMIT form.tree()->clicked(model.index(i, 0));
                     return;
                 }
             }
             FAIL() << "no tree line";
         }},
    };
    int n = 0;
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        // The number counts up with the paths, "+81 90 9999 1", then "+81 90 9999 2" and so on. A
        // path that wrote nothing would leave the number before it and be found out.
        const QString number = QStringLiteral("+81 90 9999 %1").arg(++n);
        const QString timeBefore = cardTime();
        // The stored time has whole seconds. Without the wait a card rewritten within the same
        // second would carry an equal time, and the check that the time has moved would fail.
        QThread::msleep(1000); // the card's next time is a second later
        {
            auto db = common::db::open(m_path);
            ASSERT_TRUE(db);
            ASSERT_TRUE(
                db->execute("UPDATE [Contacts] SET [LastModificationTime]=? WHERE [ID]=?", {timeBefore, m_adams}));
        }
        {
            frmContacts form;
            form.show();
            ASSERT_TRUE(form.findRecord(m_adams));
            type(form, "txtMobileTelephoneNumber", number);
            path(form);
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(stored("MobileTelephoneNumber"), number);
        EXPECT_EQ(mobileOnCard(), number);
        // The row must take over the new time of the card its own save has written. If it kept the
        // old one, the card would look newer than the link and the import would offer it as
        // changed.
        EXPECT_NE(stored("LastModificationTime"), timeBefore) << "the card's new time is the link's";
        EXPECT_EQ(stored("ENTRYID"), m_entryId);
        EXPECT_EQ(card().text("CATEGORIES"), "Family") << "the card carries the contact's category";
    }
    // With the address book as the mail client Save writes the card as before, once.
    data::appGlobals().UseOutlook = true;
    {
        // The same edit with the global set the other way, to show that the card is still written
        // by Save when the address book is the mail client.
        frmContacts form;
        ASSERT_TRUE(form.findRecord(m_adams));
        type(form, "txtMobileTelephoneNumber", "222");
        form.Save();
        QCoreApplication::processEvents();
        EXPECT_EQ(mobileOnCard(), "222");
        form.reject();
    }
    // The Case run: the name the card files under follows.
    ASSERT_NO_FATAL_FAILURE(makeNameCaseBooks());
    // The Case run chooses its direction from global and setting, so both are set to proper case.
    // It changes names without any typing in the window, and the card's X-FILE-AS has to follow
    // from "ADAMS, Bo" to "Adams, Bo".
    data::appGlobals().ContactsUpperCase = false;
    ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", "ContactsUpperCase", "False").ok());
    {
        frmContacts form;
        ASSERT_TRUE(form.findRecord(m_adams));
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
        form.convertNameCase();
        EXPECT_TRUE(script.lastMessage().contains("was changed")) << script.lastMessage().toStdString();
        form.reject();
    }
    EXPECT_EQ(stored("SORTNAME"), "Adams, Bo");
    EXPECT_EQ(card().text("X-FILE-AS"), "Adams, Bo");
}

// A company typed with the upper-case setting on: the book holds it in capitals, the card as it was typed.
TEST_F(LinkedContactTest, TheCardCarriesTheCompanyAsTyped)
{
    data::appGlobals().ContactsUpperCase = true;
    {
        frmContacts form;
        form.show();
        ASSERT_TRUE(form.findRecord(m_adams));
        auto* company = form.control<QLineEdit>("txtCompanyName");
        company->setFocus();
        company->clear();
        company->insert("Müller GmbH"); // as typed: the keys of QTest stop at Latin-1
        form.Save();
        QCoreApplication::processEvents();
        form.reject();
    }
    // One typed text, two results: the row follows the upper-case setting, umlaut included, and
    // the card receives the letters as they were entered. The capitals must not travel from the
    // row to the card.
    EXPECT_EQ(stored("CompanyName"), "MÜLLER GMBH");
    EXPECT_EQ(contacts::cardField(card(), "CompanyName"), "Müller GmbH");
    EXPECT_EQ(contacts::cardField(card(), "LastName"), "Adams") << "the card's own spelling of the surname stays";
}

// The category box saved changes the contact's category, its list of categories and its card together, the other
// items of the list kept; a contact without a category sends no placeholder to its card.
TEST_F(LinkedContactTest, TheCategoryBoxSavedChangesCategoryListAndCardTogether)
{
    {
        auto db = common::db::open(m_path);
        ASSERT_TRUE(db);
        // The contact belongs to two categories, with "Family" also being its main one. Changing
        // the box must exchange that item and leave the second in place.
        ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [Categories]=? WHERE [ID]=?", {"Family,Škola", m_adams}));
    }
    {
        frmContacts form;
        form.show();
        ASSERT_TRUE(form.findRecord(m_adams));
        form.control<QComboBox>("cboCategory")->setCurrentText("Golf");
        form.Save();
        QCoreApplication::processEvents();
        form.reject();
    }
    // "Golf" takes the place "Family" had in the list, so "Family,Škola" becomes "Golf,Škola" in
    // the row, and the card gets the same list.
    EXPECT_EQ(stored("Category"), "Golf");
    EXPECT_EQ(stored("Categories"), "Golf,Škola");
    EXPECT_EQ(card().text("CATEGORIES"), "Golf,Škola");

    // No category: the window shows and stores its placeholder, which never reaches the card.
    {
        auto db = common::db::open(m_path);
        ASSERT_TRUE(db);
        // Both columns are emptied, so the window has no category to show and falls back to its
        // placeholder.
        ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [Category]='',[Categories]='' WHERE [ID]=?", {m_adams}));
    }
    {
        frmContacts form;
        form.show();
        ASSERT_TRUE(form.findRecord(m_adams));
        ASSERT_EQ(form.control<QComboBox>("cboCategory")->currentText(), "UnCategorised");
        type(form, "txtMobileTelephoneNumber", "+81 90 1234 0000");
        form.Save();
        QCoreApplication::processEvents();
        form.reject();
    }
    // The placeholder is stored in the row along with the edit, and the number must reach the
    // card, so the card was certainly written. The whole card is then searched as text, which
    // covers every property and not just CATEGORIES.
    EXPECT_EQ(stored("Category"), "UnCategorised");
    EXPECT_EQ(mobileOnCard(), "+81 90 1234 0000");
    const QByteArray written = platform::pim::writeVCard(card());
    EXPECT_FALSE(written.contains("UnCategorised")) << written.toStdString();
}

// Looking at the categories window changes no contact and writes no card, an apostrophe and a second category
// included; hiding a category there changes only its contacts' Invisible flag, which no card carries.
TEST_F(LinkedContactTest, TheCategoriesWindowWritesNoCardAndKeepsEveryCategory)
{
    platform::pim::PimStore store(homeFile("store"));
    platform::pim::VCard eva = platform::pim::readVCards("BEGIN:VCARD\r\nN:Malá;Eva;;;\r\nFN:Eva Malá\r\n"
                                                         "CATEGORIES:Kid's friends,Škola\r\nEND:VCARD\r\n")
                                   .value(0);
    const auto created = store.createContact(eva);
    ASSERT_TRUE(created.has_value()) << store.lastError().toStdString();
    const auto found = store.findContact(created->entryId);
    ASSERT_TRUE(found.has_value());
    // Reads the file itself and not the parsed card, so even a rewrite with equal content but a
    // new time is noticed.
    const auto fileBytes = [&found] {
        QFile f(found->file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray cardBefore = fileBytes();
    ASSERT_FALSE(cardBefore.isEmpty());
    // The row agrees with its card in categories and time. The apostrophe in "Kid's friends" and
    // the second category are what a careless rewrite of the row would damage.
    const qint64 malaId =
        testdb::insert(m_path, "Contacts",
                       {{"LastName", "MALÁ"},
                        {"FirstName", "Eva"},
                        {"SORTNAME", "MALÁ, Eva"},
                        {"Category", "Kid's friends"},
                        {"Categories", "Kid's friends,Škola"},
                        {"Invisible", false},
                        {"ENTRYID", created->entryId},
                        {"LastModificationTime", platform::pim::modificationText(platform::pim::contactModified(*found),
                                                                                 data::appGlobals().ShortDateFormat)}});
    const QString contactsQuery = "SELECT * FROM [Contacts] ORDER BY [ID]";
    const QList<QVariantMap> rowsBefore = testdb::rows(m_path, contactsQuery);
    // The lambda is called on the spot, so the constant holds the bytes of Adams's card from
    // before the categories window opens.
    const QByteArray adamsBefore = [this] {
        QFile f(platform::pim::PimStore(homeFile("store")).findContact(m_entryId)->file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QThread::msleep(1000); // a rewrite would show in the cards' times
    {
        contacts::frmCategories categories(m_path);
        QStringList listed;
        for (int i = 0; i < categories.list()->topLevelItemCount(); ++i)
            listed << categories.list()->topLevelItem(i)->text(0);
        // The window lists the main categories of the contacts. "Škola" stands just in the second
        // place of a list and gets no line of its own, but it must not be lost for that.
        EXPECT_EQ(listed, QStringList({"Family", "Kid's friends"}));
        categories.reject();
    }
    EXPECT_EQ(testdb::rows(m_path, contactsQuery), rowsBefore);
    EXPECT_EQ(fileBytes(), cardBefore);
    {
        QFile f(store.findContact(m_entryId)->file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), adamsBefore);
    }

    {
        contacts::frmCategories categories(m_path);
        for (int i = 0; i < categories.list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = categories.list()->topLevelItem(i);
            if (item->text(0) == "Kid's friends")
                item->setCheckState(0, Qt::Unchecked);
        }
        // Accepting stores the unticked category. The card must still be byte for byte the same,
        // as hiding is a matter of this book alone.
        categories.accept();
    }
    EXPECT_EQ(fileBytes(), cardBefore);
    const QList<QVariantMap> hidden =
        testdb::rows(m_path, "SELECT [Category],[Categories],[Invisible] FROM [Contacts] WHERE [ID]=?", {malaId});
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(hidden[0]["CATEGORY"].toString(), "Kid's friends");
    EXPECT_EQ(hidden[0]["CATEGORIES"].toString(), "Kid's friends,Škola");
    // The contact keeps its category and its list, and just the flag has changed, so ticking the
    // category again has something to bring back.
    EXPECT_TRUE(hidden[0]["INVISIBLE"].toBool());
}

} // namespace

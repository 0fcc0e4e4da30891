#include "books/BookForms.h"
#include "books/RecordBookForm.h"
#include "books/frmHealth.h"
#include "books/frmInventory.h"
#include "books/frmNotes.h"
#include "books/frmSport.h"
#include "common/BlankRowNotes.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/FormHelpers.h"
#include "common/KeptAtStop.h"
#include "common/RecordDetails.h"
#include "common/RecordForms.h"
#include "contacts/frmContacts.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/TerminateWatch.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every number and date box refuses what is not a number or a date of the calendar in the same words, names
// its field, keeps the row as it was stored, and takes a right value afterwards.
class EntryBoxesTest : public testdb::DatabaseHomeTest
{
public:
    void SetUp() override
    {
        DatabaseHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        g.UserName = "Ann";
        g.DateDisplay = "dd/mm/yyyy";
        g.ShortDateFormat = "dd/mm/yyyy";
        g.LongDateFormat = "dd mmm yyyy";
        g.DateTimeFormat = "dd/mm/yyyy hh:nn";
        g.ContactsUpperCase = true;
        makeFiles();
    }
    virtual void makeFiles()
    {
        makeDatabases({data::DatabaseFile::Main, data::DatabaseFile::Notes, data::DatabaseFile::HowTo,
                       data::DatabaseFile::Contacts, data::DatabaseFile::Sports});
    }
    static QVariant stored(data::DatabaseFile file, const QString& sql)
    {
        const QVariantMap row = testdb::rows(data::appGlobals().databasePath(file), sql).value(0);
        return row.isEmpty() ? QVariant() : row.first();
    }
};

// Types `text` into the box, then writes as the window's Save does: true when the write went through.
using Attempt = std::function<bool(const QString& text)>;

struct BoxCase
{
    const char* box;
    const char* wrong;    // refused
    const char* caption;  // named by the message
    const char* right;    // taken afterwards
    const char* expected; // stored for `right`
    // Opens the window and gives the attempt; `storedNow` reads the stored value.
    std::function<void(const std::function<void(const Attempt&, const std::function<QString()>&)>&)> open;
};

void type(QLineEdit& box, const QString& text)
{
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, text);
}

const BoxCase kBoxes[] = {
    {"notes date", "yesterday", "Date", "2 Mar 2024 10:30", "2024-03-02T10:30:00.000Z",
     [](const auto& run) {
         books::frmNotes form(false);
         form.AddNewRecord();
         run(
             [&form](const QString& t) {
                 type(*form.control<QLineEdit>("txtDate"), t);
                 return form.Save();
             },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::Notes, "SELECT [DATE] FROM [NOTES]")
                     .toDateTime()
                     .toString(Qt::ISODateWithMs);
             });
     }},
    {"inventory purchase date", "yesterday", "Date Purchased", "03/04/2020", "03/04/2020",
     [](const auto& run) {
         testdb::insert(data::appGlobals().DataPath, "INVENTORY", {{"ITEM", "Fridge"}});
         books::frmInventory form;
         run(
             [&form](const QString& t) {
                 type(*form.control<QLineEdit>("txtDatePurchased"), t);
                 return form.Save();
             },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::Main, "SELECT [DATEPURCHASED] FROM [INVENTORY]")
                     .toString();
             });
     }},
    {"contact birthday", "31/02/1980", "Birthday 1", "29/02/1980", "29/02/1980",
     [](const auto& run) {
         testdb::insert(data::appGlobals().ContactsDBPath, "Contacts",
                        {{"LastName", "ADAMS"}, {"SORTNAME", "ADAMS"}, {"Private", true}, {"Invisible", false}});
         contacts::frmContacts form;
         run(
             [&form](const QString& t) {
                 type(*form.dates().findChild<QLineEdit*>("txtdob(0)"), t);
                 return form.SaveContact();
             },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::Contacts, "SELECT [Birthday] FROM [Contacts]")
                     .toString();
             });
     }},
    {"weight value", "heavy", "VALUE", "72.5", "72.5",
     [](const auto& run) {
         const qint64 id = testdb::insert(data::appGlobals().HowToDBPath, "Health",
                                          {{"USERNAME", "Pat"}, {"DATE", "01 Jan 2005"}, {"NOTES", ""}});
         testdb::insert(data::appGlobals().HowToDBPath, "HealthData",
                        {{"ID", id}, {"USERNAME", "Pat"}, {"REASON", "WEIGHT"}, {"DATE", "02/01/2005"}});
         books::frmHealth form;
         form.findRecord(id);
         form.ShowInfo(3);
         common::RecordsetModel& model = form.weightGrid().model();
         run([&model](const QString& t) { return model.setData(model.index(0, 4), t, Qt::EditRole); },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::HowTo, "SELECT [VALUE] FROM [HealthData]")
                     .toString();
             });
     }},
    {"shopping-list number", "two", "NUMBER", "2", "2",
     [](const auto& run) {
         testdb::insert(data::appGlobals().DataPath, "SHOPPING", {{"ITEM", "Milk"}});
         common::DataGrid grid;
         common::GridColumn item;
         item.heading = item.field = QStringLiteral("ITEM");
         common::GridColumn number;
         number.heading = number.field = QStringLiteral("NUMBER");
         grid.setColumns({item, number});
         ASSERT_TRUE(
             grid.model().setSource({data::appGlobals().DataPath, "SHOPPING", {"select * from [SHOPPING]", {}}}).ok());
         common::RecordsetModel& model = grid.model();
         run([&model](const QString& t) { return model.setData(model.index(0, 1), t, Qt::EditRole); },
             [] {
                 return EntryBoxesTest::stored(data::DatabaseFile::Main, "SELECT [NUMBER] FROM [SHOPPING]").toString();
             });
     }},
};

TEST_F(EntryBoxesTest, EveryNumberAndDateBoxRefusesOtherTextInTheSameWords)
{
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.box);
        c.open([&c](const Attempt& attempt, const std::function<QString()>& storedNow) {
            const QString before = storedNow();
            {
                testsupport::ScriptedAnswers script;
                script.answer(dialogs::Answer::OK);
                EXPECT_FALSE(attempt(QString::fromUtf8(c.wrong)));
                const QString said = script.lastMessage();
                EXPECT_TRUE(said.startsWith(u'"' + QString::fromUtf8(c.wrong) + u'"')) << said.toStdString();
                EXPECT_TRUE(said.contains(u'"' + QString::fromUtf8(c.caption) + u'"')) << said.toStdString();
                EXPECT_TRUE(said.contains(QLatin1String("is not a number")) ||
                            said.contains(QLatin1String("is not a date of the calendar")))
                    << said.toStdString();
                EXPECT_EQ(storedNow(), before) << "nothing of it is stored";
            }
            testsupport::ScriptedAnswers none;
            EXPECT_TRUE(attempt(QString::fromUtf8(c.right)));
            EXPECT_EQ(storedNow(), QString::fromUtf8(c.expected));
        });
    }
}

// The number and money boxes of the books read a typed number by the accounts' rule: groups of three after "," and
// one "." for the point; anything else is refused by the box's name, nothing is stored and the box keeps the text.
struct NumberBox
{
    const char* box;
    const char* caption;
    const char* line; // the box typed into; nullptr for a grid's cell
    std::function<std::unique_ptr<books::RecordBookForm>()> open;
    std::function<bool(books::RecordBookForm&, const QString&)> write; // types and saves
    const char* stored;                                                // the SQL of the stored value
    data::DatabaseFile file;
};

QString storedNumber(data::DatabaseFile file, const char* sql)
{
    const QVariant v = EntryBoxesTest::stored(file, QString::fromLatin1(sql));
    bool number = false;
    const double d = v.toDouble(&number);
    return number ? QString::number(d, 'f', 2) : v.toString();
}

bool typeAndSave(books::RecordBookForm& form, const char* box, const QString& text)
{
    auto* line = form.control<QLineEdit>(QString::fromLatin1(box));
    type(*line, text);
    const bool saved = form.Save();
    EXPECT_EQ(line->text().trimmed(), saved ? line->text().trimmed() : text.trimmed()) << "the box keeps the text";
    return saved;
}

const NumberBox kNumberBoxes[] = {
    {"inventory purchase amount", "Purchase Amt ($)", "txtCost",
     [] {
         testdb::insert(data::appGlobals().DataPath, "INVENTORY", {{"ITEM", "Fridge"}, {"COST", 5.0}});
         return std::make_unique<books::frmInventory>();
     },
     [](books::RecordBookForm& f, const QString& t) { return typeAndSave(f, "txtCost", t); },
     "SELECT [COST] FROM [INVENTORY]", data::DatabaseFile::Main},
    {"golfer's handicap", "Handicap", "txtHandicap", [] { return std::make_unique<books::frmSport>(); },
     [](books::RecordBookForm& f, const QString& t) { return typeAndSave(f, "txtHandicap", t); },
     "SELECT [HANDICAP] FROM [General]", data::DatabaseFile::Sports},
    {"round's handicap", "H`Cap", nullptr,
     [] {
         auto form = std::make_unique<books::frmSport>();
         form->ShowInfo(2);
         common::RecordsetModel& rounds = form->roundsGrid().model();
         EXPECT_TRUE(rounds.setData(rounds.index(0, 2), QStringLiteral("Royal")));
         return form;
     },
     [](books::RecordBookForm& f, const QString& t) {
         common::RecordsetModel& rounds = static_cast<books::frmSport&>(f).roundsGrid().model();
         return rounds.setData(rounds.index(0, 6), t, Qt::EditRole);
     },
     "SELECT [HANDICAP] FROM [Golf]", data::DatabaseFile::Sports},
};

TEST_F(EntryBoxesTest, NumberAndMoneyBoxesOfTheBooksReadTheAccountsRule)
{
    struct Typed
    {
        const char* text;
        const char* stored; // nullptr: refused
    };
    const Typed typed[] = {
        {"1,299.00", "1299.00"}, {"12o", nullptr}, {"1.299,00", nullptr},
        {"abc", nullptr},        {"1,2", nullptr}, {" $12.50 ", "12.50"},
    };
    for (const NumberBox& b : kNumberBoxes) {
        SCOPED_TRACE(b.box);
        std::unique_ptr<books::RecordBookForm> form = b.open();
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.text);
            const auto* line = b.line ? form->control<QLineEdit>(QString::fromLatin1(b.line)) : nullptr;
            if (line && common::characterLimit(*line) < int(qstrlen(t.text)))
                continue; // a text the box cannot hold
            const QString before = storedNumber(b.file, b.stored);
            testsupport::ScriptedAnswers script;
            if (!t.stored)
                script.answer(dialogs::Answer::OK);
            const bool written = b.write(*form, QString::fromLatin1(t.text));
            if (t.stored) {
                EXPECT_TRUE(written);
                // A text field keeps the number as typed, a number field the number.
                const QString now = storedNumber(b.file, b.stored);
                EXPECT_TRUE(now == QString::fromLatin1(t.stored) || now == QString::fromLatin1(t.text).trimmed())
                    << now.toStdString();
                continue;
            }
            EXPECT_FALSE(written);
            const QString said = script.lastMessage();
            EXPECT_TRUE(said.startsWith(u'"' + QString::fromLatin1(t.text).trimmed() + u'"')) << said.toStdString();
            EXPECT_TRUE(said.contains(u'"' + QString::fromLatin1(b.caption) + u'"')) << said.toStdString();
            EXPECT_EQ(storedNumber(b.file, b.stored), before) << "nothing of it is stored";
        }
    }
}

// A number box keeps the number typed or refuses it in words, nothing of it stored: a whole-number field takes no
// fraction. (The inventory's amounts show the money format once left, and store what they show.)
TEST_F(EntryBoxesTest, ANumberBoxKeepsTheNumberTypedOrRefusesIt)
{
    testdb::insert(data::appGlobals().DataPath, "INVENTORY",
                   {{"ITEM", "Fridge"}, {"COST", 5.0}, {"WARRANTYPERIOD", 6}});
    books::frmInventory form;
    const struct
    {
        const char* box;
        const char* typed;
        const char* said; // the start of the refusal; nullptr when stored
        const char* sql;
        double stored;
    } cases[] = {
        {"txtWarrantyPeriod", "1.5", "\"1.5\" would be kept in \"Warranty Period\" as 2: it holds whole numbers only.",
         "SELECT [WARRANTYPERIOD] FROM [INVENTORY]", 6},
        {"txtWarrantyPeriod", "24", nullptr, "SELECT [WARRANTYPERIOD] FROM [INVENTORY]", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::ScriptedAnswers script;
        if (c.said)
            script.answer(dialogs::Answer::OK);
        EXPECT_EQ(typeAndSave(form, c.box, QString::fromLatin1(c.typed)), !c.said);
        if (c.said) {
            EXPECT_TRUE(script.lastMessage().startsWith(QString::fromLatin1(c.said)))
                << script.lastMessage().toStdString();
        }
        EXPECT_DOUBLE_EQ(stored(data::DatabaseFile::Main, QString::fromLatin1(c.sql)).toDouble(), c.stored);
    }
}

// A weight the grid refuses leaves its editor open on the text typed, not the stored text joined to it; Escape
// then gives the stored value back.
TEST_F(EntryBoxesTest, ARefusedGridCellKeepsItsEditorOnTheTypedText)
{
    const qint64 id = testdb::insert(data::appGlobals().HowToDBPath, "Health",
                                     {{"USERNAME", "Pat"}, {"DATE", "01 Jan 2005"}, {"NOTES", ""}});
    testdb::insert(data::appGlobals().HowToDBPath, "HealthData",
                   {{"ID", id}, {"USERNAME", "Pat"}, {"REASON", "WEIGHT"}, {"DATE", "02/01/2005"}, {"VALUE", 0.0}});
    books::frmHealth form;
    form.show();
    form.findRecord(id);
    form.ShowInfo(3);
    common::DataGrid& grid = form.weightGrid();
    const QModelIndex value = grid.model().index(0, 4);
    grid.view().setCurrentIndex(value);
    grid.view().edit(value);
    auto* editor = grid.view().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "heavy");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(script.lastMessage().startsWith("\"heavy\" is not a number")) << script.lastMessage().toStdString();
    }
    ASSERT_TRUE(grid.isEditing());
    EXPECT_EQ(editor->text(), "heavy");
    EXPECT_EQ(editor->selectedText(), "heavy") << "typing again replaces it";
    QTest::keyClicks(editor, "72.5");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(stored(data::DatabaseFile::HowTo, "SELECT [VALUE] FROM [HealthData]").toDouble(), 72.5);
}

// The record books as the main window opens them: through their registered openers, on a record or a new one.
class BookEntriesTest : public EntryBoxesTest
{
protected:
    void SetUp() override
    {
        EntryBoxesTest::SetUp();
        data::appGlobals().NumberFormat = "######0.00";
        data::appGlobals().AdminAccessGranted = true;
        books::registerBookForms();
    }
    // Every book's file, the protected ones with their keys.
    void makeFiles() override { makeAllDatabases(true); }

    // Opens the book of `code` on record `id` (0: a new one), runs `inside` while it is shown, then closes it.
    static void open(const QString& code, qint64 id, const std::function<void(books::RecordBookForm&)>& inside)
    {
        const common::RecordFormOpener* opener = common::RecordForms::instance().opener(code);
        ASSERT_NE(opener, nullptr) << code.toStdString();
        common::RecordFormContext context;
        context.showModal = [&inside](QDialog& dialog) {
            auto& form = dynamic_cast<books::RecordBookForm&>(dialog);
            form.show();
            inside(form);
            form.reject(); // Escape
        };
        (*opener)(context, id);
    }
};

// Keys typed as a user types them: each to the control that has the focus then.
void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
}

// The first shown column a user types text into.
int textColumn(const common::DataGrid& grid)
{
    const common::RecordsetModel& model = grid.model();
    for (int c = 0; c < model.columns().size(); ++c) {
        const common::GridColumn& spec = model.columns().at(c);
        if (spec.visible && !spec.readOnly && spec.kind == common::GridColumnKind::Text && !spec.cellButton &&
            !spec.dropDown && !spec.format)
            return c;
    }
    return -1;
}

QStringList columnTexts(const common::DataGrid& grid, int column)
{
    QStringList out;
    for (int row = 0; row < grid.model().recordCount(); ++row)
        out << grid.model().index(row, column).data().toString();
    out.sort();
    return out;
}

// A double click on the "*" line of a book's grid starts a new row there; the rows it had keep their texts.
TEST_F(BookEntriesTest, DoubleClickOnAGridsNewRecordLineStartsANewRow)
{
    int grids = 0;
    for (const char* code : {"U", "R", "O", "Q", "MV"}) {
        open(QString::fromLatin1(code), 0, [&](books::RecordBookForm& form) {
            const auto title = form.def().newRowFocus.isEmpty() ? QStringLiteral("txtTitle") : form.def().newRowFocus;
            if (auto* box = form.control<QLineEdit>(title))
                box->setText(QStringLiteral("Pat"));
            ASSERT_TRUE(form.Save());
            for (common::DataGrid* grid : form.findChildren<common::DataGrid*>()) {
                // The vehicle's expenses post to the accounts and take a date first: not a list of texts.
                if (grid->objectName() == u"grdExpenses")
                    continue;
                SCOPED_TRACE(std::string(code) + ' ' + grid->objectName().toStdString());
                const int column = textColumn(*grid);
                ASSERT_GE(column, 0);
                for (const int tab : {1, 2, 3, 4, 5, 6}) {
                    if (grid->isVisible())
                        break;
                    form.ShowInfo(tab);
                }
                ASSERT_TRUE(grid->isVisible());
                common::RecordsetModel& model = grid->model();
                for (const char* text : {"Reifen wechseln", "Milch kaufen"})
                    ASSERT_TRUE(model.setData(model.index(model.recordCount(), column), QString::fromLatin1(text)));
                ++grids;
                const QRect star = grid->view().visualRect(model.index(model.recordCount(), column));
                QTest::mouseDClick(grid->view().viewport(), Qt::LeftButton, {}, star.center());
                QApplication::processEvents();
                EXPECT_TRUE(grid->isEditing());
                typeKeys("Brot");
                ASSERT_TRUE(grid->commitPendingEdit());
                EXPECT_EQ(columnTexts(*grid, column), QStringList({"Brot", "Milch kaufen", "Reifen wechseln"}));
            }
        });
    }
    EXPECT_EQ(grids, 6);
}

int rowCount(const books::BookDef& def)
{
    const QList<QVariantMap> rows = testdb::rows(data::appGlobals().databasePath(def.file),
                                                 QStringLiteral("SELECT COUNT(*) AS N FROM [%1]").arg(def.table), {},
                                                 data::databaseFileSpec(def.file).connect);
    return rows.isEmpty() ? -1 : rows.first().value("N").toInt();
}

// The code of every record book with a record window.
constexpr const char* kEveryBook[] = {"K", "V", "U", "W", "N", "J", "Y", "Z", "MV", "I", "F", "R", "L", "O", "Q"};

// New, then close, keeps nothing in any book: a record left as New made it is dropped, and so is one left by a
// second New. Once something is typed it is kept.
TEST_F(BookEntriesTest, AnUntouchedNewRecordIsDroppedInEveryBook)
{
    for (const char* code : kEveryBook) {
        SCOPED_TRACE(code);
        testsupport::ScriptedAnswers script;
        if (qstrcmp(code, "L") == 0)
            script.answer(dialogs::Answer::No).answer(dialogs::Answer::No); // the profile's example data, twice
        int withNew = -1;
        qint64 firstNew = 0;
        const books::BookDef* def = nullptr;
        open(QString::fromLatin1(code), 0, [&](books::RecordBookForm& form) {
            def = &form.def();
            withNew = rowCount(form.def());
            firstNew = form.navigator().currentKey();
            form.AddNewRecord(); // a second New leaves the first
            EXPECT_EQ(rowCount(form.def()), withNew);
            EXPECT_NE(form.navigator().currentKey(), firstNew);
        });
        ASSERT_GT(withNew, 0);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(rowCount(*def), withNew - 1) << "nothing of New is left";
    }
}

// A kill leaves the running process's note of its blank row held by no one, as a process that ended.
void leaveNoteAsKilled()
{
    const QString live = common::BlankRowNotes::forThisProcess().fileName();
    ASSERT_FALSE(live.isEmpty()) << "the blank row shown is noted";
    const QString dead = QFileInfo(live).dir().filePath(QStringLiteral("note-999999-Killed"));
    QFile::remove(dead);
    ASSERT_TRUE(QFile::copy(live, dead));
    ASSERT_TRUE(QFile::setPermissions(dead, QFile::ReadOwner | QFile::WriteOwner));
}

// New, then the program is killed with the window open: the next start deletes the blank record in every book,
// with the picture set New made for it, and nothing else; while the program still runs, it is left alone.
TEST_F(BookEntriesTest, ABlankRecordAKilledProgramShowedIsGoneAtTheNextStartInEveryBook)
{
    for (const char* code : kEveryBook) {
        SCOPED_TRACE(code);
        testsupport::ScriptedAnswers script;
        if (qstrcmp(code, "L") == 0)
            script.answer(dialogs::Answer::No); // the profile's example data
        const common::RecordFormOpener* opener = common::RecordForms::instance().opener(QString::fromLatin1(code));
        ASSERT_NE(opener, nullptr);
        common::RecordFormContext context;
        // The window is never closed: the program ends under it.
        context.showModal = [&](QDialog& dialog) {
            auto& form = dynamic_cast<books::RecordBookForm&>(dialog);
            form.show();
            const books::BookDef& def = form.def();
            const qint64 id = form.navigator().currentKey();
            const int withNew = rowCount(def);
            ASSERT_GT(id, 0);
            EXPECT_EQ(common::SweepBlankRows(home()).deleted, 0) << "a running program's blank row stays";
            EXPECT_EQ(rowCount(def), withNew);

            leaveNoteAsKilled();
            const common::BlankRowSweep swept = common::SweepBlankRows(home());

            EXPECT_EQ(swept.deleted, 1);
            EXPECT_EQ(rowCount(def), withNew - 1);
            const QString path = data::appGlobals().databasePath(def.file);
            const QString connect = data::databaseFileSpec(def.file).connect;
            EXPECT_TRUE(
                testdb::rows(path, QStringLiteral("SELECT [ID] FROM [%1] WHERE [ID]=?").arg(def.table), {id}, connect)
                    .isEmpty());
            for (const common::RecordDetailTable& detail : common::recordDetailTables(def.code))
                EXPECT_TRUE(
                    testdb::rows(path,
                                 QStringLiteral("SELECT * FROM [%1] WHERE [%2]=?").arg(detail.table, detail.keyField),
                                 {id}, connect)
                        .isEmpty())
                    << detail.table.toStdString();
        };
        (void)(*opener)(context, 0);
    }
}

// A vault entry whose text the file refuses (too long) stays a blank row as New wrote it: its note stays too, so a
// logout or kill that follows leaves no blank row the next start does not sweep.
TEST_F(BookEntriesTest, ARefusedEntryKeepsItsBlankRowNotedForTheNextStartsSweep)
{
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    const common::RecordFormOpener* opener = common::RecordForms::instance().opener(QStringLiteral("W"));
    ASSERT_NE(opener, nullptr);
    common::RecordFormContext context;
    context.showModal = [&](QDialog& dialog) {
        auto& form = dynamic_cast<books::RecordBookForm&>(dialog);
        form.show();
        const books::BookDef& def = form.def();
        const int withNew = rowCount(def);
        auto* other = form.findChild<QPlainTextEdit*>(QStringLiteral("txtOther"));
        ASSERT_NE(other, nullptr);
        other->setPlainText(QString(300, u'x'));
        EXPECT_FALSE(form.Save());
        EXPECT_TRUE(script.lastMessage().contains("could not be saved")) << script.lastMessage().toStdString();
        leaveNoteAsKilled();
        EXPECT_EQ(common::SweepBlankRows(home()).deleted, 1);
        EXPECT_EQ(rowCount(def), withNew - 1);
    };
    (void)(*opener)(context, 0);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the book's new record in a child process, lets `fill` type into it, then ends the child as a logout does
// (SIGTERM) while the window is open; true when the child ended by itself.
bool endedAtLogout(const QString& code, const std::function<void(books::RecordBookForm&)>& fill)
{
    const pid_t child = ::fork();
    if (child != 0) {
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
    }
    platform::TerminateWatch::setGraces(200, 10000);
    const platform::TerminateWatch watch;
    common::RecordFormContext context;
    context.showModal = [&](QDialog& dialog) {
        auto& form = dynamic_cast<books::RecordBookForm&>(dialog);
        form.show();
        fill(form);
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        dialog.exec();
    };
    // Opened from the running program's loop, as the main window opens it.
    QTimer::singleShot(0, [&] { (void)(*common::RecordForms::instance().opener(code))(context, 0); });
    QApplication::exec();
    ::_exit(0);
}

// A text too long for its field, in every book that has a multi-line box on a text field, is kept at a logout as far
// as it fits, in the record's own file (the vault's encrypted one), with what else was typed; the next start tells
// the user what was kept and how, from a note in the app home that holds no value of the record.
TEST_F(BookEntriesTest, ATextTooLongIsKeptAsFarAsItFitsAtALogoutAndTheNextStartTellsIt)
{
    const QString typed(300, u'x');
    QStringList covered;
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        if (!common::RecordForms::row(code) ||
            std::ranges::find(kEveryBook, code.toStdString()) == std::end(kEveryBook))
            continue;
        SCOPED_TRACE(code.toStdString());
        testsupport::ScriptedAnswers script;
        if (code == QLatin1String("L"))
            script.answer(dialogs::Answer::No); // the profile's example data
        // The book's first multi-line box on a text field.
        QString field;
        QString caption;     // as the window names the box
        QString window;      // as the window names itself
        bool titled = false; // the window shows the record's title in a box of its own
        books::BookDef def;
        open(code, 0, [&](books::RecordBookForm& form) {
            def = form.def();
            window = form.windowTitle();
            if (const auto* title = form.findChild<QLineEdit*>(QStringLiteral("txtTitle")))
                titled = common::FieldBinder::of(title) != nullptr;
            for (const books::ControlDef& c : def.controls) {
                if (!c.field.isEmpty() && form.findChild<QPlainTextEdit*>(c.name) &&
                    form.navigator().fieldType(c.field) == dao::DataType::Text) {
                    field = c.field;
                    const auto* box = form.findChild<QPlainTextEdit*>(c.name);
                    caption = common::FieldBinder::of(box)->captionOf(box);
                    break;
                }
            }
        });
        if (field.isEmpty())
            continue;
        covered << code;
        const bool vault = code == QLatin1String("W");
        ASSERT_TRUE(endedAtLogout(code, [&](books::RecordBookForm& form) {
            for (const books::ControlDef& c : def.controls) {
                if (c.field == field)
                    form.findChild<QPlainTextEdit*>(c.name)->setPlainText(typed);
            }
            if (vault)
                form.findChild<QLineEdit*>(QStringLiteral("txtOrganisation"))->setText(QStringLiteral("Bank"));
            if (titled)
                form.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("Bank Title"));
            // A date box that cannot take its entry leaves its field as stored, and the rest is kept.
            if (code == QLatin1String("I"))
                form.findChild<QLineEdit*>(QStringLiteral("txtDatePurchased"))->setText(QStringLiteral("yesterday"));
        }));

        const QString path = data::appGlobals().databasePath(def.file);
        const QString connect = data::databaseFileSpec(def.file).connect;
        const QList<QVariantMap> kept = testdb::rows(
            path, QStringLiteral("SELECT * FROM [%1] WHERE [%2] LIKE 'xxx%'").arg(def.table, field), {}, connect);
        ASSERT_EQ(kept.size(), 1) << "the record is kept";
        const QString stored = kept.first().value(field).toString();
        EXPECT_TRUE(stored.size() > 0 && stored.size() < typed.size() && typed.startsWith(stored)) << stored.size();
        if (vault) {
            EXPECT_EQ(kept.first().value("ORGANISATION").toString(), "Bank");
            EXPECT_FALSE(fileBytes(path).contains("xxxxxxxx")) << "kept through the encrypted save alone";
        }

        const QByteArray note = fileBytes(common::keptAtStopPath());
        EXPECT_TRUE(note.contains(QStringLiteral("%1 cut to %2 characters").arg(caption).arg(stored.size()).toUtf8()))
            << note.toStdString();
        // The record named as its window names it: the window's caption, and its title where the window shows one;
        // a record of an encrypted file by its number only.
        const QString named = titled && !vault
                                  ? QStringLiteral("The record \"Bank Title\" in the window \"%1\"").arg(window)
                                  : QStringLiteral("The record number %1 in the window \"%2\"")
                                        .arg(kept.first().value("ID").toLongLong())
                                        .arg(window);
        EXPECT_EQ(note.count(named.toUtf8()), 1) << note.toStdString();
        EXPECT_FALSE(note.contains(QFileInfo(path).fileName().toUtf8())) << "named by its table";
        EXPECT_FALSE(note.contains("xxx")) << "no value the record kept is in the note";
        if (vault) {
            EXPECT_FALSE(note.contains("Bank")) << "no value of the vault is in the note";
        }
        if (code == QLatin1String("I")) {
            EXPECT_TRUE(note.contains("left as it was stored (typed: \"yesterday\")")) << note.toStdString();
            EXPECT_EQ(kept.first().value("DATEPURCHASED").toString(), "") << "as New stored it";
        }
        EXPECT_EQ(QFileInfo(common::keptAtStopPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        script.answer(dialogs::Answer::OK);
        common::TellKeptAtStop();
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("%1 cut to %2").arg(caption).arg(stored.size())))
            << script.lastMessage().toStdString();
        EXPECT_FALSE(QFileInfo::exists(common::keptAtStopPath())) << "told once";
    }
    RecordProperty("books", covered.join(u' ').toStdString());
    EXPECT_TRUE(covered.contains("W")) << covered.join(u' ').toStdString();
}

// The number and date boxes of a window, each given a text its field cannot take, distinct from the others'; what
// each box then holds (its size may cut it), with the box's name. `keep`: the boxes hold it; else they are given back.
QList<std::pair<QString, QString>> typeRefusedEntries(books::RecordBookForm& form, bool keep)
{
    QList<std::pair<QString, QString>> typed;
    for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
        // The record's own boxes: a picture set's are written with the set.
        const common::FieldBinder* binder = common::FieldBinder::of(box);
        const std::optional<common::EntryKind> kind =
            binder && &binder->data() == &form.navigator() ? binder->entryOf(box) : std::nullopt;
        if (!kind || !box->isEnabled() || box->isReadOnly())
            continue;
        const QString was = box->text();
        const int n = 10 + int(typed.size());
        box->setText(*kind == common::EntryKind::Date ? QStringLiteral("31/02/19%1").arg(n)
                                                      : QStringLiteral("%1o").arg(n));
        typed.append({box->objectName(), box->text()});
        if (!keep)
            box->setText(was);
    }
    return typed;
}

// Every number or date box of every book holding a text its field cannot take at a logout: the record keeps the
// rest, and the note the next start tells keeps each box's label and what was typed, for the record of its table.
TEST_F(BookEntriesTest, WhatABoxRefusesIsKeptInTheNoteOfALogoutInEveryBook)
{
    int boxes = 0;
    for (const char* code : kEveryBook) {
        SCOPED_TRACE(code);
        QList<std::pair<QString, QString>> typed;
        QString window;
        testsupport::ScriptedAnswers script;
        if (code == std::string_view("L"))
            script.answer(dialogs::Answer::No); // the profile's example data
        open(QString::fromLatin1(code), 0, [&](books::RecordBookForm& form) {
            window = form.windowTitle();
            typed = typeRefusedEntries(form, false);
        });
        if (typed.isEmpty())
            continue;
        boxes += int(typed.size());
        QFile::remove(common::keptAtStopPath());
        ASSERT_TRUE(endedAtLogout(QString::fromLatin1(code),
                                  [](books::RecordBookForm& form) { (void)typeRefusedEntries(form, true); }));
        const QString note = QString::fromUtf8(fileBytes(common::keptAtStopPath()));
        for (const auto& [box, text] : typed) {
            const QString line = QStringLiteral("left as it was stored (typed: \"%1\")").arg(text);
            EXPECT_TRUE(note.contains(line))
                << box.toStdString() << ": " << text.toStdString() << " not in " << note.toStdString();
        }
        // Each box is named by its label, in the line of its record's window.
        const QRegularExpression named(QStringLiteral("([^,(]+) left as it was stored \\(typed: "));
        for (auto m = named.globalMatch(note); m.hasNext();)
            EXPECT_FALSE(m.next().captured(1).trimmed().isEmpty()) << note.toStdString();
        EXPECT_TRUE(note.contains(QStringLiteral(" in the window \"%1\"").arg(window))) << note.toStdString();
    }
    EXPECT_GE(boxes, 10);
}

// A weight typed into a new person's log keeps the person, as the window itself would: a kill afterwards does not
// leave the reading without its person.
TEST_F(BookEntriesTest, ARowTypedIntoANewRecordsGridKeepsItPastAKill)
{
    const common::RecordFormOpener* opener = common::RecordForms::instance().opener(QStringLiteral("O"));
    ASSERT_NE(opener, nullptr);
    common::RecordFormContext context;
    context.showModal = [&](QDialog& dialog) {
        auto& form = dynamic_cast<books::frmHealth&>(dialog);
        form.show();
        const int withNew = rowCount(form.def());
        common::RecordsetModel& weights = form.weightGrid().model();
        const int notes = 6;
        ASSERT_TRUE(weights.setData(weights.index(weights.recordCount(), notes), QStringLiteral("Fasting")));
        ASSERT_EQ(weights.recordCount(), 1);

        const QString live = common::BlankRowNotes::forThisProcess().fileName();
        if (!live.isEmpty()) {
            const QString dead = QFileInfo(live).dir().filePath(QStringLiteral("note-999999-Killed"));
            ASSERT_TRUE(QFile::copy(live, dead));
            ASSERT_TRUE(QFile::setPermissions(dead, QFile::ReadOwner | QFile::WriteOwner));
        }
        EXPECT_EQ(common::SweepBlankRows(home()).deleted, 0);
        EXPECT_EQ(rowCount(form.def()), withNew);
    };
    (void)(*opener)(context, 0);
}

// Typed and saved, the record is the user's: its note goes, and a kill afterwards leaves it in the book.
TEST_F(BookEntriesTest, ARecordTypedAndSavedIsNoLongerNotedAsBlank)
{
    open("K", 0, [&](books::RecordBookForm& form) {
        const int withNew = rowCount(form.def());
        type(*form.control<QLineEdit>("txtTitle"), "Middlemarch");
        ASSERT_TRUE(form.Save());
        EXPECT_TRUE(common::BlankRowNotes::forThisProcess().fileName().isEmpty());
        EXPECT_EQ(common::SweepBlankRows(home()).deleted, 0);
        EXPECT_EQ(rowCount(form.def()), withNew);
    });
}

TEST_F(BookEntriesTest, ANewRecordWithSomethingTypedIsKept)
{
    {
        // A meal planned for a new person keeps the person.
        int withNew = -1;
        const books::BookDef* def = nullptr;
        open("O", 0, [&](books::RecordBookForm& form) {
            def = &form.def();
            withNew = rowCount(form.def());
            dynamic_cast<books::frmHealth&>(form).mealBox(0, 0)->setPlainText("Porridge");
        });
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(rowCount(*def), withNew);
        EXPECT_TRUE(common::BlankRowNotes::forThisProcess().fileName().isEmpty())
            << "a record the window keeps is no longer noted as blank";
    }
    for (const char* code : {"K", "I", "L"}) {
        SCOPED_TRACE(code);
        testsupport::ScriptedAnswers script;
        if (qstrcmp(code, "L") == 0)
            script.answer(dialogs::Answer::No);
        int withNew = -1;
        const books::BookDef* def = nullptr;
        open(QString::fromLatin1(code), 0, [&](books::RecordBookForm& form) {
            def = &form.def();
            withNew = rowCount(form.def());
            const QString focus =
                form.def().newRowFocus.isEmpty() ? QStringLiteral("txtTitle") : form.def().newRowFocus;
            QWidget* box = form.control(focus);
            ASSERT_NE(box, nullptr);
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->setText("Kettle");
            else if (auto* combo = qobject_cast<QComboBox*>(box))
                combo->setEditText("Kettle");
        });
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(rowCount(*def), withNew);
    }
}

} // namespace

namespace {

// The boxes a user types into that take the focus by Tab.
bool takesTyping(const QWidget& w)
{
    return (qobject_cast<const QLineEdit*>(&w) && !qobject_cast<const QComboBox*>(w.parentWidget())) ||
           qobject_cast<const QComboBox*>(&w) || qobject_cast<const QPlainTextEdit*>(&w) ||
           qobject_cast<const QTextEdit*>(&w);
}

// The boxes of a page that take the focus by Tab, each checked to lie wholly on its page and to be at least a line
// of its text high (a box pushed past the page's edge takes what is typed unseen).
QList<QWidget*> seenBoxes(QWidget& sheet, const std::string& where, bool designFont = true)
{
    QList<QWidget*> boxes;
    for (QWidget* w : sheet.findChildren<QWidget*>()) {
        if (!takesTyping(*w) || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        boxes << w;
        const QRect onPage(w->mapTo(&sheet, QPoint()), w->size());
        // The picture slots' own rule leaves a caption a pixel over the edge: that much is no cut.
        EXPECT_TRUE(sheet.rect().adjusted(0, 0, 1, 1).contains(onPage))
            << where << ": " << w->objectName().toStdString() << " at " << onPage.x() << ',' << onPage.y() << ' '
            << onPage.width() << 'x' << onPage.height() << " is not wholly on its page of " << sheet.width() << 'x'
            << sheet.height();
        // The boxes' heights are the design's: a font wider than the design's need not fit them.
        if (designFont) {
            EXPECT_GE(w->height(), w->fontMetrics().height())
                << where << ": " << w->objectName().toStdString() << " is lower than its text";
        }
    }
    return boxes;
}

// Every box of every page of every book that takes the focus shows wholly on its page, at least a line of its text
// high, at the opening size and at the sizes the main window lays it over, in the test's font and a wider one; and
// Tab visits all of a page's boxes before it leaves the page (a box Tab reaches only from elsewhere takes what is
// typed unseen, or sends the next word to the tab strip).
TEST_F(BookEntriesTest, EveryBoxThatTakesTheFocusIsSeenAndTabKeepsToItsPage)
{
    const QFont testFont = QApplication::font();
    QFont wider = testFont;
    wider.setPointSizeF(testFont.pointSizeF() * 1.25);
    // Window sizes: a main window on a 1600x1000 screen with and without a title bar, maximised or not, and heights
    // where a box's bottom and the top of the box under it round to one pixel row.
    const QSize sizes[] = {{}, {1360, 805}, {1362, 783}, {1598, 979}, {1600, 955}, {1360, 710}, {1360, 730}};
    for (const char* code : kEveryBook) {
        SCOPED_TRACE(code);
        for (const QFont* fontShown : std::initializer_list<const QFont*>{&testFont, &wider}) {
            const QFont& font = *fontShown;
            QApplication::setFont(font);
            testsupport::ScriptedAnswers script;
            if (qstrcmp(code, "L") == 0)
                script.answer(dialogs::Answer::No);
            open(QString::fromLatin1(code), 0, [&](books::RecordBookForm& form) {
                const bool paged = !form.def().tabs.isEmpty();
                const QSize opening = form.size();
                for (const QSize& size : sizes) {
                    const QSize shown = size.isEmpty() ? opening : size.expandedTo(form.minimumSize());
                    form.resize(shown);
                    QApplication::processEvents();
                    const std::string where = QStringLiteral("%1 pt, %2x%3")
                                                  .arg(font.pointSizeF())
                                                  .arg(shown.width())
                                                  .arg(shown.height())
                                                  .toStdString();
                    // A book without pages is one page, whose boxes share the window with its tree and buttons.
                    for (qsizetype page = 0; page < std::max<qsizetype>(form.def().tabs.size(), 1); ++page) {
                        if (paged)
                            form.ShowInfo(int(page) + 1);
                        QWidget* sheet = paged ? form.control(form.def().tabs[page].panel) : &form;
                        ASSERT_NE(sheet, nullptr);
                        seenBoxes(*sheet, where + ' ' + sheet->objectName().toStdString(), &font == &testFont);
                    }
                }
                form.resize(opening);
                QApplication::processEvents();
                if (!paged)
                    return;
                for (qsizetype page = 0; page < form.def().tabs.size(); ++page) {
                    form.ShowInfo(int(page) + 1);
                    QWidget* sheet = form.control(form.def().tabs[page].panel);
                    const QList<QWidget*> boxes =
                        seenBoxes(*sheet, sheet->objectName().toStdString(), &font == &testFont);
                    if (boxes.size() < 2)
                        continue;
                    // From the page's first box in the chain, Tab reaches every box of the page before any other
                    // control.
                    QWidget* first = boxes.first();
                    for (QWidget* w = first->previousInFocusChain(); w != first && boxes.contains(w);
                         w = w->previousInFocusChain())
                        first = w;
                    QStringList reached;
                    QWidget* w = first;
                    for (int step = 0; step < 1000 && reached.size() < boxes.size();
                         ++step, w = w->nextInFocusChain()) {
                        if (boxes.contains(w)) {
                            reached << w->objectName();
                            continue;
                        }
                        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                            !sheet->isAncestorOf(w)) {
                            ADD_FAILURE() << "Tab from " << reached.last().toStdString() << " goes to "
                                          << w->metaObject()->className() << " " << w->objectName().toStdString()
                                          << " before the page's other boxes";
                            break;
                        }
                    }
                }
            });
        }
        QApplication::setFont(testFont);
    }
}

} // namespace

namespace {

// A box a user types into or ticks, as Tab reaches it: a list box for its line editor.
QWidget* tabStop(QWidget* w)
{
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

bool isShownBox(QWidget& w, const QWidget& window)
{
    if (!(takesTyping(w) || qobject_cast<QCheckBox*>(&w)) || !w.isVisibleTo(&window) || !w.isEnabled() ||
        !(w.focusPolicy() & Qt::TabFocus))
        return false;
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p))
            return false; // a grid's or a tree's editor
    }
    return true;
}

// Boxes as a reader meets them: line by line from the top, left to right within a line; a box whose top lies above
// the middle of a line's first box stands on that line.
QList<QWidget*> inReadingOrder(const QList<QWidget*>& widgets, QWidget& window)
{
    struct Placed
    {
        QWidget* box;
        QRect rect;
    };
    QList<Placed> boxes;
    for (QWidget* w : widgets)
        boxes << Placed{w, QRect(w->mapTo(&window, QPoint()), w->size())};
    std::ranges::stable_sort(boxes, {}, [](const Placed& p) { return p.rect.top(); });
    QList<QWidget*> order;
    for (qsizetype first = 0; first < boxes.size();) {
        const int lineEnd = boxes.at(first).rect.top() + boxes.at(first).rect.height() / 2;
        qsizetype end = first + 1;
        while (end < boxes.size() && boxes.at(end).rect.top() < lineEnd)
            ++end;
        QList<Placed> line = boxes.mid(first, end - first);
        std::ranges::stable_sort(line, {}, [](const Placed& p) { return p.rect.left(); });
        for (const Placed& p : line)
            order << p.box;
        first = end;
    }
    return order;
}

// The shown boxes of a record window in the order Tab is to visit them: the boxes above the page shown, the page's,
// then the window's others (a search box beside the tree).
QList<QWidget*> tabPath(books::RecordBookForm& form)
{
    QWidget* page = nullptr;
    for (const books::TabDef& tab : form.def().tabs) {
        if (QWidget* panel = form.control(tab.panel); panel && panel->isVisible())
            page = panel;
    }
    const QRect pageArea = page ? QRect(page->mapTo(&form, QPoint()), page->size()) : QRect();
    QList<QWidget*> above;
    QList<QWidget*> onPage;
    QList<QWidget*> others;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!isShownBox(*w, form))
            continue;
        const QRect at(w->mapTo(&form, QPoint()), w->size());
        if (page && page->isAncestorOf(w))
            onPage << w;
        else if (page && at.bottom() <= pageArea.top() && at.right() >= pageArea.left() &&
                 at.left() <= pageArea.right())
            above << w;
        else
            others << w;
    }
    return inReadingOrder(above, form) + inReadingOrder(onPage, form) + inReadingOrder(others, form);
}

QString boxText(const QWidget& w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(&w))
        return line->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(&w))
        return combo->currentText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&w))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&w))
        return rich->toPlainText();
    return {};
}

std::string nameOf(const QWidget* w)
{
    return w ? (QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName()).toStdString()
             : std::string("nothing");
}

// The user's path through every record window the program registers, on every page: from the first box, each Tab
// lands on the next box in reading order (from the title above the pages into the first box of the page shown),
// and what is typed after it lands in that box.
TEST_F(BookEntriesTest, TabGoesFromBoxToBoxInReadingOrderAndEveryWordTypedLands)
{
    int windows = 0;
    for (const QString& code : common::RecordForms::instance().formCodes()) {
        SCOPED_TRACE(code.toStdString());
        testsupport::ScriptedAnswers script;
        if (code == u"L")
            script.answer(dialogs::Answer::No);
        const common::RecordFormOpener* opener = common::RecordForms::instance().registered(code);
        ASSERT_NE(opener, nullptr);
        common::RecordFormContext context;
        context.showModal = [&](QDialog& dialog) {
            auto* form = dynamic_cast<books::RecordBookForm*>(&dialog);
            if (!form)
                return;
            ++windows;
            form->show();
            QApplication::setActiveWindow(form);
            QApplication::processEvents();
            QTabBar* strip = form->tabStrip();
            const int pages = strip && !form->def().tabs.isEmpty() ? strip->count() : 1;
            for (int page = 0; page < pages; ++page) {
                if (strip && pages > 1) {
                    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(page).center());
                    QApplication::processEvents();
                }
                const std::string where = strip && pages > 1 ? strip->tabText(page).trimmed().toStdString() : "";
                const QList<QWidget*> boxes = tabPath(*form);
                if (boxes.isEmpty())
                    continue;
                boxes.first()->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
                for (qsizetype i = 0; i < boxes.size(); ++i) {
                    QWidget* box = boxes.at(i);
                    ASSERT_EQ(tabStop(QApplication::focusWidget()), box)
                        << where << ": Tab from " << (i > 0 ? nameOf(boxes.at(i - 1)) : "the start") << " went to "
                        << nameOf(QApplication::focusWidget()) << ", not to " << nameOf(box);
                    if (takesTyping(*box)) {
                        const common::FieldBinder* binder = common::FieldBinder::of(box);
                        const bool date = (binder && binder->entryOf(box) == std::optional(common::EntryKind::Date)) ||
                                          box->objectName().contains(QStringLiteral("Date"), Qt::CaseInsensitive);
                        const QString word = date ? QStringLiteral("03/04/2020") : QString::number(10 + i);
                        if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                            line->selectAll();
                        QTest::keyClicks(QApplication::focusWidget(), word);
                        EXPECT_TRUE(boxText(*box).contains(word))
                            << where << ": " << word.toStdString() << " typed into " << nameOf(box) << " gave "
                            << boxText(*box).toStdString();
                    }
                    if (i + 1 < boxes.size()) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                        QApplication::processEvents();
                    }
                }
            }
            form->reject();
        };
        (*opener)(context, 0);
    }
    EXPECT_GE(windows, 15);
}

} // namespace

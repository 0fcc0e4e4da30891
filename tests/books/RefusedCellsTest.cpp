#include "accounts/frmAdminEdit.h"
#include "accounts/frmInvoiceStd.h"
#include "books/EveryFormHome.h"
#include "books/RecordBookForm.h"
#include "books/frmHealth.h"
#include "books/frmRecipes.h"
#include "books/frmSport.h"
#include "books/frmVehicle.h"
#include "common/DataGrid.h"
#include "common/FormRegistry.h"
#include "common/KeptAtStop.h"
#include "common/RecordForms.h"
#include "data/DatabaseRegister.h"
#include "data/DefaultAccounts.h"
#include "dbsupport/DbFiles.h"
#include "mainwindow/DueGridColumns.h"
#include "mainwindow/SubjectViews.h"
#include "platform/TerminateWatch.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <csignal>
#include <gtest/gtest.h>

// A text a grid cell refuses is never lost without a word, in every grid that refuses a text: the grids of every
// window of the record-form registry and the main window's grids as it builds them. A click on another cell or the
// window's ✕ leaves the cell in edit with the text and the focus, said once, nothing stored and the window open; a
// logout asks nobody, stores nothing and keeps the text in the note the next start tells.
namespace {

enum class Leave { ClickAnotherCell, CloseTheWindow, Logout, Commands };

// A command of a window that writes a cell being typed into before it saves, prints, sorts or reads again.
struct Command
{
    const char* name;
    std::function<void()> run;
};

class RefusedCellsTest : public EveryFormHomeTest
{
protected:
    // Texts a cell refuses: no number, no date of the calendar.
    static std::optional<std::pair<int, QString>> refusingColumn(common::DataGrid& grid, int row)
    {
        common::RecordsetModel& model = grid.model();
        for (int c = 0; c < model.columns().size(); ++c) {
            const common::GridColumn& column = model.columns().at(c);
            if (!column.visible || grid.view().isColumnHidden(c) || column.kind != common::GridColumnKind::Text ||
                column.dropDown || !model.flags(model.index(row, c)).testFlag(Qt::ItemIsEditable))
                continue;
            for (const QString& text : {QStringLiteral("12o"), QStringLiteral("31/02/1980")}) {
                if (column.maxLength > 0 && column.maxLength < text.size())
                    continue;
                if (!model.typedValue(c, text))
                    return std::pair{c, text};
            }
        }
        return std::nullopt;
    }

    // Another shown cell of the row, to click.
    static int otherColumn(common::DataGrid& grid, int column)
    {
        for (int c = 0; c < grid.model().columnCount(); ++c) {
            if (c != column && !grid.view().isColumnHidden(c) && grid.model().columns().at(c).visible &&
                grid.model().columns().at(c).kind == common::GridColumnKind::Text)
                return c;
        }
        return -1;
    }

    // Types the refused text into the grid's first refusing cell and leaves it; `tried` lists the grid and the text.
    static void tryGrid(common::DataGrid& grid, const QString& where, Leave leave, QStringList& tried,
                        const QList<Command>& commands = {})
    {
        SCOPED_TRACE(where.toStdString());
        common::RecordsetModel& model = grid.model();
        const int row = model.allowAddNew() ? model.recordCount() : model.recordCount() > 0 ? 0 : -1;
        if (row < 0 || !grid.isVisible())
            return;
        const std::optional<std::pair<int, QString>> refusing = refusingColumn(grid, row);
        if (!refusing)
            return;
        const auto [column, text] = *refusing;
        const int other = otherColumn(grid, column);
        ASSERT_GE(other, 0);
        QTableView& view = grid.view();
        const QModelIndex cell = model.index(row, column);
        const QModelIndex target = model.index(row, other);
        view.scrollTo(target);
        view.scrollTo(cell);
        view.setCurrentIndex(cell);
        if (!view.indexWidget(cell)) // a new document opens its first cell itself
            view.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        ASSERT_EQ(editor->text(), text);
        const QVariant before = model.index(row, column).data(Qt::EditRole);
        // What the cell's field holds in its table: a window closed at a logout may drop its rows from the grid.
        const common::GridSource& source = model.source();
        const QString field = model.columns().at(column).field;
        const auto storedInField = [&] {
            return testdb::rows(source.databasePath,
                                QStringLiteral("SELECT [%1] FROM [%2] WHERE [%1] IS NOT NULL").arg(field, source.table),
                                {}, source.connect);
        };
        const QList<QVariantMap> storedBefore = storedInField();
        tried << where + u'=' + text;
        // The text is still in its cell, with the focus, and nothing stored.
        const auto expectKept = [&] {
            EXPECT_TRUE(grid.window()->isVisible());
            ASSERT_TRUE(grid.isEditing()) << "the typed text was dropped";
            EXPECT_EQ(view.indexWidget(cell), editor);
            EXPECT_EQ(view.currentIndex(), cell);
            EXPECT_EQ(editor->text(), text);
            EXPECT_EQ(QApplication::focusWidget(), editor);
            EXPECT_EQ(model.index(row, column).data(Qt::EditRole), before) << "nothing stored";
            EXPECT_EQ(storedInField(), storedBefore);
        };
        if (leave == Leave::Commands) {
            for (const Command& command : commands) {
                SCOPED_TRACE(command.name);
                testsupport::ScriptedAnswers script;
                script.answer(dialogs::Answer::OK);
                command.run();
                QApplication::processEvents();
                EXPECT_EQ(script.calls().size(), 1U) << "told once, and nothing else asked";
                EXPECT_TRUE(script.lastMessage().startsWith(u'"' + text + u'"')) << script.lastMessage().toStdString();
                expectKept();
                if (!grid.isEditing())
                    return;
            }
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_FALSE(grid.isEditing());
            return;
        }
        {
            testsupport::ScriptedAnswers script;
            if (leave != Leave::Logout)
                script.answer(dialogs::Answer::OK);
            if (leave == Leave::ClickAnotherCell)
                QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(target).center());
            else
                EXPECT_EQ(grid.window()->close(), leave == Leave::Logout);
            QApplication::processEvents();
            if (leave == Leave::Logout) {
                EXPECT_TRUE(script.calls().empty()) << "a logout asks nobody";
                EXPECT_FALSE(grid.isEditing());
                EXPECT_EQ(storedInField(), storedBefore) << "nothing stored";
                return;
            }
            EXPECT_EQ(script.calls().size(), 1U) << "told once";
            EXPECT_TRUE(script.lastMessage().startsWith(u'"' + text + u'"')) << script.lastMessage().toStdString();
        }
        expectKept();
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(grid.isEditing());
    }

    // The window's commands that write the grid's cell being typed into first, each called as its button, menu or key
    // calls it (the press that would leave the cell is not what is tried here).
    static QList<Command> commandsOf(QDialog& form, const common::DataGrid& grid)
    {
        QList<Command> commands;
        const QString name = grid.objectName();
        if (auto* book = qobject_cast<books::RecordBookForm*>(&form)) {
            commands << Command{"Save", [book] { (void)book->Save(); }}
                     << Command{"New", [book] { book->AddNewRecord(); }};
        }
        if (auto* health = qobject_cast<books::frmHealth*>(&form)) {
            if (name == u"grdWeight")
                commands << Command{"the weight page", [health] { (void)health->ShowWeightRecords(); }}
                         << Command{"the weight variations", [health] { (void)health->CalculateWeightVariations(); }};
            else
                commands << Command{"print the visits", [health] { health->printVisits(); }};
        }
        if (auto* sport = qobject_cast<books::frmSport*>(&form))
            commands << Command{"print the scores", [sport] { (void)sport->PrintGolfScores(); }};
        if (auto* recipes = qobject_cast<books::frmRecipes*>(&form)) {
            commands << Command{"print", [recipes] { recipes->PrintRecipe(); }}
                     << Command{"export", [recipes] { recipes->SendRecipeToWord(); }}
                     << Command{"offer an ingredient", [recipes] { recipes->offerIngredient(0); }};
        }
        if (qobject_cast<books::frmVehicle*>(&form)) {
            for (const char* button : {"cmdPrint", "cmdPrintBlank"}) {
                if (auto* b = form.findChild<QPushButton*>(QLatin1String(button)))
                    commands << Command{button, [b] { b->click(); }};
            }
        }
        if (auto* editor = qobject_cast<accounts::frmAdminEdit*>(&form)) {
            commands << Command{"a sort by a heading", [editor] { editor->grdEdit_HeadClick(1); }}
                     << Command{"Refresh", [editor] { editor->cmdRefresh_Click(); }}
                     << Command{"empty the table", [editor] { editor->cmdDefault_Click(); }};
        }
        if (auto* invoice = qobject_cast<accounts::frmInvoiceStd*>(&form)) {
            commands << Command{"print", [invoice] { invoice->cmdPrint_Click(); }}
                     << Command{"email", [invoice] { invoice->EmailInvoice(); }}
                     << Command{"the invoices", [invoice] { invoice->cmdInvoices_Click(); }}
                     << Command{"New", [invoice] { invoice->cmdNew_Click(); }};
        }
        // The window's own OK or Close, as its button ends it.
        commands << Command{"the window's end", [&form] { form.done(QDialog::Accepted); }};
        return commands;
    }

    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Each grid of the window in turn, its page shown; the table editor on a table of numbers, the invoice window on
    // a new document.
    static void tryWindow(QDialog& form, const QString& where, Leave leave, QStringList& tried)
    {
        form.resize(1100, 760);
        showActive(form);
        if (auto* editor = qobject_cast<accounts::frmAdminEdit*>(&form)) {
            editor->Image1_DblClick();
            editor->cboTables->setCurrentText(QStringLiteral("Bill"));
            editor->cboTables_Click();
        }
        // A new document takes lines.
        if (auto* invoice = qobject_cast<accounts::frmInvoiceStd*>(&form))
            invoice->cmdNew_Click();
        for (common::DataGrid* grid : form.findChildren<common::DataGrid*>()) {
            // A logout closes the window; each grid is tried in a window of its own.
            if (!form.isVisible())
                showActive(form);
            if (auto* book = qobject_cast<books::RecordBookForm*>(&form)) {
                for (int tab = 1; tab <= 6 && !grid->isVisible(); ++tab)
                    book->ShowInfo(tab);
            }
            tryGrid(*grid, where + u'.' + grid->objectName(), leave, tried,
                    leave == Leave::Commands ? commandsOf(form, *grid) : QList<Command>{});
        }
    }

    // A grid of the main window, built as it builds it, in a window of its own.
    static void tryMainWindowGrid(const QList<common::GridColumn>& columns, const common::GridSource& source, bool adds,
                                  const QString& where, Leave leave, QStringList& tried)
    {
        QWidget window;
        auto* grid = new common::DataGrid(&window);
        (new QVBoxLayout(&window))->addWidget(grid);
        grid->setColumns(columns);
        grid->model().setAllowAddNew(adds);
        ASSERT_TRUE(grid->model().setSource(source).ok()) << where.toStdString();
        window.resize(900, 500);
        showActive(window);
        tryGrid(*grid, where, leave, tried);
    }
    // Every grid that refuses a text, left the one way; the grids reached, each with the text it refused.
    static QStringList tryEveryGrid(Leave leave)
    {
        testdb::insert(data::appGlobals().AccountsDBPath, "Bill", {{"Vendor", "Stadtwerke"}});
        testsupport::SafeUser user;
        registerEveryForm();
        const QStringList before = common::RecordForms::instance().formCodes();
        QStringList tried;
        {
            const common::FormRegistry loaded;
            for (const QString& code : common::RecordForms::instance().formCodes()) {
                common::RecordFormContext context;
                context.showModal = [&](QDialog& form) {
                    tryWindow(form, code + u'/' + form.objectName(), leave, tried);
                };
                (void)(*common::RecordForms::instance().registered(code))(context, 0);
            }
        }
        for (const QString& code : common::RecordForms::instance().formCodes()) {
            if (!before.contains(code))
                common::RecordForms::instance().unregisterForm(code);
        }
        for (const mainwindow::DueGrid due :
             {mainwindow::DueGrid::Appointments, mainwindow::DueGrid::Bills, mainwindow::DueGrid::Events}) {
            const QString table = mainwindow::dueGridTable(due);
            tryMainWindowGrid(
                mainwindow::dueGridColumns(due, {data::appGlobals().DateDisplay, QLocale()}),
                {data::appGlobals().DataPath, table, {QStringLiteral("SELECT * FROM [%1]").arg(table), {}}}, true,
                QStringLiteral("main window.") + table, leave, tried);
        }
        for (const mainwindow::SubjectView& view : mainwindow::subjectViews()) {
            if (!view.edit || view.table.isEmpty() || data::databaseFileSpec(view.file).isProtected())
                continue;
            tryMainWindowGrid(mainwindow::subjectGridColumns(view, {data::appGlobals().DateDisplay, {}, {}, QLocale()}),
                              {data::appGlobals().databasePath(view.file), view.table, view.query}, view.add,
                              QStringLiteral("browser.") + view.code, leave, tried);
        }
        // The grids that take amounts, numbers and dates were among those reached.
        for (const char* grid :
             {"MV/frmVehicle.grdExpenses", "O/frmHealth.grdWeight", "Invoice/frmInvoiceStd.INVOICEGRID",
              "AdminEdit/frmAdminEdit.grdEdit", "main window.BILLS", "browser.H"}) {
            EXPECT_TRUE(
                std::ranges::any_of(tried, [&](const QString& t) { return t.startsWith(QLatin1String(grid) + u'='); }))
                << grid << " not among " << tried.join(u' ').toStdString();
        }
        return tried;
    }
};

TEST_F(RefusedCellsTest, ATextACellRefusesStaysWhenAnotherCellIsClickedInEveryGrid)
{
    (void)tryEveryGrid(Leave::ClickAnotherCell);
}

TEST_F(RefusedCellsTest, ATextACellRefusesHoldsBackEveryCommandThatWritesItInEveryWindow)
{
    (void)tryEveryGrid(Leave::Commands);
}

TEST_F(RefusedCellsTest, ATextACellRefusesKeepsTheWindowOpenWhenItIsClosedInEveryGrid)
{
    (void)tryEveryGrid(Leave::CloseTheWindow);
}

// A logout closes every window as its ✕ does, asking nobody: the cell stays as stored, and the note the next start
// tells holds what was typed into it.
TEST_F(RefusedCellsTest, ATextACellRefusesIsKeptInTheNoteOfALogoutInEveryGrid)
{
    platform::TerminateWatch::setGraces(600000, 600000);
    const platform::TerminateWatch watch;
    ::raise(SIGTERM);
    while (!platform::TerminateWatch::stopping())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // the stop's own events, before any window opens
    const QStringList tried = tryEveryGrid(Leave::Logout);
    QFile noteFile(common::keptAtStopPath());
    ASSERT_TRUE(noteFile.open(QIODevice::ReadOnly)) << "no note of what was typed";
    const QString note = QString::fromUtf8(noteFile.readAll());
    for (const QString& t : tried) {
        const QString text = t.section(u'=', 1);
        EXPECT_TRUE(note.contains(QStringLiteral(": \"%1\"").arg(text)))
            << t.toStdString() << " not in " << note.toStdString();
    }
}

} // namespace

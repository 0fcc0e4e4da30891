#include "books/EveryFormHome.h"
#include "common/DataGrid.h"
#include "common/FormRegistry.h"
#include "common/KeptAtStop.h"
#include "common/RecordForms.h"
#include "data/DatabaseRegister.h"
#include "data/SeedSupport.h"
#include "dbsupport/DbFiles.h"
#include "mainwindow/DueGridColumns.h"
#include "mainwindow/SubjectViews.h"
#include "platform/TerminateWatch.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

// A text too long for its field typed into a grid cell, in every grid that takes typed text (the record windows of
// the registry, the main window's due grids and record-book views), is kept at a logout as far as the field takes
// it, and the note of the next start says so: never refused and lost with the window.
namespace {

constexpr int kTypedLength = 300;

// What the child did with one cell: its grid, where the value went, and how the write ended.
struct CellTried
{
    QString where;
    QString database;
    QString table;
    QString field;
    int size = 0;
    QString connect;
    QString prefix;
    QString outcome; // "written", "guarded" (the window's own rule held the write back) or the refusal's words
    QString heading; // how the grid names the column, and so the note
    QString window;  // the caption of the grid's window, which names the record in the note; none for a grid alone
};

QString typedText(const QString& prefix)
{
    return prefix + QString(kTypedLength, u'x');
}

class GridTextsAtLogoutTest : public EveryFormHomeTest
{
protected:
    // Types a text too long into every text cell of the grid bound to a shorter text field (a cell that takes no more
    // than its field as it is typed excepted), and lists the tries.
    static void tryGrid(common::DataGrid& grid, const QString& where, QList<CellTried>& tried)
    {
        common::RecordsetModel& model = grid.model();
        const common::GridSource& source = model.source();
        if (source.table.isEmpty())
            return;
        dao::Result<dao::Database> db =
            dao::Engine::instance().openDatabase(source.databasePath, false, false, source.connect);
        if (!db)
            return;
        const dao::Result<dao::TableDef> table = db->tableDef(source.table);
        if (!table)
            return;
        for (int c = 0; c < model.columns().size(); ++c) {
            const common::GridColumn& column = model.columns().at(c);
            const dao::Field* field = column.field.isEmpty() ? nullptr : table->findField(column.field);
            if (!field || field->type() != dao::DataType::Text || field->size() >= kTypedLength || field->size() < 8 ||
                column.kind != common::GridColumnKind::Text || column.readOnly || !column.visible || column.parse ||
                column.entry || (column.maxLength > 0 && column.maxLength <= field->size()) ||
                !model.flags(model.index(0, c)).testFlag(Qt::ItemIsEditable))
                continue;
            const int row = model.allowAddNew() ? model.recordCount() : model.recordCount() > 0 ? 0 : -1;
            if (row < 0)
                continue;
            CellTried cell{where + u'.' + column.field,
                           source.databasePath,
                           source.table,
                           column.field,
                           field->size(),
                           source.connect,
                           QStringLiteral("k%1-").arg(tried.size(), 3, 10, QChar(u'0')),
                           {},
                           column.heading.isEmpty() ? column.field : column.heading,
                           grid.window()->windowTitle()};
            QString refusal;
            const auto failed =
                QObject::connect(&model, &common::RecordsetModel::writeFailed, &model,
                                 [&](const dao::Error& error, int, int) { refusal = error.description; });
            const auto refused = QObject::connect(&model, &common::RecordsetModel::entryRefused, &model,
                                                  [&](const QString& message, int, int) { refusal = message; });
            const bool written = model.setData(model.index(row, c), typedText(cell.prefix), Qt::EditRole);
            QObject::disconnect(failed);
            QObject::disconnect(refused);
            cell.outcome = written             ? QStringLiteral("written")
                           : refusal.isEmpty() ? QStringLiteral("guarded")
                                               : refusal;
            tried << cell;
        }
    }

    // Every grid that takes typed text, tried while the program is being ended as a logout ends it.
    static QList<CellTried> tryEveryGridAtLogout()
    {
        platform::TerminateWatch::setGraces(600000, 600000);
        const platform::TerminateWatch watch;
        ::raise(SIGTERM);
        while (!platform::TerminateWatch::stopping())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the stop's own events, before any window opens
        testsupport::SafeUser user;
        QList<CellTried> tried;
        const QStringList before = common::RecordForms::instance().formCodes();
        registerEveryForm();
        {
            const common::FormRegistry loaded;
            for (const QString& code : common::RecordForms::instance().formCodes()) {
                common::RecordFormContext context;
                context.showModal = [&](QDialog& form) {
                    for (common::DataGrid* grid : form.findChildren<common::DataGrid*>())
                        tryGrid(*grid, code + u'/' + form.objectName() + u'.' + grid->objectName(), tried);
                };
                (void)(*common::RecordForms::instance().registered(code))(context, 0);
            }
        }
        // The main window's due grids and record-book views, as the main window builds them.
        for (const mainwindow::DueGrid due :
             {mainwindow::DueGrid::Appointments, mainwindow::DueGrid::Bills, mainwindow::DueGrid::Events}) {
            common::DataGrid grid;
            grid.setColumns(mainwindow::dueGridColumns(due, {data::appGlobals().DateDisplay, QLocale()}));
            grid.model().setAllowAddNew(true);
            if (grid.model()
                    .setSource({data::appGlobals().DataPath,
                                mainwindow::dueGridTable(due),
                                {QStringLiteral("SELECT * FROM [%1]").arg(mainwindow::dueGridTable(due)), {}}})
                    .ok())
                tryGrid(grid, QStringLiteral("main window.") + mainwindow::dueGridTable(due), tried);
        }
        for (const mainwindow::SubjectView& view : mainwindow::subjectViews()) {
            if (!view.edit || view.table.isEmpty())
                continue;
            common::DataGrid grid;
            grid.setColumns(mainwindow::subjectGridColumns(view, {data::appGlobals().DateDisplay, {}, {}, QLocale()}));
            grid.model().setAllowAddNew(view.add);
            if (grid.model()
                    .setSource({data::appGlobals().databasePath(view.file),
                                view.table,
                                view.query,
                                {},
                                false,
                                data::databaseFileSpec(view.file).connect})
                    .ok())
                tryGrid(grid, QStringLiteral("browser.") + view.code, tried);
        }
        for (const QString& code : common::RecordForms::instance().formCodes()) {
            if (!before.contains(code))
                common::RecordForms::instance().unregisterForm(code);
        }
        return tried;
    }
};

TEST_F(GridTextsAtLogoutTest, ATextTooLongForItsFieldInAnyGridIsKeptAsFarAsItFitsAndTold)
{
    const QList<CellTried> tried = tryEveryGridAtLogout();
    QFile noteFile(common::keptAtStopPath());
    ASSERT_TRUE(noteFile.open(QIODevice::ReadOnly)) << "no note of what was kept";
    const QByteArray note = noteFile.readAll();
    noteFile.close();
    QStringList written;
    for (const CellTried& c : tried) {
        SCOPED_TRACE(c.where.toStdString());
        EXPECT_TRUE(c.outcome == u"written" || c.outcome == u"guarded") << c.outcome.toStdString();
        if (c.outcome != u"written")
            continue;
        written << c.where;
        const QList<QVariantMap> kept =
            testdb::rows(c.database, QStringLiteral("SELECT [%1] FROM [%2] WHERE [%1] LIKE ?").arg(c.field, c.table),
                         {c.prefix + u'%'}, c.connect);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept.first().value(c.field.toUpper()).toString(), typedText(c.prefix).left(c.size));
        EXPECT_TRUE(note.contains(QStringLiteral("%1 cut to %2 characters").arg(c.heading).arg(c.size).toUtf8()) &&
                    note.contains((c.window.isEmpty() ? QStringLiteral(" of %1 in ").arg(c.table)
                                                      : QStringLiteral(" in the window \"%1\"").arg(c.window))
                                      .toUtf8()))
            << note.toStdString();
    }
    EXPECT_FALSE(note.contains("xxx")) << "no value of a record is in the note";
    // The lists typed into most, and a grid of a record window and of the accounts, were among those reached.
    for (const char* grid : {"browser.G.", "browser.H.", "MV/", "AdminEdit/"}) {
        EXPECT_TRUE(std::ranges::any_of(written, [&](const QString& w) { return w.startsWith(QLatin1String(grid)); }))
            << grid << " not among " << written.join(u' ').toStdString();
    }
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    common::TellKeptAtStop();
    EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("cut to"))) << script.lastMessage().toStdString();
}

// A text still in an open cell when the logout comes is written as leaving the cell writes it: kept as far as it fits.
TEST_F(GridTextsAtLogoutTest, ATextLeftInAnOpenCellIsKeptWhenTheLogoutClosesTheWindow)
{
    const mainwindow::SubjectView* todo = mainwindow::subjectView(QStringLiteral("G"));
    ASSERT_NE(todo, nullptr);
    const QString path = data::appGlobals().databasePath(todo->file);
    {
        platform::TerminateWatch::setGraces(2000, 600000);
        const platform::TerminateWatch watch;
        testsupport::SafeUser user;
        common::DataGrid grid;
        grid.setColumns(mainwindow::subjectGridColumns(*todo, {data::appGlobals().DateDisplay, {}, {}, QLocale()}));
        grid.model().setAllowAddNew(true);
        ASSERT_TRUE(grid.model().setSource({path, todo->table, todo->query}).ok());
        grid.show();
        grid.startNewRow(grid.model().columnOfField(QStringLiteral("TODO")));
        auto* editor = grid.view().viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->insert(typedText(QStringLiteral("open-"))); // as typed
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        QApplication::exec();
    }
    const QList<QVariantMap> kept =
        testdb::rows(path, QStringLiteral("SELECT [TODO] FROM [%1] WHERE [TODO] LIKE 'open-%'").arg(todo->table));
    ASSERT_EQ(kept.size(), 1) << "the text in the open cell was lost";
    EXPECT_TRUE(typedText(QStringLiteral("open-")).startsWith(kept.first().value("TODO").toString()));
    EXPECT_TRUE(QFile::exists(common::keptAtStopPath()));
}

} // namespace

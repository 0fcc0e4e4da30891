#include "common/DataGrid.h"

#include "DbFixture.h"
#include "common/KeptAtStop.h"
#include "platform/LocalDisk.h"
#include "platform/TerminateWatch.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// The passes of the event loop a rest read in turns may take: its shares are sized by time, however slow.
constexpr int kPassesAtMost = 100000;

// The arguments of each emission of a signal, in order.
template <typename Sender, typename... Args>
std::shared_ptr<QList<QVariantList>> record(Sender* sender, void (Sender::*signal)(Args...))
{
    auto calls = std::make_shared<QList<QVariantList>>();
    QObject::connect(sender, signal, sender,
                     [calls](Args... args) { *calls << QVariantList{QVariant::fromValue(args)...}; });
    return calls;
}

// What the view shows when Qt's own delegate draws every cell.
QImage drawnByStyle(QTableView& view)
{
    QStyledItemDelegate styled;
    QAbstractItemDelegate* own = view.itemDelegate();
    view.setItemDelegate(&styled);
    QImage image = view.viewport()->grab().toImage();
    view.setItemDelegate(own);
    return image;
}

using common::GridColumn;
using common::GridColumnKind;
using common::RecordsetModel;

// The to-do list of ZELTO.MDB, shown through the grid: ID hidden, due date, text, priority, done.
class DataGridTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        path = makeDatabase(data::DatabaseFile::Main);
        insert(path, "TODO", {{"ToDo", "paint fence"}, {"Priority", "Low"}, {"Actioned", false}});
        insert(path, "TODO", {{"ToDo", "Buy bread"}, {"Priority", "High"}, {"Actioned", true}});
        insert(path, "TODO", {{"ToDo", "call Sam"}, {"Actioned", false}});
    }

    // `many` more tasks, ordered by an index on their priority with ties and empty values among them, and on the
    // user's name after it, empty for every third.
    void addLongList(int many) const
    {
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db && db->beginTrans().ok());
        const QVariant priorities[] = {QVariant("High"), QVariant(), QVariant(""), QVariant("Low"), QVariant("high")};
        for (int i = 0; i < many; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [TODO] ([ToDo],[Priority]) VALUES (?,?)",
                                    {QStringLiteral("task %1").arg(i), priorities[(i * 7) % 5]})
                            .ok());
        ASSERT_TRUE(db->execute("UPDATE [TODO] SET [UsersName] = CASE [ID] % 3 WHEN 0 THEN NULL ELSE 'Ann' END").ok());
        ASSERT_TRUE(db->execute("CREATE INDEX [test_priority] ON [TODO] ([Priority])").ok());
        ASSERT_TRUE(db->execute("CREATE INDEX [test_priority_user] ON [TODO] ([Priority], [UsersName])").ok());
        ASSERT_TRUE(db->commitTrans().ok());
    }

    // The IDs of the model's rows in its order, each row read as a view would ask for it.
    static std::vector<qint64> ids(const RecordsetModel& model)
    {
        std::vector<qint64> out;
        for (int row = 0; row < model.recordCount(); ++row)
            out.push_back(model.id(row));
        return out;
    }

    static GridColumn bound(const QString& heading, const QString& field)
    {
        GridColumn c;
        c.heading = heading;
        c.field = field;
        return c;
    }

    static QList<GridColumn> columns()
    {
        GridColumn id = bound("ID", "ID");
        id.visible = false;
        GridColumn due = bound("DUE", "DATEDUE");
        due.cellButton = true;
        due.format = [](const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString("dd/MM/yyyy"); };
        due.parse = [](const QString& text) -> QVariant {
            const QDate d = QDate::fromString(text, "dd/MM/yyyy");
            return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0), Qt::UTC)) : QVariant();
        };
        GridColumn done = bound("DONE", "Actioned");
        done.kind = GridColumnKind::Check;
        GridColumn button;
        button.kind = GridColumnKind::Button;
        return {id, due, bound("TO DO", "ToDo"), bound("PRIORITY", "Priority"), done, button};
    }

    common::GridSource source(const QString& order = "[ID]") const
    {
        return {path, "TODO", {"select * from [TODO] ORDER BY " + order, {}}};
    }

    QStringList texts(const RecordsetModel& model, int column) const
    {
        QStringList out;
        for (int row = 0; row < model.recordCount(); ++row)
            out << model.index(row, column).data().toString();
        return out;
    }

    QString path;
};

TEST_F(DataGridTest, ReadsRowsAndWritesEachEditToItsRow)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    EXPECT_EQ(model.rowCount(), 4); // three rows and the add row
    EXPECT_EQ(texts(model, 2), (QStringList{"paint fence", "Buy bread", "call Sam"}));
    EXPECT_EQ(model.index(1, 4).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable)); // the key is never typed over

    const auto written = record(&model, &RecordsetModel::rowWritten);
    EXPECT_TRUE(model.setData(model.index(0, 2), "paint gate"));
    EXPECT_TRUE(model.setData(model.index(2, 4), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(2, 1), "25/12/2003"));
    EXPECT_EQ(written->size(), 3);
    EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID] = 1").toString(), "paint gate");
    EXPECT_TRUE(scalar(path, "select [Actioned] from [TODO] where [ID] = 3").toBool());
    EXPECT_EQ(scalar(path, "select [DATEDUE] from [TODO] where [ID] = 3").toDateTime(), commontest::day(2003, 12, 25));
    EXPECT_EQ(model.index(2, 1).data().toString(), "25/12/2003");

    // Setting the text a cell already shows writes nothing.
    EXPECT_TRUE(model.setData(model.index(0, 2), "paint gate"));
    EXPECT_EQ(written->size(), 3);
}

// A cell another program changed since the grid read it: the user is shown both values and chooses; the cell being
// typed in keeps the text when the user leaves it for later.
TEST_F(DataGridTest, ACellChangedByAnotherProgramAsksWhoseValueStays)
{
    using dialogs::Answer;
    struct Case
    {
        const char* name;
        std::optional<Answer> answer;
        bool written;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"keep mine", Answer::Yes, true, "paint gate", "paint gate"},
        {"take theirs", Answer::No, true, "paint shed", "paint shed"},
        {"leave it", Answer::Cancel, false, "paint shed", "paint fence"},
        {"box closed", std::nullopt, false, "paint shed", "paint fence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(other->execute("update [TODO] set [ToDo] = 'paint fence' where [ID] = 1").ok());
        RecordsetModel model;
        model.setColumns(columns());
        ASSERT_TRUE(model.setSource(source()).ok());
        ASSERT_TRUE(other->execute("update [TODO] set [ToDo] = 'paint shed' where [ID] = 1").ok());
        const auto failed = record(&model, &RecordsetModel::writeFailed);

        testsupport::ScriptedAnswers script;
        if (c.answer)
            script.answer(*c.answer);
        else
            script.cancel(testsupport::DialogKind::Message);
        EXPECT_EQ(model.setData(model.index(0, 2), "paint gate"), c.written);
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(script.calls()[0].text.contains("\"paint gate\""));
        EXPECT_TRUE(script.calls()[0].text.contains("\"paint shed\""));
        EXPECT_TRUE(script.calls()[0].text.contains("TO DO: yours")) << "the column's heading, not its field";
        EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID] = 1").toString(), c.stored);
        EXPECT_EQ(model.index(0, 2).data().toString(), c.shown);
        EXPECT_EQ(failed->size(), c.written ? 0 : 1) << "a cell left for later keeps its editor open";
    }
    // A change to another field of the row asks nothing.
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    ASSERT_TRUE(dao::Engine::instance()
                    .openDatabase(path)
                    ->execute("update [TODO] set [Priority] = 'High' where [ID] = 1")
                    .ok());
    testsupport::ScriptedAnswers none;
    EXPECT_TRUE(model.setData(model.index(0, 2), "paint gate"));
    EXPECT_EQ(scalar(path, "select [Priority] from [TODO] where [ID] = 1").toString(), "High");
}

// A window that writes other cells of the row with a cell (an invoice line's account and rate): one it writes as the
// grid shows it, which another program changed meanwhile, is neither asked about nor written over; one the user's
// typing changed that the other program changed too is asked.
TEST_F(DataGridTest, ACellTheUserDidNotChangeIsNeitherAskedNorWrittenOverWithTheCellTyped)
{
    for (const bool priorityFollows : {false, true}) {
        SCOPED_TRACE(priorityFollows ? "the priority follows the typing" : "the priority as shown");
        auto other = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(other->execute("update [TODO] set [ToDo] = 'paint fence', [Priority] = 'Low' where [ID] = 1"));
        RecordsetModel model;
        model.setColumns(columns());
        ASSERT_TRUE(model.setSource(source()).ok());
        model.setBeforeWrite([&](int row, int, QVariantMap& values) {
            values.insert("Priority", priorityFollows ? QVariant("Urgent") : model.value(row, "Priority"));
        });
        ASSERT_TRUE(other->execute("update [TODO] set [Priority] = 'High' where [ID] = 1"));
        testsupport::ScriptedAnswers script;
        if (priorityFollows)
            script.answer(dialogs::Answer::No);
        EXPECT_TRUE(model.setData(model.index(0, 2), "paint gate"));
        if (priorityFollows) {
            ASSERT_EQ(script.calls().size(), 1u);
            EXPECT_TRUE(script.calls()[0].text.contains("\"Urgent\"")) << script.calls()[0].text.toStdString();
            EXPECT_FALSE(script.calls()[0].text.contains("paint")) << "the text only the user changed";
        }
        EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID] = 1").toString(), "paint gate");
        EXPECT_EQ(scalar(path, "select [Priority] from [TODO] where [ID] = 1").toString(), "High");
        EXPECT_EQ(model.value(0, "Priority").toString(), "High");
    }
}

TEST_F(DataGridTest, AddRowAppendsARowWithWhatTheHookAdds)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    model.setBeforeWrite([](int, int, QVariantMap& values) { values.insert("Priority", "Normal"); });
    ASSERT_TRUE(model.isAddRow(3));
    EXPECT_TRUE(model.index(3, 2).data().toString().isEmpty());

    const QPersistentModelIndex typing(model.index(3, 2));
    EXPECT_TRUE(model.setData(typing, "water plants"));
    EXPECT_EQ(model.recordCount(), 4);
    EXPECT_TRUE(model.isAddRow(4));
    EXPECT_EQ(typing.row(), 3) << "the cell typed in stays on the new record";
    EXPECT_EQ(model.value(3, "Priority").toString(), "Normal");
    EXPECT_EQ(model.id(3), 4);
    EXPECT_EQ(scalar(path, "select count(*) from [TODO] where [ToDo] = 'water plants' and [Priority] = 'Normal'"), 1);

    model.setAllowAddNew(false);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(DataGridTest, AValueTheTableRefusesKeepsTheCell)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    const auto failed = record(&model, &RecordsetModel::writeFailed);
    EXPECT_FALSE(model.setData(model.index(0, 2), QString(300, u'x')));
    ASSERT_EQ(failed->size(), 1);
    EXPECT_EQ(failed->first().first().value<dao::Error>().number, dao::Err::FieldTooSmall);
    EXPECT_EQ(failed->first().first().value<dao::Error>().description,
              "The field 'ToDo' is too small for the data you tried to add. It holds at most 255 characters.");
    EXPECT_EQ(model.index(0, 2).data().toString(), "paint fence");
    EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID] = 1").toString(), "paint fence");

    // A row another user deleted meanwhile is reported, not recreated.
    ASSERT_TRUE(dao::Engine::instance().openDatabase(path)->execute("delete from [TODO] where [ID] = 2").ok());
    EXPECT_FALSE(model.writeCell(1, 2, "ghost").ok());
    EXPECT_EQ(scalar(path, "select count(*) from [TODO]"), 2);
}

TEST_F(DataGridTest, DeletesRowsAndEmptiesOnAFailedRead)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    const auto deleted = record(&model, &RecordsetModel::rowDeleted);
    ASSERT_TRUE(model.deleteRow(1).ok());
    EXPECT_EQ(deleted->size(), 1);
    EXPECT_EQ(texts(model, 2), (QStringList{"paint fence", "call Sam"}));
    EXPECT_EQ(scalar(path, "select count(*) from [TODO]"), 2);

    EXPECT_FALSE(model.setSource({path, "TODO", {"select * from [NOSUCH]", {}}}).ok());
    EXPECT_EQ(model.recordCount(), 0);

    // Bound to nothing (a view put away): empty, and no file to fail on.
    ASSERT_TRUE(model.setSource(source()).ok());
    EXPECT_TRUE(model.setSource({}).ok());
    EXPECT_EQ(model.recordCount(), 0);
}

// A row goes with the rows that belong to it, written alongside in its transaction: both or neither.
TEST_F(DataGridTest, ARowGoesWithWhatItsDeleteWritesAlongsideOrNeitherDoes)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    qint64 asked = 0;
    model.setDeleteAlongside([&asked](dao::Database& database, qint64 id) {
        asked = id;
        return database.execute("delete from [TODO] where [ToDo] = 'call Sam'");
    });
    const qint64 first = model.id(0);
    ASSERT_TRUE(model.deleteRow(0).ok());
    EXPECT_EQ(asked, first);
    EXPECT_EQ(scalar(path, "select count(*) from [TODO]"), 1);

    ASSERT_TRUE(model.refresh().ok());
    model.setDeleteAlongside([](dao::Database& database, qint64) { return database.execute("delete from [NOSUCH]"); });
    EXPECT_FALSE(model.deleteRow(0).ok());
    EXPECT_EQ(scalar(path, "select count(*) from [TODO]"), 1) << "the row stays when what goes with it cannot go";
    EXPECT_EQ(model.recordCount(), 1);
}

TEST_F(DataGridTest, SortsInMemoryUntilTheNextRead)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());

    model.sortBy({"ToDo", false});
    EXPECT_EQ(texts(model, 2), (QStringList{"Buy bread", "call Sam", "paint fence"})); // letter case ignored
    model.sortBy({"Priority", true});
    EXPECT_EQ(texts(model, 3), (QStringList{"Low", "High", ""})); // no value comes first ascending, last here
    model.sortBy({"Actioned", false});
    EXPECT_EQ(texts(model, 2).first(), "Buy bread"); // yes sorts before no, as stored (-1 before 0)
    ASSERT_TRUE(model.refresh().ok());
    EXPECT_EQ(texts(model, 2), (QStringList{"paint fence", "Buy bread", "call Sam"}));
}

TEST_F(DataGridTest, TextsSortAsTheTreesFileThem)
{
    // Letters with marks beside their base letter, as the trees and the printed lists have them, not after Z.
    insert(path, "TODO", {{"ToDo", "ŠKODA service"}, {"Actioned", false}});
    insert(path, "TODO", {{"ToDo", "Zeman's fence"}, {"Actioned", false}});
    insert(path, "TODO", {{"ToDo", "skála visit"}, {"Actioned", false}});
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());

    model.sortBy({"ToDo", false});
    EXPECT_EQ(texts(model, 2),
              (QStringList{"Buy bread", "call Sam", "paint fence", "skála visit", "ŠKODA service", "Zeman's fence"}));
    model.sortBy({"ToDo", true});
    EXPECT_EQ(texts(model, 2).mid(0, 3), (QStringList{"Zeman's fence", "ŠKODA service", "skála visit"}));
}

TEST_F(DataGridTest, ATableWideQueryReadsOnlyWhatTheGridUses)
{
    QList<GridColumn> shown = columns();
    GridColumn missing = bound("GONE", "NOSUCH"); // a field the table lacks stays blank
    missing.visible = false;
    shown << missing;
    const QStringList narrowed{"ID", "DATEDUE", "ToDo", "Priority", "Actioned"};
    const QStringList whole{"ID", "DATEDUE", "ToDo", "Priority", "Actioned", "UsersName", "IDNUM"};
    struct Case
    {
        const char* sql;
        QStringList alsoRead;
        QStringList fields;
        QStringList todo;
    };
    const QStringList all{"paint fence", "Buy bread", "call Sam"};
    const Case cases[] = {
        {"select * from [TODO] ORDER BY [ID]", {}, narrowed, all},
        {"SELECT  *  FROM todo where [Priority] is not null order by [ToDo]",
         {"usersname", "ToDo"},
         narrowed + QStringList{"UsersName"},
         {"Buy bread", "paint fence"}},
        {"TODO", {"IDNUM"}, narrowed + QStringList{"IDNUM"}, all},
        {"[TODO]", {}, narrowed, all},
        // What a query names itself, other tables and joins are read as they stand.
        {"select [ToDo], [ID] from [TODO] order by [ID]", {}, {"ToDo", "ID"}, all},
        {"select *, [ToDo] as [Copy] from [TODO] order by [ID]", {}, whole + QStringList{"Copy"}, all},
        {"select * from [PROFILE]", {}, {}, {}},
    };
    for (const Case& c : cases) {
        RecordsetModel model;
        model.setColumns(shown);
        ASSERT_TRUE(model.setSource({path, "TODO", {c.sql, {}}, c.alsoRead}).ok()) << c.sql;
        if (!c.fields.isEmpty())
            EXPECT_EQ(model.fields(), c.fields) << c.sql;
        else
            EXPECT_TRUE(model.fields().contains("Surname")) << c.sql;
        EXPECT_EQ(texts(model, 2), c.todo) << c.sql;
        EXPECT_TRUE(texts(model, 6).join("").isEmpty()) << c.sql;
    }
}

TEST_F(DataGridTest, NarrowedRowsFollowWritesAndNewColumns)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource({path, "TODO", {"select * from [TODO] order by [ID]", {}}, {"UsersName"}}).ok());
    model.setBeforeWrite([](int, int, QVariantMap& values) { values.insert("UsersName", "Ann"); });
    ASSERT_TRUE(model.setData(model.index(0, 3), "Urgent"));
    ASSERT_TRUE(model.setData(model.index(3, 2), "water plants"));
    EXPECT_EQ(model.value(0, "Priority").toString(), "Urgent");
    EXPECT_EQ(model.value(0, "UsersName").toString(), "Ann");
    EXPECT_EQ(model.value(3, "UsersName").toString(), "Ann");
    EXPECT_EQ(model.id(3), 4);
    EXPECT_FALSE(model.fields().contains("IDNUM"));

    // A column bound to a field that was not read brings it in.
    ASSERT_TRUE(dao::Engine::instance().openDatabase(path)->execute("update [TODO] set [IDNUM] = [ID] * 10").ok());
    QList<GridColumn> more = columns();
    more << bound("NUMBER", "IDNUM");
    model.setColumns(more);
    EXPECT_EQ(texts(model, 6), (QStringList{"10", "20", "30", "40"}));
}

// A list read again through the same connection asks the table's fields anew once the table's make changed: a
// column's field added through another connection since the list was read ahead and shown shows its values.
TEST_F(DataGridTest, AListReadAgainFollowsTheTablesFields)
{
    RecordsetModel model;
    QList<GridColumn> more = columns();
    more << bound("EXTRA", "Extra");
    model.setColumns(more);
    auto db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db);
    const common::GridSource all = source();
    const common::GridSource high{path, "TODO", {"select * from [TODO] where [Priority] = ? ORDER BY [ID]", {"High"}}};
    ASSERT_TRUE(model.setSource(all, *db).ok());
    EXPECT_EQ(texts(model, 6), (QStringList{"", "", ""}));
    ASSERT_TRUE(model.readAhead(all, *db).ok());
    ASSERT_TRUE(model.setSource(high, *db).ok());
    {
        auto other = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(other && other->appendField("TODO", dao::Field("Extra", dao::DataType::Text, 50)).ok());
        ASSERT_TRUE(other->execute("UPDATE [TODO] SET [Extra] = 'e' || [ID]").ok());
    }
    ASSERT_TRUE(model.setSource(all, *db).ok());
    EXPECT_EQ(texts(model, 6), (QStringList{"e1", "e2", "e3"}));
    EXPECT_EQ(texts(model, 2), (QStringList{"paint fence", "Buy bread", "call Sam"}));
}

TEST_F(DataGridTest, AReadAheadLeavesTheRowsShownAsTheyWere)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    const QStringList fields = model.fields();
    auto db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(model.readAhead({path, "TODO", {"select * from [TODO] where [Priority] = ?", {"High"}}}, *db).ok());
    EXPECT_FALSE(model.readAhead({path, "TODO", {"select * from [NOSUCH]", {}}}, *db).ok());
    EXPECT_EQ(model.fields(), fields);
    EXPECT_EQ(texts(model, 2), (QStringList{"paint fence", "Buy bread", "call Sam"}));
    // A write reads its row back with the fields the rows were read with.
    ASSERT_TRUE(model.setData(model.index(1, 3), "Low"));
    EXPECT_EQ(model.value(1, "Priority").toString(), "Low");
    EXPECT_EQ(model.fields(), fields);
}

// Rows read ahead are what a refresh to them shows, drawn as the style draws them; after a change to the file since
// they were read, through this connection or another, or when they were read inside a transaction that was undone,
// the refresh reads again.
TEST_F(DataGridTest, RowsReadAheadShowAsAFreshReadWouldAndDrawAsTheStyleDoes)
{
    const auto shownGrid = [this](common::DataGrid& grid) {
        grid.setColumns(columns());
        grid.resize(520, 200);
        grid.show();
        return grid.model().setSource(source()).ok();
    };
    common::DataGrid grid;
    common::DataGrid fresh;
    ASSERT_TRUE(shownGrid(grid) && shownGrid(fresh));
    auto db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db);
    const common::GridSource high{path, "TODO", {"select * from [TODO] where [Priority] = ? ORDER BY [ID]", {"High"}}};

    EXPECT_TRUE(grid.model().readAhead(high, *db).ok());
    grid.layOutReadAhead();
    EXPECT_EQ(texts(grid.model(), 2), (QStringList{"paint fence", "Buy bread", "call Sam"}));
    ASSERT_TRUE(grid.model().setSource(high, *db).ok());
    ASSERT_TRUE(fresh.model().setSource(high).ok());
    EXPECT_EQ(texts(grid.model(), 2), QStringList{"Buy bread"});
    EXPECT_TRUE(grid.view().viewport()->grab().toImage() == fresh.view().viewport()->grab().toImage());

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"written here", [&] { ASSERT_TRUE(db->execute("UPDATE [TODO] SET [ToDo]='Buy rolls' WHERE [ID]=2").ok()); }},
        {"written through another connection",
         [&] {
             insert(path, "TODO", {{"ToDo", "fix tap"}, {"Priority", "High"}});
         }},
    };
    for (const auto& [how, change] : changes) {
        ASSERT_TRUE(grid.model().setSource(source(), *db).ok());
        EXPECT_TRUE(grid.model().readAhead(high, *db).ok());
        change();
        ASSERT_TRUE(grid.model().setSource(high, *db).ok());
        const QString shown = texts(grid.model(), 2).join('|');
        EXPECT_EQ(shown, scalar(path, "select group_concat([ToDo], '|') from (select [ToDo] from [TODO] "
                                      "where [Priority] = 'High' order by [ID])")
                             .toString())
            << how;
    }

    ASSERT_TRUE(grid.model().setSource(source(), *db).ok());
    ASSERT_TRUE(db->beginTrans().ok());
    ASSERT_TRUE(db->execute("UPDATE [TODO] SET [Priority]='High'").ok());
    EXPECT_TRUE(grid.model().readAhead(high, *db).ok());
    ASSERT_TRUE(db->rollback().ok());
    ASSERT_TRUE(grid.model().setSource(high, *db).ok());
    EXPECT_EQ(texts(grid.model(), 2), (QStringList{"Buy rolls", "fix tap"}));
}

// A list shown before and chosen again shows what a fresh read would: the rows it showed while the file has not
// changed, else a new read; rows that the user re-ordered or wrote to are not kept as the query's.
TEST_F(DataGridTest, AListChosenAgainShowsWhatAFreshReadWould)
{
    RecordsetModel model;
    model.setColumns(columns());
    auto db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db);
    const common::GridSource high{path, "TODO", {"select * from [TODO] where [Priority] = ? ORDER BY [ID]", {"High"}}};
    const auto fresh = [this](const common::GridSource& s) {
        RecordsetModel other;
        other.setColumns(columns());
        EXPECT_TRUE(other.setSource(s).ok());
        return texts(other, 2);
    };
    const std::pair<const char*, std::function<void()>> betweens[] = {
        {"nothing", [] {}},
        {"written through another connection",
         [&] {
             insert(path, "TODO", {{"ToDo", "fix tap"}, {"Priority", "High"}});
         }},
        {"a row of the list written", [&] { ASSERT_TRUE(model.setData(model.index(0, 2), "Buy milk")); }},
        {"the list re-ordered",
         [&] {
             std::vector<qsizetype> reversed;
             for (qsizetype row = model.recordCount() - 1; row >= 0; --row)
                 reversed.push_back(row);
             model.arrange(reversed);
         }},
    };
    for (const auto& [between, change] : betweens) {
        ASSERT_TRUE(model.setSource(source(), *db).ok());
        ASSERT_TRUE(model.setSource(high, *db).ok());
        ASSERT_TRUE(model.setSource(source(), *db).ok());
        change();
        ASSERT_TRUE(model.setSource(high, *db).ok());
        EXPECT_EQ(texts(model, 2), fresh(high)) << between;
        ASSERT_TRUE(model.setSource(source(), *db).ok());
        EXPECT_EQ(texts(model, 2), fresh(source())) << between;
    }
}

// The months read ahead at a start stay kept while the user shows another period and moves between them: each
// chosen again shows the rows read ahead (a column of random numbers tells a kept read from a new one).
TEST_F(DataGridTest, PeriodsReadAheadStayKeptWhileOthersAreShown)
{
    RecordsetModel model;
    model.setColumns(columns());
    auto db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db);
    const auto period = [this](int left) {
        return common::GridSource{
            path,
            "TODO",
            {"select [ID],[ToDo],[Priority],random() AS [R] from [TODO] where [ID] <> ? ORDER BY [ID]", {left}}};
    };
    const auto shownNumbers = [&model] {
        QSet<qint64> numbers;
        for (int row = 0; row < model.recordCount(); ++row)
            numbers.insert(model.value(row, "R").toLongLong());
        return numbers;
    };
    ASSERT_TRUE(model.setSource(period(0), *db).ok()) << "the period the window starts on";
    for (const int month : {1, 2, 3})
        ASSERT_TRUE(model.readAhead(period(month), *db).ok());
    QSet<qint64> readAhead;
    for (const auto& kept : model.readAheadModels()) {
        for (int row = 0; row < kept->recordCount(); ++row)
            readAhead.insert(kept->value(row, "R").toLongLong());
    }
    ASSERT_EQ(readAhead.size(), 6);
    for (const int month : {2, 1, 3, 2}) {
        ASSERT_TRUE(model.setSource(period(month), *db).ok());
        EXPECT_TRUE(readAhead.contains(shownNumbers())) << "month " << month << " was read again";
    }
}

// A list that reads its first rows first answers as one read whole: the same rows in the same order, before and
// after the rest are read (asked for, or once the event loop runs); a file changed between the two reads is read
// again whole.
TEST_F(DataGridTest, AListReadFirstRowsFirstAnswersAsOneReadWhole)
{
    const int many = RecordsetModel::kFirstRows * 2 + 7;
    {
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->beginTrans().ok());
        for (int i = 0; i < many; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [TODO] ([ToDo],[Priority]) VALUES (?,?)",
                                    {QStringLiteral("task %1").arg(i % 37), i % 3 ? "High" : "Low"})
                            .ok());
        ASSERT_TRUE(db->commitTrans().ok());
    }
    // Ties in the order are many: the rows must still come back in the one order of a whole read.
    const common::GridSource ordered{
        path, "TODO", {"select * from [TODO] where [Priority] <> ? ORDER BY [ToDo]", {"x"}}};
    const auto whole = [&] {
        RecordsetModel model;
        model.setColumns(columns());
        EXPECT_TRUE(model.setSource(ordered).ok());
        return model.recordCount() > 0 ? std::pair(texts(model, 2), model.id(model.recordCount() - 1))
                                       : std::pair(QStringList(), qint64(0));
    };
    const auto [expected, lastId] = whole();
    ASSERT_EQ(expected.size(), many + 2) << "the task without a priority is not listed";

    RecordsetModel model;
    model.setReadShownFirst(true);
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(ordered).ok());
    EXPECT_EQ(model.recordCount(), expected.size());
    EXPECT_EQ(model.rowCount(), expected.size() + 1) << "the add row after all of them";
    EXPECT_EQ(texts(model, 2), expected) << "a row past the first ones is read when asked for";
    EXPECT_EQ(model.rowOfId(lastId), model.recordCount() - 1);

    ASSERT_TRUE(model.setSource(ordered).ok());
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(model, 2), expected) << "read once the event loop ran";

    // A list read in its order from an index comes a share at each pass of the event loop.
    {
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db && db->beginTrans().ok());
        for (int i = 0; i < RecordsetModel::kFirstRows * 60; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [TODO] ([ToDo],[Priority]) VALUES (?,'Low')", {i}).ok());
        ASSERT_TRUE(db->commitTrans().ok());
    }
    const common::GridSource byId{path, "TODO", {"select * from [TODO] ORDER BY [ID]", {}}};
    RecordsetModel wholeById;
    wholeById.setColumns(columns());
    ASSERT_TRUE(wholeById.setSource(byId).ok());
    RecordsetModel inTurns;
    inTurns.setReadShownFirst(true);
    inTurns.setColumns(columns());
    ASSERT_TRUE(inTurns.setSource(byId).ok());
    int redrawn = 0;
    QObject::connect(&inTurns, &QAbstractItemModel::dataChanged, &inTurns, [&redrawn] { ++redrawn; });
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(texts(inTurns, 2), texts(wholeById, 2));
    EXPECT_EQ(redrawn, 0) << "the shares followed on without a read of the whole list";

    ASSERT_TRUE(model.setSource(ordered).ok());
    insert(path, "TODO", {{"ToDo", "aaa first of all"}, {"Priority", "High"}});
    const int promised = model.recordCount();
    EXPECT_TRUE(model.displayText(promised - 1, 2).isEmpty()) << "the file changed: the rest are not mixed in";
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(model, 2), whole().first) << "read again whole";
}

// The rest of a long list comes in shares that each start after the last row read: across ties and empty values in
// the order, no row is skipped or read twice, and a row asked for (by its place or by its ID) reads the list only as
// far as that row.
TEST_F(DataGridTest, SharesOfALongListFollowOnWithoutGapOrRepeat)
{
    const int many = RecordsetModel::kFirstRows * 45 + 13;
    ASSERT_NO_FATAL_FAILURE(addLongList(many));
    const std::pair<const char*, const char*> lists[] = {
        {"", "[Priority]"}, {" where [ToDo] <> ?", "[Priority]"}, {" where [ToDo] <> ?", "[Priority], [UsersName]"}};
    for (const auto& [filter, order] : lists) {
        const common::GridSource byPriority{path,
                                            "TODO",
                                            {QStringLiteral("select * from [TODO]%1 ORDER BY %2").arg(filter, order),
                                             *filter ? QVariantList{"x"} : QVariantList{}}};
        RecordsetModel whole;
        whole.setColumns(columns());
        ASSERT_TRUE(whole.setSource(byPriority).ok());
        const std::vector<qint64> expected = ids(whole);
        ASSERT_EQ(expected.size(), std::size_t(many + 3));

        RecordsetModel shared;
        shared.setReadShownFirst(true);
        shared.setColumns(columns());
        ASSERT_TRUE(shared.setSource(byPriority).ok());
        const int middle = RecordsetModel::kFirstRows * 25;
        EXPECT_EQ(shared.rowOfId(expected[std::size_t(middle)]), middle) << filter << order;
        EXPECT_FALSE(shared.allRowsRead()) << "read only as far as the row looked for" << filter << order;
        EXPECT_EQ(shared.displayText(middle + 1, 2), whole.displayText(middle + 1, 2)) << filter << order;
        EXPECT_FALSE(shared.allRowsRead()) << filter << order;
        shared.startReadTurns();
        for (int pass = 0; pass < kPassesAtMost && !shared.allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        ASSERT_TRUE(shared.allRowsRead());
        EXPECT_EQ(ids(shared), expected) << filter << order;
    }
}

// Whether a long list comes in turns follows the file's make at each reading: an index dropped or made by another
// program between two readings of the same list is seen, and the rows are those a whole read gives.
TEST_F(DataGridTest, AListComesInTurnsOnlyWhileItsFileHasTheIndexOfItsOrder)
{
    const int many = RecordsetModel::kFirstRows * 12;
    ASSERT_NO_FATAL_FAILURE(addLongList(many));
    const common::GridSource byPriority{path, "TODO", {"select * from [TODO] ORDER BY [Priority]", {}}};
    RecordsetModel whole;
    whole.setColumns(columns());
    ASSERT_TRUE(whole.setSource(byPriority).ok());
    const std::vector<qint64> expected = ids(whole);

    RecordsetModel shown;
    shown.setReadShownFirst(true);
    shown.setColumns(columns());
    const auto other = [this](const char* sql) {
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db && db->execute(sql).ok());
    };
    const std::pair<const char*, bool> steps[] = {
        {"", false},
        {"DROP INDEX [test_priority_user]", false},
        {"DROP INDEX [test_priority]", true},
        {"", true},
        {"CREATE INDEX [test_priority] ON [TODO] ([Priority])", false},
    };
    for (const auto& [change, wholeAtOnce] : steps) {
        if (*change) {
            ASSERT_NO_FATAL_FAILURE(other(change));
        }
        ASSERT_TRUE(shown.setSource(byPriority).ok());
        // A row in the middle: a list in turns is read as far as it, one the engine sorts for itself whole.
        const int middle = many / 2;
        EXPECT_EQ(shown.rowOfId(expected[std::size_t(middle)]), middle) << change;
        EXPECT_EQ(shown.allRowsRead(), wholeAtOnce) << change;
        shown.startReadTurns();
        for (int pass = 0; pass < kPassesAtMost && !shown.allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        ASSERT_TRUE(shown.allRowsRead()) << change;
        EXPECT_EQ(ids(shown), expected) << change;
    }
}

// A refresh of a list shown first rows first reads it again only when its file changed since: a form closed without
// a change reads nothing, yet the list is shown anew as a read shows it. A change by another connection, a file put
// in place of the one read, or an order of the user's own is read again as before.
TEST_F(DataGridTest, ARefreshOfAnUnchangedListReadsNothingAndAChangedOneIsReadAgain)
{
    ASSERT_NO_FATAL_FAILURE(addLongList(RecordsetModel::kFirstRows * 5));
    const common::GridSource byPriority{path, "TODO", {"select * from [TODO] ORDER BY [Priority]", {}}};
    const auto wholeIds = [&] {
        RecordsetModel whole;
        whole.setColumns(columns());
        EXPECT_TRUE(whole.setSource(byPriority).ok());
        return ids(whole);
    };
    RecordsetModel shared;
    shared.setReadShownFirst(true);
    shared.setColumns(columns());
    const auto readWhole = [&] {
        shared.startReadTurns();
        for (int pass = 0; pass < kPassesAtMost && !shared.allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        ASSERT_TRUE(shared.allRowsRead());
    };
    int resets = 0;
    QObject::connect(&shared, &QAbstractItemModel::modelReset, &shared, [&resets] { ++resets; });
    ASSERT_TRUE(shared.setSource(byPriority).ok());
    ASSERT_NO_FATAL_FAILURE(readWhole());

    resets = 0;
    ASSERT_TRUE(shared.refresh().ok());
    EXPECT_TRUE(shared.allRowsRead()) << "nothing was read again";
    EXPECT_EQ(resets, 1) << "shown anew";
    EXPECT_EQ(ids(shared), wholeIds());

    // Read again while the rest is still to come: it goes on where it was.
    ASSERT_TRUE(shared.setSource({path, "TODO", {"select * from [TODO] ORDER BY [Priority], [UsersName]", {}}}).ok());
    ASSERT_FALSE(shared.allRowsRead());
    ASSERT_TRUE(shared.refresh().ok());
    EXPECT_FALSE(shared.allRowsRead());
    ASSERT_NO_FATAL_FAILURE(readWhole());
    ASSERT_TRUE(shared.setSource(byPriority).ok());
    ASSERT_NO_FATAL_FAILURE(readWhole());

    insert(path, "TODO", {{"ToDo", "added elsewhere"}, {"Priority", "High"}});
    ASSERT_TRUE(shared.refresh().ok());
    EXPECT_FALSE(shared.allRowsRead()) << "another connection's change is read";
    ASSERT_NO_FATAL_FAILURE(readWhole());
    EXPECT_EQ(ids(shared), wholeIds());

    // The user's own order goes at a refresh, as the read in the query's order replaces it.
    shared.sortBy({"ToDo", true});
    ASSERT_TRUE(shared.refresh().ok());
    ASSERT_NO_FATAL_FAILURE(readWhole());
    EXPECT_EQ(ids(shared), wholeIds());

    // Another file put in place of the one read (a backup restored), even one whose rows the old one's stamp fits.
    const QString restored = path + ".restored";
    ASSERT_TRUE(QFile::copy(path, restored));
    {
        auto db = dao::Engine::instance().openDatabase(restored);
        ASSERT_TRUE(db && db->execute("DELETE FROM [TODO] WHERE [ToDo] = 'added elsewhere'").ok());
    }
    ASSERT_EQ(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(path).constData()), 0);
    ASSERT_TRUE(shared.refresh().ok());
    ASSERT_NO_FATAL_FAILURE(readWhole());
    EXPECT_EQ(ids(shared), wholeIds());
    EXPECT_EQ(shared.recordCount(), RecordsetModel::kFirstRows * 5 + 3);
}

// The lists read through a connection kept open (the due lists) are not read or laid out again while the file is
// as they were read; a change is read at the next refresh.
TEST_F(DataGridTest, AListReadThroughAKeptConnectionIsReadAgainOnlyWhenTheFileChanged)
{
    auto kept = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(kept);
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource({path, "TODO", {"select * from [TODO] ORDER BY [ToDo]", {}}}, *kept).ok());
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [&resets] { ++resets; });
    ASSERT_TRUE(model.refresh(*kept).ok());
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model.recordCount(), 3);
    insert(path, "TODO", {{"ToDo", "added elsewhere"}});
    ASSERT_TRUE(model.refresh(*kept).ok());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.recordCount(), 4);
}

// The rest of a long list comes in shares sized by the time they take, so the window answers within a few
// milliseconds: the first share is far smaller than a fixed share of thousands of rows. While the list's owner asks
// it to wait (a window opened over the list), no share is read.
TEST_F(DataGridTest, TheRestComesInSmallSharesAndWaitsWhileItsOwnerAsks)
{
    ASSERT_NO_FATAL_FAILURE(addLongList(RecordsetModel::kFirstRows * 30));
    RecordsetModel shared;
    shared.setReadShownFirst(true);
    shared.setColumns(columns());
    bool wait = true;
    int asked = 0;
    shared.setReadTurnsWait([&wait, &asked] {
        ++asked;
        return wait;
    });
    ASSERT_TRUE(shared.setSource({path, "TODO", {"select * from [TODO] ORDER BY [Priority]", {}}}).ok());
    shared.startReadTurns();
    while (asked < 3)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(shared.readRowCount(), RecordsetModel::kFirstRows) << "nothing read while asked to wait";
    wait = false;
    for (int pass = 0; pass < kPassesAtMost && shared.readRowCount() == RecordsetModel::kFirstRows; ++pass)
        QCoreApplication::processEvents();
    EXPECT_GT(shared.readRowCount(), RecordsetModel::kFirstRows);
    EXPECT_LT(shared.readRowCount(), RecordsetModel::kFirstRows * 6) << "one small share at a pass";
    for (int pass = 0; pass < kPassesAtMost && !shared.allRowsRead(); ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(shared.recordCount(), RecordsetModel::kFirstRows * 30 + 3);

    // The next list the model reads starts with a small share again, whatever pace the last one was read at.
    ASSERT_TRUE(
        shared.setSource({path, "TODO", {"select * from [TODO] where [ToDo] <> ? ORDER BY [Priority]", {"x"}}}).ok());
    shared.startReadTurns();
    for (int pass = 0; pass < kPassesAtMost && shared.readRowCount() == RecordsetModel::kFirstRows; ++pass)
        QCoreApplication::processEvents();
    EXPECT_GT(shared.readRowCount(), RecordsetModel::kFirstRows);
    EXPECT_LT(shared.readRowCount(), RecordsetModel::kFirstRows * 6) << "a small share first on the next list";
}

// Only the rest of a list read in shares is read through a map of its file, which goes a pass after the last share:
// a list read whole, a first screen and a list read to its end hold none (a map costs more to make and take down
// than the calls it saves on them, and a record window opened after pays for its pages).
TEST_F(DataGridTest, OnlyTheSharesOfAListAreReadThroughAMap)
{
    ASSERT_NO_FATAL_FAILURE(addLongList(RecordsetModel::kFirstRows * 30));
    if (!platform::onFixedLocalDisk(path))
        GTEST_SKIP() << "the test's folder is not on a local disk";
    const QByteArray file = QFileInfo(path).canonicalFilePath().toUtf8();
    const auto mapped = [&file] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(file);
    };
    const common::GridSource byPriority{path, "TODO", {"select * from [TODO] ORDER BY [Priority]", {}}};
    RecordsetModel whole;
    whole.setColumns(columns());
    ASSERT_TRUE(whole.setSource(byPriority).ok());
    EXPECT_FALSE(mapped()) << "a list read whole";
    RecordsetModel shared;
    shared.setReadShownFirst(true);
    shared.setColumns(columns());
    ASSERT_TRUE(shared.setSource(byPriority).ok());
    EXPECT_FALSE(mapped()) << "a first screen";
    shared.startReadTurns();
    bool mappedWhileShared = false;
    for (int pass = 0; pass < kPassesAtMost && !shared.allRowsRead(); ++pass) {
        QCoreApplication::processEvents();
        mappedWhileShared = mappedWhileShared || (!shared.allRowsRead() && mapped());
    }
    ASSERT_TRUE(shared.allRowsRead());
    EXPECT_TRUE(mappedWhileShared) << "the shares";
    QCoreApplication::processEvents();
    EXPECT_FALSE(mapped()) << "gone a pass after the last share";
    EXPECT_EQ(ids(shared), ids(whole));
}

// While a reader waits for rows still to come, the rest comes at full pace: a pass reads several small shares'
// worth, and once no one waits, small shares again. The list still ends as a whole read gives it.
TEST_F(DataGridTest, AwaitedRowsComeAtFullPaceUntilNoOneWaits)
{
    ASSERT_NO_FATAL_FAILURE(addLongList(RecordsetModel::kFirstRows * 30));
    const common::GridSource byPriority{path, "TODO", {"select * from [TODO] ORDER BY [Priority]", {}}};
    RecordsetModel whole;
    whole.setColumns(columns());
    ASSERT_TRUE(whole.setSource(byPriority).ok());
    const auto firstPass = [&](bool awaited) {
        RecordsetModel shared;
        shared.setReadShownFirst(true);
        shared.setColumns(columns());
        EXPECT_TRUE(shared.setSource(byPriority).ok());
        std::shared_ptr<const void> waiting = awaited ? shared.awaitRows() : nullptr;
        EXPECT_EQ(shared.rowsAwaited(), awaited);
        shared.startReadTurns();
        QCoreApplication::processEvents();
        const int read = shared.readRowCount() - RecordsetModel::kFirstRows;
        waiting.reset();
        EXPECT_FALSE(shared.rowsAwaited());
        for (int pass = 0; pass < kPassesAtMost && !shared.allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        EXPECT_TRUE(shared.allRowsRead());
        EXPECT_EQ(ids(shared), ids(whole)) << (awaited ? "awaited" : "not awaited");
        return read;
    };
    const int small = firstPass(false);
    const int fast = firstPass(true);
    EXPECT_GT(small, 0);
    EXPECT_GE(fast, small * 2) << "a frame's worth while awaited";
}

// The rows a turn come from the rows read and the time they took, whatever the share's length in turns: a share
// three turns long at the same speed leaves the same pace, so the next awaited share is again three turns long.
TEST(SharePaceTest, TheRowsATurnAreTheSameWhateverTheShareLength)
{
    constexpr qint64 kRowsAMs = 100;
    const qint64 turnMs = common::SharePace::kTurnTime.count() / 1000;
    for (const int turns : {1, 3}) {
        common::SharePace pace(300, 20, 100000);
        const int asked = pace.rows(turns);
        pace.took(asked, asked, asked * 1000 / kRowsAMs);
        EXPECT_EQ(pace.rows(), kRowsAMs * turnMs) << turns << " turns";
        EXPECT_EQ(pace.rows(turns), kRowsAMs * turnMs * turns) << turns << " turns";
    }
}

// A row looked for by its ID far down a long list is read with its neighbours, not after every row above it; the
// rows above and below it come later, a share at a time, and the list ends as a whole read gives it, whichever row was
// looked for (one with an empty order value, the first rows' neighbour, the last row, one the list lacks) and
// whichever rows are asked for next.
TEST_F(DataGridTest, ARowLookedForFarDownIsReadWithItsNeighboursAndTheListStillComesWhole)
{
    ASSERT_NO_FATAL_FAILURE(addLongList(RecordsetModel::kFirstRows * 45 + 13));
    const common::GridSource byPriority{
        path, "TODO", {"select * from [TODO] where [ToDo] <> ? ORDER BY [Priority]", {"task 7"}}};
    RecordsetModel whole;
    whole.setColumns(columns());
    ASSERT_TRUE(whole.setSource(byPriority).ok());
    const std::vector<qint64> expected = ids(whole);
    const int last = whole.recordCount() - 1;
    int emptyOrder = -1;
    // Empty values come first: the last of them, past the first rows.
    for (int row = RecordsetModel::kFirstRows * 4; row < last; ++row) {
        if (whole.value(row, "Priority").isNull())
            emptyOrder = row;
    }
    ASSERT_GT(emptyOrder, RecordsetModel::kFirstRows * 4);
    qint64 lacking = 0;
    {
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db);
        auto rs = db->openRecordset("select [ID] from [TODO] where [ToDo] = 'task 7'");
        ASSERT_TRUE(rs && rs->recordCount() == 1 && rs->moveFirst().ok());
        lacking = rs->get("ID").toLongLong();
    }

    struct Case
    {
        const char* what;
        int row; // -1: the row the list lacks
        std::vector<int> askedNext;
    };
    const int middle = last / 2;
    const Case cases[] = {
        {"middle, then below and above it", middle, {middle + 250, last - 10, middle - 1000}},
        {"middle, then above it", middle, {middle - 150, 150}},
        {"an empty order value", emptyOrder, {emptyOrder + 1, emptyOrder - 1}},
        {"the first rows' neighbour", RecordsetModel::kFirstRows + 20, {RecordsetModel::kFirstRows * 5}},
        {"the last row", last, {last - 300, middle}},
        {"a row the list lacks", -1, {}},
    };
    for (const Case& c : cases) {
        RecordsetModel shared;
        shared.setReadShownFirst(true);
        shared.setColumns(columns());
        ASSERT_TRUE(shared.setSource(byPriority).ok());
        int readAgainWhole = 0;
        QObject::connect(&shared, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to) {
                             readAgainWhole += from.row() == 0 && to.row() == last;
                         });
        const qint64 id = c.row < 0 ? lacking : expected[std::size_t(c.row)];
        EXPECT_EQ(shared.rowOfId(id), c.row) << c.what;
        if (c.row < 0) {
            EXPECT_EQ(shared.readRowCount(), RecordsetModel::kFirstRows) << "told without reading the list";
        }
        if (c.row > RecordsetModel::kFirstRows * 3) {
            EXPECT_LT(shared.readRowCount(), c.row) << c.what << ": the rows above it were read first";
            for (int row = c.row - 50; row <= std::min(c.row + 50, last); ++row)
                EXPECT_EQ(shared.displayText(row, 2), whole.displayText(row, 2)) << c.what << " row " << row;
            EXPECT_LT(shared.readRowCount(), c.row) << c.what << ": its neighbours were read with it";
        }
        for (const int row : c.askedNext) {
            EXPECT_EQ(shared.id(row), expected[std::size_t(row)]) << c.what << " row " << row;
            EXPECT_EQ(shared.displayText(row, 2), whole.displayText(row, 2)) << c.what << " row " << row;
        }
        shared.startReadTurns();
        for (int pass = 0; pass < kPassesAtMost && !shared.allRowsRead(); ++pass)
            QCoreApplication::processEvents();
        ASSERT_TRUE(shared.allRowsRead()) << c.what;
        EXPECT_EQ(ids(shared), expected) << c.what;
        EXPECT_EQ(readAgainWhole, 0) << c.what << ": each row was read once";
    }
}

TEST(DataGridSortClause, OnlyAKnownFieldWithADirection)
{
    const QStringList fields{"ID", "APPTIME", "APPOINTMENT", ""};
    struct Case
    {
        const char* clause;
        std::optional<common::SortKey> expected;
    };
    const Case cases[] = {
        {"[APPTIME]", common::SortKey{"APPTIME", false}},
        {"[apptime] desc", common::SortKey{"APPTIME", true}},
        {" APPOINTMENT  ASC ", common::SortKey{"APPOINTMENT", false}},
        {"Appointment DESC", common::SortKey{"APPOINTMENT", true}},
        {"[TITLE]", std::nullopt},
        {"[]", std::nullopt},
        {"", std::nullopt},
        {"[APPTIME] desc; delete from [APPOINTMENTS]", std::nullopt},
        {"[APPTIME], [ID]", std::nullopt},
        {"APPTIME sideways", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto key = common::parseSortClause(c.clause, fields);
        ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.clause;
        if (key) {
            EXPECT_EQ(key->field, c.expected->field) << c.clause;
            EXPECT_EQ(key->descending, c.expected->descending) << c.clause;
        }
    }
}

// A list read in shares is read again whole when a row came twice: close keys, keys far apart and keys at the ends
// of their range alike.
TEST(DataGridKeys, ARepeatedKeyIsFoundWhereverTheKeysLie)
{
    constexpr qint64 kLow = std::numeric_limits<qint64>::min();
    constexpr qint64 kHigh = std::numeric_limits<qint64>::max();
    struct Case
    {
        const char* what;
        std::vector<qint64> keys;
        bool repeats;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"one", {7}, false},
        {"close", {3, 1, 2, 5, 4}, false},
        {"close, one twice", {3, 1, 2, 5, 3}, true},
        {"below zero", {-2, -1, 0, 1}, false},
        {"below zero, one twice", {-2, -1, 0, -2}, true},
        {"far apart", {1, 1000000, 5, 70000000000}, false},
        {"far apart, the last twice", {70000000000, 1, 1000000, 70000000000}, true},
        {"the ends of the range", {kHigh, kLow, 0}, false},
        {"the ends of the range, one twice", {kHigh, kLow, kHigh}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::keysRepeat(c.keys), c.repeats) << c.what;
}

TEST_F(DataGridTest, StylerMarksCellsUntilRestyled)
{
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    QFont bold;
    bold.setBold(true);
    model.setStyleSet("HOT", {Qt::white, Qt::red, bold, {}});
    QString marked = "High";
    int styled = 0;
    model.setRowStyler([&](const RecordsetModel& m, int row, common::RowLook& look) {
        ++styled;
        if (m.value(row, "Priority").toString() == marked) {
            look.setStyle(2, "HOT");
            look.setText(3, "!!");
        }
    });
    EXPECT_EQ(model.index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(model.index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    EXPECT_TRUE(model.index(1, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.index(1, 3).data().toString(), "!!");
    EXPECT_FALSE(model.index(0, 2).data(Qt::BackgroundRole).isValid());
    const int afterFirst = styled;
    (void)model.index(1, 3).data(Qt::BackgroundRole);
    EXPECT_EQ(styled, afterFirst); // a row is styled once until something changes

    marked = "Low";
    model.restyle();
    EXPECT_FALSE(model.index(1, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));

    // A row deleted takes its look along; the rows below keep theirs, not made again.
    (void)model.index(2, 2).data(Qt::BackgroundRole);
    ASSERT_TRUE(model.deleteRow(0).ok());
    const int afterDelete = styled;
    EXPECT_EQ(model.value(0, "Priority").toString(), "High");
    EXPECT_FALSE(model.index(0, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.index(1, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(styled, afterDelete);
}

// A walk down a long list (a search reads every row's text through its look) leaves the looks made where they are:
// room for them all is taken at the first, not moved into fresh memory as the walk goes down.
TEST_F(DataGridTest, AWalkDownTheRowsLeavesTheLooksMadeInPlace)
{
    ASSERT_NO_FATAL_FAILURE(addLongList(RecordsetModel::kFirstRows * 30));
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    model.setRowStyler([](const RecordsetModel&, int, common::RowLook& look) { look.setText(3, "!"); });
    const common::RowLook* first = &model.rowLook(0);
    for (int row = 0; row < model.recordCount(); ++row)
        ASSERT_EQ(model.displayText(row, 3), "!") << row;
    EXPECT_EQ(&model.rowLook(0), first);
}

// Most rows of a long list look plain: each is styled once all the same, the few with a look keep theirs, and a
// row deleted moves the marked rows below it up with their looks.
TEST_F(DataGridTest, PlainRowsAreStyledOnceAndTheMarkedKeepTheirLooksThroughADelete)
{
    ASSERT_NO_FATAL_FAILURE(addLongList(RecordsetModel::kFirstRows * 3));
    RecordsetModel model;
    model.setColumns(columns());
    ASSERT_TRUE(model.setSource(source()).ok());
    int styled = 0;
    // Only the rows whose ID is a multiple of seven are marked, by their ID: a row keeps its mark as it moves.
    model.setRowStyler([&styled](const RecordsetModel& m, int row, common::RowLook& look) {
        ++styled;
        if (m.id(row) % 7 == 0)
            look.setText(3, QStringLiteral("#%1").arg(m.id(row)));
    });
    const auto expected = [&model](int row) {
        return model.id(row) % 7 == 0 ? QStringLiteral("#%1").arg(model.id(row)) : QString();
    };
    for (int walk = 0; walk < 2; ++walk) {
        for (int row = 0; row < model.recordCount(); ++row)
            ASSERT_EQ(model.displayText(row, 3).startsWith(u'#'), !expected(row).isEmpty()) << row;
    }
    EXPECT_EQ(styled, model.recordCount());

    // The row just above a marked one.
    int marked = 1;
    while (model.id(marked) % 7 != 0)
        ++marked;
    ASSERT_TRUE(model.deleteRow(marked - 1).ok());
    const int afterDelete = styled;
    for (int row = 0; row < model.recordCount(); ++row) {
        if (!expected(row).isEmpty())
            ASSERT_EQ(model.displayText(row, 3), expected(row)) << row;
        else
            ASSERT_FALSE(model.displayText(row, 3).startsWith(u'#')) << row;
    }
    EXPECT_EQ(styled, afterDelete);
}

// A view asks for all roles of a cell at once: the answers are those of the roles asked one by one, the style
// every column takes unless the row names another included.
TEST_F(DataGridTest, AllRolesOfACellAtOnceAreTheRolesOneByOne)
{
    RecordsetModel model;
    QList<GridColumn> shown = columns();
    shown[3].password = true;
    model.setColumns(shown);
    ASSERT_TRUE(model.setSource(source()).ok());
    QFont bold;
    bold.setBold(true);
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    model.setStyleSet("PAPER", {Qt::blue, Qt::yellow, std::nullopt, {}});
    model.setStyleSet("HOT", {Qt::white, Qt::red, bold, picture});
    model.setRowStyler([](const RecordsetModel& m, int row, common::RowLook& look) {
        look.setDefaultStyle("PAPER");
        if (m.value(row, "Actioned").toBool()) {
            look.setStyle(2, "HOT");
            look.setStyle(5, "HOT");
            look.setText(2, "done: " + m.value(row, "ToDo").toString());
        }
    });
    EXPECT_EQ(model.index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(model.index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(model.index(1, 3).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(model.index(0, 3).data().toString(), QString(8, QChar(0x2022)));
    EXPECT_EQ(model.displayText(0, 3), QString(8, QChar(0x2022)));
    EXPECT_EQ(model.displayText(2, 3), ""); // no priority: nothing to hide

    const int roles[] = {Qt::DisplayRole,       Qt::EditRole,       Qt::CheckStateRole,
                         Qt::TextAlignmentRole, Qt::ForegroundRole, Qt::BackgroundRole,
                         Qt::FontRole,          Qt::DecorationRole, Qt::ToolTipRole};
    for (int row = 0; row < model.rowCount(); ++row) { // the add row included
        for (int column = 0; column < model.columnCount(); ++column) {
            std::vector<QModelRoleData> all;
            for (const int role : roles)
                all.emplace_back(role);
            const QModelIndex index = model.index(row, column);
            model.multiData(index, all);
            for (const QModelRoleData& one : all)
                EXPECT_EQ(one.data(), index.data(one.role())) << row << "/" << column << " role " << one.role();
            EXPECT_EQ(model.displayText(row, column), index.data().toString());
            // A search joins the texts shown in place: a number, a date's format, a look's text, a secret hidden.
            QString joined = QStringLiteral("before|");
            model.appendDisplayTexts(row, column, column, joined);
            EXPECT_EQ(joined, "before|" + index.data().toString()) << row << "/" << column;
        }
        QString texts;
        for (int column = 0; column < model.columnCount(); ++column)
            texts += model.index(row, column).data().toString();
        QString joined;
        model.appendDisplayTexts(row, -1, model.columnCount(), joined);
        EXPECT_EQ(joined, texts) << row;
    }
}

// The grid on screen: keys in cell editors and the buttons of cells.
class DataGridWidgetTest : public DataGridTest
{
protected:
    void SetUp() override
    {
        DataGridTest::SetUp();
        grid.setColumns(columns());
        ASSERT_TRUE(grid.model().setSource(source()).ok());
        grid.resize(600, 300);
        grid.show();
    }

    QLineEdit* openEditor(int row, int column)
    {
        const QModelIndex index = grid.model().index(row, column);
        grid.view().setCurrentIndex(index);
        grid.view().edit(index);
        return grid.view().findChild<QLineEdit*>();
    }

    static void key(QWidget* target, int code, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }

    void clickAt(QWidget* target, QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    common::DataGrid grid;
};

TEST_F(DataGridWidgetTest, AColumnFittedToItsTextsKeepsRoomForItsButton)
{
    ASSERT_TRUE(grid.model().writeCell(0, 1, QDateTime(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC)).ok());
    const int text = grid.view().fontMetrics().horizontalAdvance("31/12/2024");
    grid.view().resizeColumnToContents(1);
    EXPECT_GE(grid.view().columnWidth(1), text + grid.view().rowHeight(0) / 2 + 4) << "the date beside the button";
    grid.view().resizeColumnToContents(2); // no button: only the text
    EXPECT_LT(grid.view().columnWidth(2), grid.view().fontMetrics().horizontalAdvance("paint fence") + 30);
}

TEST_F(DataGridWidgetTest, TypedApostropheBecomesBackquoteAndEnterCanBeKept)
{
    grid.setReplaceApostrophes(true);
    grid.setSwallowEnter(true);
    const auto opened = record(&grid, &common::DataGrid::editorOpened);
    const auto closed = record(&grid, &common::DataGrid::editorClosed);
    QLineEdit* editor = openEditor(2, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(opened->size(), 1);
    editor->clear();
    for (const QChar c : QStringLiteral("Sam's"))
        key(editor, c == u'\'' ? Qt::Key_Apostrophe : Qt::Key_A, QString(c));
    EXPECT_EQ(editor->text(), "Sam`s");
    key(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(grid.isEditing()); // Enter was kept from the editor

    grid.setSwallowEnter(false);
    key(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(closed->size(), 1);
    EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID] = 3").toString(), "Sam`s");
}

// A column the window works out (read-only) takes no focus from Tab, which goes on to the next cell that takes
// typing, and a key typed into it once it is clicked is told why, never dropped unseen.
TEST_F(DataGridWidgetTest, TabPassesOverAWorkedOutColumnAndAKeyTypedIntoItIsToldWhy)
{
    QList<GridColumn> worked = columns();
    worked[2].readOnly = true; // TO DO
    worked[2].readOnlyNote = QStringLiteral("The TO DO is worked out.");
    worked[4].kind = GridColumnKind::Text; // DONE, read-only without a note of its own
    worked[4].readOnly = true;
    grid.setColumns(worked);
    ASSERT_TRUE(grid.model().refresh().ok());
    grid.view().setFocus();

    QLineEdit* editor = openEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    key(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(grid.currentColumn(), 3) << "Tab went past TO DO to PRIORITY";
    EXPECT_EQ(grid.currentRow(), 0);
    editor = qobject_cast<QLineEdit*>(grid.view().indexWidget(grid.model().index(0, 3)));
    ASSERT_NE(editor, nullptr);
    key(editor, Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_EQ(grid.currentColumn(), 1) << "Shift+Tab went back past TO DO";

    const auto written = record(&grid.model(), &RecordsetModel::rowWritten);
    for (const auto& [column, told] :
         {std::pair{2, QStringLiteral("The TO DO is worked out.")},
          std::pair{4, QStringLiteral("The DONE column is worked out by the program: it takes no typing.")}}) {
        grid.view().closePersistentEditor(grid.view().currentIndex());
        QApplication::processEvents();
        grid.view().setCurrentIndex(grid.model().index(1, column));
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        key(&grid.view(), Qt::Key_X, QStringLiteral("x"));
        EXPECT_EQ(script.lastMessage(), told);
        EXPECT_FALSE(grid.isEditing());
    }
    EXPECT_TRUE(written->isEmpty());
    EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID] = 2").toString(), "Buy bread");
}

// A text the cell refuses stays in it however the user goes to leave it: the message says why once, the editor keeps
// the text with the focus back on it, selected, the cell stays current, nothing is stored and nothing else happens
// (a clicked button is not pressed, a heading sorts nothing, a shortcut runs nothing). Escape gives the stored value
// back; a mended text is stored as the cell is left.
TEST_F(DataGridWidgetTest, ATextTheCellRefusesStaysInItHoweverTheCellIsLeft)
{
    QWidget window;
    auto* own = new common::DataGrid(&window);
    QList<GridColumn> typed = columns();
    typed[3].entry = common::EntryKind::Number; // PRIORITY
    own->setColumns(typed);
    ASSERT_TRUE(own->model().setSource(source()).ok());
    // Beside the grid: a button that takes the focus, one that takes none (as a panel or a tool button), a shortcut.
    auto* beside = new QPushButton(QStringLiteral("Beside"), &window);
    auto* panel = new QPushButton(QStringLiteral("Panel"), &window);
    panel->setFocusPolicy(Qt::NoFocus);
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), &window);
    int pressed = 0;
    for (QPushButton* button : {beside, panel})
        QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    QObject::connect(shortcut, &QShortcut::activated, [&pressed] { ++pressed; });
    QObject::connect(own, &common::DataGrid::headingClicked, [&pressed] { ++pressed; });
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(own);
    layout->addWidget(beside);
    layout->addWidget(panel);
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTableView& view = own->view();
    const QModelIndex cell = own->model().index(0, 3);
    const auto stored = [&] { return scalar(path, "select [Priority] from [TODO] where [ID] = 1").toString(); };
    const auto startTyping = [&]() -> QLineEdit* {
        view.setCurrentIndex(cell);
        view.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
        if (!editor)
            return nullptr;
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, "heavy");
        return editor;
    };
    const auto cellCentre = [&](int row, int column) {
        return view.visualRect(own->model().index(row, column)).center();
    };
    const struct
    {
        const char* way;
        std::function<void(QLineEdit&)> leave;
    } ways[] = {
        {"a click on another cell",
         [&](QLineEdit&) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellCentre(1, 2)); }},
        {"a double click on another cell",
         [&](QLineEdit&) { QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cellCentre(2, 2)); }},
        {"the down arrow", [&](QLineEdit& editor) { QTest::keyClick(&editor, Qt::Key_Down); }},
        {"a click on a row selector",
         [&](QLineEdit&) {
             QHeaderView& selectors = *view.verticalHeader();
             QTest::mouseClick(selectors.viewport(), Qt::LeftButton, {},
                               QPoint(selectors.width() / 2, selectors.sectionViewportPosition(2) + 3));
         }},
        {"a click on a button beside the grid", [&](QLineEdit&) { QTest::mouseClick(beside, Qt::LeftButton); }},
        {"a click on a panel that takes no focus", [&](QLineEdit&) { QTest::mouseClick(panel, Qt::LeftButton); }},
        {"a click on a column heading",
         [&](QLineEdit&) {
             QHeaderView& headings = *view.horizontalHeader();
             QTest::mouseClick(headings.viewport(), Qt::LeftButton, {},
                               QPoint(headings.sectionViewportPosition(2) + 5, headings.height() / 2));
         }},
        {"a shortcut", [&](QLineEdit& editor) { QTest::keyClick(&editor, Qt::Key_R, Qt::ControlModifier); }},
        {"the window moving to another row", [&](QLineEdit&) { EXPECT_FALSE(own->setCurrentCell(2, 2)); }},
        {"Tab", [&](QLineEdit& editor) { QTest::keyClick(&editor, Qt::Key_Tab); }},
        {"Enter", [&](QLineEdit& editor) { QTest::keyClick(&editor, Qt::Key_Return); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QLineEdit* editor = startTyping();
        ASSERT_NE(editor, nullptr);
        {
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::OK);
            w.leave(*editor);
            QApplication::processEvents();
            ASSERT_EQ(script.calls().size(), 1U) << "told once";
            EXPECT_TRUE(script.lastMessage().startsWith("\"heavy\" is not a number"))
                << script.lastMessage().toStdString();
        }
        ASSERT_TRUE(own->isEditing());
        EXPECT_EQ(view.indexWidget(cell), editor);
        EXPECT_EQ(view.currentIndex(), cell);
        EXPECT_EQ(editor->text(), "heavy");
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->selectedText(), "heavy") << "typing again replaces it";
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(stored(), "Low");
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(own->isEditing());
        EXPECT_EQ(own->model().index(0, 3).data().toString(), "Low");
    }
    QLineEdit* editor = startTyping();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "7");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    QApplication::processEvents();
    EXPECT_EQ(stored(), "7");
    EXPECT_EQ(view.currentIndex(), own->model().index(1, 2));
}

// A write the window's guard refuses is a refusal like a text the cell cannot take: the text stays in its cell, said
// once in the guard's words (none more when the guard told the user itself), nothing stored; a tick refused is said
// too. A new row refused makes no row.
TEST_F(DataGridWidgetTest, AWriteTheGuardRefusesKeepsTheTextAndSaysWhy)
{
    QString words = QStringLiteral("This list takes no changes now.");
    int asked = 0;
    grid.model().setWriteGuard([&](int, int, const QVariantMap&) -> std::optional<QString> {
        ++asked;
        return words;
    });
    grid.model().setAllowAddNew(true);
    const auto stored = [&] { return scalar(path, "select [ToDo] from [TODO] where [ID] = 1").toString(); };
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told ? "told by the guard" : "said by the grid");
        words = told ? QString() : QStringLiteral("This list takes no changes now.");
        for (const int row : {0, 3}) {
            (void)openEditor(row, 2);
            auto* editor = qobject_cast<QLineEdit*>(grid.view().indexWidget(grid.model().index(row, 2)));
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, "mow the lawn");
            testsupport::ScriptedAnswers script;
            if (!told)
                script.answer(dialogs::Answer::OK);
            EXPECT_FALSE(grid.commitPendingEdit());
            QApplication::processEvents();
            EXPECT_EQ(script.calls().size(), told ? 0U : 1U);
            if (!told) {
                EXPECT_EQ(script.lastMessage(), words);
            }
            ASSERT_TRUE(grid.isEditing()) << "the typed text was dropped";
            EXPECT_EQ(editor->text(), "mow the lawn");
            EXPECT_EQ(stored(), "paint fence");
            EXPECT_EQ(grid.model().recordCount(), 3);
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    words = QStringLiteral("Ticks are kept by the list.");
    EXPECT_FALSE(grid.model().setData(grid.model().index(0, 4), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(script.lastMessage(), words);
    EXPECT_EQ(scalar(path, "select [Actioned] from [TODO] where [ID] = 1").toBool(), false);
    EXPECT_GE(asked, 5);
}

// At a logout nobody is asked: the text a guard refuses is kept in the note the next start tells, with the guard's
// words.
TEST_F(DataGridWidgetTest, AWriteTheGuardRefusesAtALogoutIsKeptInTheNote)
{
    grid.model().setWriteGuard(
        [](int, int, const QVariantMap&) -> std::optional<QString> { return QStringLiteral("The list is locked."); });
    (void)openEditor(0, 2);
    auto* editor = qobject_cast<QLineEdit*>(grid.view().indexWidget(grid.model().index(0, 2)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "mow the lawn");
    platform::TerminateWatch::setGraces(600000, 600000);
    const platform::TerminateWatch watch;
    ::raise(SIGTERM);
    while (!platform::TerminateWatch::stopping())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    testsupport::ScriptedAnswers script;
    (void)grid.commitPendingEdit();
    EXPECT_TRUE(script.calls().empty()) << "a logout asks nobody";
    EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID] = 1").toString(), "paint fence");
    QFile note(common::keptAtStopPath());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << "no note of what was typed";
    const QString kept = QString::fromUtf8(note.readAll());
    EXPECT_TRUE(kept.contains("mow the lawn") && kept.contains("The list is locked.")) << kept.toStdString();
}

TEST_F(DataGridWidgetTest, OpeningAndClosingAnEditorWritesNothing)
{
    QList<GridColumn> masked = columns();
    masked[3].inputMask = "99"; // "High" does not fit the mask
    grid.setColumns(masked);
    ASSERT_TRUE(grid.model().refresh().ok());
    const auto written = record(&grid.model(), &RecordsetModel::rowWritten);
    QLineEdit* editor = openEditor(1, 3);
    ASSERT_NE(editor, nullptr);
    grid.view().setCurrentIndex(grid.model().index(0, 2)); // moving on commits the editor
    QApplication::processEvents();
    EXPECT_FALSE(grid.isEditing());
    EXPECT_TRUE(written->isEmpty());
    EXPECT_EQ(scalar(path, "select [Priority] from [TODO] where [ID] = 2").toString(), "High");
}

TEST_F(DataGridWidgetTest, AKeyTypedOnADropDownCellReplacesItsText)
{
    QList<GridColumn> listed = columns();
    listed[3].dropDown = true;
    grid.setColumns(listed);
    grid.setDropDownList(3, {"1 - High", "2 - Normal", "3 - Low"});
    ASSERT_TRUE(grid.model().refresh().ok());
    grid.view().setFocus();
    grid.view().setCurrentIndex(grid.model().index(1, 3));
    key(&grid.view(), Qt::Key_2, "2");
    QLineEdit* editor = grid.view().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The key replaces "High" (the list may complete it to its entry), never adds to it.
    EXPECT_TRUE(editor->text().startsWith(u'2')) << editor->text().toStdString();
    EXPECT_FALSE(editor->text().contains(QStringLiteral("High")));
    key(editor, Qt::Key_Return);
    QApplication::processEvents();
    const QString stored = scalar(path, "select [Priority] from [TODO] where [ID] = 2").toString();
    EXPECT_TRUE(stored == "2" || stored == "2 - Normal") << stored.toStdString();
}

TEST_F(DataGridWidgetTest, CellButtonsAndHeadingsReport)
{
    const auto buttons = record(&grid, &common::DataGrid::cellButtonClicked);
    const auto headings = record(&grid, &common::DataGrid::headingClicked);
    QTableView& view = grid.view();

    const QRect due = view.visualRect(grid.model().index(1, 1));
    clickAt(view.viewport(), QPoint(due.right() - 3, due.center().y()));
    clickAt(view.viewport(), QPoint(due.left() + 3, due.center().y())); // the text part is no button
    const QRect button = view.visualRect(grid.model().index(0, 5));
    clickAt(view.viewport(), button.center());
    ASSERT_EQ(buttons->size(), 2);
    EXPECT_EQ(buttons->at(0), (QVariantList{1, 1}));
    EXPECT_EQ(buttons->at(1), (QVariantList{0, 5}));

    QHeaderView* header = view.horizontalHeader();
    clickAt(header->viewport(), QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    ASSERT_EQ(headings->size(), 1);
    EXPECT_EQ(headings->first().first().toInt(), 3);
}

TEST_F(DataGridWidgetTest, ActiveRowStyleMarksTheCurrentRowOnly)
{
    grid.model().setStyleSet("SEARCH", {Qt::black, QColor(0, 255, 0), std::nullopt, {}});
    QTableView& view = grid.view();
    // A pixel near the right end of column 2 of a row, clear of the text.
    const auto colourOf = [&](int row) {
        const QRect cell = view.visualRect(grid.model().index(row, 2));
        const QImage shot = view.viewport()->grab().toImage();
        return QColor(shot.pixel(cell.right() - 2, cell.center().y()));
    };
    const QColor green(0, 255, 0);
    grid.setCurrentCell(1, 2);
    EXPECT_NE(colourOf(1), green) << "no mark until the style is set";
    grid.setActiveRowStyle("SEARCH");
    EXPECT_EQ(colourOf(1), green);
    EXPECT_NE(colourOf(0), green);
    grid.setCurrentCell(0, 1);
    EXPECT_EQ(colourOf(0), green) << "the mark follows the current row";
    EXPECT_NE(colourOf(1), green);
    grid.setActiveRowStyle({});
    EXPECT_NE(colourOf(0), green);
}

// A click on a row's selector makes that row current; Delete then names it and deletes it, not the row before.
TEST_F(DataGridWidgetTest, ASelectorClickChoosesTheRowThatDeleteNamesAndDeletes)
{
    grid.setAllowDelete(true);
    grid.view().setCurrentIndex(grid.model().index(0, 2));
    QHeaderView& selectors = *grid.view().verticalHeader();
    clickAt(selectors.viewport(),
            QPoint(selectors.width() / 2, selectors.sectionViewportPosition(2) + selectors.sectionSize(2) / 2));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.currentColumn(), 2);
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        key(&grid.view(), Qt::Key_Delete);
        EXPECT_EQ(script.lastMessage(), "Do you want to Delete this Record ?\n\n\"call Sam\"");
    }
    EXPECT_EQ(scalar(path, "select count(*) from [TODO]"), 3);
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        key(&grid.view(), Qt::Key_Delete);
    }
    EXPECT_EQ(scalar(path, "select count(*) from [TODO] where [ToDo]='call Sam'"), 0);
    EXPECT_EQ(scalar(path, "select count(*) from [TODO]"), 2);
    // The name is the first shown text that is not empty, in the order the columns show; a note says what goes.
    grid.setDeleteNote([](int row) { return QStringLiteral("Row %1 goes.").arg(row); });
    grid.view().horizontalHeader()->moveSection(3, 1);
    grid.view().setCurrentIndex(grid.model().index(1, 2));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::No);
    key(&grid.view(), Qt::Key_Delete);
    EXPECT_EQ(script.lastMessage(), "Do you want to Delete this Record ?\n\n\"High\"\n\nRow 1 goes.");
}

// Ctrl+V on a cell that is not being edited puts the text in as typing it would: on a row, and on the new row.
TEST_F(DataGridWidgetTest, APasteIntoASelectedCellStoresTheTextAsTyped)
{
    grid.setReplaceApostrophes(true);
    const auto paste = [this](int row, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        grid.view().setCurrentIndex(grid.model().index(row, 2));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(&grid.view(), &press);
        ASSERT_TRUE(grid.isEditing());
        ASSERT_TRUE(grid.commitPendingEdit());
    };
    paste(0, "paint the shed");
    paste(3, "Sam's\nparcel");
    EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID]=1"), "paint the shed");
    EXPECT_EQ(scalar(path, "select count(*) from [TODO]"), 4);
    EXPECT_EQ(scalar(path, "select [ToDo] from [TODO] where [ID]=4"), "Sam`s parcel");
}

} // namespace

namespace {

TEST(DataGridDropDownTest, AListGivenBySourceIsReadOnceWhenFirstWantedAndAFixedListReplacesIt)
{
    common::DataGrid grid;
    int reads = 0;
    grid.setDropDownSource(2, [&reads] { return QStringList{QStringLiteral("read %1").arg(++reads)}; });
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(grid.dropDownList(2), QStringList{"read 1"});
    EXPECT_EQ(grid.dropDownList(2), QStringList{"read 1"});
    EXPECT_EQ(reads, 1);
    grid.setDropDownSource(2, [&reads] { return QStringList{QStringLiteral("read %1").arg(++reads)}; });
    EXPECT_EQ(grid.dropDownList(2), QStringList{"read 2"}) << "a new source is read again";
    grid.setDropDownSource(2, [&reads] { return QStringList{QStringLiteral("read %1").arg(++reads)}; });
    grid.setDropDownList(2, {QStringLiteral("fixed")});
    EXPECT_EQ(grid.dropDownList(2), QStringList{"fixed"});
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(grid.dropDownList(3).isEmpty());
}

} // namespace

// A long list on screen: its first rows are painted before any of the rest is read, and the rest follows the paint
// in the passes after it.
TEST_F(DataGridTest, TheRestOfALongListIsReadAfterItsFirstRowsArePainted)
{
    {
        auto db = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(db && db->beginTrans().ok());
        // One pass of the event loop would read all the rest.
        for (int i = 0; i < RecordsetModel::kFirstRows * 20; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO [TODO] ([ToDo],[Priority]) VALUES (?,'Low')", {i}).ok());
        ASSERT_TRUE(db->commitTrans().ok());
    }
    common::DataGrid grid;
    grid.setColumns(columns());
    grid.resize(600, 400);
    grid.model().setReadShownFirst(true);
    ASSERT_TRUE(grid.model().setSource({path, "TODO", {"select * from [TODO] ORDER BY [ID]", {}}}).ok());
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.model().allRowsRead()) << "nothing painted yet: nothing more read";
    grid.show();
    for (int pass = 0; pass < kPassesAtMost && !grid.model().allRowsRead(); ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(grid.model().allRowsRead());
}

// The record selectors measure two rows for their width where a table's own header measures them all: both come to
// the same, with the add row's star and without it, for few rows and for many.
TEST_F(DataGridTest, RecordSelectorsAreAsWideAsATableOwnHeaderMakesThem)
{
    common::DataGrid grid;
    grid.setColumns(columns());
    QFont big = QApplication::font();
    big.setPointSize(big.pointSize() + 6);
    grid.setGridFont(big);
    grid.show();
    QHeaderView& selectors = *grid.view().verticalHeader();
    for (const int more : {0, 300}) {
        for (int i = 0; i < more; ++i)
            insert(path, "TODO", {{"ToDo", QStringLiteral("task %1").arg(i)}});
        ASSERT_TRUE(grid.model().setSource(source()).ok());
        for (const bool adding : {true, false}) {
            grid.model().setAllowAddNew(adding);
            QHeaderView measured(Qt::Vertical);
            measured.setFont(selectors.font());
            measured.setModel(&grid.model());
            EXPECT_EQ(selectors.sizeHint(), measured.sizeHint()) << more << " rows more, add row " << adding;
            EXPECT_GT(selectors.sizeHint().width(), 0);
        }
    }
}

// The record selectors keep the blank sections they drew; every section, blank, current, selected, beside a
// selected one and the add row's star, looks as a table's own header draws it, before and after a reload.
TEST_F(DataGridTest, RecordSelectorsLookAsATableOwnHeaderDrawsThem)
{
    for (int i = 0; i < 8; ++i)
        insert(path, "TODO", {{"ToDo", QStringLiteral("task %1").arg(i)}});
    common::DataGrid grid;
    grid.setColumns(columns());
    grid.model().setAllowAddNew(true);
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    grid.resize(420, 320);
    grid.show();
    QTableView& view = grid.view();
    QHeaderView& selectors = *view.verticalHeader();
    const auto byOwnHeader = [&] {
        QHeaderView own(Qt::Vertical);
        own.setModel(&grid.model());
        own.setSelectionModel(view.selectionModel());
        own.setSectionsClickable(true);
        own.setHighlightSections(true);
        own.setFont(selectors.font());
        own.setPalette(selectors.palette());
        own.setDefaultSectionSize(selectors.defaultSectionSize());
        own.setMinimumSectionSize(selectors.minimumSectionSize());
        own.resize(selectors.size());
        own.setOffset(selectors.offset());
        return own.viewport()->grab().toImage();
    };
    const auto same = [&](const char* when) {
        const QImage drawn = selectors.viewport()->grab().toImage();
        const QImage own = byOwnHeader();
        EXPECT_TRUE(drawn == own.convertToFormat(drawn.format())) << when;
        if (drawn != own.convertToFormat(drawn.format())) {
            drawn.save(QDir::temp().filePath("selectors-drawn.png"));
            own.save(QDir::temp().filePath("selectors-own.png"));
        }
    };
    same("as shown");
    grid.setCurrentCell(2, 0);
    view.selectionModel()->select(grid.model().index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(grid.model().index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    same("a current row and selected ones");
    insert(path, "TODO", {{"ToDo", QStringLiteral("one more")}});
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    QApplication::processEvents();
    same("after a reload");

    // Their width is what the table's own header measures, after each change that moves it.
    const auto measuredByOwnHeader = [&] {
        QHeaderView own(Qt::Vertical);
        own.setModel(&grid.model());
        own.setFont(selectors.font());
        own.setStyleSheet(selectors.styleSheet());
        return own.sizeHint();
    };
    const QSize before = selectors.sizeHint();
    EXPECT_EQ(before, measuredByOwnHeader());
    QFont large = selectors.font();
    large.setPointSize(large.pointSize() * 3);
    selectors.setFont(large);
    EXPECT_GT(selectors.sizeHint().width(), before.width()) << "a larger font";
    EXPECT_EQ(selectors.sizeHint(), measuredByOwnHeader());
    selectors.setStyleSheet(QStringLiteral("QHeaderView::section { padding: 0 20px; }"));
    EXPECT_EQ(selectors.sizeHint(), measuredByOwnHeader()) << "a style sheet";
    grid.model().setAllowAddNew(false);
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    EXPECT_EQ(selectors.sizeHint(), measuredByOwnHeader()) << "no add row";
}

// The grid draws its text cells itself; what it draws must equal the style's own drawing, pixel for pixel.
TEST_F(DataGridTest, TextCellsLookAsTheStyleDrawsThem)
{
    insert(
        path, "TODO",
        {{"ToDo", "a to-do far too long for its column, so that the grid must cut it short"}, {"Priority", "Medium"}});
    insert(path, "TODO", {{"ToDo", "MÜLLER, Škoda & 山田"}, {"Priority", "Øl"}});
    insert(path, "TODO", {{"ToDo", "  spaced  out  "}, {"Priority", "1,50 €"}});
    common::DataGrid grid;
    GridColumn right = bound("PRIORITY", "Priority");
    right.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn centred = bound("TO DO", "ToDo");
    centred.alignment = Qt::AlignHCenter | Qt::AlignBottom;
    GridColumn top = bound("TOP", "Priority");
    top.alignment = Qt::AlignLeft | Qt::AlignTop;
    grid.setColumns({bound("TO DO", "ToDo"), right, centred, top});
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    grid.model().setStyleSet("LATE", {Qt::red, QColor(255, 255, 200), bold, {}});
    grid.model().setStyleSet("DONE", {Qt::blue, {}, std::nullopt, {}});
    grid.model().setRowStyler([](const RecordsetModel&, int row, common::RowLook& look) {
        if (row == 1)
            look.setDefaultStyle("LATE");
        if (row == 3)
            look.setStyle(1, "DONE");
    });
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    grid.resize(520, 260);
    grid.show();
    QTableView& view = grid.view();
    view.setRowHeight(4, 40);
    view.setColumnWidth(1, 30); // cuts "Medium" short on the right
    view.selectionModel()->select(grid.model().index(2, 1), QItemSelectionModel::Select);
    view.selectionModel()->select(grid.model().index(4, 2), QItemSelectionModel::Select);
    grid.setCurrentCell(0, 3);

    const QImage drawn = view.viewport()->grab().toImage();
    const QImage byStyle = drawnByStyle(view);
    ASSERT_EQ(drawn.size(), byStyle.size());
    EXPECT_TRUE(drawn == byStyle);
    if (drawn != byStyle) {
        drawn.save(QDir::temp().filePath("grid-drawn.png"));
        byStyle.save(QDir::temp().filePath("grid-by-style.png"));
    }
}

// A style that draws a background for every cell, selected or not, has it drawn: the grid leaves out only the
// backgrounds a style draws nothing for.
TEST_F(DataGridTest, CellBackgroundsOfAStyleThatDrawsThemAllShow)
{
    struct ShadedCells : QProxyStyle
    {
        void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const override
        {
            if (element == PE_PanelItemViewItem)
                painter->fillRect(option->rect.adjusted(2, 2, -2, -2), QColor(0, 120, 0, 60));
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    };
    common::DataGrid grid;
    grid.setColumns({bound("TO DO", "ToDo"), bound("PRIORITY", "Priority")});
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    grid.resize(420, 200);
    grid.show();
    QTableView& view = grid.view();
    const QImage plain = view.viewport()->grab().toImage();
    EXPECT_TRUE(plain == drawnByStyle(view));
    ShadedCells shaded;
    view.setStyle(&shaded);
    const QImage drawn = view.viewport()->grab().toImage();
    EXPECT_TRUE(drawn == drawnByStyle(view));
    EXPECT_FALSE(drawn == plain);
    view.setStyle(nullptr);
}

// A grid keeps the texts it laid out for the paints that follow: repeated texts, a second paint and a paint after a
// text changed all look as the style draws them, and the changed text shows.
TEST_F(DataGridTest, TextCellsDrawnAgainLookAsTheStyleDrawsThem)
{
    for (int i = 0; i < 4; ++i)
        insert(path, "TODO", {{"ToDo", "paint fence"}, {"Priority", "Low"}});
    common::DataGrid grid;
    grid.setColumns({bound("TO DO", "ToDo"), bound("PRIORITY", "Priority")});
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    grid.resize(400, 260);
    grid.show();
    QTableView& view = grid.view();
    const auto byStyle = [&view] { return drawnByStyle(view); };

    const QImage first = view.viewport()->grab().toImage();
    EXPECT_TRUE(first == byStyle());
    const QImage second = view.viewport()->grab().toImage();
    EXPECT_TRUE(second == first);
    ASSERT_TRUE(grid.model().writeCell(0, 0, QStringLiteral("mow the lawn")).ok());
    const QImage changed = view.viewport()->grab().toImage();
    EXPECT_TRUE(changed == byStyle());
    EXPECT_FALSE(changed == first);
    // A narrower column cuts the kept texts short anew.
    view.setColumnWidth(0, 40);
    EXPECT_TRUE(view.viewport()->grab().toImage() == byStyle());
}

// A reload of other rows leaves the headings as they were, unpainted, with the widths the user gave them, and as a
// fresh grid shows them; new headings show at once.
TEST_F(DataGridTest, HeadingsStayThroughAReloadAndFollowNewColumns)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const auto shown = [&](common::DataGrid& grid, const QList<GridColumn>& columns) {
        grid.setColumns(columns);
        grid.setHeadingStyle({Qt::white, QColor(128, 0, 0), bold, {}});
        grid.resize(560, 200);
        grid.show();
        grid.view().setColumnWidth(2, 150);
        QApplication::processEvents();
    };
    const auto headingsOf = [](common::DataGrid& grid) {
        return grid.view().horizontalHeader()->viewport()->grab().toImage();
    };
    common::DataGrid grid;
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    shown(grid, columns());
    const QImage before = headingsOf(grid);

    int paints = 0;
    struct PaintCounter : QObject
    {
        int* paints;
        explicit PaintCounter(int* count) : paints(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            *paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    grid.view().horizontalHeader()->viewport()->installEventFilter(&counter);
    for (int i = 0; i < 30; ++i)
        insert(path, "TODO", {{"ToDo", QStringLiteral("task %1").arg(i)}});
    ASSERT_TRUE(grid.model().setSource(source("[ToDo] DESC")).ok());
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);
    grid.view().horizontalHeader()->viewport()->removeEventFilter(&counter);
    EXPECT_EQ(grid.model().recordCount(), 33);
    EXPECT_EQ(grid.view().columnWidth(2), 150);
    EXPECT_TRUE(headingsOf(grid) == before);

    common::DataGrid fresh;
    ASSERT_TRUE(fresh.model().setSource(source()).ok());
    shown(fresh, columns());
    EXPECT_TRUE(headingsOf(fresh) == headingsOf(grid));

    QList<GridColumn> renamed = columns();
    renamed[2].heading = "TASK";
    renamed[3].headingAlignment = Qt::AlignRight | Qt::AlignVCenter;
    shown(grid, renamed);
    common::DataGrid freshRenamed;
    ASSERT_TRUE(freshRenamed.model().setSource(source()).ok());
    shown(freshRenamed, renamed);
    EXPECT_FALSE(headingsOf(grid) == before);
    EXPECT_TRUE(headingsOf(grid) == headingsOf(freshRenamed));
}

// A heading style given again with another font of the same weight keeps its sheet, and the headings still take
// the new font: they draw as a grid given that font at once.
TEST_F(DataGridTest, HeadingsFollowANewFontUnderTheSameSheet)
{
    QFont small = QApplication::font();
    small.setBold(true);
    small.setPointSize(8);
    QFont large = small;
    large.setPointSize(14);
    const auto headingsOf = [this](const QList<QFont>& fonts) {
        common::DataGrid grid;
        EXPECT_TRUE(grid.model().setSource(source()).ok());
        grid.setColumns(columns());
        for (const QFont& font : fonts)
            grid.setHeadingStyle({Qt::white, QColor(128, 0, 0), font, {}});
        grid.resize(560, 200);
        grid.show();
        QApplication::processEvents();
        return grid.view().horizontalHeader()->viewport()->grab().toImage();
    };
    const QImage direct = headingsOf({large});
    EXPECT_TRUE(headingsOf({small, large}) == direct);
    EXPECT_FALSE(headingsOf({small}) == direct);
}

// The grid draws its own grid lines; they lie where the table draws its own, in every state a grid is shown in:
// scrolled both ways, with a hidden column, without record selectors or headings, repainted in part, right to left,
// and in a colour that lets the cells show through.
TEST_F(DataGridTest, GridLinesLieWhereTheTableDrawsThem)
{
    for (int i = 0; i < 60; ++i)
        insert(path, "TODO", {{"ToDo", QStringLiteral("task %1").arg(i)}, {"Priority", "Low"}});
    struct SeeThroughLines : QProxyStyle
    {
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returned) const override
        {
            if (hint == SH_Table_GridLineColor)
                return static_cast<int>(qRgba(200, 0, 0, 90));
            if (hint == SH_Table_AlwaysDrawLeftTopGridLines)
                return 1;
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
    };
    common::DataGrid grid;
    grid.setColumns(columns());
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    grid.resize(360, 300);
    grid.show();
    QApplication::processEvents();
    QTableView& view = grid.view();
    const auto same = [&view](const std::string& state, const QRect& part = {}) {
        view.setGridStyle(Qt::NoPen);
        const QImage drawn = view.viewport()->grab(part.isNull() ? QRect(QPoint(0, 0), QSize(-1, -1)) : part).toImage();
        view.setGridStyle(Qt::SolidLine);
        const QImage byTable =
            view.viewport()->grab(part.isNull() ? QRect(QPoint(0, 0), QSize(-1, -1)) : part).toImage();
        view.setGridStyle(Qt::NoPen);
        EXPECT_TRUE(drawn == byTable) << state;
    };
    same("as shown");
    same("in part", QRect(37, 21, 150, 77));
    view.setColumnWidth(2, 500);
    view.verticalScrollBar()->setValue(20);
    view.horizontalScrollBar()->setValue(130);
    same("scrolled");
    view.setRowHidden(22, true);
    view.verticalHeader()->hide();
    view.horizontalHeader()->hide();
    same("without headings");
    SeeThroughLines style;
    view.setStyle(&style);
    same("see-through lines, closed at top and left");
    view.setLayoutDirection(Qt::RightToLeft);
    same("right to left");
    view.horizontalHeader()->moveSection(2, 0);
    view.horizontalScrollBar()->setValue(0);
    same("right to left, the wide column moved first");
    view.setStyle(nullptr);
}

// The grid draws its scroll bars in bands; each looks as a plain scroll bar of the same size and place draws itself,
// at either end and between, across many bands and in one.
TEST_F(DataGridTest, ScrollBarsLookAsAPlainScrollBarDrawsThem)
{
    for (int i = 0; i < 200; ++i)
        insert(path, "TODO", {{"ToDo", QStringLiteral("task %1 of a long to-do line").arg(i)}});
    common::DataGrid grid;
    grid.setColumns(columns());
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    grid.view().setColumnWidth(2, 900);
    grid.resize(500, 700);
    grid.show();
    QApplication::processEvents();
    ASSERT_GT(grid.view().verticalScrollBar()->height(), 300);
    for (QScrollBar* bar : {grid.view().verticalScrollBar(), grid.view().horizontalScrollBar()}) {
        ASSERT_TRUE(bar->isVisible());
        for (const int value : {bar->minimum(), (bar->minimum() + bar->maximum()) / 3, bar->maximum()}) {
            bar->setValue(value);
            QScrollBar plain(bar->orientation());
            plain.setRange(bar->minimum(), bar->maximum());
            plain.setPageStep(bar->pageStep());
            plain.setValue(value);
            plain.resize(bar->size());
            const QImage drawn = bar->grab().toImage();
            EXPECT_TRUE(drawn == plain.grab().toImage().convertToFormat(drawn.format()))
                << bar->orientation() << " at " << value;
        }
    }
}

// A reload that leaves the slider of a long list as it was shown does not paint the scroll bar (nor what lies
// beneath it) again, and what it shows is what a fresh grid shows; a scroll or a reload that moves the slider or
// changes its length paints it.
TEST_F(DataGridTest, ScrollBarsArePaintedAgainOnlyWhenTheirSliderChanges)
{
    const auto addTasks = [this](int count) {
        for (int i = 0; i < count; ++i)
            insert(path, "TODO", {{"ToDo", QStringLiteral("task %1").arg(i)}});
    };
    // The layout a reload defers, then the paints it asks for.
    const auto settle = [] {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    };
    const auto shown = [&settle](common::DataGrid& grid, const common::GridSource& rows) {
        grid.setColumns(columns());
        EXPECT_TRUE(grid.model().setSource(rows).ok());
        grid.resize(420, 220);
        grid.show();
        settle();
    };
    const auto barOf = [](common::DataGrid& grid) { return grid.view().verticalScrollBar()->grab().toImage(); };
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;

    addTasks(60);
    common::DataGrid grid;
    shown(grid, source());
    QScrollBar& bar = *grid.view().verticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    const QImage before = barOf(grid);
    const int maximumBefore = bar.maximum();
    bar.installEventFilter(&counter);

    addTasks(20);
    ASSERT_TRUE(grid.model().setSource(source("[ToDo] DESC")).ok());
    settle();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(bar.maximum(), maximumBefore + 20);
    EXPECT_TRUE(barOf(grid) == before);
    common::DataGrid fresh;
    shown(fresh, source("[ToDo] DESC"));
    EXPECT_TRUE(barOf(fresh) == before);

    bar.setValue(10);
    settle();
    EXPECT_GT(counter.paints, 0);
    EXPECT_FALSE(barOf(grid) == before);
    fresh.view().verticalScrollBar()->setValue(10);
    EXPECT_TRUE(barOf(grid) == barOf(fresh));

    // A short list has a longer slider.
    bar.setValue(0);
    settle();
    const int longPaints = counter.paints;
    const common::GridSource few{path, "TODO", {"select * from [TODO] where [ID] <= 12 ORDER BY [ID]", {}}};
    ASSERT_TRUE(grid.model().setSource(few).ok());
    settle();
    EXPECT_GT(counter.paints, longPaints);
    common::DataGrid freshFew;
    shown(freshFew, few);
    EXPECT_FALSE(barOf(grid) == before);
    EXPECT_TRUE(barOf(grid) == barOf(freshFew));

    // Back to the long list (a switch back): its bar as it was drawn, and in another colour drawn anew.
    ASSERT_TRUE(grid.model().setSource(source("[ToDo] DESC")).ok());
    settle();
    EXPECT_TRUE(barOf(grid) == before);
    QPalette tinted = bar.palette();
    tinted.setColor(QPalette::Button, Qt::darkRed);
    bar.setPalette(tinted);
    fresh.view().verticalScrollBar()->setPalette(tinted);
    fresh.view().verticalScrollBar()->setValue(0);
    settle();
    EXPECT_FALSE(barOf(grid) == before);
    EXPECT_TRUE(barOf(grid) == barOf(fresh));

    // Another style with the same parts in the same places: drawn by it, not copied from the pictures of the last.
    struct Marked : QProxyStyle
    {
        Marked() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
        void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                const QWidget* widget) const override
        {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            painter->fillRect(option->rect, QColor(200, 0, 0, 90));
        }
    } marked;
    bar.setPalette(QPalette());
    settle();
    const QImage plain = barOf(grid);
    bar.setStyle(&marked);
    settle();
    EXPECT_FALSE(barOf(grid) == plain);
    bar.setStyle(nullptr);
    bar.removeEventFilter(&counter);
}

// Check boxes are drawn once for each look and copied after: ticked, clear, selected, on a coloured row, cut by a
// cell too small for them and in a second paint they look as the style draws them.
TEST_F(DataGridTest, CheckCellsLookAsTheStyleDrawsThem)
{
    insert(path, "TODO", {{"ToDo", "late"}, {"Actioned", true}});
    common::DataGrid grid;
    GridColumn done = bound("DONE", "Actioned");
    done.kind = GridColumnKind::Check;
    GridColumn wide = done;
    wide.widthTwips = 3000;
    grid.setColumns({bound("TO DO", "ToDo"), done, wide, done});
    grid.model().setStyleSet("LATE", {Qt::red, QColor(255, 255, 200), std::nullopt, {}});
    grid.model().setRowStyler([](const RecordsetModel&, int row, common::RowLook& look) {
        if (row == 3)
            look.setDefaultStyle("LATE");
    });
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    grid.resize(520, 260);
    grid.show();
    QTableView& view = grid.view();
    view.setRowHeight(2, 40);
    view.setRowHeight(1, 9);
    view.horizontalHeader()->setMinimumSectionSize(1);
    view.setColumnWidth(3, 9);
    view.selectionModel()->select(grid.model().index(1, 1), QItemSelectionModel::Select);
    view.selectionModel()->select(grid.model().index(0, 2), QItemSelectionModel::Select);
    grid.setCurrentCell(0, 0);

    const QImage drawn = view.viewport()->grab().toImage();
    const QImage again = view.viewport()->grab().toImage();
    const QImage byStyle = drawnByStyle(view);
    EXPECT_TRUE(drawn == byStyle);
    EXPECT_TRUE(again == byStyle);
    if (drawn != byStyle) {
        drawn.save(QDir::temp().filePath("checks-drawn.png"));
        byStyle.save(QDir::temp().filePath("checks-by-style.png"));
    }
}

// A cell's button looks as the style draws a button of its size on the cell's background, on every row and at every
// paint, and a row of another height has a button of its own height.
TEST_F(DataGridTest, CellButtonsLookAsTheStyleDrawsThem)
{
    common::DataGrid grid;
    GridColumn due = bound("DUE", "DATEDUE");
    due.cellButton = true;
    due.widthTwips = 2000;
    grid.setColumns({due, bound("TO DO", "ToDo")});
    ASSERT_TRUE(grid.model().setSource(source()).ok());
    grid.resize(420, 220);
    grid.show();
    QTableView& view = grid.view();
    view.setRowHeight(1, view.rowHeight(0) + 14);
    for (int paint = 0; paint < 2; ++paint) {
        const QImage drawn = view.viewport()->grab().toImage();
        for (int row = 0; row < 3; ++row) {
            const QRect cell = view.visualRect(grid.model().index(row, 0));
            const int width = qMin(cell.height(), 18);
            QStyleOptionButton button;
            button.rect = QRect(0, 0, width, cell.height());
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            const qreal ratio = drawn.devicePixelRatio();
            QImage expected(button.rect.size() * ratio, drawn.format());
            expected.setDevicePixelRatio(ratio);
            expected.fill(view.palette().color(QPalette::Base));
            QPainter painter(&expected);
            view.style()->drawControl(QStyle::CE_PushButton, &button, &painter, &view);
            painter.end();
            const QRect placed(QPoint(cell.right() - width + 1, cell.top()), button.rect.size());
            QImage shown = drawn.copy(QRect(placed.topLeft() * ratio, placed.size() * ratio));
            shown.setDevicePixelRatio(ratio);
            EXPECT_TRUE(shown == expected) << "row " << row << ", paint " << paint;
        }
    }
}

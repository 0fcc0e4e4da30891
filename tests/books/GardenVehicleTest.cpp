/*
 * Checks the garden and vehicle books from the inside out: first the naming, web address, search
 * and caption rules on plain values, then the layout arithmetic and the printed page bytes, and
 * last the trees, lists and windows against real database files. The database tests share a
 * fixture that makes a garden and a vehicle file in a temporary home and points the application
 * globals at them. Rows are put in by direct insert, a window is then opened and driven as a user
 * would, and the outcome is read back from the file and from the tree. Insert before opening a
 * window where the test expects the window to have loaded the rows, and queue an answer before any
 * step that brings up a message.
 */
#include "books/GardenDefs.h"
#include "books/GardenLayout.h"
#include "books/GardenRules.h"
#include "books/frmGarden.h"
#include "books/frmVehicle.h"
#include "common/DataGrid.h"
#include "common/FormHelpers.h"
#include "common/PictureSetPanel.h"
#include "common/RecordPage.h"
#include "common/RecordTreeView.h"
#include "common/SettingsFile.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/ListUse.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using books::GardenTreeMode;
using books::VehicleTreeMode;

// Reads an expected page as raw bytes, so line endings count in the comparison. A file that cannot
// be opened is recorded as a failure and gives an empty array; EXPECT is used because ASSERT
// cannot stand in a function that returns a value.
QByteArray fixture(const char* name)
{
    QFile file(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Flattens a tree to one string a node in tree order, with headings in square brackets, so that a
// heading "[Rose]" can be told from a plant called "Rose" and one list comparison covers both
// order and kind.
QStringList texts(const QList<common::RecordTreeNode>& nodes)
{
    QStringList out;
    for (const auto& n : nodes)
        out << (n.header ? QStringLiteral("[%1]").arg(n.text) : n.text);
    return out;
}

// ---- Rules without a database ----

TEST(GardenRules, SaveNameAndTheNavigatorsDefaults)
{
    EXPECT_EQ(books::gardenSaveName("rose bush", false), "Rose Bush");
    EXPECT_EQ(books::gardenSaveName("rose bush", true), "ROSE BUSH");
    EXPECT_EQ(books::gardenSaveName("", false), "");
    // A name of blanks counts as no name: "  " becomes "Unnamed" and the sort name follows it. A
    // blank sort name takes the name, so "Mint" with " " sorts as "Mint", while a sort name that
    // was given, such as "MINT", is kept as it is.
    const auto unnamed = books::validatedPlant({"  ", ""});
    EXPECT_EQ(unnamed.name, "Unnamed");
    EXPECT_EQ(unnamed.sortName, "Unnamed");
    const auto named = books::validatedPlant({"Mint", " "});
    EXPECT_EQ(named.sortName, "Mint");
    EXPECT_EQ(books::validatedPlant({"Mint", "MINT"}).sortName, "MINT");
    // The toggle chooses its direction from the text: a name already in capitals goes back to a
    // capital at the start of the word, and a name with small letters goes to capitals.
    EXPECT_EQ(books::toggledNameCase("lavender"), "LAVENDER");
    EXPECT_EQ(books::toggledNameCase("LAVENDER"), "Lavender");
    // QString::toUpper would turn ß into "SS" and lengthen the name, so the rule has to leave that
    // letter alone. The toggle must also take "EDELWEIß" as being in capitals in spite of the ß,
    // or it could never get back to "Edelweiß".
    EXPECT_EQ(books::gardenSaveName("edelweiß", true), "EDELWEIß");
    EXPECT_EQ(books::toggledNameCase("Edelweiß"), "EDELWEIß");
    EXPECT_EQ(books::toggledNameCase("EDELWEIß"), "Edelweiß");
}

TEST(GardenRules, WebBox)
{
    using K = books::WebBoxAction;
    struct Case
    {
        const char* text;
        K::Kind kind;
        const char* url;
    };
    const Case cases[] = {
        {"", K::FillDefault, ""},
        {"my roses", K::FillDefault, ""},
        {"www.roses.example/tea", K::Open, "http://www.roses.example/tea"},
        {"https://roses.example", K::Open, "https://roses.example"},
        {"  http://roses.example  ", K::Open, "http://roses.example"},
        {"javascript://alert(1)", K::Nothing, ""},
        {"file:///etc/passwd", K::Nothing, ""},
        {"WWW.ROSES.EXAMPLE", K::FillDefault, ""}, // the test is case-exact
        {"//", K::Nothing, ""},
    };
    for (const Case& c : cases) {
        const K action = books::gardenWebAction(c.text);
        EXPECT_EQ(action.kind, c.kind) << c.text;
        // The url column has a meaning just for the Open rows; the other rows leave it empty and
        // their address is not compared.
        if (c.kind == K::Open) {
            EXPECT_EQ(action.url.toString(), c.url) << c.text;
        }
    }
    EXPECT_TRUE(books::defaultPlantWebAddress().startsWith("https://"));
}

TEST(GardenRules, SearchIsAPatternOnTheNameStart)
{
    struct Case
    {
        const char* name;
        const char* typed;
        bool match;
    };
    // The typed text is matched against the start of the name, ignoring case, with * for any run
    // of characters, # for a digit and ? for one character. "r*s" fits "Rosemary" because "Ros" at
    // its start is enough, but not "Rue", which has no s. Nothing typed fits a name, and a lone
    // "[" is an unfinished pattern that fits none.
    const Case cases[] = {
        {"Rosemary", "ro", true},
        {"ROSE", "ro", true},
        {"Tea rose", "ro", false},
        {"Roses", "r*s", true},
        {"Rosemary", "r*s", true},
        {"Rue", "r*s", false},
        {"O'Brien's fern", "o'b", true},
        {"Oak", "o'b", false},
        {"Mint", "", true},
        {"Rose", "[", false},
        {"R2", "r#", true},
        {"Ra", "r?", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(books::plantNameMatches(c.name, c.typed), c.match) << c.name << " / " << c.typed;
}

TEST(VehicleRules, CaptionsByDateOrderAndLease)
{
    // The spelling follows the date order: a format with the day first gives "Licence", one with
    // the month first gives "License".
    EXPECT_EQ(books::licenceCaption("dd/mm/yyyy"), "Licence #");
    EXPECT_EQ(books::licenceCaption("mm/dd/yyyy"), "License #");
    // The captions are keyed by control name, so the order in which the rule lists them does not
    // matter. The two lists do not cover the same controls: the leased one leaves lblDisposedTo
    // out and the bought one leaves lblPaymentMethod out.
    QHash<QString, QString> leased;
    for (const auto& c : books::leaseCaptions(true))
        leased.insert(c.control, c.caption);
    EXPECT_EQ(leased.value("lblDatePurchased"), "Date Leased");
    EXPECT_EQ(leased.value("lblPurchasedFrom"), "Leased From");
    EXPECT_FALSE(leased.contains("lblDisposedTo"));
    QHash<QString, QString> bought;
    for (const auto& c : books::leaseCaptions(false))
        bought.insert(c.control, c.caption);
    EXPECT_EQ(bought.value("lblDisposedTo"), "Disposed/Sold To");
    EXPECT_FALSE(bought.contains("lblPaymentMethod"));
}

// ---- Layouts ----

TEST(GardenLayout, TreeTabsAndButtons)
{
    // The layout changes the rectangles in place, starting from the design positions, and returns
    // the tree edge separately. The sizes given are the room the window has, here 9600 by 6000.
    books::LayoutRects r = books::designRects(books::gardenBook());
    const auto pass = books::layOutGarden(9600, 6000, r);
    // The numbers hang together by a gap of 50: the tree is 2972 wide, its edge is 2972 + 50 =
    // 3022, the tabs begin at 3022 + 50 = 3072 and end at 9600 - 50 = 9550. A change to one of
    // them moves the rest.
    EXPECT_FLOAT_EQ(r.get("TreeView").width, 2972);
    EXPECT_EQ(pass.treeEdge, 3022);
    EXPECT_FLOAT_EQ(r.get("TabStrip1").left, 3072);
    EXPECT_FLOAT_EQ(r.get("TabStrip1").right(), 9550);
    EXPECT_FLOAT_EQ(r.get("lblTitle(0)").left, 3022);
    EXPECT_FLOAT_EQ(r.get("cmdAll").top, 2700);
    EXPECT_FLOAT_EQ(r.get("cmdCategory").top, 2700);
    EXPECT_FLOAT_EQ(r.get("TreeView").top, 2985);
    // The category button is 20 wider than the other one and stands 20 to the right of it, so the
    // pair is not split evenly.
    EXPECT_FLOAT_EQ(r.get("cmdCategory").width - r.get("cmdAll").width, 20);
    EXPECT_FLOAT_EQ(r.get("cmdCategory").left, r.get("cmdAll").right() + 20);
    // The pages lie on top of one another in one rectangle, so changing the tab must not make the
    // contents jump.
    for (const char* page : {"picNotes", "picPictures", "picList"})
        EXPECT_EQ(r.get(page), r.get("picDetails")) << page;
    // In each of the six picture slots the number box sits directly on top of the caption with
    // their right edges in line, and the picture takes a third of the page less 50.
    for (int i = 0; i < 6; ++i) {
        const auto number = r.get(books::slotName("txtPicNum", i));
        const auto caption = r.get(books::slotName("txtCaption", i));
        EXPECT_FLOAT_EQ(number.right(), caption.right());
        EXPECT_FLOAT_EQ(number.bottom(), caption.top);
        EXPECT_FLOAT_EQ(r.get(books::slotName("imgOther", i)).width, r.get("picPictures").width / 3 - 50);
    }
    // Laying out again from the result must change nothing. The layout works on the rectangles it
    // is handed, so a step that added to a position instead of setting it would let controls creep
    // at every resize.
    const books::LayoutRects first = r;
    books::layOutGarden(9600, 6000, r);
    EXPECT_EQ(r.all(), first.all());
}

TEST(VehicleLayout, TreeEdgeAndSharedPanels)
{
    books::LayoutRects r = books::designRects(books::vehicleBook());
    // Unlike the garden window, the tree edge here is the tree width itself with no gap: 3015 for
    // both, and the controls to the right begin exactly there.
    const auto pass = books::layOutVehicle(9000, 6500, r);
    EXPECT_FLOAT_EQ(r.get("TreeView").width, 3015);
    EXPECT_EQ(pass.treeEdge, 3015);
    for (const char* name : {"lblMake", "lblModel", "TabStrip1", "picOther", "picPictures", "dtaPictures"})
        EXPECT_FLOAT_EQ(r.get(name).left, 3015) << name;
    // The top rows are stacked in steps of 305: the model box starts at 305 and the tabs at 610,
    // with the page directly below the tabs. The print panel is checked by its middle, 4500 being
    // half of the 9000 given.
    EXPECT_FLOAT_EQ(r.get("txtModel").top, 305);
    EXPECT_FLOAT_EQ(r.get("TabStrip1").top, 610);
    EXPECT_FLOAT_EQ(r.get("picOther").top, r.get("TabStrip1").bottom());
    EXPECT_FLOAT_EQ(r.get("panPrint").left + r.get("panPrint").width / 2, 4500);
    EXPECT_FLOAT_EQ(r.get("dtaPictures").width, 1500);
    EXPECT_FLOAT_EQ(r.get("cmdCategory").left, r.get("cmdAll").right());
    const books::LayoutRects first = r;
    books::layOutVehicle(9000, 6500, r);
    EXPECT_EQ(r.all(), first.all());
}

// ---- Pages ----

TEST(GardenPages, GardenPageLineByLine)
{
    books::PageInputs in;
    // The values are picked for their awkward parts: an ampersand that means something in HTML,
    // blanks round the web address, and a blank line between two lines of notes.
    const QHash<QString, QString> boxes{{"txtPlantName", "Rose & Co"},
                                        {"cboCategory", "Roses"},
                                        {"txtWebsite", "  www.roses.example "},
                                        {"txtNotes", "Water daily\r\n\r\nFeed in May"}};
    // The page asks for its texts by control name through this function. The hash is captured by
    // value, and a name it lacks gives an empty string, so boxes not listed above count as blank.
    in.text = [boxes](const QString& c) { return boxes.value(c); };
    in.picturePath = "/pics/rose bush.jpg";
    in.pictureWidth = 4000;
    in.pictureHeight = 3000;
    // The first picture comes with its size already worked out, 279.4 by 200, and a caption broken
    // over two lines; the second has no path, so the page is also built with an empty slot in the
    // set.
    in.setPictures = {{"/pics/a.jpg", 0.2 * 1397, 0.2 * 1000, "First\r\nline"}, {"", 0, 0, ""}};
    EXPECT_EQ(books::recordPageBytes(books::gardenBook(), in), fixture("GARDEN.HTML"));
}

TEST(GardenPages, VehiclePageMaximisedWithBlankCategory)
{
    books::PageInputs in;
    // The vehicle page asks for make and model under one name, "MakeModel". Everything else comes
    // back empty, which gives the blank category of the test's name.
    in.text = [](const QString& c) { return c == u"MakeModel" ? QStringLiteral("Ford Falcon") : QString(); };
    in.picturePath = "/pics/van.jpg";
    in.pictureWidth = 4000;
    in.pictureHeight = 3000;
    in.pictureScale = 0.08;
    EXPECT_EQ(books::recordPageBytes(books::vehicleBook(), in), fixture("VEHICLE.HTML"));
}

TEST(GardenPages, BlankGardenCategoryAndNotes)
{
    books::PageInputs in;
    // Boxes other than the name answer with two blanks instead of nothing, so this proves that
    // blanks are treated as empty: the web and notes headings stay off the page and the category
    // line holds just a non-breaking space.
    in.text = [](const QString& c) { return c == u"txtPlantName" ? QStringLiteral("Mint") : QStringLiteral("  "); };
    const QString page = QString::fromLatin1(books::recordPageBytes(books::gardenBook(), in));
    EXPECT_TRUE(page.startsWith("<address>\r\n<font face=Arial size='6' >"));
    EXPECT_TRUE(page.contains("<font face=Arial size='2' >\r\n<address>\r\n&nbsp;</address>\r\n&nbsp;</address>\r\n"
                              "<address>\r\n&nbsp;</address>\r\n<b>OTHER</b>"));
    EXPECT_FALSE(page.contains("WEB PAGE"));
    EXPECT_FALSE(page.contains("NOTES"));
}

// ---- With the books' files ----

class GardenVehicleTest : public testsupport::TempHomeTest
{
protected:
    // The base class runs first because the paths below lie in the home it makes. The globals are
    // copied before the first change to them, since they are shared by the whole program and would
    // otherwise carry over into the next test.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        m_saved = g;
        g.IniPath = homeFile("zeltoreminder.ini");
        g.CurrentRecordID = 0;
        g.UserName = "Ann";
        g.ShortDateFormat = "dd/mm/yyyy";
        // Each file is named by the number of its enumerator, which keeps the two apart in one
        // folder. The globals are pointed at a file after it has been made.
        for (const auto file : {data::DatabaseFile::Garden, data::DatabaseFile::HowTo}) {
            const QString path = homeFile(QString::number(int(file)) + ".MDB");
            ASSERT_TRUE(testdb::makeDatabase(path, file));
            g.databasePath(file) = path;
        }
    }
    // The globals are put back before the temporary home is taken down, the reverse of the order
    // in SetUp.
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }

    // The path is read from the globals at each call, so a test that points GardenDBPath at
    // another file has the helpers below follow it.
    QString garden() const { return data::appGlobals().GardenDBPath; }
    QString howTo() const { return data::appGlobals().HowToDBPath; }
    // Inserts a plant directly, past the window's rules: the name is stored as given, with no
    // casing, and the sort name is the same text. Returns the record's ID, which is what
    // findRecord and the tree tags go by.
    qint64 plant(const QString& name, const QVariant& category = {}, const QVariant& period = {})
    {
        return testdb::insert(garden(), "Garden",
                              {{"PlantName", name}, {"SORTNAME", name}, {"Category", category}, {"PlantTime", period}});
    }
    // The vehicle counterpart of plant(): the same direct insert, with the make, model and year
    // that the vehicle tree is ordered by.
    qint64 vehicle(const QString& make, const QString& model, const QVariant& category = {}, const QString& year = {})
    {
        return testdb::insert(howTo(), "MotorVehicle",
                              {{"VEHICLEMAKE", make}, {"VEHICLEMODEL", model}, {"CATEGORY", category}, {"YEAR", year}});
    }
    // Gives the first column of the first row, or an invalid QVariant when no row is found. An
    // invalid value reads as 0 or as an empty string, so an expected 0 or "" does not by itself
    // prove that the row is there.
    QVariant value(const QString& path, const QString& sql, const QVariantList& params = {})
    {
        const auto rows = testdb::rows(path, sql, params);
        return rows.isEmpty() ? QVariant() : rows.first().first();
    }
    // Reading the top level is enough: the trees are flat, with headings and records as siblings
    // in one list. Headings come without brackets here, unlike in texts().
    static QStringList treeTexts(const QTreeWidget& t)
    {
        QStringList out;
        for (int i = 0; i < t.topLevelItemCount(); ++i)
            out << t.topLevelItem(i)->text(0);
        return out;
    }

    data::AppGlobals m_saved;
};

TEST_F(GardenVehicleTest, GardenTreeByLetterAndCategory)
{
    // By letter, an empty book still shows its 26 headings; by category there is no heading until
    // a row supplies one.
    const auto empty = books::gardenTree(garden(), GardenTreeMode::ByLetter, false);
    EXPECT_EQ(empty.nodes.size(), 26);
    EXPECT_TRUE(books::gardenTree(garden(), GardenTreeMode::ByCategory, false).nodes.isEmpty());

    plant("rosemary", "Herbs");
    plant("Rose", "Roses");
    plant("2 Lips", "Roses");
    plant("Basil", "Herbs");
    plant("Nettle");
    const auto letters = books::gardenTree(garden(), GardenTreeMode::ByLetter, false);
    ASSERT_FALSE(letters.error);
    const QStringList l = texts(letters.nodes);
    // The 26 letters, the four plants that begin with a letter, and two more lines for the "#"
    // heading and "2 Lips". The "#" heading is there just when a name needs it, as the 26 of the
    // empty book show.
    EXPECT_EQ(l.size(), 26 + 4 + 2);
    EXPECT_EQ(l.mid(l.indexOf("[R]"), 4), (QStringList{"[R]", "Rose", "Rosemary", "[S]"}));
    EXPECT_EQ(l.mid(l.size() - 2), (QStringList{"[#]", "2 Lips"})) << "a name outside A to Z comes last, under #";
    const auto categories = books::gardenTree(garden(), GardenTreeMode::ByCategory, false);
    // Nettle has no category: it gives rise to the blank heading but gets no line of its own.
    // Under a heading the plants go by name, not by the order in which they were stored.
    EXPECT_EQ(texts(categories.nodes),
              (QStringList{"[]", "[Herbs]", "Basil", "Rosemary", "[Roses]", "2 Lips", "Rose"}));
    // Names kept in capitals show so.
    EXPECT_EQ(texts(books::gardenTree(garden(), GardenTreeMode::ByCategory, true).nodes).mid(2, 2),
              (QStringList{"BASIL", "ROSEMARY"}));
    EXPECT_FALSE(texts(categories.nodes).contains("Nettle"));
}

TEST_F(GardenVehicleTest, VehicleTreeShowsLettersWithRowsOnly)
{
    // Here an empty book gives no headings even by letter, where the garden tree would show its
    // 26.
    EXPECT_TRUE(books::vehicleTree(howTo(), VehicleTreeMode::ByLetter).nodes.isEmpty());
    vehicle("Ford", "Falcon", "Work", "2001");
    const qint64 second = vehicle("Ford", "Falcon", "Work", "1999");
    vehicle("audi", "A4", "");
    vehicle("4x4 Co", "Trek");
    const auto letters = books::vehicleTree(howTo(), VehicleTreeMode::ByLetter);
    EXPECT_EQ(texts(letters.nodes),
              (QStringList{"[A]", "audi A4", "[F]", "Ford Falcon", "Ford Falcon", "[#]", "4x4 Co Trek"}));
    // Node 3 is the first of the two Ford Falcons, after "[A]", "audi A4" and "[F]". Their texts
    // are equal, so the tag is what shows that the 1999 car stands before the 2001 one although it
    // was stored later.
    EXPECT_EQ(letters.nodes.at(3).tag, QString::number(second)); // by year within make and model
    const auto categories = books::vehicleTree(howTo(), VehicleTreeMode::ByCategory);
    // Both the empty category and the missing one are left out, with no blank heading for them.
    EXPECT_EQ(texts(categories.nodes), (QStringList{"[Work]", "Ford Falcon", "Ford Falcon"}));
}

TEST_F(GardenVehicleTest, TreeItemsShowTheirNodesAsTheyWereBuilt)
{
    plant("Rose", "Roses");
    plant("2 Lips", "Roses");
    const QList<common::RecordTreeNode> nodes = books::gardenTree(garden(), GardenTreeMode::ByLetter, false).nodes;
    QTreeWidget tree;
    books::showTreeNodes(tree, nodes);
    ASSERT_EQ(tree.topLevelItemCount(), nodes.size());
    // Items and nodes are compared by index, which holds because the tree shows one top-level item
    // for each node in the same order.
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree.topLevelItem(i);
        const common::RecordTreeNode& node = nodes.at(i);
        SCOPED_TRACE(node.text.toStdString());
        EXPECT_EQ(item->text(0), node.text);
        EXPECT_EQ(item->foreground(0).color(), node.colour);
        EXPECT_EQ(item->font(0).bold(), node.header);
        EXPECT_EQ(item->data(0, common::kRecordTagRole).toString(), node.tag);
        EXPECT_EQ(item->data(0, common::kRecordImageRole).toInt(), node.image);
        // Records are marked expanded and headings are not. A window's tree has to keep this mark
        // when it moves a record after a save.
        EXPECT_EQ(item->isExpanded(), !node.header);
    }
    EXPECT_EQ(tree.topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0)) << "headings red";
    QTreeWidgetItem* rose = tree.findItems("Rose", Qt::MatchExactly).value(0);
    ASSERT_NE(rose, nullptr);
    EXPECT_EQ(rose->foreground(0).color(), QColor(0, 0, 0));
    // A new text must replace what the item shows without touching its tag, because the tag is
    // what leads from a tree line back to its record.
    rose->setText(0, "Rosa");
    EXPECT_EQ(rose->text(0), "Rosa");
    EXPECT_EQ(rose->data(0, common::kRecordTagRole).toString(), nodes.at(tree.indexOfTopLevelItem(rose)).tag);
}

TEST_F(GardenVehicleTest, OpeningTheBooksGivesTheirFilesTheIndexesOfTheirOrderAndTheTreesReadAlike)
{
    // Lists which of the indexes the program defines for a file are really in it, by asking
    // SQLite's own schema table for each name. The name is built from pointer and length, so it
    // need not end in a zero character.
    const auto indexes = [this](data::DatabaseFile file, const QString& path) {
        QStringList out;
        for (const data::EngineIndexSpec& spec : data::engineIndexes(file)) {
            const QString name = QString::fromLatin1(spec.name.data(), qsizetype(spec.name.size()));
            if (value(path, "SELECT COUNT(*) FROM sqlite_schema WHERE type='index' AND name=?", {name}).toInt() == 1)
                out << name;
        }
        return out;
    };
    ASSERT_TRUE(indexes(data::DatabaseFile::Garden, garden()).isEmpty()) << "a file made before them";
    ASSERT_TRUE(indexes(data::DatabaseFile::HowTo, howTo()).isEmpty());
    // Names and categories that differ only in case, and names alike.
    for (const char* name : {"Rose", "rose", "Basil", "2 Lips", "Rose", "basil"}) {
        plant(name, "Herbs");
        plant(name, "herbs");
        plant(name, "Roses");
        vehicle(name, "Falcon", "Work", "1999");
        vehicle(name, "falcon", "work");
    }
    // Takes all four trees, both books in both arrangements. The tag is joined to the text because
    // many lines read the same here; without it, two equal names changing places would go
    // unnoticed.
    const auto trees = [this] {
        QList<QStringList> out;
        for (const GardenTreeMode mode : {GardenTreeMode::ByLetter, GardenTreeMode::ByCategory}) {
            QStringList tags;
            for (const common::RecordTreeNode& node : books::gardenTree(garden(), mode, true).nodes)
                tags << node.text + u'|' + node.tag;
            out << tags;
        }
        for (const VehicleTreeMode mode : {VehicleTreeMode::ByLetter, VehicleTreeMode::ByCategory}) {
            QStringList tags;
            for (const common::RecordTreeNode& node : books::vehicleTree(howTo(), mode).nodes)
                tags << node.text + u'|' + node.tag;
            out << tags;
        }
        return out;
    };
    // This must be taken before a window is opened, since opening one puts the indexes into the
    // file.
    const QList<QStringList> without = trees();
    {
        books::frmGarden form;
        // Six names with three plants each make 18 records. The garden window is closed again at
        // the end of this block, before the vehicle window opens.
        EXPECT_EQ(form.navigator().recordCount(), 18);
    }
    books::frmVehicle form;
    EXPECT_EQ(indexes(data::DatabaseFile::Garden, garden()).size(),
              data::engineIndexes(data::DatabaseFile::Garden).size());
    EXPECT_EQ(indexes(data::DatabaseFile::HowTo, howTo()).size(),
              data::engineIndexes(data::DatabaseFile::HowTo).size());
    // Guards the comparison of sizes above: if no indexes were defined at all, 0 would equal 0 and
    // the test would prove nothing.
    EXPECT_FALSE(indexes(data::DatabaseFile::HowTo, howTo()).isEmpty());
    EXPECT_EQ(trees(), without);
}

TEST_F(GardenVehicleTest, GardenListsShowTheBookAsTheWindowFoundIt)
{
    const qint64 basil = plant("Basil", "Herbs", "Spring");
    const qint64 fern = plant("Fern", "Ferns", "Autumn");
    // Both lists are read before the window is made; they are what its boxes must still show after
    // the book has changed under them.
    const QStringList categories = *books::gardenCategories(garden());
    const QStringList periods = *books::plantingPeriods(garden());
    books::frmGarden form;
    // The window changes the book before any list is used: a category saved, a plant deleted.
    ASSERT_TRUE(form.findRecord(basil));
    form.control<QComboBox>("cboCategory")->setEditText("Bulbs");
    ASSERT_TRUE(form.Save());
    ASSERT_TRUE(form.findRecord(fern));
    {
        // Delete asks first, so the Yes has to be waiting before the call.
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::Yes);
        form.Delete();
    }
    // Makes sure the book did change. Had the save and the delete left the categories alone, the
    // comparison below would hold for a list read at either time.
    ASSERT_NE(*books::gardenCategories(garden()), categories);
    const auto items = [&form](const char* name) {
        auto* box = form.control<QComboBox>(QLatin1String(name));
        // Stands for the user getting to the list, and must come before the items are counted.
        // Both period boxes are expected to hold the same list.
        testsupport::reachList(box);
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    EXPECT_EQ(items("cboCategory"), categories);
    EXPECT_EQ(items("cboSowing"), periods);
    EXPECT_EQ(items("cboPlantGuide"), periods);
}

TEST_F(GardenVehicleTest, VehicleCategoriesShowTheBookAsLoadedOrLastSaved)
{
    vehicle("Audi", "A4", "Work");
    books::frmVehicle form;
    auto* box = form.control<QComboBox>("cboCategory");
    const auto items = [box] {
        testsupport::reachList(box);
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    form.AddNewRecord(); // stored at once, without a category
    EXPECT_EQ(items(), (QStringList{"Work"}));
    form.control<QLineEdit>("txtMake")->setText("Ford");
    box->setEditText("Family");
    ASSERT_TRUE(form.Save());
    // A save brings the new category in, sorted before "Work"; the new record alone, stored
    // without a category, had left the list as it was.
    EXPECT_EQ(items(), (QStringList{"Family", "Work"}));
}

TEST_F(GardenVehicleTest, PlantingPeriodsAndTheGuide)
{
    plant("Tulip", "Bulbs", "Spring");
    plant("Crocus", {}, "Spring");
    plant("Garlic", "Herbs", "Autumn");
    plant("Fern");
    auto periods = books::plantingPeriods(garden());
    ASSERT_TRUE(periods);
    // Sorted here because the test does not hold the function to an order. Spring, used twice,
    // comes once, and Fern's missing period comes as an empty string.
    periods->sort();
    EXPECT_EQ(*periods, (QStringList{"", "Autumn", "Spring"}));
    // The period is matched whatever its case, and the plants come by name: Crocus before Tulip
    // although it was stored after it. A missing category is given as an empty string.
    const auto guide = books::plantGuide(garden(), "spring");
    ASSERT_TRUE(guide);
    ASSERT_EQ(guide->size(), 2);
    EXPECT_EQ(guide->at(0).plantName, "Crocus");
    EXPECT_EQ(guide->at(0).category, "");
    EXPECT_EQ(guide->at(1).plantName, "Tulip");
    // An apostrophe in the period must reach the query as plain text. The result is an empty list,
    // not an error, which is why it can be dereferenced.
    EXPECT_TRUE(books::plantGuide(garden(), "Baker's month")->isEmpty());
    auto categories = books::gardenCategories(garden());
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->first(), "");
    // The blank one, Bulbs and Herbs: Crocus and Fern both lack a category and share one entry.
    EXPECT_EQ(categories->size(), 3);
}

TEST_F(GardenVehicleTest, SaveCasesTheNameByTheSetting)
{
    plant("Basil", "Herbs");
    for (const bool upper : {false, true}) {
        books::frmGarden form;
        // The flag is set after the window is made because making a window sets it anew. The
        // second lap changes nothing and still expects "ROSE BUSH": with no setting in the file, a
        // new window works in capitals.
        if (!upper) {
            data::appGlobals().ContactsUpperCase = false;
        }
        form.AddNewRecord();
        // The key is noted before the save so that the row can be found whatever its name becomes,
        // and so that the later check can show the save stays on the same record.
        const qint64 id = form.navigator().currentKey();
        form.control<QLineEdit>("txtPlantName")->setText("rose bush");
        ASSERT_TRUE(form.Save());
        const QString expected = upper ? "ROSE BUSH" : "Rose Bush";
        EXPECT_EQ(value(garden(), "SELECT [PlantName] FROM [Garden] WHERE [ID]=?", {id}).toString(), expected);
        EXPECT_EQ(value(garden(), "SELECT [SORTNAME] FROM [Garden] WHERE [ID]=?", {id}).toString(), expected);
        EXPECT_EQ(value(garden(), "SELECT [UsersName] FROM [Garden] WHERE [ID]=?", {id}).toString(), "Ann");
        EXPECT_EQ(form.navigator().currentKey(), id);
        EXPECT_TRUE(treeTexts(*form.tree()).contains(expected));
    }
}

TEST_F(GardenVehicleTest, APlantReadsTheSameInTheTreeBeforeAndAfterASave)
{
    struct Case
    {
        const char* name;
        const char* sortName;
        const char* upperSetting;
        const char* shown;
    };
    // The stored sort name is in capitals in some rows and not in others, but the line shown
    // depends on the plant name and the setting alone: "GREAT MAIDEN`S BLUSH" as sort name with
    // capitals off still shows "Great Maiden`s Blush".
    const Case cases[] = {
        {"Great Maiden`s Blush", "GREAT MAIDEN`S BLUSH", "False", "Great Maiden`s Blush"},
        {"Great Maiden`s Blush", "GREAT MAIDEN`S BLUSH", "True", "GREAT MAIDEN`S BLUSH"},
        {"rose bush", "rose bush", "False", "Rose Bush"},
        {"rose bush", "rose bush", "True", "ROSE BUSH"},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sortName) + " with capitals " + c.upperSetting);
        // A new file for each case, garden1.MDB, garden2.MDB and so on, so that a plant saved
        // under one setting cannot be found in the tree of the next.
        const QString path = homeFile(QStringLiteral("garden%1.MDB").arg(++made));
        ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Garden));
        data::appGlobals().GardenDBPath = path;
        testdb::insert(path, "Garden", {{"PlantName", c.name}, {"SORTNAME", c.sortName}, {"Category", "Roses"}});
        // The setting goes into the file before the window is made, since a change to the global
        // would be overwritten when the window opens.
        const auto written =
            common::WriteIniSetting(data::appGlobals().IniPath, "Settings", "ContactsUpperCase", c.upperSetting);
        ASSERT_TRUE(written.ok());
        books::frmGarden form;
        for (const char* arrangement : {"cmdAll", "cmdCategory"}) {
            form.control<QPushButton>(arrangement)->click();
            // The tree is noted as the window first filled it. The save rewrites the record with
            // its name cased by the setting, and the tree must read the same afterwards.
            const QStringList opened = treeTexts(*form.tree());
            EXPECT_TRUE(opened.contains(c.shown)) << opened.join(u'|').toStdString();
            ASSERT_TRUE(form.Save());
            EXPECT_EQ(treeTexts(*form.tree()), opened);
        }
    }
}

// A save moves the saved record's node where a fill of the whole tree would put it, whatever the change: within its
// heading, to another heading (leaving one empty), to a heading the tree lacks, or as a new record.
TEST_F(GardenVehicleTest, ASaveLeavesTheTreeAsAFillWouldShowIt)
{
    // Writes the window's tree in the form that filled() below gives the nodes, "[heading]" and
    // "text#ID", so the two lists can be compared directly. An item with an empty tag is taken as
    // a heading. Records must also be expanded, or a moved item would differ from a filled one in
    // a way the text does not show.
    const auto shown = [](const QTreeWidget& t) {
        QStringList out;
        for (int i = 0; i < t.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = t.topLevelItem(i);
            const QString tag = item->data(0, common::kRecordTagRole).toString();
            out << (tag.isEmpty() ? u'[' + item->text(0) + u']' : item->text(0) + u'#' + tag);
            if (!tag.isEmpty()) {
                EXPECT_TRUE(item->isExpanded()) << item->text(0).toStdString();
            }
        }
        return out;
    };
    const auto filled = [](const QList<common::RecordTreeNode>& nodes) {
        QStringList out;
        for (const auto& n : nodes)
            out << (n.header ? u'[' + n.text + u']' : n.text + u'#' + n.tag);
        return out;
    };
    // Names longer than four characters go to Herbs and the rest to Roses: Basil, Rosemary and "2
    // Lips" against Bay, Mint and Rose. Both categories so have neighbours for the moved plant to
    // be sorted between.
    for (const char* name : {"Basil", "Bay", "Mint", "Rose", "Rosemary", "2 Lips"})
        plant(name, QString::fromLatin1(name).size() > 4 ? "Herbs" : "Roses");
    const qint64 sage = plant("Sage", "Herbs");
    struct Change
    {
        const char* name;
        const char* category;
    };
    // The same plant goes through these in turn, each change starting where the last one left it.
    // By letter, Sage to Ruta leaves S empty. By category, Yarrow brings in Trees, which the tree
    // lacks, and Zinnia then leaves Trees without a plant. Bay repeats the name of another plant,
    // and "1 Bud" goes under "#".
    const Change changes[] = {{"Ruta", "Herbs"},   {"Aloe", "Herbs"}, {"Škoda", "Roses"}, {"Yarrow", "Trees"},
                              {"Zinnia", "Herbs"}, {"Bay", "Roses"},  {"1 Bud", "Roses"}};
    for (const char* arrangement : {"cmdAll", "cmdCategory"}) {
        books::frmGarden form;
        form.control<QPushButton>(arrangement)->click();
        const auto mode = QByteArray(arrangement) == "cmdAll" ? GardenTreeMode::ByLetter : GardenTreeMode::ByCategory;
        // In the second lap the record is no longer called Sage, so it is found by its key; it
        // starts there as "1 Bud" in Roses.
        ASSERT_TRUE(form.findRecord(sage));
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(arrangement) + " " + c.name);
            form.control<QLineEdit>("txtPlantName")->setText(QString::fromUtf8(c.name));
            form.control<QComboBox>("cboCategory")->setEditText(c.category);
            ASSERT_TRUE(form.Save());
            // The expected tree is read afresh from the file after each save, with capitals on, as
            // a window works when the settings file does not say otherwise.
            EXPECT_EQ(shown(*form.tree()), filled(books::gardenTree(garden(), mode, true).nodes));
            EXPECT_EQ(form.tree()->currentItem()->data(0, common::kRecordTagRole).toString(), QString::number(sage));
        }
        form.AddNewRecord();
        form.control<QLineEdit>("txtPlantName")->setText("Lavender");
        form.control<QComboBox>("cboCategory")->setEditText("Herbs");
        ASSERT_TRUE(form.Save());
        EXPECT_EQ(shown(*form.tree()), filled(books::gardenTree(garden(), mode, true).nodes));
    }

    const qint64 ute = vehicle("Holden", "Ute", "Work", "2001");
    vehicle("Holden", "Ute", "Work", "1999");
    vehicle("Audi", "A4", "Family");
    vehicle("Ford", "Falcon", "Work");
    // The name is the make here. The model stays "Ute", so the first change leaves the make and
    // model as they were and moves the car by category alone, between two cars that include
    // another Holden Ute.
    const Change vehicles[] = {{"Holden", "Family"}, {"Abarth", "Work"}, {"Škoda", "Work"}, {"4x4 Co", "Farm"}};
    for (const char* arrangement : {"cmdAll", "cmdCategory"}) {
        books::frmVehicle form;
        const auto mode = QByteArray(arrangement) == "cmdAll" ? VehicleTreeMode::ByLetter : VehicleTreeMode::ByCategory;
        form.control<QPushButton>(arrangement)->click();
        ASSERT_TRUE(form.findRecord(ute));
        for (const Change& c : vehicles) {
            SCOPED_TRACE(std::string(arrangement) + " " + c.name);
            form.control<QLineEdit>("txtMake")->setText(QString::fromUtf8(c.name));
            form.control<QComboBox>("cboCategory")->setEditText(c.category);
            ASSERT_TRUE(form.Save());
            EXPECT_EQ(shown(*form.tree()), filled(books::vehicleTree(howTo(), mode).nodes));
        }
    }
}

TEST_F(GardenVehicleTest, UnnamedPlantLeftByTheNavigatorAgainstSave)
{
    plant("Basil", "Herbs");
    {
        books::frmGarden form;
        form.AddNewRecord();
        const qint64 id = form.navigator().currentKey();
        EXPECT_EQ(form.control<QComboBox>("cboCategory")->currentText(), "UnCategorised");
        // Something typed, but no name (a plant left exactly as New made it is not kept at all).
        form.control<QLineEdit>("txtBotanicalName")->setText("Ocimum");
        // Moving away stores the pending record by the navigator's rule, which fills in "Unnamed"
        // for both names. The Save further down goes another way and stores the empty name as it
        // stands.
        ASSERT_TRUE(form.navigator().moveFirst());
        EXPECT_EQ(value(garden(), "SELECT [PlantName] FROM [Garden] WHERE [ID]=?", {id}).toString(), "Unnamed");
        EXPECT_EQ(value(garden(), "SELECT [SORTNAME] FROM [Garden] WHERE [ID]=?", {id}).toString(), "Unnamed");
        EXPECT_EQ(value(garden(), "SELECT [Category] FROM [Garden] WHERE [ID]=?", {id}).toString(), "UnCategorised");
    }
    books::frmGarden form;
    form.AddNewRecord();
    const qint64 id = form.navigator().currentKey();
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(value(garden(), "SELECT [PlantName] FROM [Garden] WHERE [ID]=?", {id}).toString(), "");
    // A saved plant with an empty name gets no line in the tree, not even a blank one.
    EXPECT_FALSE(treeTexts(*form.tree()).contains(""));
}

TEST_F(GardenVehicleTest, SearchFindsAsTheUserTypes)
{
    plant("Basil");
    const qint64 rosemary = plant("rosemary");
    const qint64 obrien = plant("O'Brien's fern");
    books::frmGarden form;
    form.control<QLineEdit>("txtSearch")->setText("RO");
    form.search("RO");
    EXPECT_EQ(form.navigator().currentKey(), rosemary);
    // The apostrophe is part of what is searched for and must not end or upset the search.
    form.search("o'b");
    EXPECT_EQ(form.navigator().currentKey(), obrien);
    form.search("[");
    EXPECT_EQ(form.navigator().currentKey(), obrien); // no pattern: stays
}

TEST_F(GardenVehicleTest, DuplicateNamesWarnOnlyForTwoStored)
{
    plant("Rose");
    books::frmGarden form;
    form.control<QLineEdit>("txtPlantName")->setText("rose");
    // The name in the box is not counted, just the stored rows. With one Rose in the file no
    // message comes up, so no answer is queued for this call.
    form.CheckForDuplicates(); // one stored: no message
    // A second stored row, differing in case alone, makes two of the name and brings up the
    // warning.
    plant("ROSE");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    form.CheckForDuplicates();
    EXPECT_EQ(script.lastMessage(), "You already have this person Entered");
}

TEST_F(GardenVehicleTest, PicturesPageAddsSetsAndGuideShowsAPlant)
{
    plant("Basil", "Herbs", "Spring");
    const qint64 lavender = plant("Lavender", "Herbs", "Spring");
    books::frmGarden form;
    ASSERT_TRUE(form.findRecord(lavender));
    // On page 3 the New button changes its caption and its job: it adds a picture set to the plant
    // shown, after a question, and not a plant.
    form.ShowInfo(3);
    EXPECT_EQ(form.control<QPushButton>("cmdNew")->text(), "Pics");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form.newClicked();
    EXPECT_EQ(value(garden(), "SELECT COUNT(*) FROM [GardenData] WHERE [ID]=?", {lavender}).toInt(), 1);
    EXPECT_EQ(value(garden(), "SELECT [USERNAME] FROM [GardenData] WHERE [ID]=?", {lavender}).toString(), "Ann");
    EXPECT_TRUE(form.pictureSets().hasSets());
    // Found whatever the case. Moving to Basil must empty the picture panel, or Lavender's set
    // would appear to belong to it.
    ASSERT_TRUE(form.showPlantNamed("basil"));
    EXPECT_NE(form.navigator().currentKey(), lavender);
    EXPECT_FALSE(form.pictureSets().hasSets());
}

TEST_F(GardenVehicleTest, DefaultPictureIsLeftOffThePageByItsExactName)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString exact = homeFile("DefaultL.jpg");
    const QString other = homeFile("defaultl.jpg");
    ASSERT_TRUE(picture.save(exact));
    ASSERT_TRUE(picture.save(other));
    // The paths differ in the case of two letters. The default picture is known by its name
    // exactly as stored, so "DefaultL.jpg" leaves the page without a picture while "defaultl.jpg"
    // is printed like any other.
    const qint64 a = testdb::insert(garden(), "Garden", {{"PlantName", "A"}, {"SORTNAME", "A"}, {"FILENAME", exact}});
    const qint64 b = testdb::insert(garden(), "Garden", {{"PlantName", "B"}, {"SORTNAME", "B"}, {"FILENAME", other}});
    books::frmGarden form;
    ASSERT_TRUE(form.findRecord(a));
    EXPECT_TRUE(form.pageInputs().picturePath.isEmpty());
    ASSERT_TRUE(form.findRecord(b));
    EXPECT_EQ(form.pageInputs().picturePath, other);
}

TEST_F(GardenVehicleTest, VehicleDeleteRemovesOnlyItsDetailRows)
{
    const qint64 kept = vehicle("Audi", "A4");
    const qint64 gone = vehicle("Ford", "Falcon");
    // Both vehicles get one row in each of the three detail tables, so a delete that missed a
    // table leaves a 1 where 0 is expected, and one that ignored the ID leaves a 0 for the car
    // that is kept.
    for (const qint64 id : {kept, gone}) {
        testdb::insert(howTo(), "VehicleLogData", {{"ID", id}, {"REASON", "trip"}});
        testdb::insert(howTo(), "VehiclePictures", {{"ID", id}, {"PICFILE1", "/p.jpg"}});
        testdb::insert(howTo(), "VehicleServiceData", {{"ID", id}, {"GARAGENAME", "Joe's"}});
    }
    books::frmVehicle form;
    ASSERT_TRUE(form.findRecord(gone));
    // Grouped by category first, so that the check on the tree mode below shows the delete itself
    // going back to the letters.
    form.groupBy("cmdCategory");
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    form.Delete();
    for (const char* table : {"VehicleLogData", "VehiclePictures", "VehicleServiceData"}) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [ID]=?").arg(QLatin1String(table));
        EXPECT_EQ(value(howTo(), count, {gone}).toInt(), 0) << table;
        EXPECT_EQ(value(howTo(), count, {kept}).toInt(), 1) << table;
    }
    EXPECT_EQ(form.treeMode(), VehicleTreeMode::ByLetter);
    // The F heading goes with its last car, since a letter without rows has no heading.
    EXPECT_EQ(treeTexts(*form.tree()), (QStringList{"A", "Audi A4"}));
}

TEST_F(GardenVehicleTest, VehicleSaveRefillsTreeAndLeaseCaptionsFollowTheRow)
{
    const qint64 leased =
        testdb::insert(howTo(), "MotorVehicle", {{"VEHICLEMAKE", "Holden"}, {"VEHICLEMODEL", "Ute"}, {"LEASED", true}});
    books::frmVehicle form;
    EXPECT_EQ(form.control<QLabel>("lblLicenceNum")->text(), "Licence #");
    ASSERT_TRUE(form.findRecord(leased));
    EXPECT_EQ(form.control<QLabel>("lblDatePurchased")->text(), "Date Leased");
    // The captions are set for each record shown. Without that, a new vehicle would keep the lease
    // captions of the Holden.
    form.AddNewRecord();
    EXPECT_EQ(form.control<QLabel>("lblDatePurchased")->text(), "Date Purchased");
    // The new record has no make or model yet, so it does not show in the tree until it is saved
    // with them.
    EXPECT_EQ(treeTexts(*form.tree()), (QStringList{"H", "Holden Ute"}));
    form.control<QLineEdit>("txtMake")->setText("Ford");
    form.control<QLineEdit>("txtModel")->setText("Falcon");
    form.control<QComboBox>("cboCategory")->setEditText("Family");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(treeTexts(*form.tree()), (QStringList{"F", "Ford Falcon", "H", "Holden Ute"}));
    // The four lines are heading, record, heading, record, so the odd ones are the records.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.tree()->topLevelItem(i)->isExpanded(), i % 2 == 1) << "records expanded, headings not: " << i;
    EXPECT_EQ(form.tree()->currentItem()->text(0), "Ford Falcon");
    testsupport::reachList(form.control<QComboBox>("cboCategory"));
    EXPECT_NE(form.control<QComboBox>("cboCategory")->findText("Family"), -1);
    // New on the Pictures page without make and model adds nothing and asks nothing.
    form.AddNewRecord();
    form.ShowInfo(6);
    form.newClicked();
    EXPECT_FALSE(form.pictureSets().hasSets());
}

TEST_F(GardenVehicleTest, TheVanStandsOnceInTheCornerOfItsPanelsClearOfEveryBoxWhateverTheSize)
{
    QImage van(400, 250, QImage::Format_RGB32);
    van.fill(Qt::red);
    // The picture must be in the home before the window is made. Plain red is used because it can
    // be picked out of a grabbed panel.
    ASSERT_TRUE(van.save(homeFile("van.jpg")));
    books::frmVehicle form;
    form.show();
    QApplication::processEvents();
    // Where the van is drawn on a panel, as the panel shows it: the box of its red pixels.
    const auto vanOn = [](QWidget& panel) {
        const QImage drawn = panel.grab().toImage();
        QRect red;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (qRed(drawn.pixel(x, y)) > 200 && qGreen(drawn.pixel(x, y)) < 80)
                    red |= QRect(x, y, 1, 1);
            }
        }
        return red;
    };
    for (const QSize size : {QSize(900, 600), QSize(1100, 760), QSize(1400, 900)}) {
        form.resize(size);
        QApplication::processEvents();
        // Tabs count from 1 and the page names below stand in tab order, so the two must be kept
        // in step.
        int tab = 1;
        for (const char* page : {"picOther", "picPurchase", "picNotes", "picExpenses", "picLog", "picPictures"}) {
            SCOPED_TRACE(std::string(page) + " at " + std::to_string(size.width()));
            form.ShowInfo(tab++);
            // Lets the page be shown and laid out before it is grabbed; otherwise the picture
            // could show it at its former size.
            QApplication::processEvents();
            QWidget& panel = *form.control(page);
            const QRect drawn = vanOn(panel);
            const bool behind = QLatin1String(page) == "picOther" || QLatin1String(page) == "picPurchase";
            EXPECT_EQ(!drawn.isEmpty(), behind) << "the van stands behind the details and purchase pages only";
            if (!behind)
                continue;
            EXPECT_GE(drawn.right(), panel.width() - 10) << "in the bottom right corner";
            EXPECT_GE(drawn.bottom(), panel.height() - 10);
            EXPECT_LE(drawn.width(), 400) << "never larger than it is";
            // Direct children alone, because their geometry is in the panel's own coordinates, as
            // the drawn rectangle is. Those of deeper widgets would be measured from another
            // corner.
            for (const QWidget* box : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_FALSE(box->geometry().intersects(drawn)) << box->objectName().toStdString();
        }
    }
}

// An expense cell still being typed into when the record is saved (by the Save key, which takes no focus) or
// closed is written first, as leaving the cell would: "1.299,00" is refused at once in words, the cell keeping what
// was typed and the record staying, and "1,299.00" is stored before the record is; never a cell that shows an amount
// the file does not hold.
TEST_F(GardenVehicleTest, AnExpenseCellStillBeingTypedIsWrittenOrRefusedBeforeTheRecordIsSaved)
{
    const qint64 car = vehicle("Škoda", "Octavia");
    testdb::insert(howTo(), "VehicleServiceData", {{"ID", car}, {"GARAGENAME", "Werkstatt"}});
    // Reads the cost from the file at each call, never from the grid, since the point is that the
    // two agree.
    const auto labour = [&] {
        return value(howTo(), "SELECT [LABOURCOST] FROM [VehicleServiceData] WHERE [ID]=?", {car});
    };
    // Held by a pointer so that the window can be closed and destroyed within the test and the
    // file read afterwards.
    auto form = std::make_unique<books::frmVehicle>();
    form->resize(1100, 760);
    form->show();
    form->ShowInfo(4);
    auto* grid = form->control<common::DataGrid>(QStringLiteral("grdExpenses"));
    const int column = grid->model().columnOfField(QStringLiteral("LABOURCOST"));
    // Opens the editor on the first row and leaves it open with the text in it. The editor is
    // returned so the caller can look at it after a refused save.
    const auto type = [&](const QString& text) {
        const QModelIndex cell = grid->model().index(0, column);
        grid->view().setCurrentIndex(cell);
        grid->view().edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->view().indexWidget(cell));
        EXPECT_NE(editor, nullptr);
        if (editor) {
            editor->setText(text);
            // QLineEdit::setText clears the modified mark that real typing sets, so it is put back
            // here for the text to count as an edit by the user.
            editor->setModified(true); // as typed
        }
        return editor;
    };
    {
        QLineEdit* editor = type(QStringLiteral("1.299,00"));
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        // QPushButton::click() does not move the focus, so the cell gets no chance to store itself
        // by losing it. The save has to finish the edit on its own.
        form->control<QPushButton>(QStringLiteral("cmdUpdate"))->click();
        EXPECT_TRUE(script.lastMessage().contains(QStringLiteral("LABOUR COST"))) << script.lastMessage().toStdString();
        EXPECT_TRUE(grid->isEditing()) << "the cell keeps what was typed";
        EXPECT_EQ(editor->text(), QStringLiteral("1.299,00"));
        // Put this way so that both a missing value and a zero pass; 1.299, which a reading that
        // stopped at the comma would store, fails.
        EXPECT_FALSE(labour().toDouble() > 0) << "nothing stored";
    }
    type(QStringLiteral("1,299.00"));
    form->control<QPushButton>(QStringLiteral("cmdUpdate"))->click();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_DOUBLE_EQ(labour().toDouble(), 1299.0);
    // The cell shows the stored amount without the comma that was typed.
    EXPECT_EQ(grid->model().displayText(0, column), QStringLiteral("1299.00"));

    type(QStringLiteral("45.50"));
    // No Save this time: closing must write the open cell, and it is checked after the window is
    // gone so that nothing still pending is mistaken for stored.
    form->close();
    form.reset();
    EXPECT_DOUBLE_EQ(labour().toDouble(), 45.5) << "written when the window closes";
}

TEST_F(GardenVehicleTest, VehicleGridsTurnATypedApostropheIntoABackquoteAndCategoriesTakeFiftyCharacters)
{
    vehicle("Ford", "Falcon");
    books::frmVehicle form;
    form.resize(1100, 760);
    form.show();
    QApplication::processEvents();
    struct GridCase
    {
        int tab;
        const char* grid;
        int column;
    };
    for (const GridCase& g : {GridCase{4, "grdExpenses", 3}, GridCase{5, "grdLog", 7}}) {
        SCOPED_TRACE(g.grid);
        form.ShowInfo(g.tab);
        auto* grid = form.control<common::DataGrid>(QLatin1String(g.grid));
        ASSERT_NE(grid, nullptr);
        // No expense or log row was stored for this car, so the first row must take typing even
        // with nothing in the file.
        const QModelIndex cell = grid->model().index(0, g.column);
        grid->view().setCurrentIndex(cell);
        grid->view().edit(cell);
        auto* editor = grid->view().findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // The text is sent as single key presses because the change to a backquote happens as a
        // key arrives. The letters share one key code, which does no harm: the editor inserts the
        // text that the event carries.
        for (const QChar c : QStringLiteral("Joe's")) {
            QKeyEvent press(QEvent::KeyPress, c == u'\'' ? Qt::Key_Apostrophe : Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
        EXPECT_EQ(editor->text(), "Joe`s");
        EXPECT_TRUE(grid->view().horizontalHeader()->font().bold());
    }
    EXPECT_EQ(common::characterLimit(*form.control<QComboBox>("cboCategory")->lineEdit()), 50);
    books::frmGarden garden;
    EXPECT_EQ(common::characterLimit(*garden.control<QComboBox>("cboCategory")->lineEdit()), 50);
}

TEST_F(GardenVehicleTest, TheGardenSearchBoxAndCommandsStandWholeInsideTheWindow)
{
    books::frmGarden form;
    form.resize(1148, 700); // the window on a 1355 x 842 screen
    form.show();
    for (const char* name : {"txtSearch", "lblSearch", "cmdNew", "cmdDelete", "cmdInfo"}) {
        const QWidget* w = form.control(QLatin1String(name));
        // The geometry is in the coordinates of the window, so a control that sticks out by one
        // pixel on any side fails.
        EXPECT_TRUE(form.rect().contains(w->geometry())) << name;
    }
    const QRect caption = form.control("lblSearch")->geometry();
    EXPECT_LT(caption.right(), form.control("txtSearch")->x()) << "the caption stands before its box";
    // A label narrower than its size hint would cut its text, even where it does not touch the
    // box.
    EXPECT_GE(caption.width(), form.control<QLabel>("lblSearch")->sizeHint().width());
}

TEST_F(GardenVehicleTest, TheVehicleDatesStandInLineUnderCaptionsOfOneSize)
{
    books::frmVehicle form;
    form.resize(1148, 700);
    form.show();
    // The insurance expiry date serves as the measure for the others, so the test asks for
    // agreement and not for a fixed position or font size.
    const int column = form.control("txtInsuranceExpiryDate")->x();
    const qreal size = form.control("lblInsuranceExpiryDate")->font().pointSizeF();
    for (const char* box : {"txtRegoExpiryDate", "txtNextServiceDate", "txtInsuranceCompany"})
        EXPECT_EQ(form.control(QLatin1String(box))->x(), column) << box;
    for (const char* caption : {"lblRegoExpiryDate", "lblNextServiceDate", "lblInsuranceCompany"}) {
        const auto* label = form.control<QLabel>(QLatin1String(caption));
        EXPECT_EQ(label->font().pointSizeF(), size) << caption;
        EXPECT_GE(label->width(), label->sizeHint().width()) << caption;
    }
}

TEST_F(GardenVehicleTest, TheVehicleWindowAtItsSmallestShowsEveryControlAndHeadingWhole)
{
    books::frmVehicle form;
    // The window must not open below its own minimum; then it is shrunk to exactly that, the
    // tightest size a user can reach.
    EXPECT_GE(form.width(), form.minimumWidth());
    EXPECT_GE(form.height(), form.minimumHeight());
    form.resize(form.minimumSize());
    form.show();
    // A control inside its page, or inside the window; a pixel over the edge is rounding.
    const auto whole = [](const QWidget* w) {
        const QRect room = w->parentWidget()->rect().adjusted(-1, -1, 1, 1);
        return w->isHidden() || room.contains(w->geometry());
    };
    for (const char* page : {"picOther", "picPurchase", "picNotes", "picExpenses", "picLog", "picPictures"}) {
        const QWidget* panel = form.control(QLatin1String(page));
        ASSERT_TRUE(whole(panel)) << page;
        for (const QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(whole(child)) << page << ' ' << child->objectName().toStdString();
    }
    for (const char* name : {"txtMake", "txtModel", "TabStrip1", "cmdNew", "cmdView", "cmdPrint", "cmdColor"})
        EXPECT_TRUE(whole(form.control(QLatin1String(name)))) << name;

    for (const char* name : {"grdExpenses", "grdLog"}) {
        QTableView& view = form.control<common::DataGrid>(QLatin1String(name))->view();
        const QHeaderView* header = view.horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            if (view.isColumnHidden(c))
                continue;
            // The size hint is the room the header needs for its text, so a narrower column would
            // cut its heading. Hidden columns are passed over above because their width is 0.
            EXPECT_GE(view.columnWidth(c), header->sectionSizeHint(c))
                << name << ' ' << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
        }
    }
}

} // namespace

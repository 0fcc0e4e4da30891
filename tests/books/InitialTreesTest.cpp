/*
 * Holds the trees grouped by initial to one common rule for names that do not begin with a plain
 * letter. The table kTrees pairs a label with a function that builds one tree from a list of
 * names, either from rows in memory or from a database made for that call. Both tests walk the
 * table and read the flat node list, in which a header applies to the nodes after it until the
 * next header.
 */
#include "books/GardenRules.h"
#include "books/ProfileTree.h"
#include "common/RecordTree.h"
#include "contacts/ContactTree.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Names a household keeps: one under a letter, the rest outside A to Z.
const QString kLatin = QStringLiteral("Adams");
const QStringList kOthers{QStringLiteral("山田 太郎"), QStringLiteral("Даль"), QStringLiteral("65\" OLED TV")};

// The database method is public because the builders in kTrees are lambdas outside the class. The
// counter gives each call its own path, which matters as a test builds the same tree twice and
// names from the first build must not turn up in the second.
class InitialTreesTest : public testsupport::TempHomeTest
{
public:
    // A new database file of the kind each time.
    QString database(data::DatabaseFile file)
    {
        const QString path = homeFile(QStringLiteral("%1-%2.MDB").arg(int(file)).arg(++m_files));
        EXPECT_TRUE(testdb::makeDatabase(path, file));
        return path;
    }

private:
    int m_files = 0;
};

// Every tree grouped by initial, built over the names above.
struct TreeCase
{
    const char* tree;
    // The fixture is passed in for the builders that need a database file; those working on rows
    // in memory ignore it.
    std::function<QList<common::RecordTreeNode>(InitialTreesTest&, const QStringList&)> build;
};

// Only business rows get a company name. Sort name and last name are both the given name, so the
// heading is the same whichever of them a view uses.
QList<contacts::ContactTreeRow> contactRows(const QStringList& names, bool isPrivate)
{
    QList<contacts::ContactTreeRow> rows;
    qint64 id = 0;
    for (const QString& name : names) {
        contacts::ContactTreeRow row;
        row.id = ++id;
        row.sortName = name;
        row.lastName = name;
        row.companyName = isPrivate ? QString() : name;
        row.isPrivate = isPrivate;
        rows << row;
    }
    return rows;
}

const TreeCase kTrees[] = {
    {"contacts, All",
     [](InitialTreesTest&, const QStringList& names) {
         return contacts::BuildContactTree(contactRows(names, true), contacts::ContactView::All);
     }},
    {"contacts, Business",
     [](InitialTreesTest&, const QStringList& names) {
         return contacts::BuildContactTree(contactRows(names, false), contacts::ContactView::Business);
     }},
    {"contacts, Private",
     [](InitialTreesTest&, const QStringList& names) {
         return contacts::BuildContactTree(contactRows(names, true), contacts::ContactView::Private);
     }},
    {"record book (inventory)",
     [](InitialTreesTest& t, const QStringList& names) {
         const QString path = t.database(data::DatabaseFile::Main);
         for (const QString& name : names)
             testdb::insert(path, "INVENTORY", {{"ITEM", name}});
         return common::BuildRecordTree({path, "INVENTORY", "ITEM", common::TreeGrouping::ByInitial, "I", false}).nodes;
     }},
    {"garden",
     [](InitialTreesTest& t, const QStringList& names) {
         const QString path = t.database(data::DatabaseFile::Garden);
         for (const QString& name : names)
             testdb::insert(path, "Garden", {{"PlantName", name}, {"SORTNAME", name}});
         return books::gardenTree(path, books::GardenTreeMode::ByLetter, true).nodes;
     }},
    {"vehicles",
     [](InitialTreesTest& t, const QStringList& names) {
         const QString path = t.database(data::DatabaseFile::HowTo);
         // The model follows the make in a vehicle's row, one reason why the tests compare only
         // the beginning of a node's text.
         for (const QString& name : names)
             testdb::insert(path, "MotorVehicle", {{"VEHICLEMAKE", name}, {"VEHICLEMODEL", "x"}});
         return books::vehicleTree(path, books::VehicleTreeMode::ByLetter).nodes;
     }},
    {"profiles",
     [](InitialTreesTest&, const QStringList& names) {
         QList<books::ProfileTreeRow> rows;
         for (const QString& name : names)
             rows << books::ProfileTreeRow{QString::number(rows.size() + 1), name, QString(), QString()};
         return books::profileTreeNodes(rows, false);
     }},
};

// Finds the "#" heading and requires that only selectable names follow it, as many as were put in,
// so that a name placed elsewhere or listed twice is noticed. A tree built from "Adams" alone must
// then have no such heading.
TEST_F(InitialTreesTest, NamesOutsideAToZStandUnderOneHeadingAtTheEndOfEveryTree)
{
    for (const TreeCase& c : kTrees) {
        SCOPED_TRACE(c.tree);
        const QList<common::RecordTreeNode> nodes = c.build(*this, QStringList{kLatin} + kOthers);
        qsizetype others = -1;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (nodes[i].header && nodes[i].text == QLatin1String("#"))
                others = i;
        }
        // A failed ASSERT ends the whole test, so the trees further down the table are not checked
        // in that run.
        ASSERT_GE(others, 0) << "no heading for other initials";
        QStringList under;
        for (qsizetype i = others + 1; i < nodes.size(); ++i) {
            EXPECT_FALSE(nodes[i].header) << "the heading stands last";
            EXPECT_FALSE(nodes[i].tag.isEmpty()) << "each name can be chosen";
            under << nodes[i].text;
        }
        ASSERT_EQ(under.size(), kOthers.size()) << under.join(u'|').toStdString();
        for (const QString& name : kOthers) {
            // Case is ignored because some trees show their names in capitals.
            const bool found = std::any_of(under.cbegin(), under.cend(), [&name](const QString& text) {
                return text.startsWith(name, Qt::CaseInsensitive);
            });
            EXPECT_TRUE(found) << name.toStdString();
        }
        // A letter's name stays under its letter.
        const auto a = std::find_if(nodes.cbegin(), nodes.cend(), [](const common::RecordTreeNode& n) {
            return n.header && n.text == QLatin1String("A");
        });
        ASSERT_NE(a, nodes.cend());
        ASSERT_NE(a + 1, nodes.cend());
        EXPECT_TRUE((a + 1)->text.startsWith(kLatin, Qt::CaseInsensitive));

        // Without such names there is no such heading.
        const QList<common::RecordTreeNode> plain = c.build(*this, {kLatin});
        EXPECT_TRUE(std::none_of(plain.cbegin(), plain.cend(), [](const common::RecordTreeNode& n) {
            return n.header && n.text == QLatin1String("#");
        }));
    }
}

// Š and É can be split into a base letter and a mark by Unicode decomposition, but Ø cannot, so it
// needs handling of its own to stand under O. The Cyrillic name has no base letter from A to Z and
// goes under "#".
TEST_F(InitialTreesTest, LettersWithMarksStandUnderTheirBaseLetterInEveryTree)
{
    const QStringList names{QStringLiteral("Škoda"), QStringLiteral("Éclair"), QStringLiteral("Ødegaard"),
                            QStringLiteral("Zeman"), QStringLiteral("Даль")};
    for (const TreeCase& c : kTrees) {
        SCOPED_TRACE(c.tree);
        QMap<QString, QString> headingOf; // a name's first letters in capitals, by its heading
        QString heading;
        // Each name is filed under the last header passed. A name that is absent, or that stands
        // before any header, gives an empty heading and fails the comparison.
        for (const common::RecordTreeNode& node : c.build(*this, names)) {
            if (node.header)
                heading = node.text;
            else
                headingOf[node.text.left(2).toUpper()] = heading;
        }
        EXPECT_EQ(headingOf.value(QStringLiteral("ŠK")), "S");
        EXPECT_EQ(headingOf.value(QStringLiteral("ÉC")), "E");
        EXPECT_EQ(headingOf.value(QStringLiteral("ØD")), "O");
        EXPECT_EQ(headingOf.value(QStringLiteral("ZE")), "Z");
        EXPECT_EQ(headingOf.value(QStringLiteral("ДА")), "#");
    }
}

} // namespace

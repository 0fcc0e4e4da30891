#include "contacts/ContactTree.h"

#include "common/DbValues.h"
#include "data/ContactOrderKeys.h"
#include "dbsupport/DbFiles.h"
#include "platform/NameOrder.h"
#include "support/TempHome.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using common::RecordTreeNode;
using contacts::ContactView;

// A contact book in the app home, with contacts added by their tree fields.
class ContactTreeTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
    }

    struct C
    {
        QVariant sortName;
        bool isPrivate = true;
        QVariant company = QVariant();
        QVariant contact = QVariant();
        QVariant category = QVariant();
        QString first = {};
        QString last = {};
        int newImport = 0;
        bool invisible = false;
    };

    int add(const C& c)
    {
        ++m_nextId;
        testdb::insert(m_path, "Contacts",
                       {{"ID", m_nextId},
                        {"SORTNAME", c.sortName},
                        {"Private", c.isPrivate},
                        {"CompanyName", c.company},
                        {"Contact", c.contact},
                        {"Category", c.category},
                        {"FirstName", c.first},
                        {"LastName", c.last},
                        {"NewImport", c.newImport},
                        {"Invisible", c.invisible}});
        return m_nextId;
    }

    // Headings as "#text", contacts as "text=tag"; headings of letters without contacts left out unless `all`.
    QStringList tree(ContactView view, bool all = false) const
    {
        const contacts::ContactRowsRead read = contacts::ReadVisibleContacts(m_path);
        EXPECT_FALSE(read.error.has_value());
        const QList<RecordTreeNode> nodes = contacts::BuildContactTree(read.rows, view);
        QStringList out;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const RecordTreeNode& n = nodes[i];
            const bool emptyLetter =
                view != ContactView::Category && n.header && (i + 1 == nodes.size() || nodes[i + 1].header);
            if (n.header && (all || !emptyLetter))
                out << u'#' + n.text;
            else if (!n.header)
                out << n.text + u'=' + n.tag;
        }
        return out;
    }

    QString m_path;
    int m_nextId = 0;
};

TEST_F(ContactTreeTest, EmptyBookShowsEveryLetterInTheLetterViewsAndNothingByCategory)
{
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QStringLiteral("#") + QChar::fromLatin1(c);
    for (ContactView v : {ContactView::All, ContactView::Business, ContactView::Private})
        EXPECT_EQ(tree(v, true), letters);
    EXPECT_TRUE(tree(ContactView::Category).isEmpty());

    const QList<RecordTreeNode> nodes = contacts::BuildContactTree({}, ContactView::All);
    ASSERT_EQ(nodes.size(), 26);
    EXPECT_TRUE(nodes[0].header);
    EXPECT_EQ(nodes[0].colour, QColor(255, 0, 0));
    EXPECT_TRUE(nodes[0].tag.isEmpty());
}

TEST_F(ContactTreeTest, LetterViewsPlaceNamesByTheirInitial)
{
    const int lower = add({"hollis, Ada"});
    add({"HOLLIS, ada"}); // differs in case only: no entry of its own
    const int blank = add({" quill, Mara"});
    const int seasons = add({"4 Seasons", true, QVariant(), QVariant(), "Trade"});
    const int nameless = add({"", true});
    add({"Hidden Person", true, QVariant(), QVariant(), QVariant(), {}, {}, 0, true});
    const int imported = add({"Brook, Tia", true, QVariant(), QVariant(), QVariant(), {}, {}, 2});

    // A name outside A to Z, or none, stands under the heading "#" after Z.
    const QStringList expected = {"#B",
                                  QStringLiteral("Brook, Tia=%1").arg(imported),
                                  "#H",
                                  QStringLiteral("hollis, Ada=%1").arg(lower),
                                  "#Q",
                                  QStringLiteral("quill, Mara=%1").arg(blank),
                                  "##",
                                  QStringLiteral("=%1").arg(nameless),
                                  QStringLiteral("4 Seasons=%1").arg(seasons)};
    EXPECT_EQ(tree(ContactView::All), expected);
    // A leading blank is no initial in the private view.
    const QStringList privateView = {"#B",
                                     QStringLiteral("Brook, Tia=%1").arg(imported),
                                     "#H",
                                     QStringLiteral("hollis, Ada=%1").arg(lower),
                                     "##",
                                     QStringLiteral("=%1").arg(nameless),
                                     QStringLiteral("quill, Mara=%1").arg(blank),
                                     QStringLiteral("4 Seasons=%1").arg(seasons)};
    EXPECT_EQ(tree(ContactView::Private), privateView);
    EXPECT_EQ(tree(ContactView::Business), QStringList());

    const QList<RecordTreeNode> nodes =
        contacts::BuildContactTree(contacts::ReadVisibleContacts(m_path).rows, ContactView::All);
    const auto brook = std::find_if(nodes.begin(), nodes.end(),
                                    [](const RecordTreeNode& n) { return n.text.startsWith(QLatin1String("Brook")); });
    ASSERT_NE(brook, nodes.end());
    EXPECT_EQ(brook->colour, QColor(255, 0, 255)) << "an import not yet saved is magenta";
    EXPECT_FALSE(brook->header);
    EXPECT_EQ(std::next(brook)->colour, QColor(255, 0, 0));
}

TEST_F(ContactTreeTest, FirmPersonsFollowTheFirmAndTakeItsTag)
{
    const int firm =
        add({"HARBOUR 50% O'BRIEN_CO", false, "Harbour 50% O'Brien_Co", "Ada Hollis", {}, "Ada", "Hollis"});
    const int tom = add({"HARBOUR 50% O'BRIEN_CO, Tom", false, "Harbour 50% O'Brien_Co", "Tom Reed"});
    const int bea = add({"Ash, Bea", true, "harbour 50% o'brien_co", "Bea Ash"});
    add({"Harbour 50%", false, "Harbour 50%"}); // a company whose name is a pattern of the other: no persons
    add({"Gone", false, "Harbour 50% O'Brien_Co", "Gone Person", {}, {}, {}, 0, true});

    const QString persons =
        QStringLiteral("-   Ada Hollis=%1|-   Bea Ash=%2|-   Tom Reed=%3").arg(firm).arg(bea).arg(tom);
    EXPECT_EQ(tree(ContactView::All).join(u'|'),
              QStringLiteral("#A|Ash, Bea=%1|#H|Harbour 50%=%2|HARBOUR 50% O'BRIEN_CO=|%3|"
                             "HARBOUR 50% O'BRIEN_CO, Tom=|%3")
                  .arg(bea)
                  .arg(firm + 3)
                  .arg(persons));
    // One entry per firm; the firm's own person is not listed again under it.
    EXPECT_EQ(tree(ContactView::Business).join(u'|'),
              QStringLiteral("#H|Harbour 50%=%1|Harbour 50% O'Brien_Co=|-   Bea Ash=%2|-   Tom Reed=%3")
                  .arg(firm + 3)
                  .arg(bea)
                  .arg(tom));
    EXPECT_EQ(tree(ContactView::Private).join(u'|'), QStringLiteral("#A|Ash, Bea=%1").arg(bea));
}

TEST_F(ContactTreeTest, AFirmsOwnPersonIsListedInAllButSkippedInBusiness)
{
    const int firm = add({"KITE LTD", false, "Kite Ltd", "Ada Hollis", {}, "Ada", "Hollis"});
    const int ada = add({"HOLLIS, Ada", true, "Kite Ltd", "Ada Hollis", {}, "Ada", "Hollis"});

    // Ada has her own entry and stands under the firm twice: as the firm's own person and as herself.
    EXPECT_EQ(tree(ContactView::All).join(u'|'),
              QStringLiteral("#H|HOLLIS, Ada=%1|#K|KITE LTD=|-   Ada Hollis=%2|-   Ada Hollis=%1").arg(ada).arg(firm));
    EXPECT_EQ(tree(ContactView::Business).join(u'|'), QStringLiteral("#K|Kite Ltd="))
        << "both persons equal the firm's own name; the tag is emptied all the same";
}

TEST_F(ContactTreeTest, CategoryViewListsEachCategoryOnceWithItsContacts)
{
    add({"Nobody"}); // no category: a heading of its own, listing the contacts of the empty one
    const int empty = add({"Empty Cat", true, QVariant(), QVariant(), ""});
    const int fam1 = add({"Zed", true, QVariant(), QVariant(), "Family"});
    const int fam2 = add({"Amy", true, QVariant(), QVariant(), "FAMILY"});
    add({"Edged", true, QVariant(), QVariant(), " Golf "});
    const int odd = add({"Odd", true, QVariant(), QVariant(), "50%_off`s"});
    add({"Ghost", true, QVariant(), QVariant(), "Secret", {}, {}, 0, true});
    const int digit = add({"4 Seasons", true, QVariant(), QVariant(), "Trade"});

    EXPECT_EQ(tree(ContactView::Category),
              QStringList({"#", QStringLiteral("Empty Cat=%1").arg(empty), "#",
                           QStringLiteral("Empty Cat=%1").arg(empty), "# Golf ", "#50%_off`s",
                           QStringLiteral("Odd=%1").arg(odd), "#FAMILY", QStringLiteral("Amy=%1").arg(fam2),
                           QStringLiteral("Zed=%1").arg(fam1), "#Trade", QStringLiteral("4 Seasons=%1").arg(digit)}));
}

// The rows come with the engine's order of sort names, which gives the navigator its rows; the tree takes it as its
// start and shows, in every view, what it shows from rows in any order, whatever alphabets the names are in.
TEST_F(ContactTreeTest, TheBooksOrderGivesTheNavigatorItsRowsAndLeavesTheTreeAsItWas)
{
    const QVariantList names = {"bob",        "BOB",         "Émile",    "émile",  "山田",   "Škoda", "škoda",
                                "",           QVariant(),    "MÜLLER",   "müller", "Müller", "ß",     "SS",
                                "\U0001D49C", "Ａ",          " ab",      "Ab",     "zoe",    "Zoë",   "KITE LTD",
                                "kite ltd",   "HOLLIS, Ada", QVariant(), "",       "Hidden"};
    int i = 0;
    for (const QVariant& name : names) {
        const bool firm = name.toString().startsWith(QLatin1String("KITE"), Qt::CaseInsensitive);
        add({name, !firm && i % 3 != 0, i % 4 == 0 ? QVariant("Kite Ltd") : QVariant(),
             i % 4 == 0 ? QVariant(QStringLiteral("Person %1").arg(i)) : QVariant(),
             i % 5 == 0 ? QVariant() : QVariant(i % 2 ? "Family" : "FAMILY"), firm ? "Ada" : "", firm ? "Hollis" : "",
             i % 6 == 0 ? 1 : 0, name == QVariant("Hidden")});
        ++i;
    }
    const contacts::ContactRowsRead read = contacts::ReadVisibleContacts(m_path);
    ASSERT_FALSE(read.error.has_value());
    ASSERT_EQ(read.rows.size(), names.size() - 1);

    QList<qint64> engine;
    for (const QVariantMap& row :
         testdb::rows(m_path, "SELECT [ID] FROM [Contacts] WHERE [INVISIBLE]=False ORDER BY [SORTNAME],[ID]"))
        engine << row.value("ID").toLongLong();
    const auto idsOf = [&read](const QList<qsizetype>& order) {
        QList<qint64> ids;
        for (const qsizetype at : order)
            ids << read.rows.at(at).id;
        return ids;
    };
    EXPECT_EQ(idsOf(read.order), engine);

    const auto shown = [&read](ContactView view, const QList<qsizetype>& order) {
        QStringList lines;
        for (const contacts::ContactTreeEntry& e : contacts::BuildContactTreeEntries(read.rows, view, order))
            lines << contacts::ContactTreeText(e, read.rows) + u'|' + contacts::ContactTreeColour(e, read.rows).name() +
                         u'|' + QString::number(contacts::ContactTreeId(e, read.rows));
        return lines;
    };
    QList<qsizetype> reversed = read.order;
    std::reverse(reversed.begin(), reversed.end());
    for (ContactView view : {ContactView::All, ContactView::Business, ContactView::Private, ContactView::Category}) {
        const QStringList plain = shown(view, {});
        EXPECT_EQ(shown(view, read.order), plain) << int(view);
        EXPECT_EQ(shown(view, reversed), plain) << int(view);
        EXPECT_EQ(shown(view, read.order.mid(1)), plain) << int(view) << ": an order of other rows is ignored";
    }
    EXPECT_TRUE(shown(ContactView::All, read.order).contains(QStringLiteral("山田|#000000|5")));
}

// A long book is shown first from a share of its rows: whatever the share's size, its lines are the whole book's
// first lines, and the navigator gets every key.
TEST_F(ContactTreeTest, TheFirstLinesOfAShareAreThoseOfTheWholeBook)
{
    struct Row
    {
        QVariant sortName;
        QVariant company = QVariant();
        QVariant contact = QVariant();
    };
    const Row rows[] = {
        {"Aaron, Bo"},
        {"ACME", "ACME", "Cy Acme"},
        {"Zimmer, Ann", "acme", "Ann Zimmer"}, // a person of a firm near the top, far down the order
        {"Alpha Müller", "ALPHA MÜLLER", "Al Pha"},
        {"Young, Al", "alpha müller", "Al Young"}, // matched regardless of case out of ASCII
        {"Ärzte Haus"},                            // under A, where the order puts it
        {" Abel"},
        {"3M", "3M", "Tess Em"},
        {"Bauer, Jo"},
        {"bauer, jo"},
        {"Bauer, Jo"}, // the same name again: the order goes by the ID
        {"Baker & Co", QVariant(), "Bea Baker"},
        {"Quill, Em", "", "Em Quill"}, // a person of the firm without a company name
        {"Smith, Jo"},
        {"SKÁLA, Eva"}, // letter case out of ASCII ignored: "Skála, Adam" before her
        {"Skála, Adam"},
        {"Strauss"},
        {"Straßburg"}, // folded "strassburg", before "strauss"
        {"Škoda"},
        {"Zed"},
        {"山田"},
        {QVariant()},
        {"{curly}"},
        {"ß"},
        {"Ｂ wide"},
    };
    for (const Row& r : rows)
        add({r.sortName, !r.company.isValid() && !r.contact.isValid(), r.company, r.contact});
    add({"Adams, Hid", true, QVariant(), QVariant(), QVariant(), {}, {}, 0, true});

    auto db = common::db::open(m_path);
    ASSERT_TRUE(db);
    // As the window reads them: with the order keys of the rows written without them.
    ASSERT_TRUE(data::prepareContactOrder(*db));
    const contacts::ContactRowsRead whole = contacts::ReadVisibleContacts(*db);
    ASSERT_FALSE(whole.error.has_value());
    QList<qint64> keys;
    for (const contacts::ContactTreeRow& row : whole.rows)
        keys << row.id;
    const auto lines = [](const QList<contacts::ContactTreeEntry>& entries, const QList<contacts::ContactTreeRow>& of) {
        QStringList out;
        for (const contacts::ContactTreeEntry& e : entries)
            out << contacts::ContactTreeText(e, of) + u'|' + contacts::ContactTreeColour(e, of).name() + u'|' +
                       QString::number(contacts::ContactTreeId(e, of));
        return out;
    };
    const QStringList wholeLines = lines(contacts::BuildContactTreeEntries(whole.rows, ContactView::All), whole.rows);

    int shares = 0;
    for (qsizetype firstRows = 1; firstRows <= keys.size(); ++firstRows) {
        const contacts::FirstContactRows first = contacts::ReadFirstVisibleContacts(*db, firstRows);
        ASSERT_FALSE(first.read.error.has_value());
        if (!first.stamp) {
            EXPECT_EQ(first.keys, keys) << firstRows;
            EXPECT_EQ(lines(contacts::BuildContactTreeEntries(first.read.rows, ContactView::All), first.read.rows),
                      wholeLines);
            continue;
        }
        ++shares;
        EXPECT_TRUE(first.keys.isEmpty()) << firstRows;
        const QStringList shown =
            lines(contacts::FirstTreeLines(contacts::BuildContactTreeEntries(first.read.rows, ContactView::All),
                                           first.read.rows, first.inOrder),
                  first.read.rows);
        ASSERT_LE(shown.size(), wholeLines.size()) << firstRows;
        EXPECT_EQ(shown, wholeLines.mid(0, shown.size())) << firstRows;
        EXPECT_GT(shown.size(), 1) << firstRows << ": a share shows more than a heading";
        const contacts::ContactRowsRead rest =
            contacts::ReadVisibleContactsAfter(*db, first.read.rows.at(first.inOrder - 1), keys.size() - first.inOrder);
        QList<qint64> restKeys;
        for (const contacts::ContactTreeRow& row : rest.rows)
            restKeys << row.id;
        EXPECT_EQ(restKeys, keys.mid(first.inOrder)) << firstRows;
    }
    EXPECT_GT(shares, 3) << "most sizes of share end on a name of ASCII letters";
    EXPECT_EQ(contacts::ReadVisibleContactKeys(*db), std::optional(keys)) << "the keys a share leaves to come";

    // A slice around a contact deep in the book: its lines are the whole book's lines around the contact's, in one
    // run, and the rows it leaves out are about those before and after it.
    QSet<QString> sliced;
    for (qsizetype at = 0; at < keys.size(); ++at) {
        const qint64 id = keys.at(at);
        const std::optional<contacts::ContactSlice> slice = contacts::ReadContactSlice(*db, id, 2, 3);
        if (!slice)
            continue;
        const QList<contacts::ContactTreeRow>& read = slice->read.rows;
        sliced.insert(read.at(3).sortName);
        ASSERT_GE(at, 3) << "a slice reads three rows before its contact";
        ASSERT_EQ(read.at(3).id, id);
        QList<qint64> inOrder;
        for (const contacts::ContactTreeRow& row : read.first(slice->inOrder))
            inOrder << row.id;
        EXPECT_EQ(inOrder, keys.mid(at - 3, slice->inOrder)) << at;
        const QStringList shown = lines(
            contacts::SliceTreeLines(contacts::BuildContactTreeEntries(read, ContactView::All), read, slice->inOrder),
            read);
        ASSERT_FALSE(shown.isEmpty()) << at;
        const qsizetype from = wholeLines.indexOf(shown.constFirst());
        EXPECT_EQ(wholeLines.mid(from, shown.size()), shown) << at;
        const QString own = QStringLiteral("|%1").arg(id);
        const qsizetype ownLine = wholeLines.indexOf(QRegularExpression(QRegularExpression::escape(own) + u'$'));
        if (ownLine >= 0 && !wholeLines.at(ownLine).startsWith(QLatin1String("-   "))) {
            EXPECT_TRUE(shown.contains(wholeLines.at(ownLine))) << at << ": the contact's own line";
        }
        // Estimates: rows that share the contact's order key and the hidden contact may be miscounted.
        EXPECT_NEAR(slice->rowsBefore, at - 3, 3) << at;
        if (slice->inOrder < 7) {
            EXPECT_EQ(slice->rowsAfter, 0) << at << ": the slice reaches the end of the book";
        } else {
            EXPECT_NEAR(slice->rowsBefore + slice->inOrder + slice->rowsAfter, keys.size(), 3) << at;
        }
        // Given the contact's place in a list the caller holds, the same rows, and the rest estimated from the place
        // (here one a hundred rows further on in a longer list), not counted in the book.
        const std::optional<contacts::ContactSlice> placed =
            contacts::ReadContactSlice(*db, id, 2, 3, contacts::ContactListPlace{at + 100, keys.size() + 200});
        ASSERT_TRUE(placed) << at;
        QList<qint64> placedRows;
        for (const contacts::ContactTreeRow& row : placed->read.rows)
            placedRows << row.id;
        QList<qint64> readRows;
        for (const contacts::ContactTreeRow& row : read)
            readRows << row.id;
        EXPECT_EQ(placedRows, readRows) << at;
        EXPECT_EQ(placed->rowsBefore, at + 100 - 3) << at;
        EXPECT_EQ(placed->rowsAfter, slice->inOrder < 7 ? 0 : keys.size() + 200 - (at + 100) - 4) << at;
    }
    for (const char* name : {"Bauer, Jo", "Skála, Adam", "Smith, Jo", "Strauss"})
        EXPECT_TRUE(sliced.contains(QString::fromUtf8(name))) << name;
}

TEST(ContactTreeOrderTest, NamesOfAnyAlphabetStandInTheOrderOfTheirKeysWithTiesByNameThenID)
{
    // Names that share their first letters, differ in case only, or mix alphabets.
    const QStringList pool = {"abcdef", "ABCDEG",      "abcd", "Abcd", "abc", "émile", "Émile", "EMILE", "emile",
                              "Zoë",    "ZOE",         "zoe",  "ß",    "SS",  "ärger", "Ärger", "山田",  "Škoda",
                              "škoda",  "a\U0001D49C", "aＡ",  "A b",  "Ab",  " ab",   ""};
    QList<contacts::ContactTreeRow> rows;
    QRandomGenerator random(3);
    for (int i = 0; i < 300; ++i) {
        contacts::ContactTreeRow row;
        row.id = 1000 - i;
        row.sortName = pool[random.bounded(static_cast<int>(pool.size()))];
        row.category = QStringLiteral("Club");
        rows << row;
    }
    QList<contacts::ContactTreeRow> expected = rows;
    // As the book lists them: by key, then by the name with the letters of ASCII in either case alike, then by ID.
    const auto asEngine = [](QString name) {
        for (QChar& c : name)
            c = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
        return name;
    };
    std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        if (const int c =
                platform::codePointCompare(platform::nameOrderKey(a.sortName), platform::nameOrderKey(b.sortName));
            c != 0)
            return c < 0;
        const int c = platform::codePointCompare(asEngine(a.sortName), asEngine(b.sortName));
        return c != 0 ? c < 0 : a.id < b.id;
    });
    QStringList want{"Club"};
    for (const contacts::ContactTreeRow& row : expected)
        want << row.sortName + u'=' + QString::number(row.id);
    QStringList got;
    for (const RecordTreeNode& node : contacts::BuildContactTree(rows, ContactView::Category))
        got << (node.header ? node.text : node.text + u'=' + node.tag);
    EXPECT_EQ(got, want);
}

TEST(ContactTreeReadTest, AMissingBookGivesNoRowsAndAnError)
{
    const contacts::ContactRowsRead read = contacts::ReadVisibleContacts(QStringLiteral("/nonexistent/CONTACTS.MDB"));
    EXPECT_TRUE(read.rows.isEmpty());
    EXPECT_TRUE(read.error.has_value());
}

} // namespace

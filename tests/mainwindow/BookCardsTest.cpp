/*
 * Checks the record cards of the details panel at two levels. The panel tests hand made-up fields
 * to a bare DetailsPanel and compare the printed pieces with their places, colours and weight. The
 * window tests fill real database files, open frmQuillo over them and follow a grid row, chosen by
 * SetToolTip or by the current cell, to the card in picDetails. Records go into a file before
 * DisplayCategory lists it, so that their rows can be found by id. Both levels read the card
 * through texts().
 */
#include "mainwindow/BookCards.h"

#include "MainDbFixture.h"
#include "common/DataGrid.h"
#include "common/DbValues.h"
#include "common/FormRegistry.h"
#include "common/RecordForms.h"
#include "data/DatabaseRegister.h"
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/SubjectGrid.h"
#include "mainwindow/frmQuillo.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using mainwindow::RecordFields;
using mainwindowtest::at;

namespace {

// These colours keep red in the low byte and blue in the high one, the reverse of Qt's 0xRRGGBB.
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kBlue = 0xFF0000;

// Gives one entry for each printed piece, in the order of printed(). A label and its value are
// separate entries, and their spaces are kept, so expected lists must match them exactly.
QStringList texts(const DetailsCanvas& panel)
{
    QStringList out;
    for (const auto& p : panel.printed())
        out << p.text;
    return out;
}

// Names are stored in upper case, so "Title" and "TITLE" make the same key. A key added by hand,
// like BIRTHDAY in ContactCards, has to be in upper case as well to replace the one made here.
RecordFields record(std::initializer_list<std::pair<const char*, QVariant>> fields)
{
    RecordFields out;
    for (const auto& [name, value] : fields)
        out.insert(QString::fromLatin1(name).toUpper(), value);
    return out;
}

// The panel alone, with an empty Context and no window or database, so a card depends on nothing
// but the fields handed in and the panel's size.
class CardPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = std::make_unique<DetailsPanel>(DetailsPanel::Context{});
        // The size is fixed because it decides what prints: ContactCards lowers the panel to 300
        // twips and loses the end of a card.
        panel->resize(platform::twipsToPixels(QSize(5815, 1740)));
        panel->show();
    }

    // Draws the card of a book code and gives back its texts. An unknown code makes bookCard()
    // return null, which comes back as the single text "no card", so a wrong code fails the
    // comparison instead of crashing the run.
    QStringList book(const char* code, const RecordFields& fields, const QString& dateFormat = "dd/mm/yyyy")
    {
        const mainwindow::BookCard* card = mainwindow::bookCard(QString::fromLatin1(code));
        if (!card)
            return {"no card"};
        panel->showBookCard(*card, fields, false, dateFormat);
        return texts(*panel);
    }

    std::unique_ptr<DetailsPanel> panel;
};

TEST_F(CardPanelTest, EveryBookPrintsItsLinesInOrder)
{
    struct Case
    {
        const char* code;
        RecordFields fields;
        // Decides a spelling as well: in the two MV cases "dd/mm/yyyy" prints COLOUR and
        // "mm/dd/yyyy" prints COLOR.
        const char* dateFormat;
        QStringList expected;
    };
    // The cases pin down what empty fields do, which differs by book. For I, a null or empty
    // SERIALNUM drops label and value, while a single space keeps both. For MV, an empty YEAR
    // drops its line, but a VEHICLEMODEL that is not there prints a blank. For V, the DIRECTOR/S
    // label stands without a value. Line breaks differ too: LOCATION becomes two entries, while
    // STARS is joined with two spaces at each break. For L, the name is a space, the other names,
    // a space and the surname, hence "  Smith" and " Ann ".
    const QList<Case> cases{
        {"I",
         record({{"Item", "Drill"}, {"SERIALNUM", "SN-1"}, {"LOCATION", "Shed\r\nTop shelf"}}),
         "dd/mm/yyyy",
         {"ITEM", " Drill", " SERIAL #", " SN-1", " LOCATION", "Shed", "Top shelf"}},
        {"I",
         record({{"Item", "Drill"}, {"SERIALNUM", QVariant()}, {"LOCATION", ""}}),
         "dd/mm/yyyy",
         {"ITEM", " Drill"}},
        {"I", record({{"Item", "Drill"}, {"SERIALNUM", " "}}), "dd/mm/yyyy", {"ITEM", " Drill", " SERIAL #", "  "}},
        {"L", record({{"Surname", "Smith"}, {"OtherNames", ""}}), "dd/mm/yyyy", {"NAME", "  Smith"}},
        {"L", record({{"Surname", QVariant()}, {"OtherNames", "Ann"}}), "dd/mm/yyyy", {"NAME", " Ann "}},
        {"V",
         record({{"Title", "Heat"}, {"Stars", "Al\r\nBob\r\nCy"}, {"Director", ""}, {"Producer", " Pat\n"}}),
         "dd/mm/yyyy",
         {"TITLE ", " Heat", "STARS", "Al  Bob  Cy", " DIRECTOR/S", " PRODUCER/S", "Pat"}},
        {"Q", record({{"USERNAME", "Ann"}}), "dd/mm/yyyy", {"NAME", " Ann"}},
        {"O", record({{"USERNAME", "Bob"}}), "dd/mm/yyyy", {"NAME", " Bob"}},
        {"MV",
         record(
             {{"VEHICLEMAKE", "Ford"}, {"VEHICLEMODEL", "Ka"}, {"YEAR", ""}, {"COLOUR", "Red"}, {"LICENCENO", "XY"}}),
         "dd/mm/yyyy",
         {"MAKE", " Ford", " MODEL", " Ka", " COLOUR", " Red"}},
        {"MV",
         record({{"VEHICLEMAKE", "Ford"}, {"YEAR", "1999"}, {"COLOUR", "Red"}}),
         "mm/dd/yyyy",
         {"MAKE", " Ford", " MODEL", " ", " YEAR", " 1999", " COLOR", " Red"}},
        {"Z", record({{"PlantName", "Rose"}, {"Category", ""}}), "dd/mm/yyyy", {"PLANT", " Rose", " CATEGORY", " "}},
        {"K", record({{"Title", "Emma"}, {"Author", "Austen"}}), "dd/mm/yyyy", {"TITLE", " Emma", "AUTHOR", " Austen"}},
        {"U", record({{"Title", "Blue"}, {"ARTIST", "Joni"}}), "dd/mm/yyyy", {"TITLE", " Blue", "ARTIST", " Joni"}},
        {"R",
         record({{"Title", "Soup"}, {"SOURCE", "Gran"}, {"Category", "Starters"}}),
         "dd/mm/yyyy",
         {"RECIPE", " Soup", " CATEGORY", " Starters", " SOURCE", " Gran"}},
        {"Y",
         record({{"SUBJECT", ""}, {"HOWTO", "Line one\r\nLine two"}}),
         "dd/mm/yyyy",
         {"SUBJECT ", " HOW TO ", "Line one", "Line two"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(book(c.code, c.fields, QString::fromLatin1(c.dateFormat)), c.expected) << c.code;
    // Not every code has a card, so callers must expect null.
    EXPECT_EQ(mainwindow::bookCard("P"), nullptr);
    EXPECT_EQ(mainwindow::bookCard("A"), nullptr);
}

TEST_F(CardPanelTest, PlacesColoursAndWidths)
{
    book("V", record({{"Title", "Heat"}, {"Stars", "Al"}}));
    const auto& p = panel->printed();
    // Piece 0 is the TITLE label, 1 its value and 2 the STARS label; the size is asserted first
    // because the lines below index without a check.
    ASSERT_GE(p.size(), 3U);
    EXPECT_EQ(p[0].at, QPoint(50, 30));
    EXPECT_EQ(p[0].colour, kRed);
    EXPECT_EQ(p[1].at.y(), 30) << "the title stays on the label's line";
    EXPECT_GT(p[1].at.x(), 50);
    EXPECT_EQ(p[1].colour, kBlue);
    EXPECT_TRUE(p[1].bold);
    EXPECT_FALSE(p[2].bold);
    // The title is bold, so its line height has to be measured in bold too. STARS starts one such
    // line below 30 and then goes 30 up, which puts it at boldLine exactly. Measuring in the plain
    // font could give another height.
    panel->setFontBold(true);
    const int boldLine = panel->textHeight();
    EXPECT_EQ(p[2].at, QPoint(50, 30 + boldLine - 30)) << "STARS sits 30 twips up";

    book("K", record({{"Title", "Emma"}, {"Author", "Austen"}}));
    // Piece 2 is the second label of the card: AUTHOR here, CATEGORY for the garden book below.
    EXPECT_EQ(panel->printed()[2].at.x(), 50);
    book("Z", record({{"PlantName", "Rose"}}));
    EXPECT_EQ(panel->printed()[2].at.x(), 0) << "later garden labels start at the left edge";

    // Mixed case: 60 characters fit the how-to width (70) but not another book's (50).
    const QString sixty = QString("word ").repeated(12).trimmed();
    // Three pieces mean the text stayed on one line: the SUBJECT label, the text and the HOW TO
    // label. The five of the next check are ITEM, its value, LOCATION and the same text broken
    // into two lines.
    EXPECT_EQ(book("Y", record({{"SUBJECT", sixty}})).size(), 3);
    EXPECT_EQ(book("I", record({{"Item", "x"}, {"LOCATION", sixty}})).size(), 5);
}

TEST_F(CardPanelTest, ContactCards)
{
    // A business contact with traps in it. The name parts are blank, so FullName has to stand in;
    // the home street, second home number and home fax are filled but must not print; and the
    // birthday 01/01/1900 must count as none. The empty street leaves no blank line, and postcode
    // and country share one.
    const RecordFields business = record({{"FirstName", " "},
                                          {"LastName", ""},
                                          {"FullName", "Acme Ltd"},
                                          {"Private", false},
                                          {"HomeAddressStreet", "1 Home St"},
                                          {"BusinessAddressStreet", ""},
                                          {"BusinessAddressCity", "Leeds"},
                                          {"BusinessAddressPostalCode", "LS1"},
                                          {"BusinessAddressCountry", "UK"},
                                          {"Home2TelephoneNumber", "999"},
                                          {"BusinessTelephoneNumber", "555"},
                                          {"Business2TelephoneNumber", "556"},
                                          {"HomeFaxNumber", "111"},
                                          {"BusinessFaxNumber", "557"},
                                          {"Birthday", "01/01/1900"},
                                          {"Email1Address", "a@x"},
                                          {"Contact", "Bob"}});
    panel->showContactCard(business, false);
    EXPECT_EQ(texts(*panel), (QStringList{"Acme Ltd", "Leeds", "LS1 UK", "BUSINESS: ", "555", " OR ", "556",
                                          "BUSINESS FAX: ", "557", "EMAIL: ", "a@x", "CONTACT: ", "Bob"}));
    const auto& p = panel->printed();
    // The indices follow the list above: 0 is the name, 1 the town, 3 the BUSINESS label, 4 its
    // number and 5 the " OR " between two numbers, which is coloured like a label.
    EXPECT_TRUE(p[0].bold);
    EXPECT_EQ(p[1].colour, kBlue);
    EXPECT_EQ(p[3].colour, kRed);
    EXPECT_EQ(p[5].colour, kRed);
    EXPECT_EQ(p[4].at.y(), p[3].at.y()) << "value behind its label";
    EXPECT_EQ(p[3].at.x(), 50);

    // Private turns the choice round: the business town, the business fax and the contact person
    // are filled but must stay out. A second number of one space brings no " OR ", 1/1/4501 counts
    // as no birthday, and each e-mail address gets a label of its own.
    const RecordFields priv = record({{"FirstName", "Ann"},
                                      {"Private", true},
                                      {"BusinessAddressCity", "Leeds"},
                                      {"HomeTelephoneNumber", "123"},
                                      {"Home2TelephoneNumber", " "},
                                      {"MobileTelephoneNumber", "07"},
                                      {"HomeFaxNumber", "111"},
                                      {"BusinessFaxNumber", "557"},
                                      {"Birthday", "1/1/4501"},
                                      {"Email1Address", "a@x"},
                                      {"Email2Address", "b@x"},
                                      {"WebPage", "w.org"},
                                      {"Contact", "Bob"}});
    panel->showContactCard(priv, false);
    EXPECT_EQ(texts(*panel), (QStringList{"Ann", "HOME: ", "123", "MOBILE: ", "07", "HOME FAX: ", "111",
                                          "EMAIL: ", "a@x", "EMAIL: ", "b@x", "WEB: ", "w.org"}));

    RecordFields born = priv;
    // Replaces the date that counted as none, to show that an ordinary one prints. It is done on a
    // copy because priv is drawn once more below.
    born.insert("BIRTHDAY", "12/05/1970");
    panel->showContactCard(born, false);
    EXPECT_TRUE(texts(*panel).contains("12/05/1970"));

    // A low panel: the first e-mail still prints, the rest drops out.
    panel->resize(panel->width(), platform::twipsToPixels(QSize(0, 300)).height());
    panel->showContactCard(priv, false);
    EXPECT_EQ(texts(*panel).mid(texts(*panel).size() - 2), (QStringList{"EMAIL: ", "a@x"}));
}

// The window over real book files.
class BookCardsWindowTest : public mainwindowtest::MainDbFixture
{
protected:
    // Makes one database for each book that the window tests use. The base goes first, since
    // homeFile() needs the home folder to be there.
    void SetUp() override
    {
        MainDbFixture::SetUp();
        data::AppGlobals& g = data::appGlobals();
        for (const data::DatabaseFile file :
             {data::DatabaseFile::Contacts, data::DatabaseFile::Garden, data::DatabaseFile::Movies,
              data::DatabaseFile::Music, data::DatabaseFile::Books, data::DatabaseFile::HowTo,
              data::DatabaseFile::Recipe, data::DatabaseFile::Sports}) {
            const data::DatabaseFileSpec spec = data::databaseFileSpec(file);
            const QString path = homeFile(spec.fileName);
            ASSERT_TRUE(testdb::makeDatabase(path, file, spec.connect)) << spec.fileName.toStdString();
            // databasePath() gives a reference, so this assignment is what points the program at
            // the new file; the tests read the same path back as BooksDBPath or ContactsDBPath.
            g.databasePath(file) = path;
        }
    }

    // Opens the main window over the files made in SetUp, with the clock held at 10 June 2004,
    // 9:00, so that nothing depends on the day of the run. The sound and the end of the program
    // are empty functions, so neither can disturb the test process. The caller owns the window.
    std::unique_ptr<frmQuillo> load()
    {
        MainWindowServices services;
        services.now = [] { return at(2004, 6, 10, 9, 0); };
        services.programFolder = home();
        services.executablesFolder = home();
        services.playAlertSound = [](int) {};
        services.endProgram = [] {};
        auto w = std::make_unique<frmQuillo>(services);
        w->resize(1200, 800);
        w->show();
        return w;
    }

    // A picture in one colour saved in the home under `name`; its path.
    QString pictureFile(const QString& name, QSize size, Qt::GlobalColor colour) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = homeFile(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A member of the fixture, so it exists before the window that a test body makes and is
    // destroyed after it.
    common::FormRegistry registry;
};

TEST_F(BookCardsWindowTest, EveryCardQueryRunsOnItsFile)
{
    for (const mainwindow::BookCard& card : mainwindow::bookCards()) {
        // card.path is a pointer to a member of the globals, so each card is tried on the file
        // that SetUp put there for its book.
        const QString path = data::appGlobals().*(card.path);
        // Only the first field gets a value. The others are left unset and must still come back,
        // which is why the size is compared with the whole field list below.
        const qint64 id = testdb::insert(path, card.table, {{card.fields.first(), "x"}});
        const auto read = mainwindow::readRecordById(path, card.table, card.fields, id);
        // The result has two levels: false here means that the query failed, for instance on a
        // misspelt column, while an empty value inside a good result means that no record has the
        // id.
        ASSERT_TRUE(static_cast<bool>(read))
            << card.code.toStdString() << " " << read.error().description.toStdString();
        ASSERT_TRUE(read->has_value()) << card.code.toStdString();
        EXPECT_EQ((*read)->size(), card.fields.size()) << card.code.toStdString();
        EXPECT_EQ(mainwindow::fieldText(**read, card.fields.first()), "x");
        // No record has id 0, so this must succeed and hold nothing.
        const auto none = mainwindow::readRecordById(path, card.table, card.fields, 0);
        ASSERT_TRUE(static_cast<bool>(none));
        EXPECT_FALSE(none->has_value()) << card.code.toStdString();
    }
}

TEST_F(BookCardsWindowTest, BookRowsShowTheirCardAndPicture)
{
    const QString books = data::appGlobals().BooksDBPath;
    const QString picture = pictureFile("cover.png", QSize(40, 60), Qt::red);
    const qint64 emma =
        testdb::insert(books, "BOOKS", {{"Title", "Emma"}, {"Author", "Austen"}, {"Filename", picture}});
    const qint64 kim = testdb::insert(books, "BOOKS", {{"Title", "Kim"}, {"Author", "Kipling"}});
    auto w = load();
    w->DisplayCategory("Books");
    common::DataGrid& grid = w->subjectGrid().grid();
    DetailsPanel& panel = w->picDetails();

    // SetToolTip counts the first record as row 1 and takes 0 for no row, while the model and
    // setCurrentCell count from 0; hence the + 1 here and not where the current cell is set.
    w->SetToolTip(grid, 0, 0, grid.model().rowOfId(emma) + 1);
    EXPECT_EQ(texts(panel), (QStringList{"TITLE", " Emma", "AUTHOR", " Austen"}));
    EXPECT_TRUE(panel.picImage()->isVisible());
    // The card takes the place of a tool tip on these rows, so the grid's own text stays empty.
    EXPECT_EQ(grid.gridToolTip(), "");

    // Below the rows, and a row whose record went meanwhile: blank, no picture.
    w->SetToolTip(grid, 0, 0, 0);
    EXPECT_TRUE(texts(panel).isEmpty());
    {
        // The block closes this connection again before the window is asked for the card.
        auto db = common::db::open(books);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("DELETE FROM [BOOKS] WHERE [ID]=" + QString::number(emma)).ok());
    }
    // The list has not been read again, so the model still finds a row for the deleted id; only
    // the read of the record can notice that it went.
    w->SetToolTip(grid, 0, 0, grid.model().rowOfId(emma) + 1);
    EXPECT_TRUE(texts(panel).isEmpty());
    EXPECT_FALSE(panel.picImage()->isVisible());

    // Another file put in its place (a restored backup) while the list and the card keep theirs open: the card is
    // read from the file now there.
    {
        const QString backup = homeFile("BooksBackup.mdb");
        ASSERT_TRUE(QFile::copy(books, backup));
        auto db = common::db::open(backup);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("UPDATE [BOOKS] SET [Title]='Kim restored' WHERE [ID]=" + QString::number(kim)).ok());
    }
    // Removing and renaming puts a different file under the old path, where an update in place
    // would only change the same one. A connection still open on the removed file would go on
    // giving "Kim", so the changed title shows which file was read.
    ASSERT_TRUE(QFile::remove(books));
    ASSERT_TRUE(QFile::rename(homeFile("BooksBackup.mdb"), books));
    w->SetToolTip(grid, 0, 0, grid.model().rowOfId(kim) + 1);
    EXPECT_EQ(texts(panel).value(1), " Kim restored");

    // The file gone: still no crash and nothing drawn.
    ASSERT_TRUE(QFile::remove(books));
    w->SetToolTip(grid, 0, 0, grid.model().rowOfId(kim) + 1);
    EXPECT_TRUE(texts(panel).isEmpty());
}

TEST_F(BookCardsWindowTest, ContactsFollowTheKeyboard)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    // Both contacts have the same two towns, York at home and Leeds at work, so the town on a card
    // tells which address was chosen.
    testdb::insert(contacts, "CONTACTS",
                   {{"FirstName", "Ann"},
                    {"LastName", "Able"},
                    {"FullName", "Ann Able"},
                    {"Private", true},
                    {"HomeAddressCity", "York"},
                    {"BusinessAddressCity", "Leeds"}});
    testdb::insert(contacts, "CONTACTS",
                   {{"FirstName", "Bob"},
                    {"LastName", "Brown"},
                    {"FullName", "Bob Brown"},
                    {"Private", false},
                    {"HomeAddressCity", "York"},
                    {"BusinessAddressCity", "Leeds"}});
    auto w = load();
    w->DisplayCategory("Contacts");
    common::DataGrid& grid = w->subjectGrid().grid();
    ASSERT_GE(grid.model().recordCount(), 2);
    grid.setCurrentCell(0, 1);
    QStringList first = texts(w->picDetails());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.first(), "Ann Able");
    EXPECT_EQ(first.value(1), "York") << "a private contact shows the home address";
    grid.view().setFocus();
    // The key goes to the view and SetToolTip is not called, so the card can follow only through
    // the change of the current cell.
    QTest::keyClick(&grid.view(), Qt::Key_Down);
    const QStringList second = texts(w->picDetails());
    ASSERT_GE(second.size(), 2);
    EXPECT_EQ(second.first(), "Bob Brown");
    EXPECT_EQ(second[1], "Leeds");
}

// A contact's card reads only the fields it shows: in the window it is the card of the contact read whole, private
// or not, and a book that lacks one of those fields still shows its contacts' cards.
TEST_F(BookCardsWindowTest, AContactsCardIsTheCardOfTheContactReadWhole)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    QList<std::pair<QString, int>> textFields; // with their sizes, 0 for a memo
    {
        auto db = common::db::open(contacts);
        ASSERT_TRUE(db);
        const auto def = db->tableDef(QStringLiteral("Contacts"));
        ASSERT_TRUE(def);
        for (const dao::Field& field : def->fields()) {
            if (field.type() == dao::DataType::Text || field.type() == dao::DataType::Memo)
                textFields.append({field.name(), field.type() == dao::DataType::Text ? field.size() : 0});
        }
    }
    // Guards the test itself: with only a few text fields found, the comparison of the cards would
    // show little.
    ASSERT_GT(textFields.size(), 100);
    auto w = load();
    DetailsPanel& panel = w->picDetails();
    // Gives two lists of texts for one contact: the card as the window draws it, and the card
    // drawn from the whole record, which an empty field list asks for. Both use the same panel and
    // the same maximised state, so only the fields read can differ. The first list has to be taken
    // before the second drawing, which replaces it in the panel.
    const auto cards = [&](qint64 id) {
        w->DisplayCategory("Contacts");
        common::DataGrid& grid = w->subjectGrid().grid();
        w->SetToolTip(grid, 0, 0, grid.model().rowOfId(id) + 1);
        const QStringList shown = texts(panel);
        const auto whole = mainwindow::readRecordById(contacts, QStringLiteral("CONTACTS"), {}, id);
        EXPECT_TRUE(whole && *whole);
        if (whole && *whole)
            panel.showContactCard(**whole, w->isMaximized());
        return std::pair{shown, texts(panel)};
    };
    for (const bool isPrivate : {false, true}) {
        // Every text field holds a text of its own, so a field the card prints but did not read shows as missing.
        testdb::Row row{{"Private", isPrivate}, {"Birthday", "05/12/1970"}};
        for (const auto& [field, size] : std::as_const(textFields)) {
            // Birthday is in the row already and must not be named twice; SortKey is left out as
            // well. compare() gives 0 for equal names, so the second half means "is not SortKey"
            // even without a != 0. The text is the field's own name, cut to its size:
            // HomeFaxNumber in a field of 5 would get "homef".
            if (field.compare(u"Birthday", Qt::CaseInsensitive) != 0 && field.compare(u"SortKey", Qt::CaseInsensitive))
                row.append({field, size > 0 ? field.toLower().left(size) : field.toLower()});
        }
        const auto [shown, whole] = cards(testdb::insert(contacts, "CONTACTS", row));
        EXPECT_EQ(shown, whole) << (isPrivate ? "private" : "business");
        // Two nearly empty cards would be equal too, so a full card of at least 18 texts is asked
        // for.
        EXPECT_GE(shown.size(), 18) << shown.join(u'|').toStdString();
    }

    {
        auto db = common::db::open(contacts);
        ASSERT_TRUE(db);
        // A query that names a dropped column fails as a whole, so the card has to be read without
        // depending on WebPage being there.
        ASSERT_TRUE(db->execute(QStringLiteral("ALTER TABLE [Contacts] DROP COLUMN [WebPage]")).ok());
    }
    const qint64 ann = testdb::insert(contacts, "CONTACTS",
                                      {{"FirstName", "Ann"}, {"LastName", "Able"}, {"HomeTelephoneNumber", "123"}});
    const auto [shown, whole] = cards(ann);
    EXPECT_EQ(shown, whole);
    // No FullName was given, so the name here is put together from the first and last name.
    EXPECT_EQ(shown.value(0), "Ann Able");
}

// The card on show is drawn again only when what it shows may differ: a month chosen leaves it, while a change to
// its record by another program, another drawing in the panel, a resized panel or a new picture file redraw it.
TEST_F(BookCardsWindowTest, ACardOnShowIsDrawnAgainOnlyWhenWhatItShowsMayDiffer)
{
    const QString contacts = data::appGlobals().ContactsDBPath;
    const QString picture = pictureFile("ann.png", QSize(40, 60), Qt::red);
    // A picture file written within a step of its clock could be written again unseen: its card is drawn anew until
    // the step has passed.
    QThread::msleep(150);
    const qint64 ann = testdb::insert(contacts, "CONTACTS",
                                      {{"FirstName", "Ann"},
                                       {"LastName", "Able"},
                                       {"FullName", "Ann Able"},
                                       {"Private", true},
                                       {"HomeAddressCity", "York"},
                                       {"Filename", picture}});
    auto w = load();
    w->DisplayCategory("Contacts");
    common::DataGrid& grid = w->subjectGrid().grid();
    DetailsPanel& panel = w->picDetails();
    grid.setCurrentCell(grid.model().rowOfId(ann), 1);
    ASSERT_EQ(texts(panel).value(1), "York");
    ASSERT_TRUE(panel.picImage()->isVisible());
    // Choosing a month makes the window look at its card again. FilePickerPath is set to something
    // else first, so that the check on it below can tell whether the picture's path was put back
    // even though nothing was drawn.
    const auto chooseMonth = [&] {
        data::appGlobals().FilePickerPath = homeFile("elsewhere");
        w->mnuPeriod_Click(mainwindow::PeriodChoice::NextMonth);
    };

    // The count is compared instead of the texts, because a card drawn again with the same content
    // would look no different.
    quint64 drawings = panel.drawings();
    const int row = w->DetailsRow;
    chooseMonth();
    EXPECT_EQ(panel.drawings(), drawings) << "the same card is not drawn again";
    EXPECT_EQ(texts(panel).value(1), "York");
    EXPECT_TRUE(panel.picImage()->isVisible());
    EXPECT_EQ(data::appGlobals().FilePickerPath, picture) << "as drawing it would have left it";
    EXPECT_EQ(w->DetailsRow, row);

    // Expects the next month chosen to draw the card, then takes the new count as the base for the
    // following check. It asks for a different count, not for one more, so the number of drawings
    // that a refresh takes is left open.
    const auto redrawn = [&](const char* why) {
        chooseMonth();
        EXPECT_NE(panel.drawings(), drawings) << why;
        drawings = panel.drawings();
    };
    {
        auto db = common::db::open(contacts);
        ASSERT_TRUE(db);
        // The change goes through a connection of its own, so the window gets no word of it and
        // has to find it in the file.
        ASSERT_TRUE(
            db->execute("UPDATE [CONTACTS] SET [HomeAddressCity]='Hull' WHERE [ID]=" + QString::number(ann)).ok());
    }
    redrawn("its record changed by another program");
    EXPECT_EQ(texts(panel).value(1), "Hull");

    panel.ShowCalendarInfo();
    // The calendar's drawing may raise the count itself, so the base is taken again after it;
    // otherwise that drawing alone could satisfy the check.
    drawings = panel.drawings();
    redrawn("another drawing in the panel");
    EXPECT_EQ(texts(panel).value(1), "Hull");

    panel.resize(panel.width() - 20, panel.height());
    redrawn("a resized panel");

    (void)pictureFile("ann.png", QSize(80, 120), Qt::blue);
    // The path and the record are as before; only the content of the file and its size, 80 by 120
    // in place of 40 by 60, have changed.
    redrawn("another picture in its file");
    EXPECT_TRUE(panel.picImage()->isVisible());
}

TEST_F(BookCardsWindowTest, OnAFirstStartNamesAddressesAndNumbersStandWholeInTheContactsView)
{
    testdb::insert(data::appGlobals().ContactsDBPath, "CONTACTS",
                   {{"SORTNAME", QStringLiteral("MÜLLER-LÜDENSCHEIDT, Hans-Christoph")},
                    {"HomeTelephoneNumber", "+49 (0)2351 123 456 789"},
                    {"Email1Address", "hans-christoph.mueller@luedenscheidt.example"},
                    {"Invisible", false}});
    auto w = load();
    w->DisplayCategory("Contacts");
    QApplication::processEvents();
    common::DataGrid& grid = w->subjectGrid().grid();
    ASSERT_EQ(grid.model().recordCount(), 1);
    for (const int column : {1, 2, 7}) {
        SCOPED_TRACE(column);
        // The width on show has to be kept first, because fitting the column to its contents
        // overwrites it. The fitted width is then the room needed, and the old one is put back so
        // that the next column is measured in an unchanged view.
        const int shown = grid.view().columnWidth(column);
        grid.view().resizeColumnToContents(column);
        EXPECT_GE(shown, grid.view().columnWidth(column)) << "the rows need no more room than they have";
        grid.view().setColumnWidth(column, shown);
    }
    // A width the user chose stays.
    grid.view().setColumnWidth(1, 90);
    // Going to the books and back lays the contacts out a second time, which must not fit the
    // column again over the chosen 90.
    w->DisplayCategory("Books");
    w->DisplayCategory("Contacts");
    QApplication::processEvents();
    EXPECT_EQ(grid.view().columnWidth(1), 90);
}

TEST_F(BookCardsWindowTest, AFormClosingRedrawsTheRecordItShowedLast)
{
    const QString books = data::appGlobals().BooksDBPath;
    testdb::insert(books, "BOOKS", {{"Title", "Emma"}, {"Author", "Austen"}});
    const qint64 kim = testdb::insert(books, "BOOKS", {{"Title", "Kim"}, {"Author", "Kipling"}});
    // Stands in for the book form: for code K it returns at once with Kim's id, as if the user had
    // opened Emma, moved on to Kim and closed the form there.
    common::ScopedRecordForm form("K", [kim](const common::RecordFormContext&, qint64) { return kim; });
    auto w = load();
    w->DisplayCategory("Books");
    common::DataGrid& grid = w->subjectGrid().grid();
    // The cursor starts on Emma, so a later move to Kim can come only from ShowEdit.
    grid.setCurrentCell(0, 1);
    EXPECT_EQ(texts(w->picDetails()).value(1), " Emma");
    w->ShowEdit();
    // The id that the form returned must move the grid as well as the card, or the next edit would
    // start from another record than the one on show.
    EXPECT_EQ(grid.currentRow(), grid.model().rowOfId(kim));
    EXPECT_EQ(texts(w->picDetails()), (QStringList{"TITLE", " Kim", "AUTHOR", " Kipling"}));
    EXPECT_EQ(grid.activeRowStyle(), "SEARCH");
}

} // namespace

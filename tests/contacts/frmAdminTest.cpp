/*
 * Drives the contacts administration window against databases in a temporary home and checks what
 * its buttons leave in the contact book, the other books, the settings file and the linked vCards.
 * A test fills rows, builds the window, clicks a button and then reads the database again with
 * queries of its own, so it judges what was stored and not what the window shows. Settings and
 * shared globals are put in place before the window is built, because it reads them while loading.
 * Questions are answered by a prompter object that has to exist before the click, since they are
 * asked from inside it. Two tests walk through the window's whole set of buttons, so both hold a
 * later button to the same rules.
 */
#include "contacts/frmAdmin.h"

#include "common/ContactCard.h"
#include "common/DbValues.h"
#include "common/LinkedCards.h"
#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Engine.h"
#include "platform/pim/DeletedCards.h"
#include "platform/pim/PimStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The fixture leaves each test with an empty contact book and the globals pointing at it. Rows are
// added by the tests, and a setting that no test has written is read as missing, which is what the
// default checks rely on.
class frmAdminTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_path = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_path, data::DatabaseFile::Contacts));
        data::AppGlobals& g = data::appGlobals();
        g.ContactsDBPath = m_path;
        g.IniPath = homeFile("zeltoreminder.ini");
        // appGlobals() hands out one object that outlives a test, and the window itself changes
        // ContactsUpperCase when its box is ticked. Both flags are therefore set again here, so
        // that the outcome of one test does not depend on which one ran before it.
        g.ContactsUpperCase = false;
        g.UseOutlook = false;
    }
    void TearDown() override
    {
        // The optional is filled by useAddressBookFolder() alone; for the other tests it is empty
        // and DateDisplay is left as it is. Restoring here and not at the end of a test matters
        // because a failed ASSERT returns from the test body at once, while TearDown still runs.
        if (m_dateDisplay)
            data::appGlobals().DateDisplay = *m_dateDisplay;
        TempHomeTest::TearDown();
    }
    // Counts by a fresh query of the file, hidden contacts included, so a row that the window has
    // dropped from its lists but not deleted still counts.
    int contacts() const { return testdb::rows(m_path, "SELECT [ID] FROM [Contacts]").size(); }
    // The other books the tools convert, and an address-book folder the contacts' cards are kept in.
    void useAddressBookFolder()
    {
        data::AppGlobals& g = data::appGlobals();
        // std::exchange saves the old format and sets the new one in a single step, and the filled
        // m_dateDisplay is what tells TearDown to put it back. Call this once per test: a second
        // call would save the replaced format over the original.
        m_dateDisplay = std::exchange(g.DateDisplay, QStringLiteral("dd/mm/yyyy"));
        ASSERT_TRUE(testdb::makeNameCaseBooks(home()));
        ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("store")).ok());
        ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PhoneContactsDone", "true").ok());
    }

    QString m_path;
    std::optional<QString> m_dateDisplay;
};

// A user who agrees to every question and reads every message.
class AgreeingUser final : public testsupport::MessagesOnlyUser
{
public:
    // The scope object takes this prompter for its own lifetime, so a block around the object
    // limits whose questions it answers. m_scope is declared after messages, hence built last and
    // destroyed first: the list exists for as long as a message can arrive here.
    AgreeingUser() : m_scope(*this) {}
    dialogs::Answer message(const dialogs::MessageRequest& request) override
    {
        messages << request.text;
        // A question offering Yes gets Yes, with or without a Cancel beside it; any other set of
        // buttons, a plain message for instance, gets OK. The text is kept before the answer is
        // chosen, so a test can look for a question among all that were asked.
        const dialogs::Buttons buttons = request.style.buttons();
        return buttons == dialogs::Buttons::YesNo || buttons == dialogs::Buttons::YesNoCancel ? dialogs::Answer::Yes
                                                                                              : dialogs::Answer::OK;
    }

    QStringList messages;

private:
    dialogs::ScopedPrompter m_scope;
};

// Every button of the window, those added later too: whatever a tool writes to a contact linked to a card of the
// address-book folder reaches the card.
TEST_F(frmAdminTest, EveryToolCarriesWhatItWritesToALinkedContactToItsCard)
{
    ASSERT_NO_FATAL_FAILURE(useAddressBookFolder());
    ASSERT_TRUE(QDir().mkpath(homeFile("store")));
    platform::pim::PimStore store(homeFile("store"));
    platform::pim::VCard card =
        platform::pim::readVCards("BEGIN:VCARD\r\nN:adams;bo;;;\r\nFN:bo adams\r\nEND:VCARD\r\n").value(0);
    const auto created = store.createContact(card);
    ASSERT_TRUE(created.has_value()) << store.lastError().toStdString();
    const qint64 linked = testdb::insert(
        m_path, "Contacts", {{"Private", true}, {"Invisible", false}, {"ENTRYID", QVariant(created->entryId)}});
    // The names in another case, a no-date text and a number only the unlinked twin holds: the case buttons, the
    // repair and the duplicate removal each change the linked row.
    const auto reset = [&] {
        {
            // The inner block closes this connection before the twin is inserted and the cards are
            // rewritten, both of which take the path and not this connection.
            auto db = common::db::open(m_path);
            ASSERT_TRUE(db);
            // Linked as an export or save leaves a contact: the link time is the card's.
            const auto now = platform::pim::PimStore(homeFile("store")).findContact(created->entryId);
            ASSERT_TRUE(now);
            // The link time is built from the card as it is at this moment, not once for the whole
            // test, because each round of reset() and each tool may rewrite the card and so move
            // its time.
            const QString linkTime = platform::pim::modificationText(platform::pim::contactModified(*now),
                                                                     data::appGlobals().ShortDateFormat);
            // Lower-case names differ from what either case button leaves: capitals with "Bo" for
            // the one, "Adams" for the other. Without resetting them, the second case button would
            // start from the first one's result and the list of buttons that changed something
            // could come out differently.
            ASSERT_TRUE(db->execute("UPDATE [Contacts] SET [LastName]='adams',[FirstName]='bo',[SORTNAME]='adams, bo',"
                                    "[Fullname]='adams, bo',[FileAs]='adams, bo',[BusinessTelephoneNumber]='',"
                                    "[HomeAddressCity]='01/01/1900',[LastModificationTime]=? "
                                    "WHERE [ID]=?",
                                    {linkTime, linked}));
            // The twin inserted by the round before goes here, otherwise each button would find
            // one more duplicate than the last.
            ASSERT_TRUE(db->execute("DELETE FROM [Contacts] WHERE [ID]<>?", {linked}));
        }
        // The twin's sort name equals the linked row's apart from letter case, and it carries no
        // ENTRYID. The number 555 is the value to watch: when the pair is folded into the linked
        // row, that row gains a number which its card must then show too.
        testdb::insert(m_path, "Contacts", {{"SORTNAME", "ADAMS, BO"}, {"BusinessTelephoneNumber", "555"}});
        // Brings the card into step with the row just reset, before any button is pressed. If this
        // were left out, a difference between card and row could stem from the round before and
        // would be blamed on the button now under test. Exactly one card must be written, as one
        // contact is linked.
        const common::LinkedCardsWritten w = common::RewriteLinkedCards(data::appGlobals().IniPath, m_path, {linked});
        ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
        ASSERT_EQ(w.written, 1);
    };
    // The card keeps its own spelling of a surname that differs only in letter case.
    const QStringList carried = {"FirstName", "LastName", "BusinessTelephoneNumber", "HomeAddressCity"};
    // The result rows are keyed by upper-case column names, hence toUpper() on the field. A
    // missing row gives an empty string and no crash, because value(0) of an empty list is an
    // empty map.
    const auto stored = [&](const QString& field) {
        return testdb::rows(m_path, QStringLiteral("SELECT [%1] FROM [Contacts] WHERE [ID]=?").arg(field), {linked})
            .value(0)
            .value(field.toUpper())
            .toString();
    };

    contacts::frmAdmin admin;
    QStringList changedBy;
    // findChildren() goes through all levels of the window, so a button added inside a panel is
    // included without a change here. The names gathered in changedBy follow the order in which
    // the children are found, and the final comparison depends on that order as well.
    for (QPushButton* button : admin.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_NO_FATAL_FAILURE(reset());
        QStringList before;
        for (const QString& field : carried)
            before << stored(field);
        {
            AgreeingUser user;
            button->click();
        }
        // Lets work that a tool has put off to the event loop finish before the card is read; a
        // check made straight after the click could still meet the old card.
        QCoreApplication::processEvents();
        const auto found = store.findContact(created->entryId);
        ASSERT_TRUE(found.has_value());
        bool changed = false;
        // Card and row are compared without regard to letter case for all four fields, then
        // FirstName once more exactly. A row "ADAMS" with a card "adams" passes, whereas a row
        // "Bo" with a card "bo" fails. The check applies to buttons that change nothing too, since
        // reset() left the two alike.
        for (qsizetype i = 0; i < carried.size(); ++i) {
            EXPECT_EQ(contacts::cardField(found->card, carried[i]).toUpper(), stored(carried[i]).toUpper())
                << carried[i].toStdString();
            if (carried[i] == "FirstName") {
                EXPECT_EQ(contacts::cardField(found->card, carried[i]), stored(carried[i]));
            }
            changed = changed || stored(carried[i]) != before[i];
        }
        if (changed)
            changedBy << button->objectName();
    }
    // The test reaches the tools that write contacts.
    EXPECT_EQ(changedBy, QStringList({"cmdUpper", "cmdLower", "cmdContactsAdmin", "cmdRemoveDuplicates"}));
}

// Every button of the window, those added later too: a linked contact a tool deletes is dealt with as the contacts
// window's Delete does. Its card is asked about (and goes at Yes) and is noted as deleted here, so the import does
// not offer it back; a card that a contact left still links stays where it is.
TEST_F(frmAdminTest, EveryToolThatDeletesALinkedContactAsksAboutItsCardAsTheContactsWindowDoes)
{
    ASSERT_NO_FATAL_FAILURE(useAddressBookFolder());
    const QString deletedList = platform::pim::deletedCardsFile(m_path);
    // The card's file path is kept beside the contact because, once the row or the card is gone,
    // nothing in the book or the folder leads to it any more.
    struct Linked
    {
        qint64 id;
        QString entryId;
        QString file;
    };
    // Three contacts of the category, one sharing its card with a contact of another category, and a pair the
    // duplicate removal folds into one.
    const auto reset = [&](QList<Linked>& linked) {
        // Folder, list of deleted cards and rows are all emptied, as a tool may have changed any
        // of the three in the round before. Were the list kept, a card noted earlier would stay in
        // it and upset the count of lines checked below. Removing a list that does not exist fails
        // quietly, which is fine here.
        ASSERT_TRUE(QDir(homeFile("store")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(homeFile("store")));
        QFile::remove(deletedList);
        {
            auto db = common::db::open(m_path);
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->execute("DELETE FROM [Contacts]"));
        }
        platform::pim::PimStore store(homeFile("store"));
        // value() throws when the card could not be created, so a broken set-up ends the test
        // instead of going on with an empty entry ID.
        const auto card = [&store](const char* name) {
            platform::pim::VCard c;
            c.set(platform::pim::Property::fromText("FN", QString::fromLatin1(name)));
            return store.createContact(c).value();
        };
        const auto work = card("Wu Work");
        const auto wolf = card("Wolf Work");
        const auto shared = card("Sam Shared");
        const auto first = card("Dee Dup");
        const auto second = card("Dee Dup again");
        const auto add = [&](const char* sortName, const char* category, const platform::pim::CreatedContact& c) {
            const qint64 id = testdb::insert(m_path, "Contacts",
                                             {{"SORTNAME", sortName},
                                              {"LastName", sortName},
                                              {"Category", category},
                                              {"Private", true},
                                              {"Invisible", false},
                                              {"ENTRYID", c.entryId},
                                              {"LastModificationTime", "01/01/2020 10:00:00"}});
            linked << Linked{id, c.entryId, c.file};
        };
        linked.clear();
        // For a delete of the category "Work" these rows give: WU, WOLF, SAM and PLAIN go; the
        // cards of WU and WOLF go with them; SAM's card stays, since SAMUEL under "Home" holds the
        // same entry ID; PLAIN has no card to ask about. The two DEE rows share a sort name but
        // link different cards, so folding them leaves one card without a contact.
        add("WU", "Work", work);
        add("WOLF", "Work", wolf);
        add("SAM", "Work", shared);
        add("SAMUEL", "Home", shared);
        add("DEE", "Home", first);
        add("DEE", "Home", second);
        testdb::insert(m_path, "Contacts", {{"SORTNAME", "PLAIN"}, {"Category", "Work"}});
    };

    contacts::frmAdmin admin;
    QStringList deletedBy;
    for (QPushButton* button : admin.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        QList<Linked> linked;
        ASSERT_NO_FATAL_FAILURE(reset(linked));
        auto* category = admin.control<QComboBox>("cboCategory");
        // The window was built while the book was still empty, and a category delete may take the
        // entry out again, so "Work" can be missing from the list at the start of a round.
        if (category->findText("Work") < 0)
            category->addItem("Work");
        category->setCurrentIndex(category->findText("Work"));
        // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so the
        // signal is sent by hand to make the window react as to a real choice.
        Q_EMIT category->activated(category->currentIndex());
        AgreeingUser user;
        button->click();
        QCoreApplication::processEvents();
        // Two sets are needed: which contacts survived, and which cards a survivor still links.
        // SAM may be deleted while SAM's card is in the second set through SAMUEL, and such a card
        // has to stay.
        QSet<qint64> left;
        QSet<QString> stillLinked;
        for (const QVariantMap& row : testdb::rows(m_path, "SELECT [ID],[ENTRYID] FROM [Contacts]")) {
            left.insert(row.value("ID").toLongLong());
            stillLinked.insert(row.value("ENTRYID").toString());
        }
        const QSet<QString> noted = platform::pim::readDeletedCards(deletedList);
        QFile list(deletedList);
        // A set hides repeated entries, so the raw lines are counted as well: a card noted twice
        // would give two lines but one member. When no tool has deleted anything the list may not
        // exist, and the check is skipped.
        if (list.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(list.readAll().count('\n'), noted.size()) << "each card noted once";
        }
        bool deleted = false;
        for (const Linked& l : std::as_const(linked)) {
            // A card falls into one of two cases. Linked by a contact still in the book, it must
            // exist and must not be noted as deleted; linked by none, its file must be gone and
            // its ID noted. A deleted contact whose card lives on through another contact counts
            // as the first case and does not set deleted.
            if (left.contains(l.id) || stillLinked.contains(l.entryId)) {
                EXPECT_TRUE(QFile::exists(l.file)) << "the card of a contact left";
                EXPECT_FALSE(noted.contains(l.entryId)) << "the card of a contact left";
                continue;
            }
            deleted = true;
            EXPECT_FALSE(QFile::exists(l.file)) << "asked about and deleted at Yes: " << l.entryId.toStdString();
            EXPECT_TRUE(noted.contains(l.entryId)) << l.entryId.toStdString();
        }
        if (deleted) {
            deletedBy << button->objectName();
            EXPECT_TRUE(std::any_of(user.messages.cbegin(), user.messages.cend(), [](const QString& m) {
                return m.contains("address book folder") && m.contains("Delete the card");
            })) << user.messages.join("\n---\n").toStdString();
        }
    }
    // The test reaches the tools that delete contacts.
    EXPECT_EQ(deletedBy, QStringList({"cmdDeleteCategory", "cmdRemoveDuplicates"}));
}

// Three clicks are played through: No; Yes then No; Yes then Yes. The first two must leave both
// rows, the third removes the "Mum's" row and leaves "Work". The apostrophe in the category is
// deliberate data: put unescaped into an SQL text it would end the quoted value early.
TEST_F(frmAdminTest, CategoryDeleteAsksTwiceAndNoAtEitherKeepsEverything)
{
    testdb::insert(m_path, "Contacts", {{"SORTNAME", "A"}, {"Category", "Mum's"}});
    testdb::insert(m_path, "Contacts", {{"SORTNAME", "B"}, {"Category", "Work"}});
    contacts::frmAdmin admin;
    auto* category = admin.control<QComboBox>("cboCategory");
    ASSERT_EQ(category->count(), 2);
    auto* remove = admin.control<QPushButton>("cmdDeleteCategory");
    EXPECT_FALSE(remove->isEnabled());
    category->setCurrentIndex(category->findText("Mum's"));
    // The delete button stays disabled until a category is chosen, and setCurrentIndex() alone
    // does not tell the window of a choice, hence the signal.
    Q_EMIT category->activated(category->currentIndex());
    ASSERT_TRUE(remove->isEnabled());

    for (const auto& answers :
         {std::vector{dialogs::Answer::No}, std::vector{dialogs::Answer::Yes, dialogs::Answer::No}}) {
        testsupport::ScriptedAnswers script;
        for (dialogs::Answer a : answers)
            script.answer(a);
        remove->click();
        EXPECT_EQ(contacts(), 2);
    }
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::Yes);
    remove->click();
    EXPECT_TRUE(script.lastMessage().startsWith("Are you positive?"));
    EXPECT_EQ(contacts(), 1);
}

// The transfer says what it did: a contact's own birthday typed without the names beside it is transferred.
TEST_F(frmAdminTest, BirthdayTransferSaysHowManyWereTransferredAndWhyOthersWereNot)
{
    // The birthdays are written as events into the main database, a different file from the
    // contact book, so the global path has to lead to a real one before the button is pressed.
    data::appGlobals().DataPath = homeFile("ZELTO.MDB");
    ASSERT_TRUE(testdb::makeDatabase(data::appGlobals().DataPath, data::DatabaseFile::Main));
    testdb::insert(m_path, "Contacts",
                   {{"FirstName", "Ida"},
                    {"LastName", "Berg"},
                    {"Birthday", "02/03/1950"},
                    {"DOB2", "04/05/1990"},
                    {"Invisible", false}});
    contacts::frmAdmin admin;
    testsupport::ScriptedAnswers script;
    // The first answer starts the transfer and the second closes its report, so lastMessage()
    // holds the report. It counts one transferred, the contact's own Birthday, and one left out,
    // the DOB2 date that has no name beside it.
    script.answer(dialogs::Answer::Yes).answer(dialogs::Answer::OK);
    admin.control<QPushButton>("cmdBirthdays")->click();
    EXPECT_EQ(script.lastMessage(), QStringLiteral("1 birthday was transferred to the events.\n\nNot transferred:\n1 "
                                                   "birthday of family members without a name: type the names beside "
                                                   "the date"));
    EXPECT_EQ(testdb::rows(data::appGlobals().DataPath, "SELECT [EVENT] FROM [EVENTS] WHERE [SUBJECT]='Birthday'")
                  .value(0)
                  .value("EVENT"),
              QVariant("Ida Berg")); // the default name order
}

TEST_F(frmAdminTest, SettingsLoadWithDefaultsAndAreStoredOnClose)
{
    // The window decides at loading which buttons to show, so UseOutlook is set before each of the
    // two windows is built: true shows cmdRemoveDuplicates, false hides it. The first window also
    // has to be closed before the settings file is read, as the values are looked for after
    // reject().
    data::appGlobals().UseOutlook = true;
    {
        contacts::frmAdmin admin;
        EXPECT_TRUE(admin.control<QCheckBox>("chkUpper")->isChecked()) << "a missing key counts as ticked";
        EXPECT_TRUE(data::appGlobals().ContactsUpperCase);
        EXPECT_FALSE(admin.control("cmdRemoveDuplicates")->isHidden()) << "shown when Outlook is the mail client";
        admin.control<QCheckBox>("chkUpper")->click();
        EXPECT_FALSE(data::appGlobals().ContactsUpperCase);
        admin.control<QComboBox>("cboBirthdayformat")->setCurrentText("LASTNAME, FIRSTNAME/S");
        admin.reject();
    }
    const QByteArray ini = readHomeFile("zeltoreminder.ini");
    EXPECT_TRUE(ini.contains("ContactsUpperCase=FALSE"));
    EXPECT_TRUE(ini.contains("BirthdayFormat=LASTNAME, FIRSTNAME/S"));
    data::appGlobals().UseOutlook = false;
    contacts::frmAdmin again;
    EXPECT_FALSE(again.control<QCheckBox>("chkUpper")->isChecked());
    EXPECT_TRUE(again.control("cmdRemoveDuplicates")->isHidden());
}

TEST_F(frmAdminTest, UpperCopiesTheBooksFirstThenConvertsTheNames)
{
    ASSERT_TRUE(testdb::makeNameCaseBooks(home()));
    testdb::insert(m_path, "Contacts", {{"LastName", "adams"}, {"FirstName", "bo"}, {"Private", true}});
    contacts::frmAdmin admin;
    admin.control<QPushButton>("cmdUpper")->click();
    // Upper puts the surname alone into full capitals; the first name gets a capital first letter,
    // so "adams" and "bo" end as "ADAMS, Bo" in the rebuilt sort name.
    EXPECT_EQ(testdb::rows(m_path, "SELECT [SORTNAME] FROM [Contacts]").value(0)["SORTNAME"].toString(), "ADAMS, Bo");
    for (const char* copy : {"CONTACTS.BAK", "BOOK1.BAK", "BOOK4.BAK"})
        EXPECT_TRUE(QFile::exists(homeFile(QLatin1String(copy)))) << copy;
    EXPECT_TRUE(admin.isEnabled()) << "the window is usable again";
}

// Upper says what it does in a window of its own with a Cancel: cancelled, no name changes; let through, all do.
TEST_F(frmAdminTest, UpperShowsItsProgressInWordsAndCancelChangesNoName)
{
    ASSERT_TRUE(testdb::makeNameCaseBooks(home()));
    for (int i = 0; i < 40; ++i)
        testdb::insert(m_path, "Contacts",
                       {{"LastName", QStringLiteral("adams%1").arg(i)}, {"FirstName", "bo"}, {"Private", true}});
    const QString query = "SELECT [LastName],[SORTNAME],[Fullname] FROM [Contacts] ORDER BY [ID]";
    const QList<QVariantMap> before = testdb::rows(m_path, query);
    contacts::frmAdmin admin;
    admin.show();
    QStringList seen;
    bool cancelEnabled = false;
    QTimer pressCancel;
    // A zero interval makes the timer fire whenever the event loop has nothing else to do, which
    // includes the events handled while the conversion runs inside the click. That is the one
    // chance to act, as click() does not return before the run ends.
    pressCancel.setInterval(0);
    QObject::connect(&pressCancel, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        // Waits until the progress window is modal, visible and has words in it, and then acts
        // once: after the first sighting seen is no longer empty and later ticks return here. The
        // size check of 1 further down rests on this.
        if (!progress || !progress->isVisible() || progress->labelText().isEmpty() || !seen.isEmpty())
            return;
        seen << progress->labelText();
        auto* cancel = progress->findChild<QPushButton*>();
        cancelEnabled = cancel && cancel->isEnabled();
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    pressCancel.start();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        admin.control<QPushButton>("cmdUpper")->click();
        EXPECT_EQ(script.lastMessage(), "The name conversion was cancelled; nothing was changed.");
    }
    pressCancel.stop();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith("Changing ")) << seen[0].toStdString();
    EXPECT_TRUE(cancelEnabled) << "its Cancel can be pressed";
    // The same query, ordered by ID, is compared row for row, so a single name changed before the
    // cancel took hold would show up.
    EXPECT_EQ(testdb::rows(m_path, query), before);

    admin.control<QPushButton>("cmdUpper")->click();
    // Index 7 is the row made with i = 7, since the query is ordered by ID: "adams7" becomes
    // "ADAMS7". This run is let through because the timer has been stopped and nobody presses
    // Cancel.
    EXPECT_EQ(testdb::rows(m_path, query).value(7)["LASTNAME"].toString(), "ADAMS7");
    EXPECT_TRUE(admin.isEnabled());
}

// Lower over a book damaged inside (the movies here): the damaged book is named, not the contact book, its good
// backup is not replaced by a copy of the damage, no name changes, and the book is offered its repair.
TEST_F(frmAdminTest, LowerOverABookDamagedInsideNamesThatBookAndKeepsItsBackup)
{
    ASSERT_TRUE(testdb::makeNameCaseBooks(home()));
    const QString movies = data::appGlobals().MovieDBPath;
    for (int i = 0; i < 50; ++i)
        testdb::insert(movies, "MOVIES", {{"TITLE", QString("film %1").arg(i)}});
    const QString backup = homeFile("BOOK2.BAK");
    // The backup is taken while the movies book is still whole, and its bytes are kept in memory.
    // Comparing them at the end is what shows that the run did not put a copy of the damaged book
    // in its place.
    ASSERT_TRUE(dao::Engine::instance().copyDatabaseOverUnused(movies, backup).ok());
    QFile kept(backup);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray whole = kept.readAll();
    kept.close();
    // SQLite numbers its pages from 1, so the table's root page n starts at byte (n - 1) * 4096;
    // root page 5, for example, starts at 16384. Page 1 holds the file header and the schema. The
    // test insists on a later page, so that the file still opens as a database and the damage lies
    // inside it.
    const int root =
        testdb::rows(movies, "SELECT rootpage FROM sqlite_schema WHERE name='MOVIES'").value(0)["ROOTPAGE"].toInt();
    ASSERT_GT(root, 1);
    {
        // Leaving the block closes the file, which flushes the overwritten page before the window
        // opens the book.
        QFile file(movies);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(qint64(root - 1) * 4096));
        ASSERT_EQ(file.write(QByteArray(4096, '\xee')), 4096);
    }
    testdb::insert(m_path, "Contacts", {{"LastName", "ADAMS"}, {"FirstName", "Bo"}, {"Private", true}});
    contacts::frmAdmin admin;
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
    admin.control<QPushButton>("cmdLower")->click();
    ASSERT_GE(script.calls().size(), 1u);
    // The first message is examined, not the last, because a second answer is provided for
    // whatever follows it. The contact book must not be named, though it is the one this window
    // belongs to.
    const QString told = script.calls().front().text;
    EXPECT_TRUE(told.contains("'BOOK2.MDB' is damaged")) << told.toStdString();
    EXPECT_FALSE(told.contains("CONTACTS.MDB")) << told.toStdString();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), whole) << "the backup of the movies is still the whole one";
    EXPECT_EQ(testdb::rows(m_path, "SELECT [LastName] FROM [Contacts]").value(0)["LASTNAME"].toString(), "ADAMS");
}

// One button is pressed twice. At first the main database has no PHONE table, so the conversion
// reports it and the button stays with its text unchanged; once the tables exist and hold a row,
// the same window converts it and hides the button. A new window then has to keep it hidden, which
// shows that the outcome was stored.
TEST_F(frmAdminTest, ConversionButtonRunsOnceAndStaysOfferedWhenItFails)
{
    data::AppGlobals& g = data::appGlobals();
    g.DataPath = homeFile("ZELTO.MDB");
    ASSERT_TRUE(testdb::makeDatabase(g.DataPath, data::DatabaseFile::Main)); // no old phone list in it
    contacts::frmAdmin admin;
    auto* update = admin.control<QPushButton>("cmdUpdate");
    ASSERT_FALSE(update->isHidden()) << "offered while PhoneContactsDone is missing";
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        update->click();
        EXPECT_TRUE(script.lastMessage().contains("PHONE")) << script.lastMessage().toStdString();
        EXPECT_EQ(script.unanswered(), 0u);
    }
    EXPECT_FALSE(update->isHidden());
    EXPECT_EQ(update->text(), "Contact Conversion Utility");
    EXPECT_TRUE(admin.isEnabled());

    {
        auto db = dao::Engine::instance().openDatabase(g.DataPath);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("CREATE TABLE [PHONE] ([PRIVATE] INTEGER, [SURNAME] TEXT, [OTHERNAMES] TEXT, "
                                "[NAMES] TEXT, [ENTRYID] TEXT); CREATE TABLE [CONTACTDATA] ([PASSWORD] TEXT, "
                                "[USERNAME] TEXT)")
                        .ok());
    }
    testdb::insert(g.DataPath, "PHONE", {{"PRIVATE", true}, {"SURNAME", "Larkin"}, {"OTHERNAMES", "Ann"}});
    update->click();
    EXPECT_TRUE(update->isHidden());
    EXPECT_EQ(testdb::rows(m_path, "SELECT [SORTNAME] FROM [Contacts]").value(0)["SORTNAME"].toString(), "LARKIN, Ann");
    contacts::frmAdmin again;
    EXPECT_TRUE(again.control("cmdUpdate")->isHidden()) << "PhoneContactsDone \"false\" hides it";
}

TEST_F(frmAdminTest, HeadingsTakeTheScreenFontColourButFeatureKeepsItsOwn)
{
    struct Case
    {
        const char* stored; // nullptr: the key is missing
        QColor colour;      // invalid: the label's own colour
    };
    // The missing key has to come first: the settings file is shared by all rounds, and once a
    // later case has written ScreenFontColour it stays there. The value 99 matches no colour, so
    // the headings must fall back to the label's own.
    const Case cases[] = {{nullptr, QColor(0, 0, 0)},
                          {"12", QColor(255, 0, 0)},
                          {"9", QColor(0, 0, 255)},
                          {"4", QColor(128, 0, 0)},
                          {"99", QColor()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        if (c.stored) {
            ASSERT_TRUE(common::WriteIniSetting(data::appGlobals().IniPath, "Settings", "ScreenFontColour",
                                                QString::fromLatin1(c.stored))
                            .ok());
        }
        contacts::frmAdmin admin;
        const auto colour = [&admin](const char* name) {
            return admin.control(QLatin1String(name))->palette().color(QPalette::WindowText);
        };
        // lblTitle3 is the heading that does not follow the setting. Its colour serves as the
        // expected value for the fallback and is itself checked against the application's palette,
        // so the comparison does not rest on the window alone.
        const QColor own = colour("lblTitle3");
        for (const char* name : {"lblTitle0", "lblTitle1", "lblTitle2"})
            EXPECT_EQ(colour(name), c.colour.isValid() ? c.colour : own) << name;
        EXPECT_EQ(own, QApplication::palette().color(QPalette::WindowText));
    }
}

TEST_F(frmAdminTest, MainWindowPictureIsStretchedOverTheWindowAfterEveryResize)
{
    QImage picture(40, 30, QImage::Format_RGB32); // red on the left, blue on the right
    picture.fill(Qt::red);
    // The painter is a temporary and ends with this statement; painting is therefore finished
    // before the image is turned into a pixmap.
    QPainter(&picture).fillRect(20, 0, 20, 30, Qt::blue);
    contacts::frmAdmin admin;
    admin.setBackgroundPicture(QPixmap::fromImage(picture));
    admin.show();
    // The probes would fail for a picture repeated instead of stretched. At 700 pixels wide, x =
    // 525 would fall on column 5 of a 40 pixel tile, which is red, while the stretched picture is
    // blue there. The second size shows that the picture is fitted again after a resize and not
    // just once.
    for (const QSize wanted : {QSize(700, 750), QSize(1100, 900)}) {
        admin.resize(wanted);
        const QImage shown = admin.grab().toImage();
        const int w = shown.width();
        const int h = shown.height();
        SCOPED_TRACE(w);
        // The window's edge shows the picture around its panels.
        EXPECT_EQ(QColor(shown.pixel(w / 4, 1)), QColor(Qt::red));
        EXPECT_EQ(QColor(shown.pixel(3 * w / 4, 1)), QColor(Qt::blue));
        EXPECT_EQ(QColor(shown.pixel(w - 2, h - 2)), QColor(Qt::blue));

        const QRect adminButton = admin.control("cmdAdmin")->geometry();
        const QRect help = admin.control("cmdHelp")->geometry();
        EXPECT_EQ(adminButton.top(), help.top());
        EXPECT_LT(adminButton.right(), help.left()) << "side by side, Help on the right";
        EXPECT_LE(help.bottom(), admin.control("panInfo2")->geometry().top()) << "above the lower panel";
    }
}

} // namespace

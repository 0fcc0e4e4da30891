/*
 * Works the contacts form the way a user does, by clicking its boxes, and then checks two
 * databases: the contacts book and the diary that holds birthday events. A test inserts a contact,
 * has the form find it, and compares the controls with the stored rows after each action. Message
 * boxes get their answers from a script that must be set up before the click that raises them. The
 * form takes its paths and formats from process-wide globals, so the fixture fills these before
 * any form is built.
 */
#include "common/DateRequestCodes.h"
#include "common/SettingsFile.h"
#include "common/frmCalendarDrop.h"
#include "contacts/frmContacts.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/pim/PimStore.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace {

using contacts::frmContacts;

class ContactDatesPageTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_contacts = homeFile("CONTACTS.MDB");
        m_diary = homeFile("ZELTO.MDB");
        ASSERT_TRUE(testdb::makeDatabase(m_contacts, data::DatabaseFile::Contacts));
        ASSERT_TRUE(QFile::copy(testdb::emptyMainDatabase(), m_diary));
        // The form reads these globals, so they must point at the new databases before a
        // frmContacts is made. The day comes first in both date formats, which makes 3/4/1985 the
        // third of April.
        data::AppGlobals& g = data::appGlobals();
        g.ContactsDBPath = m_contacts;
        g.DataPath = m_diary;
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
        g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        g.BirthdayFormat = QStringLiteral("Lastname, Firstname/s");
        g.AutoEmail = true;
    }
    void TearDown() override
    {
        // The globals outlive the fixture, so the mail setting is switched off again for the tests
        // that follow.
        data::appGlobals().AutoEmail = false;
        TempHomeTest::TearDown();
    }
    // Inserts a private, visible contact named Kim LANE into the book, with the given fields laid
    // over these defaults, and returns its ID.
    qint64 contact(const testdb::Row& extra)
    {
        testdb::Row row{{"LastName", "LANE"},     {"FirstName", "Kim"}, {"SORTNAME", "LANE, Kim"},
                        {"Fullname", "Kim LANE"}, {"Private", true},    {"Invisible", false}};
        for (const auto& [field, value] : extra) {
            // The default is removed before the new value is appended, so a field never stands
            // twice in the row: passing FirstName Ann drops Kim first. The capture gives the name
            // an alias because a structured binding can't be captured directly before C++20.
            const auto same = [&key = field](const auto& f) { return f.first == key; };
            row.erase(std::remove_if(row.begin(), row.end(), same), row.end());
            row.append({field, value});
        }
        return testdb::insert(m_contacts, "Contacts", row);
    }
    // One line per diary event in ID order, such as "Birthday|Lane, Kim|mail"; the last part
    // appears when the event is to be mailed.
    QStringList events() const
    {
        QStringList out;
        for (const QVariantMap& r :
             testdb::rows(m_diary, "SELECT [SUBJECT],[EVENT],[EMAIL] FROM [EVENTS] ORDER BY [ID]"))
            out << r["SUBJECT"].toString() + u'|' + r["EVENT"].toString() + (r["EMAIL"].toBool() ? "|mail" : "");
        return out;
    }
    // The number in brackets in a control's name is the row on the page, counted from 0, as in
    // txtdob(0).
    static QLineEdit* box(frmContacts& f, const QString& name) { return f.control<QLineEdit>(name); }
    static QCheckBox* tick(frmContacts& f, const QString& name) { return f.control<QCheckBox>(name); }

    QString m_contacts;
    QString m_diary;
};

TEST_F(ContactDatesPageTest, TickingABirthdayAddsItsEventAndClearingTakesItOut)
{
    // The names are stored in lower case to show that the event gets them capitalised: "lane" and
    // "kim ray" become "Lane, Kim Ray".
    const qint64 id = contact({{"DOBSURNAME", "lane"}, {"DOBOTHERNAME", "kim ray"}, {"Birthday", "3/4/1985"}});
    frmContacts form;
    form.findRecord(id);
    form.control<QTabWidget>("SSTab1")->setCurrentIndex(4);
    EXPECT_EQ(box(form, "txtdob(0)")->text(), "03/04/1985"); // reformatted when shown
    EXPECT_FALSE(tick(form, "chkEventsDOB(0)")->isChecked());

    // Mail is ticked first, so the event made by the next click already carries the flag.
    tick(form, "chkAutoEmail(0)")->click();
    tick(form, "chkEventsDOB(0)")->click();
    EXPECT_EQ(events(), QStringList{"Birthday|Lane, Kim Ray|mail"});
    EXPECT_TRUE(tick(form, "chkEventsDOB(0)")->isChecked());
    EXPECT_EQ(testdb::rows(m_diary, "SELECT [ContactID] FROM [EVENTS]").value(0)["CONTACTID"].toLongLong(), id);

    // A name edited after the tick no longer finds the row.
    box(form, "txtBirthdayOtherName(0)")->setText("Kimberley");
    // The tick is worked out again from the diary by name. With Kimberley in the box no event
    // matches and the tick goes, but the event itself stays, so restoring Kim Ray brings the tick
    // back.
    form.dates().CheckContactEvents();
    EXPECT_FALSE(tick(form, "chkEventsDOB(0)")->isChecked());
    box(form, "txtBirthdayOtherName(0)")->setText("Kim Ray");

    form.dates().CheckContactEvents();
    ASSERT_TRUE(tick(form, "chkEventsDOB(0)")->isChecked());
    // Clearing the tick deletes the event and takes the mail tick with it.
    QTest::keyClick(tick(form, "chkEventsDOB(0)"), Qt::Key_Space); // the keyboard acts as a click does
    EXPECT_TRUE(events().isEmpty());
    EXPECT_FALSE(tick(form, "chkAutoEmail(0)")->isChecked());
}

TEST_F(ContactDatesPageTest, IncompleteRowsRefuseTheTickAndWriteNothing)
{
    // Each row lacks something different: the first birthday has no date, the second has both
    // names but an impossible date, the third is empty, and the anniversary has a date but neither
    // name nor reason.
    const qint64 id = contact({{"DOBSURNAME", "Lee"},
                               {"DOB2", "31/02/2003"},
                               {"DOBSURNAME2", "Lee"},
                               {"DOBOTHERNAME2", "Ann"},
                               {"ANNIVERSARYDATE1", "01/06/2010"}});
    frmContacts form;
    form.findRecord(id);
    form.control<QTabWidget>("SSTab1")->setCurrentIndex(4);
    form.show();
    tick(form, "chkEventsDOB(0)")->click(); // names but no date
    EXPECT_FALSE(tick(form, "chkEventsDOB(0)")->isChecked());
    {
        // 31/02/2003 is no date of the calendar: the tick says so in words.
        testsupport::ScriptedAnswers script;
        // The impossible date is the one case here that raises a message, so one answer is enough.
        script.answer(dialogs::Answer::OK);
        tick(form, "chkEventsDOB(1)")->click();
        EXPECT_TRUE(script.lastMessage().startsWith("\"31/02/2003\" is not a date of the calendar"));
        EXPECT_TRUE(script.lastMessage().contains("\"Birthday 2\""));
    }
    EXPECT_TRUE(tick(form, "chkEventsDOB(1)")->isChecked()) << "the tick waits for the date to be mended";
    // The focus moves to the faulty date, so the user can correct it at once.
    EXPECT_EQ(form.focusWidget(), box(form, "txtdob(1)"));
    // The birthday tick is on, but no event has been made for the row, so the mail tick is
    // refused.
    tick(form, "chkAutoEmail(1)")->click();
    EXPECT_FALSE(tick(form, "chkAutoEmail(1)")->isChecked());
    tick(form, "chkAutoCard(2)")->click(); // no surname on that row
    EXPECT_FALSE(tick(form, "chkAutoCard(2)")->isChecked());
    tick(form, "chkEventsAnn(0)")->click(); // no name
    EXPECT_FALSE(tick(form, "chkEventsAnn(0)")->isChecked());
    // With date and name now present, the missing reason alone must still refuse the tick.
    box(form, "txtAnnivSurName(0)")->setText("Jo and Sam");
    tick(form, "chkEventsAnn(0)")->click(); // no reason
    EXPECT_FALSE(tick(form, "chkEventsAnn(0)")->isChecked());
    EXPECT_TRUE(events().isEmpty());
}

// A birthday ticked while its date is no date of the calendar is refused in words, but the tick and every other
// box stay as the user set them; once the date is mended the save makes the event.
TEST_F(ContactDatesPageTest, ARefusedBirthdayKeepsItsTickAndTheSaveMakesTheEventOnceTheDateIsMended)
{
    const qint64 id =
        contact({{"DOBSURNAME", "Lane"}, {"DOBOTHERNAME", "Kim"}, {"DOBSURNAME2", "Lane"}, {"DOBOTHERNAME2", "Ray"}});
    frmContacts form;
    form.findRecord(id);
    form.control<QTabWidget>("SSTab1")->setCurrentIndex(4);
    form.show();
    // Row 0 has the impossible date and will be ticked; row 1 has a good date but is never ticked,
    // so it shows that a save does not make events for untouched rows.
    box(form, "txtdob(0)")->setText("31/02/1980");
    box(form, "txtdob(1)")->setText("01/05/1990");
    {
        testsupport::ScriptedAnswers script;
        // Two answers, because the refusal is shown twice: once for the click and once when the
        // save meets the same date. The count of calls below confirms that both were used.
        script.answer(dialogs::Answer::OK).answer(dialogs::Answer::OK);
        tick(form, "chkEventsDOB(0)")->click();
        EXPECT_TRUE(script.lastMessage().startsWith("\"31/02/1980\" is not a date of the calendar"));
        // The save as a whole reports failure while a ticked date is impossible.
        EXPECT_FALSE(form.SaveContact());
        EXPECT_EQ(script.calls().size(), 2u);
    }
    EXPECT_TRUE(tick(form, "chkEventsDOB(0)")->isChecked()) << "the tick stays as set";
    EXPECT_EQ(box(form, "txtdob(0)")->text(), "31/02/1980");
    EXPECT_EQ(box(form, "txtdob(1)")->text(), "01/05/1990");
    EXPECT_TRUE(events().isEmpty());

    // The tick is not clicked again: it is still on from before, and the save alone must turn it
    // into an event.
    box(form, "txtdob(0)")->setText("28/02/1980");
    EXPECT_TRUE(form.SaveContact());
    EXPECT_TRUE(tick(form, "chkEventsDOB(0)")->isChecked());
    EXPECT_FALSE(tick(form, "chkEventsDOB(1)")->isChecked()) << "a row never ticked makes no event";
    EXPECT_EQ(events(), QStringList{"Birthday|Lane, Kim"});
    EXPECT_EQ(testdb::rows(m_contacts, "SELECT [Birthday] FROM [Contacts]").value(0)["BIRTHDAY"].toString(),
              "28/02/1980");

    // Unticked, the row's event goes and a later save makes none.
    tick(form, "chkEventsDOB(0)")->click();
    EXPECT_TRUE(form.SaveContact());
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(ContactDatesPageTest, DoubleClickCopiesTheContactsNamesIntoRowZeroOnly)
{
    // With nothing laid over the defaults, the names to be copied are LANE and Kim.
    const qint64 id = contact({});
    frmContacts form;
    form.findRecord(id);
    QTest::mouseDClick(box(form, "txtBirthdaySurName(0)"), Qt::LeftButton);
    QTest::mouseDClick(box(form, "txtBirthdayOtherName(0)"), Qt::LeftButton);
    QTest::mouseDClick(box(form, "txtBirthdaySurName(3)"), Qt::LeftButton);
    EXPECT_EQ(box(form, "txtBirthdaySurName(0)")->text(), "LANE");
    EXPECT_EQ(box(form, "txtBirthdayOtherName(0)")->text(), "Kim");
    EXPECT_EQ(box(form, "txtBirthdaySurName(3)")->text(), "");
}

TEST_F(ContactDatesPageTest, PrivateToBusinessTakesTheNameAsCompanyAndDropsThePrivateBoxes)
{
    const qint64 id = contact({{"FirstName", "Ann"},
                               {"LastName", "LEE"},
                               {"MiddleName", "J"},
                               {"HomeAddressStreet", "1 Hill St"},
                               {"HomeAddressPostalCode", "6000"}});
    frmContacts form;
    form.findRecord(id);
    form.show();
    // isHidden reports whether the frame itself was hidden, so it does not depend on whether its
    // parent is on screen.
    EXPECT_FALSE(form.control("fraHomeAddress")->isHidden());
    // What was typed into the private boxes goes only once the user agrees: No keeps the contact private.
    testsupport::ScriptedAnswers script;
    // Answers are used in order: the first click gets No, the second Yes.
    script.answer(dialogs::Answer::No).answer(dialogs::Answer::Yes);
    form.control<QCheckBox>("chkPrivate")->click();
    // Fatal, because if the first click had not asked, the answers would no longer line up with
    // the clicks.
    ASSERT_EQ(script.calls().size(), 1u);
    // The click has already cleared the box by the time the question is answered, so No has to
    // tick it again.
    EXPECT_TRUE(form.control<QCheckBox>("chkPrivate")->isChecked());
    EXPECT_FALSE(form.control("fraHomeAddress")->isHidden());
    for (const char* kept : {"txtFirstName", "txtMiddleName", "txtHomeStreet", "txtHomePostalCode"})
        EXPECT_NE(box(form, kept)->text(), "") << kept;
    form.control<QCheckBox>("chkPrivate")->click();
    EXPECT_EQ(script.calls().size(), 2u);
    // The company name is made of first name and surname; the middle name J is left out and then
    // cleared.
    EXPECT_EQ(box(form, "txtCompanyName")->text(), "Ann LEE");
    for (const char* cleared : {"txtFirstName", "txtMiddleName", "txtHomeStreet", "txtHomePostalCode"})
        EXPECT_EQ(box(form, cleared)->text(), "") << cleared;
    EXPECT_TRUE(form.control("fraHomeAddress")->isHidden());
    EXPECT_TRUE(form.control("fraPrivate")->isHidden());
    // Up to here the changes are in the form's boxes; the button writes them to the book.
    form.control<QPushButton>("cmdUpdate")->click();
    const QVariantMap row = testdb::rows(m_contacts, "SELECT * FROM [Contacts] WHERE [ID]=?", {id}).value(0);
    EXPECT_EQ(row["COMPANYNAME"].toString(), "ANN LEE"); // the save writes names in the book's case
    EXPECT_EQ(row["HOMEADDRESSSTREET"].toString(), "");
    EXPECT_FALSE(row["PRIVATE"].toBool());
}

// No to the question of the Private box changes nothing: not the name boxes nor the keys (no capitals, no rebuilt
// sort name), and closing the window then writes neither the contact nor its card.
TEST_F(ContactDatesPageTest, PrivateAnsweredNoChangesNothing)
{
    data::AppGlobals& g = data::appGlobals();
    // Each exchange sets a value and hands back the old one for the guard below. With capitals
    // switched on, an unwanted rewrite would show, since "lee" would turn into "LEE".
    const bool upper = std::exchange(g.ContactsUpperCase, true);
    const bool usedOutlook = std::exchange(g.UseOutlook, true);
    const QString iniPath = std::exchange(g.IniPath, homeFile("zeltoreminder.ini"));
    // The guard restores the globals on every way out, including the early return of a failed
    // ASSERT.
    const auto restore = qScopeGuard([&g, upper, usedOutlook, iniPath] {
        g.ContactsUpperCase = upper;
        g.UseOutlook = usedOutlook;
        g.IniPath = iniPath;
    });
    // These settings go into the test's own ini file, which IniPath already names, so the form
    // finds the store made below.
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", homeFile("store")).ok());
    ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "OutlookPrompt", "FALSE").ok());
    ASSERT_TRUE(QDir().mkpath(homeFile("store")));
    platform::pim::VCard card;
    // A real card is created and its entry ID put on the contact, so that closing the form has a
    // card it could rewrite.
    card.set(platform::pim::Property::fromText("FN", "Ann J lee"));
    const auto created = platform::pim::PimStore(homeFile("store")).createContact(card);
    ASSERT_TRUE(created.has_value());
    const qint64 id = contact({{"FirstName", "Ann"},
                               {"MiddleName", "J"},
                               {"LastName", "lee"},
                               {"SORTNAME", "lee, Ann"},
                               {"Fullname", "Ann J lee"},
                               {"HomeAddressStreet", "1 Hill St"},
                               {"ENTRYID", created->entryId}});
    // Row and card are recorded before the form exists, so anything written by opening, answering
    // or closing would show up as a difference.
    const QVariantMap stored = testdb::rows(m_contacts, "SELECT * FROM [Contacts] WHERE [ID]=?", {id}).value(0);
    QFile cardFile(created->file);
    ASSERT_TRUE(cardFile.open(QIODevice::ReadOnly));
    const QByteArray cardBytes = cardFile.readAll();
    cardFile.close();
    {
        // The form lives in its own block, so it is closed and destroyed before the row and the
        // card are read again.
        frmContacts form;
        ASSERT_TRUE(form.findRecord(id));
        form.show();
        // Takes the text of every line edit with its object name, plus the two labels built from
        // the name. Both snapshots walk the same children in the same order, so the lists can be
        // compared directly.
        const auto shown = [&form] {
            QStringList texts;
            for (const QLineEdit* edit : form.findChildren<QLineEdit*>())
                texts << edit->objectName() + u'=' + edit->text();
            for (const char* label : {"lblSortName", "lblFileAs"})
                texts << form.control<QLabel>(QLatin1String(label))->text();
            return texts;
        };
        const QStringList before = shown();
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::No);
        form.control<QCheckBox>("chkPrivate")->click();
        // Shows that the question was really asked; otherwise the unchanged form below would prove
        // nothing.
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_TRUE(form.control<QCheckBox>("chkPrivate")->isChecked());
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(box(form, "txtSurname")->text(), "lee");
        form.close();
    }
    const QVariantMap after = testdb::rows(m_contacts, "SELECT * FROM [Contacts] WHERE [ID]=?", {id}).value(0);
    // Goes through the columns of the earlier row, so a failure names the column that changed.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it.key() != u"SORTKEY") { // the order key the list derives when it first reads the name
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    ASSERT_TRUE(cardFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(cardFile.readAll(), cardBytes) << "the card is not rewritten";
}

// The birthday's picker (code B0) opens below the row: its top is taken from the tab strip's top on the screen.
TEST_F(ContactDatesPageTest, BirthdayPickerOpensBelowTheTabStrip)
{
    const qint64 id = contact({{"Birthday", "3/4/1985"}});
    frmContacts form;
    form.show();
    // Moved away from the top of the screen, so a picker placed without regard to the form's
    // position would miss the expected point.
    form.move(40, 120);
    form.findRecord(id);
    auto* strip = form.control<QTabWidget>("SSTab1");
    strip->setCurrentIndex(4);
    const std::optional<common::DatePickerPlacement> place = common::datePickerPlacement(u"B0");
    // The sum checked at the end holds only for a placement measured from the anchor. The optional
    // is tested first because reading through an empty one is undefined.
    ASSERT_TRUE(place && place->topFromAnchor);
    // Stays empty if no picker opens, which the check after the click reports.
    std::optional<QPoint> at;
    // Set up before the click because the picker is modal: its position has to be read while the
    // click is still being handled.
    testsupport::whenModalOpens<common::frmCalendarDrop>(
        [&at](common::frmCalendarDrop& picker) { at = picker.placementTwips(); });
    form.control<QPushButton>("cmdCalendar")->click();
    ASSERT_TRUE(at.has_value());
    // Left is used as given, while top is an offset added to the strip's top on the screen, both
    // in twips.
    EXPECT_EQ(*at, QPoint(place->left, common::anchorTopTwips(*strip) + place->top));
}

} // namespace

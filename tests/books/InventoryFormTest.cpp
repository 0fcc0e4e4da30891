/*
 * Drives the frmInventory window much as a user would, against a new main database in a temporary
 * home. Tests insert rows with asset, put the form on one with findRecord, change boxes, then save
 * or move on, and check both what the boxes show and what the file holds. Qt does not treat
 * setText as an edit by the user, whereas retype sends key events, and several expectations rest
 * on that difference.
 */
#include "books/BookForms.h"
#include "books/frmInventory.h"
#include "common/RecordForms.h"
#include "common/RecordTreeView.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/LaunchRecorder.h"
#include "support/ListUse.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using books::frmInventory;

class InventoryFormTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        // The whole set of globals is copied before the first change, so TearDown can put back
        // every field at once.
        m_saved = g;
        g.IniPath = homeFile("zeltoreminder.ini");
        g.CurrentRecordID = 0;
        g.UserName = "Ann";
        g.DateDisplay = "dd/mm/yyyy";
        g.NumberFormat = "######0.00";
        g.DataPath = homeFile("ZELTO.MDB");
        // The path is held both in DataPath, which the helpers below read, and in the entry per
        // database file; both must name the same new file.
        g.databasePath(data::DatabaseFile::Main) = g.DataPath;
        ASSERT_TRUE(testdb::makeDatabase(g.DataPath, data::DatabaseFile::Main));
    }
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }

    static qint64 asset(const testdb::Row& row)
    {
        return testdb::insert(data::appGlobals().DataPath, "INVENTORY", row);
    }
    // Reads the row from the file, not from the form. If there is no such row the map is empty and
    // its values read as "" or 0.
    static QVariantMap stored(qint64 id)
    {
        return testdb::rows(data::appGlobals().DataPath, "SELECT * FROM [INVENTORY] WHERE [ID]=?", {id}).value(0);
    }
    static QList<QVariantMap> warrantyEvents()
    {
        return testdb::rows(data::appGlobals().DataPath,
                            "SELECT * FROM [EVENTS] WHERE [SUBJECT]='Warranty Expired' ORDER BY [ID]");
    }
    static QLineEdit* line(const frmInventory& form, const char* name) { return form.control<QLineEdit>(name); }
    static QString text(const frmInventory& form, const char* name) { return line(form, name)->text(); }
    // Types into a box as the user does, so its edit handlers run.
    static void retype(const frmInventory& form, const char* name, const QString& typed)
    {
        QLineEdit* box = line(form, name);
        box->selectAll();
        // Typing an empty string would send no key at all, so the selected text is removed with
        // Delete.
        if (typed.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, typed);
    }
    // The tree's lines, heads and records, top down.
    static QStringList treeTexts(const frmInventory& form)
    {
        QStringList out;
        for (int i = 0; i < form.tree()->topLevelItemCount(); ++i)
            out << form.tree()->topLevelItem(i)->text(0);
        return out;
    }
    // Sends the focus-out event straight to the box, so its leave handling runs even when the
    // window is not shown or active. The focus itself does not move.
    static void leave(QWidget* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }

    data::AppGlobals m_saved;
};

// The expiry is the purchase date plus the period in months, cut to the month's end: 31/01/2007
// plus 1 is 28/02/2007. 1.6 counts as 2 months and gives 31/03/2007. The order of the cases
// matters, because 0, blank and "x" leave the expiry alone and so expect the date set by 1.6.
TEST_F(InventoryFormTest, WarrantyExpiryFollowsTypedPeriodsAndSaveOnlyForAValidPurchaseDate)
{
    const qint64 id =
        asset({{"ITEM", "Fridge"}, {"DATEPURCHASED", "31/01/2007"}, {"WARRANTYEXPIRYDATE", "01/01/2009"}});
    frmInventory form;
    ASSERT_TRUE(form.findRecord(id));
    EXPECT_EQ(text(form, "txtWarrantyExpiryDate"), "01/01/2009") << "a row without a period keeps its expiry";

    struct Case
    {
        const char* period;
        const char* expiry;
    };
    for (const Case& c : {Case{"1", "28/02/2007"}, Case{"12", "31/01/2008"}, Case{"1.6", "31/03/2007"},
                          Case{"0", "31/03/2007"}, Case{"", "31/03/2007"}, Case{"x", "31/03/2007"}}) {
        retype(form, "txtWarrantyPeriod", c.period);
        EXPECT_EQ(text(form, "txtWarrantyExpiryDate"), c.expiry) << "period " << c.period;
    }

    // A picked purchase date alone leaves the expiry; Save applies the rule and stores the display text.
    retype(form, "txtWarrantyPeriod", "1");
    // Save works from the new date: 31 January 2008 plus one month is 29 February, as 2008 is a
    // leap year.
    line(form, "txtDatePurchased")->setText("31/01/2008");
    EXPECT_EQ(text(form, "txtWarrantyExpiryDate"), "28/02/2007");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(text(form, "txtWarrantyExpiryDate"), "29/02/2008");
    EXPECT_EQ(stored(id).value("WARRANTYEXPIRYDATE").toString(), "29/02/2008");

    // No purchase date: the expiry stays whatever the period.
    line(form, "txtDatePurchased")->setText("soon");
    retype(form, "txtWarrantyPeriod", "6");
    EXPECT_EQ(text(form, "txtWarrantyExpiryDate"), "29/02/2008");
}

// The category is valid and the period is not, so a row written field by field would show the new
// category in the file. Save, moving to another row and closing must each refuse. They use up four
// answers: one OK for each refusal, then No to the question whether to close anyway.
TEST_F(InventoryFormTest, ARowWithARefusedValueIsWrittenWholeOrNotAtAllWhicheverWayItIsWritten)
{
    const qint64 a = asset({{"ITEM", "Camera"}, {"CATEGORY", "Things"}});
    const qint64 b = asset({{"ITEM", "Drill"}});
    frmInventory form;
    ASSERT_TRUE(form.findRecord(a));
    form.control<QComboBox>("cboCategory")->setCurrentText("Cameras");
    retype(form, "txtWarrantyPeriod", "two years");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK)
            .answer(dialogs::Answer::OK)
            .answer(dialogs::Answer::OK)
            .answer(dialogs::Answer::No);
        EXPECT_FALSE(form.Save());
        EXPECT_FALSE(form.navigator().moveToKey(b)) << "the move stays on the row it cannot write";
        int closed = 0;
        QObject::connect(&form, &QDialog::finished, [&closed] { ++closed; });
        form.reject();
        EXPECT_EQ(closed, 0) << "closing asks, and No keeps the window open with the edits";
        ASSERT_EQ(script.calls().size(), 4u);
        EXPECT_TRUE(script.lastMessage().contains("Close anyway? Your changes to this record will be lost."));
        const QString told = script.calls()[2].text;
        EXPECT_TRUE(told.contains("\"Warranty Period\"")) << told.toStdString();
        EXPECT_FALSE(told.contains("CATEGORY")) << "only the field that holds it back is named";
    }
    EXPECT_EQ(form.navigator().currentKey(), a);
    EXPECT_EQ(stored(a).value("CATEGORY").toString(), "Things") << "nothing of the row is written";
    EXPECT_EQ(stored(a).value("WARRANTYPERIOD").toInt(), 0);
    EXPECT_EQ(form.focusWidget(), line(form, "txtWarrantyPeriod"));

    // With a valid period, moving away is enough to write both fields; Save is not called.
    retype(form, "txtWarrantyPeriod", "24");
    ASSERT_TRUE(form.navigator().moveToKey(b));
    EXPECT_EQ(stored(a).value("CATEGORY").toString(), "Cameras");
    EXPECT_EQ(stored(a).value("WARRANTYPERIOD").toInt(), 24);
}

// Collects font sizes and box heights in sets, so one entry means that all agree. The sets are
// made anew for each window size: the values may change with the window but must not differ within
// it.
TEST_F(InventoryFormTest, TheCaptionsOfThePagesShareOneSizeAndTheirBoxesOneHeightFitForTheFont)
{
    books::frmInventory form;
    for (const QSize size : {QSize(700, 420), QSize(1000, 600)}) {
        form.resize(size);
        form.show();
        QApplication::processEvents();
        QSet<qreal> sizes;
        for (const books::ControlDef& c : form.def().controls) {
            if (c.kind == books::ControlKind::Label && !c.panel.isEmpty() && c.field.isEmpty())
                sizes.insert(form.control(c.name)->font().pointSizeF());
        }
        EXPECT_EQ(sizes.size(), 1) << size.width();
        QSet<int> heights;
        for (const QLineEdit* box : form.findChildren<QLineEdit*>()) {
            // Leaves out boxes placed directly on the form and the inner line edits of combo
            // boxes, whose height is set by the combo.
            if (box->parentWidget() != &form && !qobject_cast<const QComboBox*>(box->parentWidget())) {
                heights.insert(box->height());
                EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->objectName().toStdString();
            }
        }
        EXPECT_EQ(heights.size(), 1) << "one height for every box of the pages";
    }
}

TEST_F(InventoryFormTest, ShowingARowFormatsItsAmountsAndDatesAndTheInsuranceFrameFollowsTheTick)
{
    const qint64 a = asset({{"ITEM", "Camera"},
                            {"COST", 12.5},
                            {"DATEPURCHASED", "1/2/2007"},
                            {"DATEDISPOSED", "not yet"},
                            {"INSURED", true},
                            {"INSUREDWITH", "Acme"},
                            {"INSUREDAMOUNT", "12.5"},
                            {"INSURANCEEXPIRYDATE", "1/2/2009"}});
    const qint64 b = asset({{"ITEM", "Drill"}, {"INSURED", false}});
    frmInventory form;
    ASSERT_TRUE(form.findRecord(a));
    EXPECT_EQ(text(form, "txtCost"), "12.50");
    EXPECT_EQ(text(form, "txtGST"), "0.00");
    EXPECT_EQ(text(form, "txtDatePurchased"), "01/02/2007");
    EXPECT_EQ(text(form, "txtDateDisposed"), "not yet") << "text that is no date stays as typed";
    EXPECT_EQ(text(form, "txtInsuredAmt"), "12.5") << "kept as typed";
    EXPECT_EQ(text(form, "txtExpiryDate"), "1/2/2009") << "the insurance expiry is never reformatted";
    // The form has not been shown, so isVisible would be false for every control; isHidden tells
    // whether the frame itself was hidden.
    EXPECT_FALSE(form.control("fraInsurance")->isHidden());

    // Leaving an amount box rewrites all four; a text that is no amount stays as typed, and the save refuses it.
    line(form, "txtOtherTax")->setText("abc");
    // Leaving the other tax box must reformat this one too: 7.125 is an exact half and becomes
    // 7.13, the value found in the file after the later save.
    line(form, "txtCost")->setText("7.125");
    leave(line(form, "txtOtherTax"));
    EXPECT_EQ(text(form, "txtOtherTax"), "abc");
    EXPECT_EQ(text(form, "txtCost"), "7.13");
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        EXPECT_FALSE(form.Save());
        EXPECT_TRUE(script.lastMessage().startsWith("\"abc\" is not a number")) << script.lastMessage().toStdString();
    }
    line(form, "txtOtherTax")->clear();
    leave(line(form, "txtOtherTax"));
    EXPECT_EQ(text(form, "txtOtherTax"), "0.00");

    // Unticking hides the frame and keeps the insurance; ticking shows it unchanged.
    form.control<QCheckBox>("chkInsured")->click();
    EXPECT_TRUE(form.control("fraInsurance")->isHidden());
    // Saves while the frame is hidden, to show that hidden insurance values are written back and
    // not cleared.
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(stored(a).value("INSUREDWITH").toString(), "Acme");
    EXPECT_DOUBLE_EQ(stored(a).value("COST").toDouble(), 7.13);
    form.control<QCheckBox>("chkInsured")->click();
    EXPECT_FALSE(form.control("fraInsurance")->isHidden());
    EXPECT_EQ(form.control<QPlainTextEdit>("txtInsuredWith")->toPlainText(), "Acme");

    ASSERT_TRUE(form.findRecord(b));
    EXPECT_TRUE(form.control("fraInsurance")->isHidden());
}

// AddNewRecord stores the row at once, with the user name filled in, and leaves its ID in
// CurrentRecordID. The tree shows item names in capitals whatever was typed.
TEST_F(InventoryFormTest, NewRowIsStoredWithItsDefaultsAndSaveShowsItInTheTree)
{
    asset({{"ITEM", "Amplifier"}});
    frmInventory form;
    form.show();
    form.AddNewRecord();
    const qint64 id = data::appGlobals().CurrentRecordID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id).value("USERSNAME").toString(), "Ann");
    EXPECT_EQ(stored(id).value("ITEM").toString(), "");
    EXPECT_EQ(text(form, "txtCost"), "0.00");
    EXPECT_EQ(form.focusWidget(), form.control("cboItem"));

    form.control<QComboBox>("cboItem")->setEditText("Blender");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(treeTexts(form), QStringList({"A", "AMPLIFIER", "B", "BLENDER"}));
    EXPECT_EQ(form.tree()->currentItem()->text(0), "BLENDER");
    // Renaming the only item under B must remove that heading as well as move the item to C.
    form.control<QComboBox>("cboItem")->setEditText("Clock");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(treeTexts(form), QStringList({"A", "AMPLIFIER", "C", "CLOCK"})) << "an edit shows too";
    form.control<QPushButton>("cmdRefresh")->click();
    EXPECT_EQ(treeTexts(form), QStringList({"A", "AMPLIFIER", "C", "CLOCK"}));
}

TEST_F(InventoryFormTest, TabFromTheItemGoesToTheMake)
{
    asset({{"ITEM", "Lamp"}});
    frmInventory form;
    form.show();
    // QApplication::focusWidget reports only a widget of the active window, so the form is
    // activated before the key is sent.
    QApplication::setActiveWindow(&form);
    auto* item = form.control<QComboBox>("cboItem");
    item->setFocus();
    QTest::keyClick(item->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.control("txtMake"));
}

// By initial, names are grouped under single letters with "#" last; by category, the headings keep
// the stored spelling while the items stay in capitals.
TEST_F(InventoryFormTest, TreeListsDigitItemsUnderHashAndCategoriesOfferEachValueOnce)
{
    asset({{"ITEM", "35mm camera"}, {"CATEGORY", "Photo"}});
    const qint64 id = asset({{"ITEM", "Kettle"}, {"CATEGORY", "Kitchen"}});
    frmInventory form;
    EXPECT_EQ(treeTexts(form), QStringList({"K", "KETTLE", "#", "35MM CAMERA"}))
        << "no digit heads: the 35mm camera stands under \"#\" after the letters";
    form.control<QPushButton>("cmdCategory")->click();
    EXPECT_EQ(treeTexts(form), QStringList({"Kitchen", "KETTLE", "Photo", "35MM CAMERA"}));

    ASSERT_TRUE(form.findRecord(id));
    auto* category = form.control<QComboBox>("cboCategory");
    category->setEditText("Garden");
    // Three saves must not add "Garden" three times. "Kitchen" drops out of the list because its
    // only row now has another category.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(form.Save());
    testsupport::reachList(category);
    QStringList offered;
    for (int i = 0; i < category->count(); ++i)
        offered << category->itemText(i);
    EXPECT_EQ(offered, QStringList({"Garden", "Photo"}));
}

// The event text is item, make and model joined by blanks, which is why "Rug" alone ends in two of
// them. A second transfer of the same item adds nothing even with another date, so the date plays
// no part in finding a duplicate.
TEST_F(InventoryFormTest, TransferAddsOneWarrantyEventPerItemAndRefusesWhatItCannotStore)
{
    const qint64 watch = asset({{"ITEM", "Men's watch"}, {"MAKE", "Tik"}, {"MODEL", "T1"}});
    const qint64 bare = asset({{"ITEM", "Rug"}});
    const qint64 undated = asset({{"ITEM", "Sofa"}, {"WARRANTYEXPIRYDATE", "someday"}});
    frmInventory form;
    form.show();
    ASSERT_TRUE(form.findRecord(watch));
    line(form, "txtWarrantyExpiryDate")->setText("28/02/2008");
    form.control<QPushButton>("cmdTransfer")->click();
    line(form, "txtWarrantyExpiryDate")->setText("01/03/2008");
    form.control<QPushButton>("cmdTransfer")->click(); // the same item again, another date: nothing added

    ASSERT_TRUE(form.findRecord(bare));
    line(form, "txtWarrantyExpiryDate")->setText("01/06/2010");
    form.control<QPushButton>("cmdTransfer")->click();

    const QList<QVariantMap> events = warrantyEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].value("EVENT").toString(), "Men's watch Tik T1");
    EXPECT_EQ(events[0].value("DATE").toDate(), QDate(2008, 2, 28));
    EXPECT_EQ(events[1].value("EVENT").toString(), "Rug  ");

    ASSERT_TRUE(form.findRecord(undated));
    // The focus is put elsewhere first, so that its move to the expiry box can be seen.
    form.control("txtNotes")->setFocus();
    form.control<QPushButton>("cmdTransfer")->click();
    EXPECT_EQ(form.focusWidget(), line(form, "txtWarrantyExpiryDate")) << "an invalid expiry takes the focus";

    line(form, "txtWarrantyExpiryDate")->setText("01/01/2011");
    // With make and model empty the text is 249 characters plus two blanks, 251 in all and one
    // over the 250 named in the message.
    form.control<QComboBox>("cboItem")->setEditText(QString(249, 'x'));
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    form.control<QPushButton>("cmdTransfer")->click();
    EXPECT_TRUE(script.lastMessage().contains("250"));
    EXPECT_EQ(warrantyEvents().size(), 2);
}

// The recorder is in place before ViewPage runs and notes which file is opened. The page must
// escape the apostrophe and the ampersand, and a line break in the notes must start a new address
// block.
TEST_F(InventoryFormTest, ViewWritesTheShownAssetAsTheProfilePage)
{
    const qint64 id = asset({{"ITEM", "Men's watch"}, {"MAKE", "Tik & Co"}, {"NOTES", "Gift\r\nKeep the box"}});
    frmInventory form;
    ASSERT_TRUE(form.findRecord(id));
    testsupport::LaunchRecorder browser;
    ASSERT_TRUE(form.ViewPage());
    ASSERT_EQ(browser.opened(), QStringList({homeFile("PROFILE.HTML")}));
    const QByteArray page = readHomeFile("PROFILE.HTML");
    EXPECT_TRUE(page.contains("\r\nMen&#39;s watch\r\n"));
    EXPECT_TRUE(page.contains("<span style='font-style: normal'>Tik &amp; Co </span>"));
    EXPECT_TRUE(
        page.contains("normal'>Gift</address> <address>\r\n<span style='font-style: normal'>Keep the box</address>"));
}

// The opener takes a row ID, or 0 for a new asset, and returns the ID it ended on. The showModal
// callback takes the place of a user: it runs inside the call, notes the item shown, types one if
// the box is empty and closes the form.
TEST_F(InventoryFormTest, RegisteredOpenerStandsOnTheAssetOrAddsOne)
{
    const qint64 id = asset({{"ITEM", "Lamp"}});
    books::registerBookForms();
    const common::RecordFormOpener* open = common::RecordForms::instance().registered("I");
    ASSERT_NE(open, nullptr);
    QString shown;
    common::RecordFormContext context;
    context.showModal = [&](QDialog& form) {
        auto* item = form.findChild<QComboBox*>("cboItem");
        shown = item->currentText();
        // A new asset is kept once something is typed into it.
        if (shown.isEmpty())
            item->setEditText("Kettle");
        form.close();
    };
    EXPECT_EQ((*open)(context, id), id);
    EXPECT_EQ(shown, "Lamp");
    EXPECT_GT((*open)(context, 0), id);
    EXPECT_EQ(shown, "");
    // The registry is one shared instance, so the codes are removed again for the tests that
    // follow, after the last use of the opener pointer.
    for (const char* code : {"K", "V", "U", "W", "I", "F"})
        common::RecordForms::instance().unregisterForm(code);
}

} // namespace

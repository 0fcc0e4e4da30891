/*
 * Drives the label and envelope form through its widgets, on a contacts database that starts with
 * two rows. SetUp puts the database path in the shared globals, so it has to run before a test
 * builds its form. Two tests use the form's default mode for the list and the start box; the other
 * two use Envelope mode for the note's width and the stored return address.
 */
#include "contacts/frmLabels.h"

#include "contacts/LabelSheetView.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class frmLabelsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        const QString path = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Contacts));
        data::appGlobals().ContactsDBPath = path;
        // Only BAKER gets a city. The first test relies on that: its ADAMS row starts unticked and
        // its BAKER row ticked.
        testdb::insert(path, "Contacts", {{"SORTNAME", "ADAMS"}, {"Category", "Work"}});
        testdb::insert(path, "Contacts",
                       {{"SORTNAME", "BAKER"}, {"Category", "Family"}, {"MailingAddressCity", "Port"}});
    }
};

TEST_F(frmLabelsTest, CategoriesFilterTheListAndTheStartBoxStaysOnTheSheet)
{
    contacts::frmLabels labels;
    EXPECT_EQ(labels.categories()->currentText(), "All");
    ASSERT_EQ(labels.list()->topLevelItemCount(), 2);
    EXPECT_EQ(labels.list()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(labels.list()->topLevelItem(1)->checkState(0), Qt::Checked);
    labels.categories()->setCurrentText("Family");
    ASSERT_EQ(labels.list()->topLevelItemCount(), 1);
    EXPECT_EQ(labels.list()->topLevelItem(0)->text(2), "Port");

    QLineEdit* start = labels.startBox();
    start->clear();
    QTest::keyClicks(start, "2x0");
    EXPECT_EQ(start->text(), "14") << "letters are refused and 20 becomes 14";
    auto* sheet = dynamic_cast<contacts::LabelSheetView*>(labels.findChild<QWidget*>("Picture1"));
    ASSERT_NE(sheet, nullptr);
    // The form is not shown in this test, so the sheet gets a definite size before placeRect is
    // asked where place 7 lies.
    sheet->resize(200, 260);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->placeRect(7).center());
    EXPECT_EQ(start->text(), "7");
}

TEST_F(frmLabelsTest, NamesWithMarksOverTheirCapitalsShowWhole)
{
    // Added before the form is built, these three join the two rows of SetUp, hence the 5 expected
    // below.
    for (const char* name : {"ŠKODA, Petr", "MÜLLER, Anke", "SKÁLA, Eva"})
        testdb::insert(data::appGlobals().ContactsDBPath, "CONTACTS", {{"SORTNAME", name}});
    contacts::frmLabels form;
    form.show();
    auto* list = form.findChild<QTreeWidget*>("lvList");
    ASSERT_EQ(list->topLevelItemCount(), 5);
    // boundingRect measures the drawn letters with their marks, not the font's nominal line
    // height, so the limit follows the marks themselves.
    const int ink = list->fontMetrics().boundingRect(QStringLiteral("ÁŠÜÅ")).height();
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        EXPECT_GE(list->visualItemRect(list->topLevelItem(row)).height(), ink + 4) << row; // a margin above the marks
}

TEST_F(frmLabelsTest, TheNoteIsNeverCutOffEvenInTheNarrowEnvelopeWindow)
{
    contacts::frmLabels envelope(nullptr, contacts::frmLabels::Mode::Envelope);
    envelope.show();
    envelope.resize(1, 1); // as small as its layout lets it be
    const QWidget* note = envelope.findChild<QWidget*>("picAdvert");
    ASSERT_NE(note, nullptr);
    // The width is taken in bold whatever weight the note has now, and horizontalAdvance measures
    // the text as a single unwrapped line.
    QFont bold = note->font();
    bold.setBold(true);
    EXPECT_GE(note->width(), QFontMetrics(bold).horizontalAdvance(
                                 "If a contact has an address missing or incomplete then you will need to go to "
                                 "that contact"));
}

TEST_F(frmLabelsTest, AReturnAddressOfSeveralLinesComesBackWithItsLines)
{
    const data::AppGlobals saved = data::appGlobals();
    data::appGlobals().IniPath = homeFile("zeltoreminder.ini");
    // Two line breaks and a lone backslash: storing breaks as a backslash sequence works only if a
    // typed backslash stays distinct.
    const QString typed = QStringLiteral("Ann Baker\n12 Hill St \\ Rear\nPORT  5000");
    {
        contacts::frmLabels envelope(nullptr, contacts::frmLabels::Mode::Envelope);
        auto* box = envelope.findChild<QPlainTextEdit*>("txtReturnAddress");
        ASSERT_NE(box, nullptr);
        box->setPlainText(typed);
        envelope.accept();
    }
    QFile file(homeFile("zeltoreminder.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text's own two breaks, written raw, would bring this count to 4.
    EXPECT_EQ(file.readAll().count('\n'), 2) << "the key holds one line";
    contacts::frmLabels again(nullptr, contacts::frmLabels::Mode::Envelope);
    EXPECT_EQ(again.findChild<QPlainTextEdit*>("txtReturnAddress")->toPlainText(), typed);
    data::appGlobals() = saved;
}

} // namespace

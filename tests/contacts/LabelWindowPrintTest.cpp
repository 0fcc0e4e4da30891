/*
 * Prints envelopes and label sheets through the label window and checks the resulting print
 * script. The fixture points the global ini and contacts database paths into the test's home
 * before a window is built. The envelope tests type their addresses in, while the label test fills
 * the Contacts table before it opens the window.
 */
#include "contacts/ContactLabels.h"
#include "contacts/frmLabels.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "print/reports/ReportRunTest.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class LabelWindowPrintTest : public testreports::ReportRunTest<testsupport::TempHomeTest>
{
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        data::appGlobals().IniPath = homeFile("zeltoreminder.ini");
        data::appGlobals().ContactsDBPath = homeFile("CONTACTS.MDB");
        ASSERT_TRUE(testdb::makeDatabase(data::appGlobals().ContactsDBPath, data::DatabaseFile::Contacts));
    }
    // The printed lines as "font size|x|text".
    QStringList printed() const
    {
        QStringList out;
        // A font size holds for the text lines after it, so the last one seen is carried along.
        // With size 12 set, a text line with 3200 as its first number and Perth 6000 in quotes
        // becomes 12|3200|Perth 6000. A quote mark inside the text would cut it short.
        QString size;
        for (const QByteArray& raw : script().split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            if (line.startsWith(QLatin1String("FONTSIZE = ")))
                size = line.mid(11).trimmed();
            if (line.startsWith(QLatin1String("LPRINT ")))
                out << size + u'|' + line.mid(7).section(u',', 0, 0) + u'|' + line.section(u'"', 1, 1);
        }
        return out;
    }
    static QString address()
    {
        // The parts are name, street, PO box, city, postcode and country. The street holds a line
        // break and the PO box only blanks, so one address covers both cases.
        return contacts::envelopeAddress({"Ann Lee", "Flat 2\r\n1 Hill St", "  ", "Perth", "6000", "Australia"});
    }
};

TEST_F(LabelWindowPrintTest, ReturnAddressOnAndOffAndAPoBoxLine)
{
    contacts::frmLabels window(nullptr, contacts::frmLabels::Mode::Envelope);
    window.setReportEnv(&env);
    EXPECT_EQ(window.windowTitle(), "Envelope Printing");
    EXPECT_TRUE(window.categories()->isHidden());
    EXPECT_TRUE(window.useReturnAddress()->isChecked());
    window.setEnvelopeAddress(contacts::envelopeAddress({"Bo Kim", "3 Bay Rd", "42", "Cairns", "4870", "Australia"}));
    window.returnAddressBox()->setPlainText("Ann Lee\n1 Hill St");
    window.print();
    expectGolden("envelope.tmp");
    EXPECT_EQ(jobs.last().documentTitle, "Envelope - Bo Kim") << "the file a PDF printer writes is named so";
    EXPECT_EQ(jobs.last().previewTitle, "Envelope - Bo Kim");
    EXPECT_EQ(printed(), QStringList({"8|100|Ann Lee", "8|100|1 Hill St", "12|3200|Bo Kim", "12|3200|3 Bay Rd",
                                      "12|3200|PO BOX 42", "12|3200|Cairns 4870", "12|3200|Australia"}));

    jobs.clear();
    window.useReturnAddress()->setChecked(false);
    window.setEnvelopeAddress(address());
    window.print();
    EXPECT_EQ(printed(), QStringList({"12|3200|Ann Lee", "12|3200|Flat 2", "12|3200|1 Hill St", "12|3200|Perth 6000",
                                      "12|3200|Australia"}))
        << "no return address, a blank PO box gives no line, the street keeps its line break";

    jobs.clear();
    window.useReturnAddress()->setChecked(true);
    // The box stays ticked, so only the blank text can suppress the return address. Its lines
    // would be size 8 at 100, and would come first.
    window.returnAddressBox()->setPlainText("   ");
    window.print();
    EXPECT_TRUE(printed().first().startsWith("12|3200|")) << "a blank return address prints nothing above";
}

// Each inner block destroys its window before the next is built, so the address has to come back
// from what reject() stored. simplified() turns line breaks and runs of blanks into single blanks,
// so the checks hold however the lines are joined.
TEST_F(LabelWindowPrintTest, TheReturnAddressIsKeptOnOneLineAndABlankOneKeepsTheStoredOne)
{
    {
        contacts::frmLabels window(nullptr, contacts::frmLabels::Mode::Envelope);
        EXPECT_TRUE(window.returnAddressBox()->toPlainText().isEmpty());
        window.returnAddressBox()->setPlainText("Ann Lee\n1 Hill St");
        window.reject();
    }
    {
        contacts::frmLabels window(nullptr, contacts::frmLabels::Mode::Envelope);
        EXPECT_EQ(window.returnAddressBox()->toPlainText().simplified(), "Ann Lee 1 Hill St");
        window.returnAddressBox()->setPlainText("  ");
        window.reject();
    }
    contacts::frmLabels window(nullptr, contacts::frmLabels::Mode::Envelope);
    EXPECT_EQ(window.returnAddressBox()->toPlainText().simplified(), "Ann Lee 1 Hill St");
}

TEST_F(LabelWindowPrintTest, ThreeLabelsFromPlaceThirteenGoOnToASecondSheet)
{
    for (const char* name : {"ADAMS", "BAKER", "COLE", "DUNN"})
        testdb::insert(data::appGlobals().ContactsDBPath, "Contacts",
                       {{"SORTNAME", name}, {"MailingAddressCountry", "Australia"}});
    contacts::frmLabels window;
    window.setReportEnv(&env);
    ASSERT_EQ(window.list()->topLevelItemCount(), 4);
    window.list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Place 13 is the left one of the last row and 14 the right one, at 273 and 6113 across and
    // 13653 down. ADAMS and COLE fill them, so DUNN starts a new sheet at 273,692.
    window.startBox()->setText("13");
    window.print();
    QStringList names;
    // The country line of each label is left out, which keeps one entry per label plus the sheet
    // breaks.
    for (const QByteArray& raw : script().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line == QLatin1String("NEWPAGE"))
            names << line;
        else if (line.startsWith(QLatin1String("LPRINT ")) && !line.contains(QLatin1String("Australia")))
            names << line.mid(7).section(u',', 0, 1) + u' ' + line.section(u'"', 1, 1);
    }
    EXPECT_EQ(names, QStringList({"273,13653 ADAMS", "6113,13653 COLE", "NEWPAGE", "273,692 DUNN"}))
        << "places 13 and 14, then place 1 of the second sheet; the unticked row is left out";
}

} // namespace

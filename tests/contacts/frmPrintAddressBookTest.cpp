/*
 * Checks the address book print form through controls looked up by name: its defaults and what
 * closing it stores, the question asked before a printout, and the picture painted behind the
 * options. SetUp points IniPath into the test's home before a form is built, so the settings
 * written can be read back from there. Only the selection test makes a contacts database, and it
 * does so before building its form.
 */
#include "contacts/frmPrintAddressBook.h"

#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class frmPrintAddressBookTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::appGlobals().IniPath = homeFile("zeltoreminder.ini");
    }
};

TEST_F(frmPrintAddressBookTest, ShowsTheDefaultsProposesHeadingTextAndStoresOnClose)
{
    {
        contacts::frmPrintAddressBook book;
        // Tries the name as a label first and falls back to a combo box, so it may only be given
        // names of those two kinds.
        const auto text = [&book](const char* name) {
            if (auto* label = book.control<QLabel>(QLatin1String(name)))
                return label->text();
            return book.control<QComboBox>(QLatin1String(name))->currentText();
        };
        EXPECT_EQ(QStringList({text("lblContactsFont"), text("lblContactsSize"), text("cboLinesPerPage"),
                               text("cboTopMargin"), text("cboLeftMargin"), text("cboAddressHeadingColor"),
                               text("cboAddressHeadingFontColor")}),
                  QStringList({"Arial", "10", "50", "5", "5", "Light Yellow", "Black"}));
        auto* heading = book.control<QComboBox>("cboAddressHeadingColor");
        heading->setCurrentText("Yellow");
        // Qt sends activated only for a user's choice, not for setCurrentText, so the test emits
        // it to have the font colour proposed.
        Q_EMIT heading->activated(heading->currentIndex());
        EXPECT_EQ(text("cboAddressHeadingFontColor"), "White");
        EXPECT_FALSE(book.control("cmdPrintContacts")->isEnabled());
        // Changed to 60 without activated; the value expected in the file is still the default 50.
        book.control<QComboBox>("cboLinesPerPage")->setCurrentText("60");
        book.reject();
    }
    const QByteArray ini = readHomeFile("zeltoreminder.ini");
    EXPECT_TRUE(ini.contains("AddressLinesPerPage=50"));
    // Colours are stored as numbers, not as the names shown: Yellow comes out as 6 and White as 1.
    EXPECT_TRUE(ini.contains("AddressHeadingColor=6"));
    EXPECT_TRUE(ini.contains("AddressHeadingFontColor=1"));
}

// SELECT chosen and a print button pressed without the button beside the choice: the marking is asked for first,
// so the printout finds the contacts.
TEST_F(frmPrintAddressBookTest, AChosenSelectionIsOfferedBeforeThePrintout)
{
    const QString path = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Contacts));
    data::appGlobals().ContactsDBPath = path;
    testdb::insert(path, "Contacts", {{"SORTNAME", "ADAMS, Bo"}, {"PRINT", false}, {"Invisible", false}});
    contacts::frmPrintAddressBook book;
    auto* choice = book.control<QComboBox>("cboPrint");
    choice->setCurrentIndex(choice->findText("SELECT"));
    Q_EMIT choice->activated(choice->currentIndex());
    // The answer is lined up before click(), which runs the button's slots before it returns.
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::Yes);
    book.control<QPushButton>("cmdStandardBook")->click();
    ASSERT_FALSE(script.calls().empty());
    EXPECT_TRUE(script.calls().front().text.startsWith("This option will SELECT all of the Contacts"));
    EXPECT_TRUE(
        testdb::rows(path, "SELECT [PrintAddressBook] FROM [Contacts]").value(0).value("PRINTADDRESSBOOK").toBool());

    // Applied once, the choice is not asked for again.
    const std::size_t asked = script.calls().size();
    book.control<QPushButton>("cmdStandardBook")->click();
    // Starts at the old count, so only dialogs raised by the second click are examined; others
    // than the marking question may appear.
    for (std::size_t i = asked; i < script.calls().size(); ++i)
        EXPECT_FALSE(script.calls()[i].text.startsWith("This option will"));
}

TEST_F(frmPrintAddressBookTest, MainWindowPictureIsStretchedAroundTheOptions)
{
    QImage picture(40, 30, QImage::Format_RGB32); // red on the left, blue on the right
    picture.fill(Qt::red);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image becomes a pixmap.
    QPainter(&picture).fillRect(20, 0, 20, 30, Qt::blue);
    contacts::frmPrintAddressBook book;
    book.setBackgroundPicture(QPixmap::fromImage(picture));
    book.show();
    book.resize(book.sizeHint() + QSize(300, 200));
    const QImage shown = book.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(1, shown.height() / 2)), QColor(Qt::red));
    // Drawn once at its own 40 by 30, the picture would not reach this corner.
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 2, shown.height() - 2)), QColor(Qt::blue));
    // The options stand on their own panel, not on the picture.
    const QPoint inside = book.control("panOptions")->geometry().center();
    EXPECT_NE(QColor(shown.pixel(inside)), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(inside)), QColor(Qt::blue));
}

} // namespace

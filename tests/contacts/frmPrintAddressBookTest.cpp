#include "contacts/frmPrintAddressBook.h"

#include "data/Globals.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QLabel>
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
        Q_EMIT heading->activated(heading->currentIndex());
        EXPECT_EQ(text("cboAddressHeadingFontColor"), "White");
        EXPECT_FALSE(book.control("cmdPrintContacts")->isEnabled());
        book.control<QComboBox>("cboLinesPerPage")->setCurrentText("60");
        book.reject();
    }
    const QByteArray ini = readHomeFile("zeltoreminder.ini");
    EXPECT_TRUE(ini.contains("AddressLinesPerPage=50"));
    EXPECT_TRUE(ini.contains("AddressHeadingColor=6"));
    EXPECT_TRUE(ini.contains("AddressHeadingFontColor=1"));
}

} // namespace

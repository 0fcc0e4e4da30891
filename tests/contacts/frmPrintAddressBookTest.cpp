#include "contacts/frmPrintAddressBook.h"

#include "data/Globals.h"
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

TEST_F(frmPrintAddressBookTest, MainWindowPictureIsStretchedAroundTheOptions)
{
    QImage picture(40, 30, QImage::Format_RGB32); // red on the left, blue on the right
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(20, 0, 20, 30, Qt::blue);
    contacts::frmPrintAddressBook book;
    book.setBackgroundPicture(QPixmap::fromImage(picture));
    book.show();
    book.resize(book.sizeHint() + QSize(300, 200));
    const QImage shown = book.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(1, shown.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 2, shown.height() - 2)), QColor(Qt::blue));
    // The options stand on their own panel, not on the picture.
    const QPoint inside = book.control("panOptions")->geometry().center();
    EXPECT_NE(QColor(shown.pixel(inside)), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(inside)), QColor(Qt::blue));
}

} // namespace

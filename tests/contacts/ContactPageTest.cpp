/*
 * Builds the HTML page of a contact from plain inputs and checks its bytes, with no form involved.
 * A test fills boxes with texts keyed by control name, takes inputs(), sets the pictures and flags
 * it needs and passes the result to contacts::contactPageBytes. Two tests compare the whole page
 * with a golden file; all three also look for single pieces of markup, so that a broken rule fails
 * at a check of its own.
 */
#include "contacts/ContactPage.h"

#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using contacts::ContactPageInputs;

class ContactPageTest : public testsupport::TempHomeTest
{
protected:
    ContactPageInputs inputs() const
    {
        ContactPageInputs in;
        // The lookup reads boxes through this when the page is built, so boxes may still change
        // after inputs() returns, but the fixture has to outlive the result. A name not in the
        // table gives an empty string, which is how a test leaves a box blank.
        in.text = [this](const QString& name) { return boxes.value(name); };
        in.isDate = [](const QString& text) { return QDate::fromString(text, "dd/MM/yyyy").isValid(); };
        return in;
    }
    QString picture(const QString& name) const
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(image.save(homeFile(name)));
        return homeFile(name);
    }
    // The page with the app home written as $HOME, against the golden file; ZELTO_UPDATE_GOLDEN=1 writes it.
    void expectGolden(const QByteArray& bytes, const char* name) const
    {
        QByteArray actual = bytes;
        actual.replace(home().toUtf8(), "$HOME");
        const QString path = testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QLatin1String(name);
        // An updating run returns before the comparison, so it passes whatever the page holds.
        if (qEnvironmentVariableIsSet("ZELTO_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
            return;
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(actual.toStdString(), in.readAll().toStdString()) << name;
    }

    QHash<QString, QString> boxes;
};

TEST_F(ContactPageTest, PrivateContactWithBirthdaysInTwoRowsNotesAndTwoSets)
{
    boxes = {{"lblSortName", "LANE, Kim <Kimmy>"},
             {"txtHomeStreet", "1 Hill St"},
             {"cboHomeAddressCity", "Perth"},
             {"cboHomeAddressState", "WA"},
             {"txtHomePostalCode", "6000"},
             {"cboHomeAddressCountry", "Australia"},
             {"cboCategory", "Family"},
             {"txtChildren", "Jo, Sam"},
             {"txtBirthdaySurName(0)", "Lane"},
             {"txtBirthdayOtherName(0)", "Kim"},
             {"txtdob(0)", "03/04/1985"},
             {"txtBirthdaySurName(3)", "Lane"},
             {"txtBirthdayOtherName(3)", "Jo"},
             {"txtdob(3)", "05/06/2015"},
             {"txtHomeTelephoneNumber", "111"},
             {"txtCarTelephoneNumber", "222"},
             {"txtEmail2Address", "kim@example.org"},
             {"txtHobby", "Golf"},
             {"txtNotes", "first\r\nsecond\r\nthird\r\n"}};
    ContactPageInputs in = inputs();
    in.mainPicture = picture("me.png");
    in.mainWidth = 2405;
    in.mainHeight = 1800;
    in.setPictures = {{homeFile("one.png"), "On the beach", 1230, 900},
                      {picture("two.png"), "Line one\r\nline two", 1500, 1125}};
    // The path of one.png went into the inputs before there was such a file; it is made here,
    // ahead of the first page built.
    picture("one.png");
    expectGolden(contacts::contactPageBytes(in), "contact-private.html");
    const QByteArray page = contacts::contactPageBytes(in);
    EXPECT_TRUE(page.contains("width=240 height=180 align='right'")); // 0.1, halves to even
    // Set pictures are scaled by 0.2: 1230 x 900 becomes 246 x 180.
    EXPECT_TRUE(page.contains("width=246 height=180 align='center'"));
    EXPECT_TRUE(page.contains("LANE, Kim &lt;Kimmy&gt;"));
    EXPECT_EQ(page.count("\r\n  \r\n<address>\r\n"), 4); // the four empty birthday rows
    EXPECT_FALSE(page.contains("ANNIVERSARIES"));
    EXPECT_FALSE(page.contains("BUSINESS DETAILS"));

    in.maximised = true;
    const QByteArray maximised = contacts::contactPageBytes(in);
    // The maximised factors are smaller: 0.08 for the main picture, where 2405 x 1800 gives 192.4
    // x 144 and so 192 x 144, and 0.1 for set pictures, where 1230 x 900 gives 123 x 90.
    EXPECT_TRUE(maximised.contains("width=192 height=144 align='right'"));
    EXPECT_TRUE(maximised.contains("width=123 height=90 align='center'"));
}

TEST_F(ContactPageTest, BusinessContactWithOnlyAnIsdnNumber)
{
    boxes = {{"lblSortName", "FIRM"}, {"txtCompanyName", "Firm"}, {"txtISDN", "555"}};
    ContactPageInputs in = inputs();
    in.privateValue = 0;
    expectGolden(contacts::contactPageBytes(in), "contact-isdn.html");
    const QByteArray page = contacts::contactPageBytes(in);
    EXPECT_TRUE(page.contains("<b>TELEPHONE</b></address> <address>\r\n</b>\r\n<address>\r\n&nbsp;</address>"));
    EXPECT_TRUE(page.contains("ISDN  :555<address>"));
    EXPECT_FALSE(page.contains("BUSINESS DETAILS")); // a company name alone opens no details
    EXPECT_TRUE(page.contains("OTHER PICTURES"));
    EXPECT_FALSE(page.contains("<img"));
}

TEST_F(ContactPageTest, OnlyACarPhoneOpensNoTelephoneBlockAndAMissingPictureGivesNoLine)
{
    // 31/02/2003 fits the pattern but is no calendar date, so isDate refuses it and the birthday
    // heading stays out.
    boxes = {{"txtCarTelephoneNumber", "222"}, {"txtdob(0)", "31/02/2003"}};
    ContactPageInputs in = inputs();
    in.mainPicture = homeFile("gone.jpg");
    const QByteArray page = contacts::contactPageBytes(in);
    EXPECT_FALSE(page.contains("TELEPHONE"));
    EXPECT_FALSE(page.contains("DATE/S OF BIRTH"));
    EXPECT_FALSE(page.contains("<img"));
    EXPECT_TRUE(page.endsWith("<p>\r\n"));
}

} // namespace

/*
 * Prepares each accounts test with two new databases in a temporary home and offers short helpers
 * to fill and count their tables. SetUp() points the program's globals at those files, so code
 * under test that looks up its paths there works on the test's own data. Derived fixtures that
 * override SetUp() must call this one before they insert anything.
 */
#include "AccountsFixture.h"

#include "data/Globals.h"

#include <QImage>
#include <QLocale>

namespace accountstest {

void AccountsFixture::SetUp()
{
    TempHomeTest::SetUp();
    // The globals outlive a single test, so they are reset before this test's paths go in.
    data::appGlobals() = data::AppGlobals{};
    data::appGlobals().IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
    data::appGlobals().DateDisplay = QStringLiteral("dd/mm/yyyy");
    // The default locale is shared by the whole process; the Australian one puts the day before
    // the month.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    m_accounts = homeFile(QStringLiteral("ACCOUNTS.MDB"));
    m_contacts = homeFile(QStringLiteral("CONTACTS.MDB"));
    // A fatal failure leaves SetUp() at once, before the database paths reach the globals.
    ASSERT_TRUE(testdb::makeDatabase(m_accounts, data::DatabaseFile::Accounts));
    ASSERT_TRUE(testdb::makeDatabase(m_contacts, data::DatabaseFile::Contacts));
    data::appGlobals().AccountsDBPath = m_accounts;
    data::appGlobals().ContactsDBPath = m_contacts;
}

qint64 AccountsFixture::addBill(const QString& vendor, const QString& total, bool paid, const QString& account)
{
    return insert(m_accounts, QStringLiteral("Bill"),
                  {{"Vendor", vendor},
                   {"TotalAmount", total.toDouble()},
                   {"Paid", paid},
                   {"AP-Account", account},
                   {"Reference", QStringLiteral("R") + vendor.left(3)},
                   {"Date", QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)}});
}

qint64 AccountsFixture::addContact(const QString& sortName)
{
    return insert(m_contacts, QStringLiteral("Contacts"), {{"SORTNAME", sortName}, {"FileAs", sortName}});
}

int AccountsFixture::count(const QString& path, const QString& table)
{
    return static_cast<int>(rows(path, QStringLiteral("SELECT * FROM [%1]").arg(table)).size());
}

void AccountsFixture::writePicture(const QString& name, const QColor& colour)
{
    QImage picture(1280, 800, QImage::Format_RGB32);
    picture.fill(colour);
    // JPEG is lossy even at quality 100, so a colour read back may differ slightly from the one
    // given.
    ASSERT_TRUE(picture.save(homeFile(name), "JPG", 100));
}

} // namespace accountstest

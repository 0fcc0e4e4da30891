/*
 * Checks that an accounts file without accounts receives the full default chart, and that a file
 * holding even one account is left alone. The fixture creates a new accounts file, and chart()
 * reads its table back as lines that can be compared with a list kept in a text file.
 * FillDefaultAccounts takes the path of the file, while AddAccountIfMissing works on a database
 * that is already open. A refused insert and a missing file cover the failures.
 */
#include "data/DefaultAccounts.h"

#include "SeedTestFiles.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using data::DatabaseFile;

// Gives the data file's lines in order, without blank lines and those beginning with #. EXPECT is
// used because ASSERT cannot stand in a function that returns a value; a file that does not open
// gives an empty list.
QStringList goldenChart()
{
    QFile file(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/default-accounts.txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << line;
    }
    return lines;
}

class DefaultAccountsTest : public seedtest::SeedTest
{
protected:
    void SetUp() override
    {
        SeedTest::SetUp();
        createFile(DatabaseFile::Accounts);
    }

    QString accounts() const { return pathOf(DatabaseFile::Accounts); }

    // Nothing is sorted here, so comparing with the golden list also checks the order of the rows.
    // The data file must use the same form, as in "Asset | Mine | 1".
    QStringList chart() const
    {
        QStringList lines;
        for (const QVariantMap& row : rowsOf(DatabaseFile::Accounts, "SELECT * FROM [Accounts]"))
            lines << QStringList{row["Type"].toString(), row["Name"].toString(), row["IDnum"].toString()}.join(" | ");
        return lines;
    }
};

TEST_F(DefaultAccountsTest, EmptyChartGetsTheFortyFourAccountsInOrder)
{
    ASSERT_TRUE(data::FillDefaultAccounts(accounts()).ok());
    const QStringList golden = goldenChart();
    ASSERT_EQ(golden.size(), 44);
    EXPECT_EQ(chart(), golden);
    // Both accounts of each doubled number are there.
    EXPECT_EQ(chart().filter(QRegularExpression(" \\| 85$")).size(), 2);
    // The bar in front and the $ at the end pin the whole number, and the escaped dot keeps out a
    // number such as 34251.
    EXPECT_EQ(chart().filter(QRegularExpression(" \\| 342\\.1$")).size(), 2);
}

TEST_F(DefaultAccountsTest, ChartWithAnyAccountOrAlreadyFilledGetsNothing)
{
    ASSERT_TRUE(data::FillDefaultAccounts(accounts()).ok());
    ASSERT_TRUE(data::FillDefaultAccounts(accounts()).ok());
    EXPECT_EQ(chart().size(), 44);

    // One account of the user's own is enough to count as a chart: no defaults are added around
    // it.
    execute(DatabaseFile::Accounts, "DELETE FROM [Accounts]");
    execute(DatabaseFile::Accounts, "INSERT INTO [Accounts] ([IDnum], [Name], [Type]) VALUES ('1', 'Mine', 'Asset')");
    ASSERT_TRUE(data::FillDefaultAccounts(accounts()).ok());
    EXPECT_EQ(chart(), QStringList{"Asset | Mine | 1"});
}

TEST_F(DefaultAccountsTest, ChartIsWrittenWholeOrNotAtAll)
{
    // The engine refuses the 32nd account; the 31 before it must not stay behind.
    execute(DatabaseFile::Accounts, "CREATE TRIGGER refuse BEFORE INSERT ON Accounts WHEN NEW.Name = 'Refund' "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(data::FillDefaultAccounts(accounts()).ok());
    EXPECT_TRUE(chart().isEmpty());
}

TEST_F(DefaultAccountsTest, AccountIsAddedOnlyWhenNumberNameAndTypeAreNew)
{
    auto db = dao::Engine::instance().openDatabase(accounts(), dao::OpenOptions{});
    ASSERT_TRUE(db.ok());
    // The second Expense is a full duplicate and is passed over without an error. Asset differs in
    // type alone and gets its own row, so three calls leave two rows.
    for (const char* type : {"Expense", "Expense", "Asset"})
        ASSERT_TRUE(data::AddAccountIfMissing(*db, "77", "Director's Fees", type).ok());
    EXPECT_EQ(chart(), (QStringList{"Expense | Director's Fees | 77", "Asset | Director's Fees | 77"}));
}

TEST_F(DefaultAccountsTest, MissingFileIsAnError)
{
    ASSERT_TRUE(QFile::remove(accounts()));
    EXPECT_EQ(data::FillDefaultAccounts(accounts()).number(), dao::Err::FileNotFound);
    // The failed call must not leave a new, empty file behind, as opening with SQLite's defaults
    // would.
    EXPECT_FALSE(QFile::exists(accounts()));
}

} // namespace

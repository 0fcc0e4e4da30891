#include "common/AccountsPostings.h"

#include <gtest/gtest.h>

namespace {

class AccountsPostingsTest : public ::testing::Test
{
protected:
    void TearDown() override { common::setAccountsPostings({}); }
};

// A program without the accounts refuses each posting, so the caller keeps its mark, and reads no setup.
TEST_F(AccountsPostingsTest, WithoutTheAccountsEveryPostingIsRefused)
{
    const common::AccountsPostings& postings = common::accountsPostings();
    const dao::Status saved = postings.SaveVehicleBill({.key = 7, .date = QStringLiteral("04/03/2027"), .total = 80});
    ASSERT_FALSE(saved.ok());
    EXPECT_FALSE(saved.error().description.isEmpty());
    EXPECT_FALSE(postings.DeleteVehicleBills({7}).ok());
    EXPECT_EQ(postings.GetAccountsSetup(QStringLiteral("TAXNAME1")), QString());
}

// What the accounts register is called; a member they leave out keeps refusing.
TEST_F(AccountsPostingsTest, RegisteredPostingsAreCalledAndMissingOnesStillRefuse)
{
    QList<qint32> posted;
    common::setAccountsPostings({
        .SaveVehicleBill =
            [&posted](const common::VehicleBill& bill) {
                posted << bill.key;
                return dao::Status::success();
            },
        .GetAccountsSetup = [](const QString& field) { return field == QLatin1String("TAXNAME1") ? "VAT" : ""; },
    });
    EXPECT_TRUE(common::accountsPostings().SaveVehicleBill({.key = 7}).ok());
    EXPECT_EQ(posted, QList<qint32>{7});
    EXPECT_EQ(common::accountsPostings().GetAccountsSetup(QStringLiteral("TAXNAME1")), QStringLiteral("VAT"));
    EXPECT_FALSE(common::accountsPostings().DeleteVehicleBills({7}).ok());

    common::setAccountsPostings({});
    EXPECT_FALSE(common::accountsPostings().SaveVehicleBill({.key = 8}).ok());
    EXPECT_EQ(posted, QList<qint32>{7});
}

} // namespace

#pragma once

#include "../print/reports/ReportRunTest.h"
#include "AccountsFixture.h"

namespace accountstest {

// The accounts files with a fixed printer (1 dot a twip, a character 10 x size wide) on 13 February 2015,
// every finished job kept.
class AccountsReportFixture : public testreports::ReportRunTest<AccountsFixture>
{
};

} // namespace accountstest

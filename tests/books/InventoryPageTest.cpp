/*
 * Builds the asset page from a fixed set of control texts and compares it byte for byte with a
 * stored golden page.
 */
#include "books/InventoryPage.h"

#include "common/RecordPage.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// The asset page: fixed lines around each value, notes cut at line ends, "<" and "&" escaped, no picture line.
TEST(InventoryPage, MatchesTheGoldenPage)
{
    const QHash<QString, QString> texts{{"cboItem", "Men's watch <gold>"},
                                        {"cboCategory", "Watches"},
                                        {"txtMake", "Smith & Sons"},
                                        {"txtSerialNum", "S-1"},
                                        {"txtNotes", "Bought for the wedding\r\nKeep the box\r\n"}};
    books::PageInputs in;
    // A control missing from the hash gives an empty string. The hash is captured by reference, so
    // it must outlive the inputs.
    in.text = [&texts](const QString& control) { return texts.value(control); };
    books::BookDef def;
    def.page = books::inventoryPage();
    // Opened without text mode, so line ends are compared exactly as stored.
    QFile golden(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/PROFILE.HTML")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(books::recordPageBytes(def, in), golden.readAll());
    EXPECT_EQ(books::inventoryPageFile(), "PROFILE.HTML");
}

} // namespace

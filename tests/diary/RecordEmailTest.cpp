/*
 * Checks that the e-mail button of an event builds its mailto link from the text now in the
 * address box, and opens nothing when that text has no "@".
 */
#include "DiaryFixture.h"
#include "diary/frmRecord.h"
#include "support/LaunchRecorder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using RecordEmailTest = diarytest::DiaryFixture;

TEST_F(RecordEmailTest, TheEmailButtonOpensAMessageToTheTypedAddress)
{
    const qint64 id = insert("EVENTS", {{"DATE", QDateTime(QDate(2003, 12, 17), QTime(0, 0), Qt::UTC)},
                                        {"SUBJECT", "Birthday"},
                                        {"EVENT", "Tom"},
                                        {"EMAIL", true},
                                        {"EmailAddress", "tom@example.org"}});
    diary::frmRecord& form = open("E", id);
    testsupport::LaunchRecorder launched;
    ASSERT_TRUE(form.cmdEmail->isEnabled());
    QTest::mouseClick(form.cmdEmail, Qt::LeftButton);
    form.txtEmail->setText("tom at home");
    QTest::mouseClick(form.cmdEmail, Qt::LeftButton); // no "@": nothing opens
    // In a mailto link a "?" starts the header fields. Encoded as %3F, with "=" as %3D, the typed
    // text stays one address and adds no bcc recipient. Three clicks thus give two launches.
    form.txtEmail->setText("tom@example.org?bcc=eve@example.org");
    QTest::mouseClick(form.cmdEmail, Qt::LeftButton);
    EXPECT_EQ(launched.opened(),
              QStringList({"mailto:tom@example.org", "mailto:tom@example.org%3Fbcc%3Deve@example.org"}));
}

} // namespace

/*
 * Works the message window against a fixture database: adding, editing, deleting and sending
 * messages, filling the name lists, laying out the controls and opening the window through the
 * record form registry. Each test stores the rows it needs before it creates the form, because the
 * form reads the table and shows the first message when it is built. Changes are made through the
 * controls and then read back from the table, so both the screen and the stored row are checked.
 * Questions and notices are answered by a script that has to exist before the click that raises
 * them.
 */
#include "diary/frmMessage.h"

#include "DiaryFixture.h"
#include "diary/DiaryOpeners.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using dialogs::Answer;

class frmMessageTest : public diarytest::DiaryFixture
{
protected:
    // Stores one message of December 2003 and returns its ID, which the tests use to move to a row
    // or recognise it.
    qint64 message(int day, const QString& to, const QString& from, const QString& text)
    {
        return insert("MESSAGES",
                      {{"DATE", diarytest::at(2003, 12, day)}, {"TO", to}, {"FROM", from}, {"MESSAGE", text}});
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }
};

TEST_F(frmMessageTest, NewOnAnEmptyTableStoresAMessageFromTheUserAndOpensTheEntryControls)
{
    data::appGlobals().UserName = "Ann";
    diary::frmMessage form;
    // Replaces the form's clock. The 47 seconds are there so that the test can see them dropped
    // from the stored time.
    form.now = [] { return QDateTime(QDate(2003, 12, 17), QTime(9, 30, 47)); };
    // Without a row there is nothing to edit, save or delete, so these controls start disabled.
    // They are checked again after New, when the new row must have opened them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{form.cboName, form.txtMessage, form.chkDelete, form.cmdDelete, form.cmdUpdate})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w :
         std::initializer_list<QWidget*>{form.cboFrom, form.chkRead, form.cmdNew, form.cmdSend, form.cmdInfo})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    QTest::mouseClick(form.cmdNew, Qt::LeftButton);

    const auto stored = rows("select * from [MESSAGES]");
    ASSERT_EQ(stored.size(), 1);
    const QVariantMap& row = stored[0];
    EXPECT_EQ(row["DATE"].toDateTime().time(), QTime(9, 30)) << "seconds dropped";
    EXPECT_EQ(row["DATE"].toDateTime().date(), QDate(2003, 12, 17));
    EXPECT_EQ(row["FROM"].toString(), "Ann");
    EXPECT_EQ(row["USERSNAME"].toString(), "Ann");
    // The recipient and the text start empty; only the sender and the user's name are filled in.
    EXPECT_TRUE(row["TO"].toString().isEmpty());
    EXPECT_TRUE(row["MESSAGE"].toString().isEmpty());
    EXPECT_FALSE(row["READ"].toBool());
    EXPECT_FALSE(row["DELETE"].toBool());
    EXPECT_EQ(form.cboFrom->currentText(), "Ann");
    EXPECT_EQ(form.lblDate->text(), "17/12/2003 09:30 A");
    for (QWidget* w :
         std::initializer_list<QWidget*>{form.cboName, form.txtMessage, form.chkDelete, form.cmdDelete, form.cmdUpdate})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(frmMessageTest, NamesComeOnceFromUsersRecipientsAndSendersAndTheDayCountIsTheSetting)
{
    insert("Users", {{"Name", "Ann"}});
    // Ann appears as user, recipient and sender and Bob twice as sender, so a list that only
    // joined the three sources would repeat them.
    message(1, "Ann", "Bob", "hello");
    message(2, "", "Ann", "to nobody");
    message(3, "Cid", "Bob", "again");
    data::appGlobals().DeleteAfterDays = 30;
    diary::frmMessage form;
    QStringList names = items(form.cboName);
    // Sorted here because the test fixes only which names are present, not their order in the box.
    names.sort();
    EXPECT_EQ(names, QStringList({"", "Ann", "Bob", "Cid"}));
    EXPECT_EQ(items(form.cboFrom), items(form.cboName));
    EXPECT_EQ(form.lblDays->text(), "30");
    // Filling the lists leaves the first message shown.
    EXPECT_EQ(form.cboName->currentText(), "Ann");
    EXPECT_EQ(form.txtMessage->toPlainText(), "hello");
}

TEST_F(frmMessageTest, SavedNamesAndTextsWithQuotesAreStoredAsTyped)
{
    const qint64 id = message(1, "Ann", "Bob", "hello");
    diary::frmMessage form;
    // Typed into the box, not picked: a recipient need not be in the list.
    form.cboName->setEditText("O'Neil");
    // The quote would end a text literal if the value were pasted into the SQL statement. It must
    // be stored letter by letter, with the table and its single row intact.
    form.txtMessage->setPlainText("it's '); DELETE FROM [MESSAGES]; --");
    form.chkRead->setChecked(true);
    QTest::mouseClick(form.cmdUpdate, Qt::LeftButton);
    const auto stored = rows("select * from [MESSAGES]");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]["ID"].toLongLong(), id);
    EXPECT_EQ(stored[0]["TO"].toString(), "O'Neil");
    EXPECT_EQ(stored[0]["MESSAGE"].toString(), "it's '); DELETE FROM [MESSAGES]; --");
    EXPECT_TRUE(stored[0]["READ"].toBool());
}

TEST_F(frmMessageTest, DeleteAsksThenMovesToTheNextOrTheNewLastRow)
{
    const qint64 first = message(1, "A", "X", "one");
    const qint64 middle = message(2, "B", "X", "two");
    const qint64 last = message(3, "C", "X", "three");
    diary::frmMessage form;

    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::No);
        // Starts on the middle row, so that there is a row on either side to move to.
        ASSERT_TRUE(form.dtaMessageData.moveToKey(middle));
        QTest::mouseClick(form.cmdDelete, Qt::LeftButton);
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_EQ(script.calls()[0].text, "Do you want to Delete this Record ?\n\n\"two\"");
        EXPECT_EQ(script.calls()[0].title, "Question?");
        // The second button, No, is the default, so pressing Enter without reading keeps the
        // message.
        EXPECT_EQ(script.calls()[0].style.defaultButton(), dialogs::DefaultButton::Second);
        EXPECT_EQ(rows("select [ID] from [MESSAGES]").size(), 3);
    }
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        // The refusal above left the form on the middle row, so this click deletes that one and
        // the row after it is shown.
        QTest::mouseClick(form.cmdDelete, Qt::LeftButton);
        EXPECT_EQ(form.dtaMessageData.currentKey(), last) << "the row after the deleted one";
        EXPECT_EQ(form.txtMessage->toPlainText(), "three");
    }
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        // Now the last row is deleted. There is none after it, so the form steps back to the
        // remaining row.
        QTest::mouseClick(form.cmdDelete, Qt::LeftButton);
        EXPECT_EQ(form.dtaMessageData.currentKey(), first) << "the new last row";
    }
    {
        testsupport::ScriptedAnswers script;
        script.answer(Answer::Yes);
        QTest::mouseClick(form.cmdDelete, Qt::LeftButton);
        // With the table empty, the form returns to the state it has without a row: editing is
        // closed and only a new message can be started.
        EXPECT_FALSE(form.dtaMessageData.hasRow());
        EXPECT_FALSE(form.cmdDelete->isEnabled());
        EXPECT_FALSE(form.txtMessage->isEnabled());
        EXPECT_TRUE(form.cmdNew->isEnabled());
    }
    EXPECT_TRUE(rows("select [ID] from [MESSAGES]").isEmpty());
}

TEST_F(frmMessageTest, SendStoresWhatIsOnTheScreenAndSaysNoPopUpIsSent)
{
    message(1, "Ann", "Bob", "old text");
    diary::frmMessage form;
    // The text is changed on the screen only and Save is not pressed, so Send itself must store it
    // before it reports.
    form.txtMessage->setPlainText("dinner at 7");
    testsupport::ScriptedAnswers script;
    script.answer(Answer::OK);
    QTest::mouseClick(form.cmdSend, Qt::LeftButton);
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_TRUE(script.calls()[0].text.contains("No pop-up is sent over the network"))
        << script.calls()[0].text.toStdString();
    EXPECT_TRUE(script.calls()[0].text.contains("Ann"));
    const auto stored = rows("select [MESSAGE] from [MESSAGES]");
    // Send updates the shown message; a copy as a second row would be an error.
    ASSERT_EQ(stored.size(), 1) << "Send adds no row";
    EXPECT_EQ(stored[0]["MESSAGE"].toString(), "dinner at 7");
}

TEST_F(frmMessageTest, LayoutKeepsTheButtonColumnAndNeverANegativeSize)
{
    diary::frmMessage form;
    // At zero width or height, subtracting margins and button sizes would go below 0, so the
    // layout has to stop there.
    for (const QSize size : {QSize(600, 450), QSize(0, 0), QSize(300, 0)}) {
        form.resize(size);
        form.Form_Resize();
        for (const QWidget* w : form.findChildren<QWidget*>()) {
            const QRect r = form.twips(w);
            EXPECT_GE(r.width(), 0) << w->objectName().toStdString();
            EXPECT_GE(r.height(), 0) << w->objectName().toStdString();
        }
    }
    form.resize(600, 450);
    form.Form_Resize();
    const QRect info = form.twips(form.cmdInfo), save = form.twips(form.cmdUpdate), del = form.twips(form.cmdDelete),
                add = form.twips(form.cmdNew), send = form.twips(form.cmdSend);
    // The column hangs on the New button, whose top is 0.55 of the picture's height cut to a whole
    // number.
    EXPECT_EQ(add.top(), static_cast<int>(0.55 * form.twips(form.imgMessage).height()));
    // Each button is 700 high with a gap of 20, a step of 720. Counted upwards from New, Delete is
    // 720 higher, Save 1440 and Info 2160, while Send is one step lower.
    EXPECT_EQ(del.top(), add.top() - 20 - 700);
    EXPECT_EQ(save.top(), del.top() - 20 - 700);
    EXPECT_EQ(info.top(), save.top() - 20 - 700);
    EXPECT_EQ(send.top(), add.top() + 720);
    for (const QRect& r : {info, save, del, send})
        EXPECT_EQ(r.left(), add.left());
    // QRect::right() is one less than left plus width, so the 1 gives the true edge; the gap to
    // the box is 50.
    EXPECT_EQ(form.twips(form.lblTo).right() + 1 + 50, form.twips(form.cboName).left());
    EXPECT_EQ(form.twips(form.lblFrom).right() + 1 + 50, form.twips(form.cboFrom).left());
    EXPECT_EQ(form.twips(form.lblDate).left(), 5500) << "the design's place in a small window";

    form.resize(1600, 900); // wide: the recipient box moves right and the date moves clear of it
    form.Form_Resize();
    EXPECT_GT(form.twips(form.lblDateCaption).left(), form.twips(form.cboName).right());
    EXPECT_GT(form.twips(form.lblDate).left(), form.twips(form.lblDateCaption).left());
}

TEST_F(frmMessageTest, TheBrowserOpensTheChosenOrANewMessageThroughTheRegistry)
{
    data::appGlobals().UserName = "Ann";
    message(1, "Ann", "Bob", "first");
    const qint64 second = message(2, "Bob", "Ann", "second");
    message(3, "Ann", "Cy", "third");
    // Puts the message window's opener into the registry, where the browser finds it under "M".
    diary::registerRecordForms();
    const common::RecordFormOpener* open = common::RecordForms::instance().opener("M");
    ASSERT_NE(open, nullptr);

    struct Case
    {
        const char* what;
        qint64 id;
        QString shownText;
    };
    const Case cases[] = {{"a message of the list", second, "second"}, {"a new message", 0, ""}};
    for (const Case& c : cases) {
        // Begins with a value that no row has, so the test fails if the window was never shown.
        qint64 seenId = -1;
        common::RecordFormContext context;
        // The checks run inside the hook because the window exists only during the call;
        // afterwards it must be unloaded.
        context.showModal = [&](QDialog& window) {
            auto& form = dynamic_cast<diary::frmMessage&>(window);
            EXPECT_EQ(data::appGlobals().EditMode, "M");
            EXPECT_EQ(form.txtMessage->toPlainText(), c.shownText) << c.what;
            EXPECT_TRUE(form.txtMessage->isEnabled()) << c.what;
            seenId = form.dtaMessageData.value("ID").toLongLong();
        };
        // An id of 0 asks for a new message. The opener returns the ID of the row that was shown,
        // which for a new message is the one just created.
        const qint64 shown = (*open)(context, c.id);
        EXPECT_EQ(shown, seenId) << c.what;
        EXPECT_NE(shown, 0) << c.what;
        EXPECT_FALSE(common::isFormLoaded<diary::frmMessage>()) << c.what << ": unloaded when closed";
        if (c.id != 0) {
            EXPECT_EQ(shown, c.id) << c.what;
        }
    }
    // The three stored messages have the IDs 1 to 3, so anything above 3 was added by the opener.
    const auto added = rows("select [FROM], [MESSAGE] from [MESSAGES] where [ID] > 3");
    ASSERT_EQ(added.size(), 1) << "one new message from the one New opening";
    EXPECT_EQ(added[0]["FROM"].toString(), "Ann");
    // The registry is one object for the whole test program, so the entry is taken out again for
    // the tests that follow.
    common::RecordForms::instance().unregisterForm("M");
}

} // namespace

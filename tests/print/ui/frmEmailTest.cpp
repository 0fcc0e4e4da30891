#include "print/ui/frmEmail.h"

#include "LocalSmtpServer.h"
#include "data/Globals.h"
#include "print/PageJpeg.h"
#include "print/SmtpMail.h"
#include "support/ScriptedDialogs.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QImage samplePage()
{
    QImage page(300, 420, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.fillRect(20, 20, 100, 30, Qt::blue);
    return page;
}

TEST(MailHeaders, OneAddressPerFieldOnOneLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ann@example.org", "ann@example.org"},
        {"  ann@example.org ", "ann@example.org"},
        {"ann@example.org, bob@example.org", nullptr},
        {"ann@example.org;bob@example.org", nullptr},
        {"ann@example.org\r\nBcc: eve@example.org", nullptr},
        {"Ann <ann@example.org>", nullptr},
        {" ", nullptr},
        {"annexample.org", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<QString> address = printing::singleAddress(QString::fromLatin1(text));
        if (expected)
            EXPECT_EQ(address, QString::fromLatin1(expected)) << text;
        else
            EXPECT_FALSE(address) << text;
    }
    EXPECT_EQ(printing::encodedSubject(QStringLiteral("Invoice #12\r\nBcc: eve@example.org")),
              QByteArray("Invoice #12Bcc: eve@example.org"));
    const QByteArray encoded = printing::encodedSubject(QStringLiteral("Rechnung für Müller – Nr. 7"));
    EXPECT_TRUE(encoded.startsWith("=?UTF-8?B?"));
    EXPECT_FALSE(encoded.contains('\r') && !encoded.contains("\r\n "));
    EXPECT_EQ(printing::serverUrl(QStringLiteral("mail.example.org")), QStringLiteral("smtp://mail.example.org"));
    EXPECT_EQ(printing::serverUrl(QStringLiteral("smtps://mail.example.org:465")),
              QStringLiteral("smtps://mail.example.org:465"));
    EXPECT_FALSE(printing::serverUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(printing::serverUrl(QStringLiteral(" ")));
}

TEST(PageJpeg, NewFileIsPrivateAndAnOverwriteKeepsTimesAndPermissions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("EmailFile.jpg"));
    ASSERT_TRUE(printing::savePageAsJpeg(samplePage(), path));
    EXPECT_EQ(QImage(path).size(), QSize(300, 420));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QDateTime old = QDateTime::fromString(QStringLiteral("2001-02-03T04:05:06Z"), Qt::ISODate);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileAccessTime));
    }
    QImage wider(500, 200, QImage::Format_RGB32);
    wider.fill(Qt::red);
    ASSERT_TRUE(printing::savePageAsJpeg(wider, path));
    const QFileInfo written(path); // before reading the picture, which would touch its access time
    EXPECT_EQ(written.lastModified(), old);
    EXPECT_EQ(written.lastRead(), old);
    EXPECT_EQ(QImage(path).size(), QSize(500, 200));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    EXPECT_FALSE(printing::savePageAsJpeg(samplePage(), folder.filePath(QStringLiteral("missing/EmailFile.jpg"))));
    EXPECT_FALSE(printing::savePageAsJpeg(QImage(), path));
    EXPECT_EQ(QImage(path).size(), QSize(500, 200)) << "a failed write leaves the old picture as it was";
}

class EmailWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::appGlobals().MailServer = QStringLiteral("127.0.0.1:%1").arg(testprint::closedPort());
        window.setPagePicture(samplePage());
        window.show();
    }
    void TearDown() override { data::appGlobals().MailServer.clear(); }

    void fill(const QString& server)
    {
        window.txt_smtp_server->setText(server);
        window.txt_email_from->setText(QStringLiteral("home@example.org"));
        window.txt_email_to->setText(QStringLiteral("friend@example.net"));
        window.txt_subject->setText(QStringLiteral("Our list"));
    }

    QTemporaryDir folder;
    printing::frmEmail window{folder.path()};
};

TEST_F(EmailWindowTest, BlankBoxesStopTheSendWithOneErrorLineEach)
{
    testsupport::ScriptedAnswers dialogs;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Email"));
    EXPECT_EQ(window.txt_smtp_server->text(), data::appGlobals().MailServer);
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Ready"));
    window.txt_smtp_server->clear();
    window.cmdSend->click();
    EXPECT_EQ(window.lblMessage->text(),
              QStringLiteral("Error: .\r\nError: .\r\nError: .\r\nError: .\r\nReady\r\n\r\n\r\n\r\n"));
    EXPECT_TRUE(window.cmdSend->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(window.EmailPicturePath())) << "nothing is written when nothing is sent";
}

TEST_F(EmailWindowTest, ConnectionRefusedShowsMailErrorWithTheReason)
{
    testsupport::ScriptedAnswers dialogs;
    dialogs.answer(dialogs::Answer::OK);
    fill(data::appGlobals().MailServer);
    window.cmdSend->click();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Mail Error"));
    EXPECT_EQ(dialogs.calls()[0].style.icon(), dialogs::Icon::Critical);
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("onnect"))) << dialogs.calls()[0].text.toStdString();
    EXPECT_TRUE(window.cmdSend->isEnabled()) << "the user can try again";
}

TEST_F(EmailWindowTest, AFailedPictureWriteStopsTheSend)
{
    testsupport::ScriptedAnswers dialogs; // a mail error box after this one would fail the test
    dialogs.answer(dialogs::Answer::OK);
    printing::frmEmail unwritable(folder.filePath(QStringLiteral("missing")));
    unwritable.setPagePicture(samplePage());
    unwritable.show();
    unwritable.txt_email_from->setText(QStringLiteral("home@example.org"));
    unwritable.txt_email_to->setText(QStringLiteral("friend@example.net"));
    unwritable.txt_subject->setText(QStringLiteral("Our list"));
    unwritable.cmdSend->click();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("Failed to save the picture to the file: '%1'")
                                           .arg(folder.filePath(QStringLiteral("missing/EmailFile.jpg"))));
    EXPECT_EQ(dialogs.calls()[0].style.icon(), dialogs::Icon::Exclamation);
}

TEST_F(EmailWindowTest, TheLocalServerReceivesThePageAsAJpegAttachment)
{
    testprint::LocalSmtpServer server;
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    testsupport::ScriptedAnswers dialogs;
    fill(server.address());
    window.txt_subject->setText(QStringLiteral("Our list\r\nBcc: eve@example.org"));
    window.txt_message_text->setPlainText(QStringLiteral("private note"));
    QFile extra(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("second attachment");
    extra.close();
    window.txt_attach->setText(QStringLiteral("  %1 ").arg(extra.fileName()));

    window.cmdSend->click();
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message sent.\r\n"));
    EXPECT_FALSE(window.cmdSend->isEnabled());
    window.txt_email_to->setText(QStringLiteral("other@example.net"));
    EXPECT_TRUE(window.cmdSend->isEnabled());

    const QList<QByteArray> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    const QByteArray& mail = mails.front();
    EXPECT_EQ(testprint::mailHeader(mail, "X-MailFrom"), "home@example.org");
    EXPECT_EQ(testprint::mailHeader(mail, "X-RcptTo"), "friend@example.net");
    EXPECT_EQ(testprint::mailHeader(mail, "From"), "<home@example.org>");
    EXPECT_EQ(testprint::mailHeader(mail, "To"), "<friend@example.net>");
    EXPECT_EQ(testprint::mailHeader(mail, "Reply-To"), "<home@example.org>");
    EXPECT_EQ(testprint::mailHeader(mail, "Subject"), "Our listBcc: eve@example.org");
    EXPECT_EQ(testprint::mailHeader(mail, "X-Priority"), "1");
    EXPECT_TRUE(testprint::mailHeader(mail, "Bcc").isEmpty());
    EXPECT_FALSE(mail.contains("private note"));

    const QList<testprint::MailPart> parts = testprint::mailParts(mail);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].headers.contains("image/jpeg"));
    EXPECT_TRUE(parts[0].headers.contains("EmailFile.jpg"));
    EXPECT_EQ(QImage::fromData(parts[0].body, "JPEG").size(), QSize(300, 420));
    EXPECT_EQ(parts[1].body, "second attachment");
}

TEST_F(EmailWindowTest, FilesGoWithTheTextInPlaceOfThePage)
{
    testprint::LocalSmtpServer server;
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    testsupport::ScriptedAnswers dialogs;
    QStringList files;
    for (const auto& [name, bytes] :
         {std::pair{"RECIPESA.TXT", "first recipe file"}, std::pair{"RECIPESB.TXT", "second recipe file"}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        files << file.fileName();
    }
    fill(server.address());
    window.setFiles(QStringLiteral("Recipes file"), QStringLiteral("Two files attached.\r\nEnjoy."), files);
    EXPECT_TRUE(window.txt_attach->isReadOnly());

    window.cmdSend->click();
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message sent.\r\n"));
    EXPECT_FALSE(QFileInfo::exists(window.EmailPicturePath())) << "no page is written for files";

    const QList<QByteArray> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(testprint::mailHeader(mails.front(), "Subject"), "Recipes file");
    const QList<testprint::MailPart> parts = testprint::mailParts(mails.front());
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[0].headers.contains("text/plain"));
    EXPECT_TRUE(parts[0].body.contains("Two files attached."));
    EXPECT_TRUE(parts[1].headers.contains("RECIPESA.TXT"));
    EXPECT_EQ(parts[1].body, "first recipe file");
    EXPECT_TRUE(parts[2].headers.contains("RECIPESB.TXT"));
    EXPECT_EQ(parts[2].body, "second recipe file");
}

} // namespace

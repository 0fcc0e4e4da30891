/*
 * Checks the mail-out from the text functions up to the window the user sees. The lowest layer
 * turns typed addresses, subjects and file names into header text; above it, sendMail is run
 * against servers started by the tests, and its result tells whether a login, a certificate
 * decision or nothing more is wanted. The window tests share a fixture that gives each test its
 * own picture folder and settings folder, and they drive the send by clicking. Answers to message
 * boxes must be queued before the click, because the boxes open while the send runs. What arrived
 * is then judged from the mails the test server kept, not only from what the window says.
 */
#include "print/ui/frmEmail.h"

#include "LocalSmtpServer.h"
#include "data/Globals.h"
#include "platform/TerminateWatch.h"
#include "print/MailServerTrust.h"
#include "print/PageJpeg.h"
#include "print/SmtpMail.h"
#include "print/ui/MailLoginDialog.h"
#include "support/ModalUser.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Gives empty bytes both for an empty file and for one that cannot be opened, so a comparison with
// expected text also fails when the file is missing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed, and so flushed, when the function returns. A failed ASSERT leaves only this
// helper, not the test that called it; the test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Tests recognise this page later by its 300 by 420 size, not by its pixels, because JPEG does not
// keep pixels exactly.
QImage samplePage()
{
    QImage page(300, 420, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.fillRect(20, 20, 100, 30, Qt::blue);
    return page;
}

TEST(MailHeaders, UsualAddressFormsAndNothingThatCouldAddAHeader)
{
    using printing::MailAddress;
    // A case without a value is text that must be refused. An unquoted comma or semicolon counts
    // as a separator between addresses, so a name with a comma passes only in quotes. Line breaks,
    // tabs and other control characters refuse the whole text rather than being cut out. A domain
    // with other letters is turned into its ASCII form (bücher.de becomes xn--bcher-kva.de), but
    // such letters before the @ are refused.
    const std::pair<const char*, std::optional<MailAddress>> cases[] = {
        {"ann@example.org", MailAddress{"", "ann@example.org"}},
        {"  ann@example.org ", MailAddress{"", "ann@example.org"}},
        {"<ann@example.org>", MailAddress{"", "ann@example.org"}},
        {"Ann Lee <ann@example.org>", MailAddress{"Ann Lee", "ann@example.org"}},
        {"\"Lee, Ann \\\"Nan\\\"\" <ann@example.org>", MailAddress{"Lee, Ann \"Nan\"", "ann@example.org"}},
        {"ann@example.org (Ann Lee)", MailAddress{"Ann Lee", "ann@example.org"}},
        {"Jürgen Müller <j@bücher.de>", MailAddress{"Jürgen Müller", "j@xn--bcher-kva.de"}},
        {"ann@example.org, bob@example.org", std::nullopt},
        {"Ann <ann@example.org>, bob@example.org", std::nullopt},
        {"ann@example.org;bob@example.org", std::nullopt},
        {"Lee, Ann <ann@example.org>", std::nullopt},
        {"ann@example.org\r\nBcc: eve@example.org", std::nullopt},
        {"ann@example.org\nBcc: eve@example.org", std::nullopt},
        {"Ann\r\nBcc: eve@example.org <ann@example.org>", std::nullopt},
        {"ann@exam\x01ple.org", std::nullopt},
        {"ann\t<ann@example.org>", std::nullopt},
        {"jürgen@example.org", std::nullopt},
        {" ", std::nullopt},
        {"annexample.org", std::nullopt},
        {"Ann <>", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(printing::parseAddress(QString::fromUtf8(text)), expected) << text;
    // Here only the bare address is wanted, so the display name is dropped.
    EXPECT_EQ(printing::singleAddress(QStringLiteral("Ann <ann@example.org>")), QStringLiteral("ann@example.org"));

    // Even an address without a name goes in angle brackets. A name is quoted, with a backslash
    // before each quote mark inside it, so its comma cannot be read as the end of an address.
    EXPECT_EQ(printing::headerAddress({"", "ann@example.org"}), "<ann@example.org>");
    EXPECT_EQ(printing::headerAddress({"Lee, \"Ann\"", "ann@example.org"}), "\"Lee, \\\"Ann\\\"\" <ann@example.org>");
    // A name outside ASCII goes as an encoded word: the base64 of its UTF-8 bytes between the
    // =?UTF-8?B? and ?= marks.
    EXPECT_EQ(printing::headerAddress({QStringLiteral("Müller"), "m@example.org"}),
              "=?UTF-8?B?" + QStringLiteral("Müller").toUtf8().toBase64() + "?= <m@example.org>");

    // The line break is taken out and nothing is put in its place, so the words after it stay part
    // of the subject and cannot start a header of their own.
    EXPECT_EQ(printing::encodedSubject(QStringLiteral("Invoice #12\r\nBcc: eve@example.org")),
              QByteArray("Invoice #12Bcc: eve@example.org"));
    const QByteArray encoded = printing::encodedSubject(QStringLiteral("Rechnung für Müller – Nr. 7"));
    EXPECT_TRUE(encoded.startsWith("=?UTF-8?B?"));
    // Passes when the subject has no carriage return, or when it has a line break followed by a
    // space, which is how a long header is continued on the next line.
    EXPECT_FALSE(encoded.contains('\r') && !encoded.contains("\r\n "));
}

TEST(MailHeaders, AttachmentNamesAndTypes)
{
    EXPECT_EQ(printing::attachmentDisposition(QStringLiteral("EmailFile.jpg")),
              "Content-Disposition: attachment; filename=\"EmailFile.jpg\"");
    // The number in filename*0* is the piece's place and the last star says that it is
    // percent-encoded. The bytes are UTF-8: ü becomes %C3%BC, a space %20, a quote mark %22 and a
    // semicolon %3B, so nothing in the name can end the value early.
    EXPECT_EQ(printing::attachmentDisposition(QStringLiteral("Müller \"x\"; y.txt")),
              "Content-Disposition: attachment;\r\n filename*0*=UTF-8''M%C3%BCller%20%22x%22%3B%20y.txt");
    // A long name goes in pieces of at most 60 characters, never splitting an escape.
    const QByteArray longName = printing::attachmentDisposition(QString(40, QChar(u'山')) + QStringLiteral(".txt"));
    // Each of the 40 characters is three UTF-8 bytes, so nine characters once escaped. That makes
    // 360, and 364 with ".txt", which needs at least seven pieces of 60.
    const QList<QByteArray> lines = longName.split('\n');
    ASSERT_GT(lines.size(), 3);
    // A percent sign matches only with two hex digits after it, so a piece that ends or starts
    // inside an escape does not match. The carriage return at the end is optional because the
    // split at the line feed leaves it on every line but the last.
    static const QRegularExpression piece(QStringLiteral("^ filename\\*\\d+\\*=(UTF-8'')?([^%;]|%[0-9A-F]{2})+;?\r?$"));
    // The first line holds only the disposition itself, so the checks of the pieces begin with the
    // second.
    for (const QByteArray& line : lines.mid(1)) {
        EXPECT_LE(line.size(), 78) << line.toStdString();
        EXPECT_TRUE(piece.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
    }
    // Whatever letters the name has, the header itself must be plain ASCII.
    for (const QChar c : QString::fromLatin1(longName))
        EXPECT_LT(c.unicode(), 0x7f);

    // The type follows the file's ending, in either case of letters. For text the character set
    // follows the bytes: C3 BC is ü in UTF-8, while a lone FC is not valid UTF-8 and so is taken
    // as Windows-1252. Plain ASCII counts as UTF-8.
    EXPECT_EQ(printing::attachmentType(QStringLiteral("a.TXT"), "plain"), "text/plain; charset=utf-8");
    EXPECT_EQ(printing::attachmentType(QStringLiteral("a.txt"), "M\xc3\xbcller"), "text/plain; charset=utf-8");
    EXPECT_EQ(printing::attachmentType(QStringLiteral("a.txt"), "M\xfcller"), "text/plain; charset=windows-1252");
    EXPECT_EQ(printing::attachmentType(QStringLiteral("a.csv"), "x"), "text/csv; charset=utf-8");
    EXPECT_EQ(printing::attachmentType(QStringLiteral("p.jpg"), "\xff\xd8"), "image/jpeg");
    // An ending without a known type goes as plain bytes, so the receiver's program does not try
    // to show it as text.
    EXPECT_EQ(printing::attachmentType(QStringLiteral("x.mdb"), "x"), "application/octet-stream");
}

TEST(MailServer, ServersElsewhereOnlyWithTls)
{
    using printing::MailTls;
    const std::tuple<const char*, const char*, MailTls> cases[] = {
        {"mail.example.org", "smtp://mail.example.org", MailTls::Required},
        {"mail.example.org:587", "smtp://mail.example.org:587", MailTls::Required},
        {"mail.example.org:465", "smtps://mail.example.org:465", MailTls::Required},
        {"smtp://mail.example.org:465", "smtps://mail.example.org:465", MailTls::Required},
        {"smtps://mail.example.org", "smtps://mail.example.org", MailTls::Required},
        {"192.168.1.2", "smtp://192.168.1.2", MailTls::Required},
        {"127.0.0.1:2525", "smtp://127.0.0.1:2525", MailTls::IfOffered},
        {"localhost", "smtp://localhost", MailTls::IfOffered},
        {"[::1]:25", "smtp://[::1]:25", MailTls::IfOffered},
        {"127.evil.example.org", "smtp://127.evil.example.org", MailTls::Required},
    };
    for (const auto& [box, url, tls] : cases) {
        const std::optional<QString> made = printing::serverUrl(QString::fromLatin1(box));
        // Must stop the test here, as the next lines read the value.
        ASSERT_TRUE(made) << box;
        EXPECT_EQ(*made, QString::fromLatin1(url)) << box;
        EXPECT_EQ(printing::tlsFor(*made), tls) << box;
    }
    // Another scheme, a blank box and text with a line break give no address at all, instead of
    // one that is partly right.
    EXPECT_FALSE(printing::serverUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(printing::serverUrl(QStringLiteral(" ")));
    EXPECT_FALSE(printing::serverUrl(QStringLiteral("mail.example.org\r\nRCPT")));
}

// What Python's mail reader makes of a received mail: From and To as display name and address, then each part's
// content type, character set and file name.
QStringList readByPython(const QByteArray& mail)
{
    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The output is decoded as UTF-8 below, so Python must write it that way even when the tests
    // run under another locale.
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    python.setProcessEnvironment(environment);
    // The attachments are listed without the mail's own text, so a mail of one text and one file
    // gives three lines: From, To and the file. Reading with the default policy decodes the
    // encoded names before they are printed.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, email, email.policy, email.utils\n"
                                 "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
                                 "for h in ('From', 'To'): print(h, email.utils.parseaddr(str(m[h])))\n"
                                 "for p in m.iter_attachments():\n"
                                 "    print(p.get_content_type(), p.get_content_charset(), p.get_filename())\n")});
    python.write(mail);
    // The script reads its input up to the end, so without this it would go on waiting until the
    // time limit below.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    // If Python cannot be started or prints nothing, the list is empty and the caller's comparison
    // fails.
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The name of the file has all that makes a file name hard to carry: letters outside ASCII, a
// space, a semicolon and quote marks. An independent mail reader must get it back unchanged.
TEST(MailServer, NamesAddressesAndFileNamesArriveWhole)
{
    testprint::LocalSmtpServer server;
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("Rezept für Müller; \"山田\".txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Sch\xf6n"); // Windows-1252
    // Closing flushes the text to disk before sendMail opens the file by its name.
    file.close();
    const printing::MailSent sent = printing::sendMail({.server = server.address(),
                                                        .sender = QStringLiteral("Jürgen Müller <home@example.org>"),
                                                        .recipient = QStringLiteral("\"Lee, Ann\" <ann@example.net>"),
                                                        .subject = QStringLiteral("Rezept"),
                                                        .body = QStringLiteral("Hallo"),
                                                        .attachments = {text},
                                                        .login = std::nullopt});
    // The text after << is evaluated only when the assertion fails, which is when the failure has
    // a value to read.
    ASSERT_FALSE(sent.failure) << sent.failure->toStdString();
    const QList<QByteArray> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    // These two headers hold the addresses alone, without the display names that From and To
    // carry.
    EXPECT_EQ(testprint::mailHeader(mails.front(), "X-MailFrom"), "home@example.org");
    EXPECT_EQ(testprint::mailHeader(mails.front(), "X-RcptTo"), "ann@example.net");
    EXPECT_TRUE(testprint::mailHeader(mails.front(), "X-Priority").isEmpty()) << "a priority only where asked";
    // The lone byte F6 is not valid UTF-8, which is why the reader is told windows-1252 for this
    // file.
    EXPECT_EQ(readByPython(mails.front()),
              QStringList({QStringLiteral("From ('Jürgen Müller', 'home@example.org')"),
                           QStringLiteral("To ('Lee, Ann', 'ann@example.net')"),
                           QStringLiteral("text/plain windows-1252 Rezept für Müller; \"山田\".txt")}));
}

TEST(MailServer, AServerWithoutEncryptionIsRefusedWhereTlsIsRequired)
{
    testprint::LocalSmtpServer server;
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    // The test server is on this computer, where TLS is otherwise used only if offered. The second
    // argument requires it, so that the refusal can be tested without a server elsewhere.
    const printing::MailSent sent = printing::sendMail({.server = server.address(),
                                                        .sender = QStringLiteral("home@example.org"),
                                                        .recipient = QStringLiteral("ann@example.net"),
                                                        .subject = QStringLiteral("s"),
                                                        .body = QStringLiteral("b"),
                                                        .attachments = {},
                                                        .login = std::nullopt},
                                                       printing::MailTls::Required);
    ASSERT_TRUE(sent.failure);
    EXPECT_TRUE(sent.failure->startsWith(QStringLiteral("The mail server 127.0.0.1 offers no encryption (STARTTLS)")))
        << sent.failure->toStdString();
    // A server without encryption must not look like one that wants a password, or the user would
    // be asked for a login that cannot help.
    EXPECT_FALSE(sent.loginNeeded);
    EXPECT_TRUE(server.mails().isEmpty());
}

// A mail of a line to the server, without a login.
printing::MailContent shortMail(const QString& server)
{
    // The accepted key and the list of authorities keep their defaults; tests of certificates set
    // them afterwards on the returned value.
    return {.server = server,
            .sender = QStringLiteral("home@example.org"),
            .recipient = QStringLiteral("ann@example.net"),
            .subject = QStringLiteral("s"),
            .body = QStringLiteral("b"),
            .attachments = {},
            .login = std::nullopt};
}

// One mail is tried three times: without a login, with a wrong password and with the right one.
// Both refusals set loginNeeded, and only their texts tell a missing login from a wrong one. The
// password has a space and a letter outside ASCII, which must reach the server unchanged.
TEST(MailServer, ALoginIsAskedForWhenTheServerWantsOne)
{
    testprint::LocalSmtpServer server(QStringLiteral("home"), QStringLiteral("s3cret Ü"));
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    printing::MailContent mail = shortMail(server.address());
    printing::MailSent sent = printing::sendMail(mail);
    EXPECT_TRUE(sent.loginNeeded);
    // The failure is optional, so this comparison also fails when there is no failure at all.
    EXPECT_EQ(sent.failure, QStringLiteral("The mail server 127.0.0.1 asks for a user name and password."));
    mail.login = printing::MailLogin{QStringLiteral("home"), QStringLiteral("wrong")};
    sent = printing::sendMail(mail);
    EXPECT_TRUE(sent.loginNeeded);
    EXPECT_EQ(sent.failure, QStringLiteral("The mail server 127.0.0.1 did not accept the user name and password."));
    EXPECT_TRUE(server.mails().isEmpty());
    mail.login = printing::MailLogin{QStringLiteral("home"), QStringLiteral("s3cret Ü")};
    sent = printing::sendMail(mail);
    EXPECT_FALSE(sent.failure) << sent.failure->toStdString();
    // One mail, not three: neither refused try left anything at the server.
    EXPECT_EQ(server.mails().size(), 1);
}

// A mail server of one's own whose certificate no authority signed.
TEST(MailServer, ASelfSignedCertificateIsUsedOnlyWithTheAcceptedKey)
{
    QTemporaryDir folder;
    const testprint::SelfSignedCertificate own = testprint::SelfSignedCertificate::make(folder.path(), "mail.home.lan");
    const testprint::SelfSignedCertificate other = testprint::SelfSignedCertificate::make(folder.path(), "other.lan");
    // An empty file name is how a certificate that could not be made shows itself.
    ASSERT_FALSE(own.certificateFile.isEmpty()) << "openssl is needed (scripts/setup installs it)";
    // The first two arguments are the user name and password, empty here so that no login is
    // asked; the third is the certificate the server shows.
    testprint::LocalSmtpServer server({}, {}, own);
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    printing::MailContent mail = shortMail(server.address());

    // Refused, with the certificate for the user to see; nothing reached the server.
    printing::MailSent sent = printing::sendMail(mail);
    ASSERT_TRUE(sent.failure);
    EXPECT_TRUE(sent.failure->contains(QStringLiteral("not signed by an authority"))) << sent.failure->toStdString();
    ASSERT_TRUE(sent.untrusted);
    // No key was accepted before, so this is an unknown certificate and not a changed one. The two
    // need different questions to the user.
    EXPECT_FALSE(sent.certificateChanged);
    // The fingerprint is what the user is shown to compare; the pin of the key is what is kept and
    // checked at later sends.
    EXPECT_EQ(sent.untrusted->fingerprint, own.fingerprint);
    EXPECT_EQ(sent.untrusted->keyPin, own.keyPin);
    EXPECT_TRUE(sent.untrusted->subject.contains(QStringLiteral("mail.home.lan")))
        << sent.untrusted->subject.toStdString();
    EXPECT_TRUE(server.mails().isEmpty());

    // Another key than the server's: refused as a changed certificate, nothing sent.
    mail.acceptedKey = other.keyPin;
    sent = printing::sendMail(mail);
    ASSERT_TRUE(sent.failure);
    EXPECT_TRUE(sent.certificateChanged);
    ASSERT_TRUE(sent.untrusted);
    EXPECT_EQ(sent.untrusted->keyPin, own.keyPin);
    EXPECT_TRUE(server.mails().isEmpty());

    mail.acceptedKey = own.keyPin;
    sent = printing::sendMail(mail);
    EXPECT_FALSE(sent.failure) << sent.failure->toStdString();
    EXPECT_EQ(server.mails().size(), 1);

    // Text that is no certificate gives an empty pin, the same as having no key.
    EXPECT_TRUE(printing::publicKeyPin("not a certificate").isEmpty());
}

// A key accepted for a server stands in only for an authority that does not vouch: a server whose certificate an
// authority signed is checked as any other, whatever key was accepted for it.
TEST(MailServer, AnAcceptedKeyIsUsedOnlyWhereNoAuthorityVouches)
{
    QTemporaryDir folder;
    const auto authority = testprint::SelfSignedCertificate::make(folder.path(), "authority");
    const auto vouched = testprint::SelfSignedCertificate::signedBy(authority, folder.path(), "vouched");
    const auto other = testprint::SelfSignedCertificate::make(folder.path(), "other.lan");
    ASSERT_FALSE(vouched.certificateFile.isEmpty()) << "openssl is needed (scripts/setup installs it)";
    testprint::LocalSmtpServer server({}, {}, vouched);
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    printing::MailContent mail = shortMail(server.address());
    // A wrong key on purpose. If it were looked at before the authority's signature, the first
    // send below would fail.
    mail.acceptedKey = other.keyPin;

    // Names the test authority's own certificate as the list of authorities, so the server's
    // certificate counts as properly signed.
    mail.authorities = authority.certificateFile;
    printing::MailSent sent = printing::sendMail(mail);
    EXPECT_FALSE(sent.failure) << sent.failure->toStdString();
    EXPECT_EQ(server.mails().size(), 1);

    // Where the authority is not trusted, the accepted key must be the server's.
    mail.authorities.clear();
    sent = printing::sendMail(mail);
    ASSERT_TRUE(sent.failure);
    EXPECT_TRUE(sent.certificateChanged);
    EXPECT_EQ(server.mails().size(), 1);
    // Same list, same server: only the key differs from the refused try, so the key alone lets the
    // mail through.
    mail.acceptedKey = vouched.keyPin;
    sent = printing::sendMail(mail);
    EXPECT_FALSE(sent.failure) << sent.failure->toStdString();
    EXPECT_EQ(server.mails().size(), 2);
}

// Without the system's list of authorities (a machine without the ca-certificates package) nothing can be checked by
// an authority: the user is told so in words, and a server's own key, once accepted, still does the check.
TEST(MailServer, WithoutTheAuthoritiesListAnAcceptedKeyStillSends)
{
    QTemporaryDir folder;
    const auto own = testprint::SelfSignedCertificate::make(folder.path(), QStringLiteral("Dvořák home"));
    ASSERT_FALSE(own.certificateFile.isEmpty()) << "openssl is needed (scripts/setup installs it)";
    testprint::LocalSmtpServer server({}, {}, own);
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    printing::MailContent mail = shortMail(server.address());
    // The folder "missing" is never made, so the list cannot be found, whatever is installed on
    // the computer that runs the tests.
    mail.authorities = folder.filePath(QStringLiteral("missing/ca-certificates.crt"));

    printing::MailSent sent = printing::sendMail(mail);
    ASSERT_TRUE(sent.failure);
    EXPECT_EQ(*sent.failure,
              QStringLiteral("This computer has no list of the authorities that vouch for certificates (%1 is "
                             "missing; the package ca-certificates provides it), so the certificate of the mail "
                             "server 127.0.0.1 cannot be checked, and nothing was sent.")
                  .arg(mail.authorities));
    // Told apart from an ordinary unknown certificate, because here even a properly signed one
    // could not be checked.
    EXPECT_TRUE(sent.noAuthorities);
    ASSERT_TRUE(sent.untrusted) << "the certificate is shown, for the user to accept";
    EXPECT_EQ(sent.untrusted->keyPin, own.keyPin);
    // Its name as written, not as the library escapes it ("Dvo\C5\99\C3\A1k").
    EXPECT_TRUE(sent.untrusted->subject.contains(QStringLiteral("Dvořák home")))
        << sent.untrusted->subject.toStdString();
    EXPECT_TRUE(printing::certificateQuestion(mail.server, *sent.untrusted, false, true)
                    .contains(QStringLiteral("package ca-certificates")));
    EXPECT_TRUE(server.mails().isEmpty());

    // The list is still missing at this send, so it is the accepted key alone that does the check.
    mail.acceptedKey = own.keyPin;
    sent = printing::sendMail(mail);
    EXPECT_FALSE(sent.failure) << sent.failure->toStdString();
    EXPECT_EQ(server.mails().size(), 1);
}

TEST(MailHeaders, CertificateNamesAreShownReadable)
{
    // A backslash with two hex digits stands for one byte, and the bytes are put together before
    // they are read as UTF-8: C5 99 gives ř and C3 A1 gives á. Before another character the
    // backslash is only dropped, so "\," gives a comma and "\zz" gives "zz". A backslash at the
    // very end has nothing to escape and stays.
    const std::pair<const char*, const char*> cases[] = {
        {"CN = mail.home.lan", "CN = mail.home.lan"},
        {"O = Dvo\\C5\\99\\C3\\A1k home, CN = mail", "O = Dvořák home, CN = mail"},
        {"CN = \\E5\\B1\\B1\\E7\\94\\B0", "CN = 山田"},
        {"O = Lee\\, Ann", "O = Lee, Ann"},
        {"CN = a\\5Cb", "CN = a\\b"},
        {"CN = end\\", "CN = end\\"},
        {"CN = \\zz", "CN = zz"},
    };
    for (const auto& [shown, readable] : cases)
        EXPECT_EQ(printing::readableName(shown), QString::fromUtf8(readable)) << shown;
}

// An attachment goes from its file; one larger than mail servers take is refused before anything is sent.
TEST(MailServer, AttachmentsLargerThanServersTakeAreRefused)
{
    testprint::LocalSmtpServer server;
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    QTemporaryDir folder;
    // Setting the size gives a file of that length without writing its bytes, which read as zeros.
    // That keeps the large files here quick to make.
    const auto sparse = [&folder](const char* name, qint64 size) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        // EXPECT and not ASSERT, because an ASSERT returns without a value and this lambda gives
        // back a file name.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return file.fileName();
    };
    const QString huge = sparse("film.mp4", printing::kLargestAttachments + 1);
    // Under the limit as a file, past it as the mail carries it (base64 takes a third more).
    const QString film = sparse("holiday.mp4", 24 * 1024 * 1024);
    // Each half alone would come to about 17.1 MB in the mail, under the limit. Two of them pass
    // it together, so the sum must be checked as well as each file.
    const QString half = sparse("half.bin", printing::kLargestAttachments / 2 + 1);
    const QString small = sparse("small.bin", 1000);
    // With several files the message names the one that is too large, even when it is not the
    // first. When only the sum is too large no single file is to blame, and none is named. A
    // folder in place of a file counts as unreadable.
    const std::pair<QStringList, QString> cases[] = {
        {{small, huge},
         QStringLiteral("The attachment '%1' is 25.0 MB, 34.2 MB as the mail carries it. Mail servers take no mail "
                        "larger than about 25.0 MB, so nothing was sent.")
             .arg(huge)},
        {{film},
         QStringLiteral("The attachment '%1' is 24.0 MB, 32.8 MB as the mail carries it. Mail servers take no mail "
                        "larger than about 25.0 MB, so nothing was sent.")
             .arg(film)},
        {{half, half},
         QStringLiteral("The attachments come to 25.0 MB together, 34.2 MB as the mail carries them. Mail servers "
                        "take no mail larger than about 25.0 MB, so nothing was sent.")},
        {{folder.path()}, QStringLiteral("The attachment '%1' cannot be read.").arg(folder.path())},
    };
    for (const auto& [files, why] : cases) {
        printing::MailContent mail = shortMail(server.address());
        mail.attachments = files;
        const printing::MailSent sent = printing::sendMail(mail);
        EXPECT_EQ(sent.failure, why);
    }
    EXPECT_TRUE(server.mails().isEmpty());

    // The same mail with a small file does go, which shows that the refusals above came from the
    // size and not from the server or the addresses.
    printing::MailContent mail = shortMail(server.address());
    mail.attachments = {small};
    const printing::MailSent sent = printing::sendMail(mail);
    ASSERT_FALSE(sent.failure) << sent.failure->toStdString();
    ASSERT_EQ(server.mails().size(), 1);
    const QList<testprint::MailPart> parts = testprint::mailParts(server.mails().front());
    ASSERT_EQ(parts.size(), 2);
    // Part 0 is the mail's text, so the file is part 1. A thousand zero bytes must arrive as they
    // are, neither cut at the first zero nor changed as text.
    EXPECT_EQ(parts[1].body, QByteArray(1000, '\0'));
}

// A server that takes smaller mail than the program allows says so by its reply code; the user reads it in words.
TEST(MailServer, ServerRefusingTheSizeIsToldInWords)
{
    // The fourth argument is the largest mail this server takes. The file of 50,000 bytes is over
    // it but far under the program's own limit, so the refusal has to come from the server.
    testprint::LocalSmtpServer server({}, {}, {}, 10000);
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("page.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(50000));
    file.close();
    printing::MailContent mail = shortMail(server.address());
    mail.attachments = {file.fileName()};
    const printing::MailSent sent = printing::sendMail(mail);
    ASSERT_TRUE(sent.failure);
    EXPECT_EQ(*sent.failure, QStringLiteral("The mail server 127.0.0.1 refused the mail as too large, so it was not "
                                            "sent. Send fewer or smaller attachments, or ask the mail provider how "
                                            "large a mail it takes."));
    EXPECT_TRUE(server.mails().isEmpty());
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
    // The mask drops the bits for the kind of file and keeps the permissions together with the
    // set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // Another mode than the 0600 of a new file, so that the check after the overwrite can tell
    // kept permissions from freshly set ones.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QDateTime old = QDateTime::fromString(QStringLiteral("2001-02-03T04:05:06Z"), Qt::ISODate);
    {
        // The inner block closes the file before the picture is written again, so this open handle
        // cannot touch the times that are checked afterwards.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileAccessTime));
    }
    // The new size shows that the picture really was replaced. Without it, a write that did
    // nothing would also keep the times and permissions.
    QImage wider(500, 200, QImage::Format_RGB32);
    wider.fill(Qt::red);
    ASSERT_TRUE(printing::savePageAsJpeg(wider, path));
    const QFileInfo written(path); // before reading the picture, which would touch its access time
    EXPECT_EQ(written.lastModified(), old);
    EXPECT_EQ(written.lastRead(), old);
    EXPECT_EQ(QImage(path).size(), QSize(500, 200));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // Neither a folder that does not exist nor an empty image may be reported as saved.
    EXPECT_FALSE(printing::savePageAsJpeg(samplePage(), folder.filePath(QStringLiteral("missing/EmailFile.jpg"))));
    EXPECT_FALSE(printing::savePageAsJpeg(QImage(), path));
    EXPECT_EQ(QImage(path).size(), QSize(500, 200)) << "a failed write leaves the old picture as it was";
}

// Gives each test a shown window with a page in it, a picture folder and a settings folder of its
// own. The window is a member, so it is built before SetUp runs and destroyed after TearDown.
class EmailWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing listens on this port, so a test that names no other server gets a refused
        // connection. It must be set before the window is shown: the window already exists at this
        // point and still has to have the address in its server box.
        data::appGlobals().MailServer = QStringLiteral("127.0.0.1:%1").arg(testprint::closedPort());
        // The accepted keys go to the user's settings folder: this test's own.
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // An unset variable and an empty one both read as empty, so whether it was set is kept
        // separately and TearDown can put back exactly what was there.
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        // The path of the file of keys follows this variable at the time of the call, so a test
        // may change it half way; TearDown restores it in any case.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        window.setPagePicture(samplePage());
        window.show();
    }
    void TearDown() override
    {
        data::appGlobals().MailServer.clear();
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // Clicks Send and runs the window's events until the send and its questions have ended.
    void sendAndWait()
    {
        // The spy must listen before the click, or a send that ends at once would give its signal
        // unheard.
        QSignalSpy ended(&window, &printing::frmEmail::sendEnded);
        window.cmdSend->click();
        // A click that is stopped by a blank box or a failed picture starts no send, and waiting
        // for its end would last until the time limit. The wait returns as soon as the signal
        // comes, so the five minutes matter only when something hangs.
        if (window.isSending()) {
            ASSERT_TRUE(ended.wait(300000)) << "the send never ended";
        }
    }

    // Fills the four boxes that must not be blank. The message text and the attachment stay empty,
    // as a mail may go without them.
    void fill(const QString& server)
    {
        window.txt_smtp_server->setText(server);
        window.txt_email_from->setText(QStringLiteral("home@example.org"));
        window.txt_email_to->setText(QStringLiteral("friend@example.net"));
        window.txt_subject->setText(QStringLiteral("Our list"));
    }

    QTemporaryDir folder;
    QTemporaryDir config;
    // Declared after the folder because it is built from the folder's path, and members are built
    // in the order they stand in. They are destroyed in reverse, so the window goes before its
    // folder is removed.
    printing::frmEmail window{folder.path()};
    bool m_hadConfig = false;
    QByteArray m_previousConfig;
};

TEST_F(EmailWindowTest, BlankBoxesStopTheSendWithOneErrorLineEach)
{
    testsupport::ScriptedAnswers dialogs;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Email"));
    EXPECT_EQ(window.txt_smtp_server->text(), data::appGlobals().MailServer);
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Ready"));
    // The other three required boxes start out blank, so clearing the server makes four.
    window.txt_smtp_server->clear();
    sendAndWait();
    // Four blank boxes give four error lines in front of the label's old text "Ready" and four
    // line breaks after it.
    EXPECT_EQ(window.lblMessage->text(),
              QStringLiteral("Error: .\r\nError: .\r\nError: .\r\nError: .\r\nReady\r\n\r\n\r\n\r\n"));
    EXPECT_TRUE(window.cmdSend->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(window.EmailPicturePath())) << "nothing is written when nothing is sent";
}

TEST_F(EmailWindowTest, ConnectionRefusedShowsMailErrorWithTheReason)
{
    testsupport::ScriptedAnswers dialogs;
    // The answer is queued before the send, as the box opens while sendAndWait is still waiting.
    dialogs.answer(dialogs::Answer::OK);
    fill(data::appGlobals().MailServer);
    sendAndWait();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Mail Error"));
    EXPECT_EQ(dialogs.calls()[0].style.icon(), dialogs::Icon::Critical);
    // The first letter is left out so that both "Connect" and "connect" match, since the wording
    // of the reason is the mail library's.
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("onnect"))) << dialogs.calls()[0].text.toStdString();
    EXPECT_TRUE(window.cmdSend->isEnabled()) << "the user can try again";
}

TEST_F(EmailWindowTest, AFailedPictureWriteStopsTheSend)
{
    testsupport::ScriptedAnswers dialogs; // a mail error box after this one would fail the test
    dialogs.answer(dialogs::Answer::OK);
    // A window of its own, because the fixture's window has a folder that can be written. The
    // folder "missing" is never made, so saving the page fails.
    printing::frmEmail unwritable(folder.filePath(QStringLiteral("missing")));
    unwritable.setPagePicture(samplePage());
    unwritable.show();
    unwritable.txt_email_from->setText(QStringLiteral("home@example.org"));
    unwritable.txt_email_to->setText(QStringLiteral("friend@example.net"));
    unwritable.txt_subject->setText(QStringLiteral("Our list"));
    unwritable.cmdSend->click();
    // No wait is needed after the click: the page is written before any send starts, so its
    // failure has been shown when the click returns.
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
    // The blanks around the path must be trimmed, or the file would not be found.
    window.txt_attach->setText(QStringLiteral("  %1 ").arg(extra.fileName()));

    sendAndWait();
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message sent.\r\n"));
    // After a mail has gone, Send stays off until a box is changed, so a second click cannot send
    // the same mail twice. This is why tests that send again first type another recipient.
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
    // The line break typed into the subject is gone and its two halves stand together in one
    // header, so the check below finds no Bcc.
    EXPECT_EQ(testprint::mailHeader(mail, "Subject"), "Our listBcc: eve@example.org");
    // A page goes with priority 1; a mail of files, tested further down, has no such header.
    EXPECT_EQ(testprint::mailHeader(mail, "X-Priority"), "1");
    EXPECT_TRUE(testprint::mailHeader(mail, "Bcc").isEmpty());

    // The typed text goes first, as the mail's text, then the page and the named file.
    const QList<testprint::MailPart> parts = testprint::mailParts(mail);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[0].headers.contains("text/plain; charset=utf-8"));
    EXPECT_FALSE(parts[0].headers.contains("attachment"));
    EXPECT_EQ(parts[0].body.trimmed(), "private note");
    EXPECT_TRUE(parts[1].headers.contains("image/jpeg"));
    EXPECT_TRUE(parts[1].headers.contains("EmailFile.jpg"));
    // Only the size is compared, since the picture has been through JPEG.
    EXPECT_EQ(QImage::fromData(parts[1].body, "JPEG").size(), QSize(300, 420));
    EXPECT_EQ(parts[2].body, "second attachment");
}

TEST_F(EmailWindowTest, ALoginIsAskedAtSendAndKeptForTheSessionOnly)
{
    testprint::LocalSmtpServer server(QStringLiteral("home"), QStringLiteral("pw 2"));
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    testsupport::ScriptedAnswers dialogs;
    fill(server.address());
    int asked = 0;
    // Takes the place of the login dialog, which would otherwise wait for a user. It counts its
    // calls, so a second question would show in the count.
    window.askLogin = [&asked](const QString& reason, const QString& user) -> std::optional<printing::MailLogin> {
        ++asked;
        EXPECT_EQ(user, QStringLiteral("home@example.org"));
        EXPECT_EQ(reason, QStringLiteral("The mail server 127.0.0.1 asks for a user name and password."));
        // The dialog that asks hides the password and offers the sender's address as the user name.
        printing::MailLoginDialog dialog(reason, user);
        EXPECT_EQ(dialog.txtPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.txtUser->text(), user);
        return printing::MailLogin{QStringLiteral("home"), QStringLiteral("pw 2")};
    };
    sendAndWait();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message sent.\r\n"));
    // The login is filed under the server's address, so it can be looked up without the window.
    ASSERT_TRUE(printing::sessionLogin(server.address()));
    EXPECT_EQ(printing::sessionLogin(server.address())->user, QStringLiteral("home"));

    // The next mail of the session goes with the same login, unasked.
    window.txt_email_to->setText(QStringLiteral("other@example.net"));
    sendAndWait();
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message sent.\r\n"));
    EXPECT_EQ(server.mails().size(), 2);
    // The login was asked through askLogin alone; no message box was shown for the server's first
    // refusal.
    EXPECT_TRUE(dialogs.calls().empty());
    // The login is kept outside the window and would outlast this test, so it is removed by hand.
    printing::forgetSessionLogin(server.address());
}

TEST_F(EmailWindowTest, AServersOwnCertificateIsAcceptedOnceAfterItsFingerprintIsShown)
{
    const testprint::SelfSignedCertificate own = testprint::SelfSignedCertificate::make(folder.path(), "mail.home.lan");
    ASSERT_FALSE(own.certificateFile.isEmpty()) << "openssl is needed (scripts/setup installs it)";
    testprint::LocalSmtpServer server({}, {}, own);
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    const QString ini = folder.filePath(QStringLiteral("zeltoreminder.ini"));
    data::appGlobals().IniPath = ini;
    testsupport::ScriptedAnswers dialogs;
    fill(server.address());

    // The first answer is No: the mail must not go and no key may be kept. The Yes afterwards
    // works on the same window without any box being changed, because a mail that was not sent
    // leaves Send on.
    dialogs.answer(dialogs::Answer::No);
    sendAndWait();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Mail Server Certificate"));
    EXPECT_TRUE(dialogs.calls()[0].text.contains(own.fingerprint)) << dialogs.calls()[0].text.toStdString();
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message not sent."));
    EXPECT_TRUE(server.mails().isEmpty());
    EXPECT_TRUE(printing::acceptedServerKey(ini, server.address()).isEmpty());

    dialogs.answer(dialogs::Answer::Yes);
    sendAndWait();
    EXPECT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message sent.\r\n"));
    EXPECT_EQ(server.mails().size(), 1);
    EXPECT_EQ(printing::acceptedServerKey(ini, server.address()), own.keyPin);
    // The key belongs to the one server it was accepted for, and another server still has none.
    EXPECT_TRUE(printing::acceptedServerKey(ini, QStringLiteral("smtp.example.org")).isEmpty());

    // Kept by the program, owner-only, out of the settings file: the next mail goes without a question.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(printing::mailServerKeysPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Holds when the settings file does not exist, and otherwise only when no key, each of which
    // begins with "sha256//", was written into it.
    EXPECT_FALSE(QFileInfo::exists(ini) && readFile(ini).contains("sha256//"));
    window.txt_email_to->setText(QStringLiteral("other@example.net"));
    sendAndWait();
    // Still two boxes: the first two sends asked and the third did not.
    EXPECT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(server.mails().size(), 2);
    data::appGlobals().IniPath.clear();
}

// A key the program did not keep from the user's Yes is not taken: one written into the settings file (by anyone who
// can write the app home), a file of keys others can write, or one inside the app home. The user is asked again,
// with the fingerprint, and nothing goes before the answer.
TEST_F(EmailWindowTest, AKeyThatTheProgramDidNotKeepIsAskedForAgain)
{
    const testprint::SelfSignedCertificate own = testprint::SelfSignedCertificate::make(folder.path(), "mail.home.lan");
    ASSERT_FALSE(own.certificateFile.isEmpty()) << "openssl is needed (scripts/setup installs it)";
    testprint::LocalSmtpServer server({}, {}, own);
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    const QString ini = folder.filePath(QStringLiteral("zeltoreminder.ini"));
    data::appGlobals().IniPath = ini;
    // A line of the file of keys is the server's address, a space and the pin. The pin is the
    // server's real one, so the question below can only come from where the key was found, not
    // from a key that does not match.
    const QByteArray line = "smtp://" + server.address().toLatin1() + " " + own.keyPin.toLatin1() + "\n";
    writeFile(ini, "[Settings]\r\nMailServerKey=" + line.trimmed() + "\r\n");
    const QString keys = printing::mailServerKeysPath();
    // The settings folder is new for each test, so the folders on the way to the file must be made
    // first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keys).absolutePath()));
    writeFile(keys, line);
    // Set after the file exists, because the mode at creation depends on the umask of whoever runs
    // the tests. The result is 0666, which everyone can write.
    ASSERT_TRUE(QFile::setPermissions(keys, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther));
    testsupport::ScriptedAnswers dialogs;
    fill(server.address());

    dialogs.answer(dialogs::Answer::No);
    sendAndWait();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Mail Server Certificate"));
    EXPECT_TRUE(dialogs.calls()[0].text.contains(own.fingerprint)) << dialogs.calls()[0].text.toStdString();
    EXPECT_TRUE(server.mails().isEmpty());

    // The user's own private file of keys, but in the app home's folder.
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    const QString planted = printing::mailServerKeysPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).absolutePath()));
    writeFile(planted, line);
    ASSERT_TRUE(QFile::setPermissions(planted, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    dialogs.answer(dialogs::Answer::No);
    sendAndWait();
    // The second send asks again as well: two sends, two questions, no mail.
    EXPECT_EQ(dialogs.calls().size(), 2u);
    EXPECT_TRUE(server.mails().isEmpty());
    data::appGlobals().IniPath.clear();
}

// A file of keys that is not the user's own private file is not written over when a key is accepted: the keys it
// holds stay, and the new one is not kept.
TEST_F(EmailWindowTest, AnAcceptedKeyNeverWritesOverAFileOfKeysOthersCanWrite)
{
    const QString ini = folder.filePath(QStringLiteral("zeltoreminder.ini"));
    const QString keys = printing::mailServerKeysPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keys).absolutePath()));
    const QByteArray held = "smtp://other.lan sha256//AAAA\n";
    writeFile(keys, held);
    // Mode 0660: write permission for the group alone is enough to refuse the file.
    ASSERT_TRUE(QFile::setPermissions(keys, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::WriteGroup));
    // The caller learns from the false that the key was not kept. The new line is for another
    // server than the one held, so nothing but the file's permissions stands against adding it.
    EXPECT_FALSE(
        printing::acceptServerKey(ini, QStringLiteral("smtp://mail.home.lan"), QStringLiteral("sha256//BBBB")));
    QFile file(keys);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), held);
}

// A server that takes the connection and never greets: the window keeps answering while the send waits, Cancel
// ends it, and closing the window ends it and closes once it has ended.
TEST_F(EmailWindowTest, ASilentServerLeavesTheWindowAnsweringUntilTheSendIsCancelled)
{
    testprint::SilentServer silent;
    ASSERT_TRUE(silent.ready());
    testsupport::ScriptedAnswers dialogs; // no box: a cancel is the user's own doing
    fill(silent.address());
    // The order matters: the round with Cancel leaves the window open for the second round, while
    // the round that closes it leaves it hidden.
    for (const bool byClosing : {false, true}) {
        QSignalSpy ended(&window, &printing::frmEmail::sendEnded);
        window.cmdSend->click();
        // The server never answers, so the send is sure to be still waiting here, and the checks
        // of the window below do not depend on timing.
        ASSERT_TRUE(window.isSending());
        EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Transmitting...Please Wait"));
        EXPECT_FALSE(window.cmdSend->isEnabled());
        EXPECT_TRUE(window.cmdCancel->isVisible());
        // Typing reaches the window while the server is silent.
        window.txt_message_text->setFocus();
        QTest::keyClicks(window.txt_message_text, QStringLiteral("still here"));
        EXPECT_TRUE(window.txt_message_text->toPlainText().endsWith(QStringLiteral("still here")));
        if (byClosing) {
            // The close is put off while a send runs. It ends the send, and the window goes when
            // that has happened, as the check of isVisible further down shows.
            window.close();
            EXPECT_TRUE(window.isVisible()) << "the window stays until the send has ended";
        } else {
            QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
        }
        // The mail library gives up on a silent server only after 30 s: a send that ends well before has been
        // ended by the cancel.
        ASSERT_TRUE(ended.wait(20000)) << "the cancel did not end the send";
        EXPECT_FALSE(window.isSending());
        EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message not sent."));
        EXPECT_TRUE(window.cmdSend->isEnabled());
        EXPECT_FALSE(window.cmdCancel->isVisible());
        EXPECT_EQ(window.isVisible(), !byClosing);
        if (!byClosing) {
            // Cancel is hidden once the send has ended and cannot keep the focus, so the focus
            // goes to Send for the next try.
            EXPECT_EQ(window.focusWidget(), window.cmdSend);
        }
        // Empties the box, so that in the second round the text found there is typed in that round
        // and not left from the first.
        window.txt_message_text->clear();
    }
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.lastMessage().toStdString();
}

// A logout while a mail waits on a server that took the connection and never answers ends the program's loop at
// once, asking nothing: the send is cancelled (nothing half sent), and the page written for it stays.
TEST_F(EmailWindowTest, ALogoutWhileAMailWaitsOnItsServerEndsTheProgramAndKeepsThePage)
{
    testprint::SilentServer silent;
    ASSERT_TRUE(silent.ready());
    testsupport::ScriptedAnswers dialogs;
    fill(silent.address());
    bool sending = false;
    {
        platform::TerminateWatch::setGraces(1500, 600000);
        // Must exist before the signal is raised, since SIGTERM ends a process that does not
        // handle it. The block keeps it for the length of the loop only.
        const platform::TerminateWatch watch;
        QWidget main; // the program's main window, under the mail-out
        main.show();
        // Runs once the program's loop has started. The signal is put off by one more turn, so
        // that the click has returned and the send is waiting on the server when it comes.
        QTimer::singleShot(0, [&] {
            window.cmdSend->click();
            // Noted here because the send has been cancelled by the time the loop ends, and a test
            // in which it never started would otherwise pass.
            sending = window.isSending();
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        });
        QApplication::exec();
    }
    EXPECT_TRUE(sending);
    EXPECT_FALSE(window.isSending()) << "the program's loop ended before the send was cancelled";
    EXPECT_FALSE(window.isVisible());
    // Reading it as an image shows that the page is there and whole, not just that a file of this
    // name exists.
    EXPECT_FALSE(QImage(folder.filePath(QStringLiteral("EmailFile.jpg"))).isNull()) << "the page was lost";
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.lastMessage().toStdString();
}

// A server that stops answering half way through a mail: Cancel ends the send without ending the mail, so the server
// never takes a mail cut short.
TEST_F(EmailWindowTest, ACancelHalfWayThroughAMailNeverEndsItsText)
{
    testprint::StallingServer stalling;
    ASSERT_TRUE(stalling.ready());
    testsupport::ScriptedAnswers dialogs;
    fill(stalling.address());
    // Far more than the connection holds on its way, so the text is still going out at the cancel, yet within the
    // limit as the mail carries it.
    QFile film(folder.filePath(QStringLiteral("film.bin")));
    // 16 MB comes to about 21.9 MB in the mail (times 4/3 for base64, times 78/76 for the line
    // breaks), under the limit of about 25 MB.
    ASSERT_TRUE(film.open(QIODevice::WriteOnly) && film.resize(16 * 1024 * 1024));
    film.close();
    window.txt_attach->setText(film.fileName());
    QSignalSpy ended(&window, &printing::frmEmail::sendEnded);
    window.cmdSend->click();
    // The cancel must fall after the text has begun. Earlier, it would end the send before the
    // case in question.
    ASSERT_TRUE(stalling.waitForText());
    window.cmdCancel->click();
    ASSERT_TRUE(ended.wait(20000)) << "the cancel did not end the send";
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message not sent."));
    const QByteArray text = stalling.textUntilClosed();
    EXPECT_FALSE(text.isEmpty());
    // A dot alone on a line ends a mail in SMTP, and a server may deliver what it has once it sees
    // one. Dots at the start of a line of text are doubled on the way, so this sequence can only
    // be the real end.
    EXPECT_FALSE(text.contains("\r\n.\r\n")) << "the mail's end was sent";
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.lastMessage().toStdString();
}

// A cancel after the whole mail went out, while the server has not answered it, does not say "not sent": the
// server may deliver it, and sending it again could deliver it twice.
TEST_F(EmailWindowTest, ACancelAfterTheWholeMailWentOutSaysItMayHaveBeenSent)
{
    // With true the server reads the mail to its end and then keeps silent, where the test above
    // needs one that stops half way.
    testprint::StallingServer stalling(true);
    ASSERT_TRUE(stalling.ready());
    testsupport::ScriptedAnswers dialogs;
    fill(stalling.address());
    QSignalSpy ended(&window, &printing::frmEmail::sendEnded);
    window.cmdSend->click();
    ASSERT_TRUE(stalling.waitForText());
    window.cmdCancel->click();
    ASSERT_TRUE(ended.wait(20000)) << "the cancel did not end the send";
    EXPECT_EQ(window.lblMessage->text(),
              QStringLiteral("Cancelled after the whole message had reached the server: it may have been sent."));
    EXPECT_TRUE(window.cmdSend->isEnabled());
    // Confirms the case itself: the end of the mail did reach the server before the cancel.
    EXPECT_TRUE(stalling.textUntilClosed().contains("\r\n.\r\n"));
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.lastMessage().toStdString();
}

// A key the user accepted that cannot be kept (a file of keys others can write stands in the way) is used for the
// session: the user is told once, with the file's name, and not asked again at every send.
TEST_F(EmailWindowTest, AnAcceptedKeyThatCannotBeKeptIsToldOnceWithItsFile)
{
    const testprint::SelfSignedCertificate own = testprint::SelfSignedCertificate::make(folder.path(), "mail.home.lan");
    ASSERT_FALSE(own.certificateFile.isEmpty()) << "openssl is needed (scripts/setup installs it)";
    testprint::LocalSmtpServer server({}, {}, own);
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    data::appGlobals().IniPath = folder.filePath(QStringLiteral("zeltoreminder.ini"));
    const QString keys = printing::mailServerKeysPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keys).absolutePath()));
    // The file has a key for another server and, with the mode set below, may be written by the
    // group, so the program neither uses nor changes it.
    writeFile(keys, "smtp://other.lan sha256//AAAA\n");
    ASSERT_TRUE(QFile::setPermissions(keys, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::WriteGroup));
    testsupport::ScriptedAnswers dialogs;
    fill(server.address());

    // Two boxes are expected in this order: the question about the certificate, then the notice
    // that the key could not be kept.
    dialogs.answer(dialogs::Answer::Yes);
    dialogs.answer(dialogs::Answer::OK);
    sendAndWait();
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].title, QStringLiteral("Mail Server Certificate"));
    EXPECT_TRUE(dialogs.calls()[1].text.contains(keys)) << dialogs.calls()[1].text.toStdString();
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message sent.\r\n"));

    window.txt_email_to->setText(QStringLiteral("other@example.net"));
    sendAndWait();
    EXPECT_EQ(dialogs.calls().size(), 2u) << "neither asked nor told again";
    EXPECT_EQ(server.mails().size(), 2);
    // The file is unchanged after two sends, so the second mail went by a key held in memory.
    EXPECT_EQ(readFile(keys), "smtp://other.lan sha256//AAAA\n");
    data::appGlobals().IniPath.clear();
}

TEST_F(EmailWindowTest, FilesGoWithTheTextInPlaceOfThePage)
{
    testprint::LocalSmtpServer server;
    ASSERT_TRUE(server.ready()) << server.why().toStdString();
    testsupport::ScriptedAnswers dialogs;
    QStringList files;
    // Each file is closed at the end of its turn, so both are complete on disk before the send
    // reads them.
    for (const auto& [name, bytes] :
         {std::pair{"RECIPESA.TXT", "first recipe file"}, std::pair{"RECIPESB.TXT", "second recipe file"}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        files << file.fileName();
    }
    fill(server.address());
    // Sets the subject, the text and the attachments in one go, over the subject that fill has
    // just typed. The list of files is fixed from then on, which is why the attachment box can no
    // longer be edited.
    window.setFiles(QStringLiteral("Recipes file"), QStringLiteral("Two files attached.\r\nEnjoy."), files);
    EXPECT_TRUE(window.txt_attach->isReadOnly());

    sendAndWait();
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Message sent.\r\n"));
    EXPECT_FALSE(QFileInfo::exists(window.EmailPicturePath())) << "no page is written for files";

    const QList<QByteArray> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(testprint::mailHeader(mails.front(), "Subject"), "Recipes file");
    EXPECT_TRUE(testprint::mailHeader(mails.front(), "X-Priority").isEmpty()) << "no Part asks a priority for files";
    const QList<testprint::MailPart> parts = testprint::mailParts(mails.front());
    // The text and the two files, in the order they were given. The window still holds the
    // fixture's page, which must not be among them.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[0].headers.contains("text/plain"));
    EXPECT_TRUE(parts[0].body.contains("Two files attached."));
    EXPECT_TRUE(parts[1].headers.contains("RECIPESA.TXT"));
    EXPECT_EQ(parts[1].body, "first recipe file");
    EXPECT_TRUE(parts[2].headers.contains("RECIPESB.TXT"));
    EXPECT_EQ(parts[2].body, "second recipe file");
}

} // namespace

namespace {

TEST(ProgramsEmailWindow, ClosingItAfterFilesLeavesAFreshWindowForTheNextMailOut)
{
    testsupport::ScriptedAnswers dialogs;
    // Becomes null by itself when the window is deleted, so the test can see that without touching
    // a window that is gone.
    const QPointer<printing::frmEmail> first = &printing::emailWindow();
    // Has to be set up first, because showWithFiles returns only after the window has been closed.
    testsupport::whenModalOpens<printing::frmEmail>([](printing::frmEmail& window) {
        EXPECT_EQ(window.txt_subject->text(), QStringLiteral("Recipes file"));
        window.close();
    });
    // The file need not exist: the window is closed without a send, so nothing reads it.
    first->showWithFiles(QStringLiteral("Recipes file"), QStringLiteral("One file attached."),
                         {QStringLiteral("/tmp/RECIPESA.TXT")}, nullptr);
    EXPECT_TRUE(first.isNull()) << "closing drops the window";
    // Asking again after the close builds a new window. Its empty boxes show that subject, files
    // and the read-only state did not carry over.
    printing::frmEmail& next = printing::emailWindow();
    EXPECT_TRUE(next.txt_subject->text().isEmpty());
    EXPECT_TRUE(next.txt_attach->text().isEmpty());
    EXPECT_FALSE(next.txt_attach->isReadOnly());
    // This window is never shown or closed, so the test deletes it itself.
    delete &next;
}

} // namespace

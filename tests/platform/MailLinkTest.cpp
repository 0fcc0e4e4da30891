/*
 * Checks how an address, a subject and a body become one mail link and how that link reaches the
 * desktop. The first test compares each built link with its literal expected text. The second
 * takes a link through QUrl and QUrlQuery to get the parts back, then opens it while a
 * LaunchRecorder notes what was launched and decides whether launching succeeds.
 */
#include "platform/MailLink.h"

#include "platform/Launcher.h"
#include "support/LaunchRecorder.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

struct LinkCase
{
    const char* address;
    const char* subject;
    const char* body;
    const char* link;
};

TEST(MailLinkTest, EveryPartIsEncodedInsideItsOwnField)
{
    // An empty part leaves out its whole field: with a body but no subject, "body=" follows the
    // "?" directly, and with neither there is no "?" at all.
    const LinkCase cases[] = {
        {"ann@example.org", "", "", "mailto:ann@example.org"},
        {"ann@example.org", "BIRTHDAY", "Dear Ann\r\nHOPE YOU HAVE A VERY HAPPY BIRTHDAY",
         "mailto:ann@example.org?subject=BIRTHDAY&body=Dear%20Ann%0D%0AHOPE%20YOU%20HAVE%20A%20VERY%20HAPPY%"
         "20BIRTHDAY"},
        // "&", "?", "=" and "#" stay in their part; a bare LF goes as CR LF.
        {"ann@example.org", "Tom & Jerry?", "a=b&c#d\nnext",
         "mailto:ann@example.org?subject=Tom%20%26%20Jerry%3F"
         "&body=a%3Db%26c%23d%0D%0Anext"},
        // An address cannot add a header of its own; several addresses keep their commas.
        {"ann@example.org?bcc=eve@example.org", "", "", "mailto:ann@example.org%3Fbcc%3Deve@example.org"},
        {"a@x.org,b@y.org", "", "body", "mailto:a@x.org,b@y.org?body=body"},
        {"zoë@exämple.org", "Grüße", "", "mailto:zo%C3%AB@ex%C3%A4mple.org?subject=Gr%C3%BC%C3%9Fe"},
    };
    for (const LinkCase& c : cases) {
        EXPECT_EQ(
            platform::mailtoLink(QString::fromUtf8(c.address), QString::fromUtf8(c.subject), QString::fromUtf8(c.body)),
            QString::fromUtf8(c.link))
            << c.address << " / " << c.subject;
    }
}

TEST(MailLinkTest, TheDesktopGetsTheLinkAsEncodedAndReadsBackThePartsAsGiven)
{
    const QString subject = QStringLiteral("Tom & Jerry? 100%");
    const QString body = QStringLiteral("Dear Ann\r\nline two");
    const QString link = platform::mailtoLink(QStringLiteral("ann@example.org"), subject, body);
    const QUrl url = platform::urlFor(link);
    // Catches an escape that is undone or applied twice on the way into the URL: the "%" of "100%"
    // has to stay "%25".
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), link);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);

    testsupport::LaunchRecorder launches;
    EXPECT_TRUE(platform::openMailMessage(QStringLiteral("ann@example.org"), subject, body));
    // Comparing the whole list also fails on a second launch.
    EXPECT_EQ(launches.opened(), QStringList{link});
    launches.setSucceeds(false);
    EXPECT_FALSE(platform::openMailMessage(QStringLiteral("ann@example.org")));
}

} // namespace

/*
 * Checks printing from the recording calls down to the finished PDF file. The first tests drive a
 * facade over a fake device with a fixed clock: the calls write a script, PrintEndDoc hands it to
 * a handler, and the tests compare command lines, position and page number. The later ones use
 * real PDF devices and then look at the folder: contents, access rights, links, leftover drafts
 * and the message shown to the user. The facade tests share a fixture with its own temporary
 * folder, while the PDF tests set up theirs one by one.
 */
#include "print/PrintFacade.h"

#include "FakeDevice.h"
#include "data/Globals.h"
#include "platform/ReplacementFile.h"
#include "print/PrinterDevice.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace printing;

namespace {

class PrintFacadeTest : public ::testing::Test
{
protected:
    // The clock stands still so that the date line in the script's header is the same on each run
    // and whole scripts can be compared byte for byte.
    PrintFacadeTest()
        : facade(device, {.clock = [] { return QDateTime(QDate(2024, 12, 13), QTime(6, 51, 0)); },
                          .shortDateFormat = QStringLiteral("dd/mm/yyyy"),
                          .programTitle = QStringLiteral("Zeltoplan"),
                          .scriptFolder = folder.path()})
    {
        facade.setJobHandler([this](const PrintJob& job, const QString& target) {
            handed = job;
            handedTarget = target;
            // Has to be asked inside the handler: once PrintEndDoc returns, the script file is
            // gone and the answer would be false.
            fileDuringPlay = QFile::exists(scriptPath());
        });
    }

    QString scriptPath() const { return folder.filePath(QStringLiteral("PRINT.TMP")); }

    // The command lines written so far, without the header.
    QList<QByteArray> lines()
    {
        // Commands may still be waiting in the facade, and the file would lack them without this.
        // The job stays open, so a test can print on and call lines() again; it then gets the
        // whole script so far, not just the new part.
        facade.flushPending();
        QFile file(scriptPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> all = file.readAll().split('\n');
        QList<QByteArray> result;
        // The header fills four lines, so the commands start at index 4. The last piece, after the
        // final LF, is empty and skipped; chopped(1) takes off the CR that the split at LF leaves.
        for (qsizetype i = 4; i < all.size(); ++i) {
            if (!all[i].isEmpty())
                result << all[i].chopped(1);
        }
        return result;
    }

    // The folder and the device must stay above the facade: members are built in this order, and
    // the facade's constructor takes the folder's path and the device.
    QTemporaryDir folder;
    testprint::FakeDevice device;
    PrintFacade facade;
    PrintJob handed;
    QString handedTarget;
    bool fileDuringPlay = false;
};

// A small list report as the report kit records it.
TEST_F(PrintFacadeTest, ReportGivesTheGoldenScript)
{
    facade.SetPrintTarget(QStringLiteral("SCREEN"));
    facade.SetPrintFontName(QStringLiteral("  Arial "));
    facade.SetPrintFontSize(12);
    facade.SetPrintOrientation(1);
    facade.SetPrintScaleMode(1);
    facade.SetPrintFontBold(true);
    facade.SetPrintCurrentX(5000);
    facade.PrintTextCentred(QStringLiteral("Contacts \"A\" to Z"));
    facade.SetPrintFontBold(false);
    facade.SetPrintFontSize(10.5);
    facade.SetPrintForeColor(255);
    facade.SetPrintCurrentX(273);
    facade.SetPrintCurrentY(692.25);
    facade.PrintTextLeft(QStringLiteral("Jane Doe\r\n12 Hill St, Box 4"));
    facade.SetPrintCurrentX(9800);
    facade.PrintTextRight(QStringLiteral("$1,234.50"));
    facade.DrawPrintLine(0, 1000.5, QString(), 4800, 1000.5, 0);
    facade.DrawPrintLine(100, 100, QStringLiteral("step"), 500, 200, 7, QStringLiteral("BF"));
    facade.DrawPrintPicture(QStringLiteral("/data/pics/a.jpg"), 100, 200);
    facade.DrawPrintPicture(QStringLiteral("/data/pics/b.jpg"), 100, 2200, {.width = 1440, .height = 960});
    facade.PrintNewPage();
    facade.SetPrintScaleWidth(100);
    facade.PrintTextLeft(QStringLiteral("Page 2"));
    ASSERT_TRUE(facade.PrintEndDoc());

    QFile golden(testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/report.tmp")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared as raw bytes with the header included, so the golden file depends on the fixture's
    // clock, date format and program title. Whoever changes one of them has to change the file as
    // well.
    EXPECT_EQ(handed.script, golden.readAll());
    EXPECT_EQ(handedTarget, QStringLiteral("SCREEN"));
    EXPECT_TRUE(fileDuringPlay);
    EXPECT_FALSE(QFile::exists(scriptPath())) << "the script is deleted after the job";
    // Ending a job puts the position back to the origin, so the next report does not start where
    // this one stopped.
    EXPECT_EQ(facade.GetPrintCurrentX(), 0);
    EXPECT_EQ(facade.GetPrintCurrentY(), 0);
}

TEST_F(PrintFacadeTest, LeftTextSplitsAtLineBreakPairs)
{
    // Times 10 on the fake: 100 twips a character, 240 a line.
    facade.SetPrintCurrentX(10);
    facade.SetPrintCurrentY(20);
    facade.PrintTextLeft(QStringLiteral("A\r\nBB"));
    // Only the first piece starts at the x that was set. The break sends x to 0, not back to 10,
    // and adds one line to y: 20 + 240 = 260. BB is 200 wide, so x ends there.
    EXPECT_EQ(lines(), (QList<QByteArray>{"LPRINT 10,20, \"A\"", "LPRINT 0,260, \"BB\""}));
    EXPECT_EQ(facade.GetPrintCurrentX(), 200);
    EXPECT_EQ(facade.GetPrintCurrentY(), 260);

    // C is written at 200,260 and its trailing pair moves on to 0,500. The pair alone then adds
    // 240 without a command, which leaves the script at three lines.
    facade.PrintTextLeft(QStringLiteral("C\r\n"));
    EXPECT_EQ(facade.GetPrintCurrentX(), 0);
    EXPECT_EQ(facade.GetPrintCurrentY(), 500);
    facade.PrintTextLeft(QStringLiteral("\r\n"));
    EXPECT_EQ(facade.GetPrintCurrentY(), 740);
    facade.PrintTextLeft(std::nullopt);
    EXPECT_EQ(lines().size(), 3) << "only breaks and empty texts write nothing";
}

// The width of a text is added to the position only when something needs it: it must be measured in the font
// and scale the text was printed in, whatever changes between.
TEST_F(PrintFacadeTest, TheNextTextStartsAfterThePreviousInItsOwnFontAndScale)
{
    facade.SetPrintCurrentX(10);
    facade.PrintTextLeft(QStringLiteral("AB")); // Times 10: 200 twips
    facade.SetPrintFontSize(20);
    facade.PrintTextLeft(QStringLiteral("C")); // at 210, 200 twips wide in its own size
    facade.SetPrintFontBold(true);
    facade.SetPrintScaleMode(2); // points: D is 10 wide
    facade.PrintTextRight(QStringLiteral("D"));
    facade.SetPrintFontSize(10);
    facade.PrintTextCentred(QStringLiteral("E"));
    facade.SetPrintFontName(QStringLiteral("Arial"));
    // AB ends at 10 + 200 = 210 and C at 410. The new scale does not convert that number: 410
    // twips simply become 410 points. D, 200 twips or 10 points wide, moves x on to 420 although
    // it is right-aligned. E is 5 points wide at size 10, and centred text adds half of that, 2.5.
    EXPECT_EQ(lines(), (QList<QByteArray>{"LPRINT 10,0, \"AB\"", "FONTSIZE = 20", "LPRINT 210,0, \"C\"",
                                          "FONTBOLD = TRUE", "SCALEMODE = 2", "RPRINT 410,0, \"D\"", "FONTSIZE = 10",
                                          "CPRINT 420,0, \"E\"", "FONTNAME = \"Arial\""}));
    EXPECT_EQ(facade.GetPrintCurrentX(), 422.5) << "half of E in points";

    facade.SetPrintCurrentX(40);
    facade.PrintTextLeft(QStringLiteral("FG"));
    EXPECT_EQ(facade.GetPrintCurrentX(), 50) << "read twice, added once";
    EXPECT_EQ(facade.GetPrintCurrentX(), 50);
    facade.PrintNewPage();
    EXPECT_EQ(facade.GetPrintCurrentX(), 0);
    facade.PrintTextLeft(QStringLiteral("H"));
    // H has left a width of 5 points to be added. The line starts at 5 and steps 1 to the right,
    // so x is 6; if the waiting width were still added, it would be 11.
    facade.DrawPrintLine(5, 5, QStringLiteral("STEP"), 1, 0);
    EXPECT_EQ(facade.GetPrintCurrentX(), 6) << "a line's end is the position, not the text's";
}

TEST_F(PrintFacadeTest, CentredTextWritesItsFirstLineAndMovesByHalfTheWholeWidth)
{
    facade.SetPrintCurrentX(1000);
    facade.PrintTextCentred(QStringLiteral("ABCD\r\nEF"));
    // EF is not written and does not move y. ABCD is 400 wide, so x moves by 200. The lines have
    // to be measured apart: the fake would take the whole string as 8 characters, 800 wide, and x
    // would come to 1400.
    EXPECT_EQ(lines().last(), "CPRINT 1000,0, \"ABCD\"");
    EXPECT_EQ(facade.GetPrintCurrentX(), 1200) << "half the widest line";
    EXPECT_EQ(facade.GetPrintCurrentY(), 0);

    // With a trailing pair the break does count: x goes to 0 and y down one line, instead of x
    // moving by half the width.
    facade.PrintTextCentred(QStringLiteral("XY\r\n"));
    EXPECT_EQ(lines().last(), "CPRINT 1200,0, \"XY\"");
    EXPECT_EQ(facade.GetPrintCurrentX(), 0);
    EXPECT_EQ(facade.GetPrintCurrentY(), 240);

    // Centred text differs here from left and right text: a null value still writes a command,
    // with an empty text.
    facade.PrintTextCentred(std::nullopt);
    EXPECT_EQ(lines().last(), "CPRINT 0,240, \"\"");
}

TEST_F(PrintFacadeTest, RightNullTextWritesAndMovesNothing)
{
    facade.SetPrintCurrentX(500);
    facade.SetPrintCurrentY(14760); // one line above the bottom: Null must not start a page either
    facade.PrintTextRight(std::nullopt);
    // Setting the position opens no job, so an open job here could only come from the text call.
    EXPECT_FALSE(facade.jobOpen());
    EXPECT_EQ(facade.GetPrintCurrentX(), 500);
    EXPECT_EQ(facade.GetPrintPageNumber(), 1);
}

TEST_F(PrintFacadeTest, PageOverflowOnlyWhenTheNextLinePassesTheBottom)
{
    // 15000 high, 240 a line: 14760 + 240 is exactly the bottom.
    facade.SetPrintCurrentX(300);
    facade.SetPrintCurrentY(14760);
    facade.PrintTextLeft(QStringLiteral("x"));
    EXPECT_EQ(lines().last(), "LPRINT 300,14760, \"x\"");
    EXPECT_EQ(facade.GetPrintPageNumber(), 1);

    // 14761 + 240 = 15001 is past the bottom by one twip. NEWPAGE is the last command, so the page
    // turns after the text has been dealt with, not before. Both characters count in x: 300 + 100
    // + 100 = 500.
    facade.SetPrintCurrentY(14761);
    facade.PrintTextLeft(QStringLiteral("y"));
    EXPECT_EQ(lines().last(), "NEWPAGE");
    EXPECT_EQ(facade.GetPrintPageNumber(), 2);
    EXPECT_EQ(facade.GetPrintCurrentY(), 0);
    EXPECT_EQ(facade.GetPrintCurrentX(), 500) << "x is kept";

    facade.SetPrintCurrentY(14900);
    facade.PrintTextLeft(QString());
    EXPECT_EQ(facade.GetPrintPageNumber(), 3) << "an empty text still runs the rule";
}

TEST_F(PrintFacadeTest, SettersApplyToThePrinter)
{
    facade.SetPrintFontSize(12);
    // A size of 0 is ignored: it writes no command and leaves the printer's font at 12, so a line
    // stays 24 x 12 = 288 high.
    facade.SetPrintFontSize(0);
    EXPECT_EQ(lines().last(), "FONTSIZE = 12");
    EXPECT_EQ(facade.printer().font.size, 12);
    EXPECT_EQ(facade.GetPrintTextHeight(QStringLiteral("A")), 288);

    // Mode 6 measures in millimetres: 10000 twips are 176.4 mm. Turning the page makes the width
    // 15000 twips, 264.6 mm, without the scale being set again.
    facade.SetPrintScaleMode(6);
    EXPECT_NEAR(facade.GetPrintScaleWidth(), 10000 / 1440.0 * 25.4, 1e-9);
    facade.SetPrintOrientation(2);
    EXPECT_EQ(facade.GetPrintOrientation(), 2);
    EXPECT_NEAR(facade.GetPrintScaleWidth(), 15000 / 1440.0 * 25.4, 1e-9);

    // The colour is packed into one number, here 197375, with a different value in each of its
    // three bytes, so two bytes swapped on the way to the printer and back would show.
    facade.SetPrintForeColor(255 + 256 * 2 + 65536 * 3);
    EXPECT_EQ(facade.GetPrintForeColor(), 255 + 256 * 2 + 65536 * 3);

    // STEP is recognised in any mix of case and written in capitals. It makes the end relative to
    // the start, and the position follows to that end: 10 + 5 and 20 + 6.
    facade.DrawPrintLine(10, 20, QStringLiteral("sTeP"), 5, 6);
    EXPECT_EQ(lines().last(), "LINE (10,20)-STEP(5,6),,");
    EXPECT_EQ(facade.GetPrintCurrentX(), 15);
    EXPECT_EQ(facade.GetPrintCurrentY(), 26);
}

TEST_F(PrintFacadeTest, PictureSizeIsRememberedFromTheLastCall)
{
    facade.DrawPrintPicture(QStringLiteral("a.png"), 1, 2, {.width = 30, .height = 40});
    EXPECT_EQ(facade.PictureWidth(), 30);
    // A call without a size does not take over the 30 x 40 of the call before: both values go back
    // to 0, and the command leaves them out.
    facade.DrawPrintPicture(QStringLiteral("b.png"), 1, 2);
    EXPECT_EQ(facade.PictureWidth(), 0);
    EXPECT_EQ(facade.PictureHeight(), 0);
    EXPECT_EQ(lines(), (QList<QByteArray>{"PAINTPICTURE [a.png](1)<2,30,40", "PAINTPICTURE [b.png](1)<2>"}));
}

TEST_F(PrintFacadeTest, EndDocAloneGivesHeaderAndEndDocOnOnePage)
{
    EXPECT_EQ(facade.GetPrintTarget(), QStringLiteral("PRINTER"));
    ASSERT_TRUE(facade.PrintEndDoc());
    // Ending a job that printed nothing still hands over a complete script, with CR LF at the end
    // of each line, and the player counts one page for it, not none.
    EXPECT_EQ(handed.script, QByteArray("'**************************************************************\r\n"
                                        "'*      GENERATED: 13/12/2024 06:51:00\r\n"
                                        "'* SOURCE PROGRAM: Zeltoplan\r\n"
                                        "'**************************************************************\r\n"
                                        "ENDDOC\r\n"));
    EXPECT_EQ(ScriptPlayer(handed.script).pageCount(), 1);
    EXPECT_EQ(handedTarget, QStringLiteral("PRINTER"));
}

// A job is named after its report: the name it gives, else its first centred text (the heading every report
// prints first), which the print dialog proposes as the PDF's name; the next job starts without a name.
TEST_F(PrintFacadeTest, AJobIsNamedAfterItsHeadingUnlessItGivesAName)
{
    const QString heading = QStringLiteral("EXPENSE REPORT - 01/07/2026 to 30/06/2027");
    // A left-aligned text does not name the job, so this line break ahead of the heading does no
    // harm. The pair at the heading's end is kept out of the name, and PERIOD comes too late to
    // replace it.
    facade.PrintTextLeft(QStringLiteral("\r\n"));
    facade.PrintTextCentred(heading + QStringLiteral("\r\n"));
    facade.PrintTextCentred(QStringLiteral("PERIOD"));
    ASSERT_TRUE(facade.PrintEndDoc());
    EXPECT_EQ(handed.documentTitle, heading);
    // The slashes of the dates are still in the title, so code that makes a file name from it has
    // to deal with them.
    EXPECT_EQ(jobDocumentTitle(handed), heading);

    facade.PrintTextCentred(QStringLiteral("APPOINTMENTS"));
    // Comes after the centred text and still wins: a name that is given takes the place of one
    // found in a heading.
    facade.SetDocumentTitle(QStringLiteral("Appointments 12/2026"));
    ASSERT_TRUE(facade.PrintEndDoc());
    EXPECT_EQ(handed.documentTitle, QStringLiteral("Appointments 12/2026"));

    facade.PrintTextLeft(QStringLiteral("no heading"));
    ASSERT_TRUE(facade.PrintEndDoc());
    EXPECT_EQ(handed.documentTitle, QString());
}

TEST_F(PrintFacadeTest, AJobInMemoryNeverReachesTheDisk)
{
    // Replaces the fixture's handler in order to look at the whole folder, so a script under some
    // other name would be noticed too.
    facade.setJobHandler([this](const PrintJob& job, const QString&) {
        handed = job;
        fileDuringPlay = !QDir(folder.path()).isEmpty();
    });
    facade.RecordNextJobInMemory();
    facade.PrintTextLeft(QStringLiteral("secret"));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    ASSERT_TRUE(facade.PrintEndDoc());
    EXPECT_FALSE(fileDuringPlay);
    EXPECT_TRUE(handed.script.contains("LPRINT 0,0, \"secret\""));
    EXPECT_TRUE(handed.script.endsWith("ENDDOC\r\n"));

    // Only the next job: the one after goes to the file again.
    facade.PrintTextLeft(QStringLiteral("plain"));
    // The script file is there from the first text on, before the job ends. That is what gives the
    // empty folder checked above its meaning.
    EXPECT_TRUE(QFile::exists(scriptPath()));
}

TEST_F(PrintFacadeTest, ANewJobReplacesWhatLiesAtTheScriptsName)
{
    {
        QFile stale(scriptPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old job\r\n");
    }
    facade.PrintTextLeft(QStringLiteral("new"));
    EXPECT_EQ(lines(), QList<QByteArray>{"LPRINT 0,0, \"new\""});
    // The old file got whatever rights the process gives by default; the script that takes its
    // place must not be readable by group or others.
    EXPECT_EQ(QFileInfo(scriptPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(PrintFacadeTest, AFolderThatCannotBeWrittenFailsTheJob)
{
    PrintFacade broken(device, {.scriptFolder = folder.filePath(QStringLiteral("missing/deeper"))});
    bool played = false;
    broken.setJobHandler([&](const PrintJob&, const QString&) { played = true; });
    // The text call has no result that could report the failure. It shows at PrintEndDoc, which
    // returns false and does not call the handler, so no incomplete script is played.
    broken.PrintTextLeft(QStringLiteral("x"));
    EXPECT_FALSE(broken.PrintEndDoc());
    EXPECT_FALSE(played);
}

TEST(PrivateScriptFolder, IsMadeOwnerOnly)
{
    QTemporaryDir runtime;
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // Asked while the variable points at the temporary folder, so the user's real runtime
    // directory is left alone.
    const QString folder = privateScriptFolder();
    qputenv("XDG_RUNTIME_DIR", previous);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(runtime.path()));
    // Qt's permission flags use one hex digit for each class of user, with others in the lowest
    // and group next to it, so 0x0077 covers both at once.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions()) << "no group or other rights";
}

// The printer's page is asked once and kept while only the device turns it; a printer handed out for setting up
// may change its page at any time, so the device asks it again.
TEST(PdfFile, MeasuresFollowItsTurnsAndAPrinterSetUpElsewhere)
{
    // Used for measuring only: nothing is drawn and endDoc is not called, so no path is needed.
    const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(QString(), QString());
    pdf->setOrientation(Orientation::Portrait);
    const QSizeF portrait = pdf->printableDots();
    ASSERT_LT(portrait.width(), portrait.height());
    pdf->setOrientation(Orientation::Landscape);
    EXPECT_EQ(pdf->orientation(), Orientation::Landscape);
    EXPECT_EQ(pdf->printableDots(), portrait.transposed());
    EXPECT_GT(pdf->paperTwips().width(), pdf->paperTwips().height());
    QPrinter& printer = pdf->printer();
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A6));
    printer.setResolution(300);
    EXPECT_EQ(pdf->orientation(), Orientation::Portrait);
    EXPECT_LT(pdf->printableDots().width(), portrait.width() / 2);
    EXPECT_DOUBLE_EQ(pdf->dotsPerInch(), 300);
    // A6 is 105 mm wide, and 105 / 25.4 x 1440 gives about 5953 twips. The tolerance of 20 twips
    // is one point, room for a page size rounded to whole points.
    EXPECT_NEAR(pdf->paperTwips().width(), 105 / 25.4 * 1440, 20);
}

// The pages may be the vault or the journal: a PDF the program writes is its owner's alone, an older file too.
TEST(PdfFile, IsWrittenOwnerOnly)
{
    QTemporaryDir folder;
    for (const bool existed : {false, true}) {
        const QString path = folder.filePath(existed ? QStringLiteral("old.pdf") : QStringLiteral("PRINT.pdf"));
        if (existed) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older pages");
            old.close();
            // Others may read the old file, so the check below fails if the new pages take over
            // the rights of the file they replace.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        }
        {
            const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(path, QStringLiteral("Passwords"));
            pdf->drawText({100, 100}, QStringLiteral("Bank"), FontSpec{}, Qt::black);
            pdf->endDoc();
        }
        EXPECT_GT(QFileInfo(path).size(), 0) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions()) << path.toStdString();
    }
    // The two are old.pdf and PRINT.pdf. Hidden files are listed as well because a draft's name
    // starts with a dot.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no new file is left beside";
}

// On a full disk the pages are cut short: the printout is refused and the file of that name keeps what it held.
TEST(PdfFile, APrintoutCutShortByAFullDiskReplacesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older pages");
    old.close();
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    {
        // Plays the full disk for this block only. Declared before the device, it is destroyed
        // after it, so the limit also holds for whatever the device still writes while it is being
        // destroyed.
        const testsupport::FileSizeLimit full(600);
        const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(path, QStringLiteral("Passwords"));
        for (int line = 0; line < 60; ++line)
            pdf->drawText({100, 100.0 + line * 200}, QStringLiteral("Bank account %1").arg(line), FontSpec{},
                          Qt::black);
        pdf->endDoc();
    }
    EXPECT_TRUE(script.lastMessage().contains(QLatin1String("could not be written")))
        << script.lastMessage().toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "older pages");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no new file is left beside";
}

// In a folder others can write, a name may be planted: a link, another user's file. The pages never go through it;
// the user is told, and nothing is written anywhere.
TEST(PdfFile, APlantedNameTakesNoPage)
{
    QTemporaryDir shared;
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath("profile");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    const QString othersFile = shared.filePath("APPOINTMENTS.pdf");
    {
        QFile file(othersFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Everyone may read and write this file, so what stops the printout must be its owner and not
    // its rights.
    ASSERT_TRUE(QFile::setPermissions(othersFile, QFileDevice::Permissions(0x6666)));
    const bool root = ::geteuid() == 0;
    if (root) {
        // Giving a file away needs root. The new owner only has to differ from the user running
        // the test, who is 0 here.
        ASSERT_EQ(::chown(QFile::encodeName(othersFile).constData(), 65534, 65534), 0);
    }
    ASSERT_TRUE(QFile::link(secret, shared.filePath("PASSWORDS.pdf")));
    // The target does not exist: a plain open for writing would follow the link and create new.pdf
    // in the other folder.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("new.pdf"), shared.filePath("dangling.pdf")));
    ASSERT_TRUE(QDir(shared.path()).mkdir("folder.pdf"));
    struct Case
    {
        QString name;
        const char* told;
    };
    // Each text is a part of the message expected for that name; an empty one marks a case to be
    // skipped. In the last case the folder itself is missing, so the message is about the folder
    // and not the file.
    const Case cases[] = {
        {shared.filePath("PASSWORDS.pdf"), "is a link to another file"},
        {shared.filePath("dangling.pdf"), "is a link to another file"},
        {othersFile, root ? "belongs to another user" : ""},
        {shared.filePath("folder.pdf"), "is not a file"},
        {shared.filePath("gone/PRINT.pdf"), "The printout cannot be written in"},
    };
    // Without QDir::System the listing would leave out links that lead nowhere, and a dangling.pdf
    // that was replaced or removed could not be told from the list.
    const QStringList before =
        QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        if (QLatin1String(c.told).isEmpty())
            continue; // another user's file can be made only by the superuser
        // Both ways of making pages have to refuse. endDoc returns nothing, so a drawn printout
        // fails through the message alone, while printDirectly also returns false.
        for (const bool direct : {false, true}) {
            SCOPED_TRACE(c.name.toStdString() + (direct ? " printed directly" : " drawn"));
            testsupport::ScriptedAnswers script;
            script.answer(dialogs::Answer::OK);
            const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(c.name, QStringLiteral("Passwords"));
            if (direct) {
                QTextDocument document(QStringLiteral("Bank 1234"));
                EXPECT_FALSE(pdf->printDirectly([&document](QPrinter& printer) { document.print(&printer); }));
            } else {
                pdf->drawText({100, 100}, QStringLiteral("Bank 1234"), FontSpec{}, Qt::black);
                pdf->endDoc();
            }
            EXPECT_TRUE(script.lastMessage().contains(QLatin1String(c.told))) << script.lastMessage().toStdString();
            // After a refusal the printer still carries the name that was asked for, not that of a
            // draft.
            EXPECT_EQ(pdf->printer().outputFileName(), c.name);
        }
    }
    QFile kept(secret);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's own file");
    // The file was made empty, so even one byte of a page written to it would show.
    EXPECT_EQ(QFileInfo(othersFile).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("new.pdf")));
    EXPECT_TRUE(QFileInfo(shared.filePath("PASSWORDS.pdf")).isSymLink());
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              before);
}

// A printout named like a book in use is never put over it: the user is told and the book keeps its rows.
TEST(PdfFile, ABookInUseTakesNoPage)
{
    QTemporaryDir family;
    const QString live = family.filePath("ZELTO.MDB");
    {
        QFile file(live);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("today's rows");
    }
    const data::AppGlobals saved = data::appGlobals();
    // The data path is what makes this file a book in use. Its content is plain text, so the
    // refusal cannot come from recognising a database.
    data::appGlobals().DataPath = live;
    // The link leads back to its own folder, so linked/ZELTO.MDB is the same file under another
    // path. Comparing the two paths as text would let the second case through.
    ASSERT_TRUE(QFile::link(family.path(), family.filePath("linked")));
    for (const QString& name : {live, family.filePath("linked/ZELTO.MDB")}) {
        SCOPED_TRACE(name.toStdString());
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(name, QStringLiteral("Diary"));
        pdf->drawText({100, 100}, QStringLiteral("Dentist"), FontSpec{}, Qt::black);
        pdf->endDoc();
        EXPECT_TRUE(script.lastMessage().contains("a database file in use")) << script.lastMessage().toStdString();
    }
    data::appGlobals() = saved;
    QFile kept(live);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "today's rows");
}

} // namespace

namespace {

// The print dialog may make the file it is offered: a link there, also one to nothing, is never offered.
TEST(PdfFile, TheOfferedNameIsNeverALinkNorAnythingButAFreeOrOwnFile)
{
    QTemporaryDir shared;
    QTemporaryDir elsewhere;
    const QString dangling = shared.filePath("PASSWORDS.pdf");
    ASSERT_TRUE(QFile::link(elsewhere.filePath("new.pdf"), dangling));
    // QFileInfo::exists follows links and gives false for one that leads nowhere, so a test for
    // existence alone would take this name as free.
    const QString offered = printing::offeredPrintoutPath(dangling);
    EXPECT_EQ(offered, shared.filePath("PASSWORDS (2).pdf"));
    // The next free one when that is taken too.
    ASSERT_TRUE(QDir(shared.path()).mkdir("PASSWORDS (2).pdf"));
    EXPECT_EQ(printing::offeredPrintoutPath(dangling), shared.filePath("PASSWORDS (3).pdf"));
    // A free name or the user's own file is offered as it is.
    EXPECT_EQ(printing::offeredPrintoutPath(shared.filePath("PRINT.pdf")), shared.filePath("PRINT.pdf"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("new.pdf")));
}

// A printout killed half way leaves its hidden owner-only draft; the next printout to that name sweeps it, but never
// the draft another copy is writing now.
TEST(PdfFile, ADraftAKilledPrintoutLeftIsSweptAtTheNext)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("PRINT.pdf");
    // Follows the pattern of a draft: a dot, the target's name, another dot and a random-looking
    // ending. Only the name ties it to PRINT.pdf.
    const QString left = folder.filePath(".PRINT.pdf.a1B2c3");
    {
        QFile draft(left);
        ASSERT_TRUE(draft.open(QIODevice::WriteOnly));
        draft.write("%PDF- half");
    }
    // Kept alive until after the count at the end, so its draft is in use during the whole
    // printout below. create() returns 0 on success.
    platform::ReplacementFile running(path);
    ASSERT_EQ(running.create(), 0); // another copy's printout, still being written
    {
        const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(path, QStringLiteral("Passwords"));
        pdf->drawText({100, 100}, QStringLiteral("Bank"), FontSpec{}, Qt::black);
        pdf->endDoc();
    }
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_GT(QFileInfo(path).size(), 0);
    // The leading dot keeps PRINT.pdf itself out of the match. Of the abandoned draft, the running
    // one and the one this printout needed, only the running one may be left.
    const QStringList drafts = QDir(folder.path()).entryList({".PRINT.pdf.*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(drafts.size(), 1) << "the running copy's draft stays";
}

} // namespace

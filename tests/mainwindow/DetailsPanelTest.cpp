#include "mainwindow/DetailsPanel.h"

#include "data/Globals.h"
#include "platform/Twips.h"
#include "support/TempHome.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <tuple>

using namespace mainwindow;

namespace {

class DetailsPanelTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        DetailsPanel::Context context;
        context.programFolder = home();
        context.today = [] { return QDate(2005, 3, 31); };
        context.monthDrawn = [this](QDate first, QDate last) { drawnMonths.emplace_back(first, last); };
        panel = std::make_unique<DetailsPanel>(context);
        // The design size of the panel at the design window size: 5815 x 1740 twips.
        panel->resize(platform::twipsToPixels(QSize(5815, 1740)));
        panel->show();
    }

    void addPicture(const QString& name, QSize size = {40, 30}) const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(homeFile(name)));
    }

    // Releases a mouse button over the panel at a point in twips.
    void release(Qt::MouseButton button, int xTwips, int yTwips) const
    {
        QTest::mouseRelease(panel.get(), button, {}, platform::twipsToPixels(QPoint(xTwips, yTwips)));
    }

    std::unique_ptr<DetailsPanel> panel;
    std::vector<std::pair<QDate, QDate>> drawnMonths;
};

TEST_F(DetailsPanelTest, FactPanelIsNotRedrawnWhileItsPictureIsOnShow)
{
    addPicture("Koala.jpg");
    panel->ShowKoalaPanel();
    EXPECT_TRUE(panel->printedText().startsWith("KOALA BEARS - (Phascolarctos cinereus)\n Native to Australia"));
    EXPECT_EQ(panel->printed().front().colour, 0x0000FF);
    EXPECT_EQ(panel->DetailsPictureFile(), homeFile("Koala.jpg"));
    EXPECT_TRUE(panel->picImage()->isVisible());

    // Pointing again draws nothing; after the default details the panel is drawn anew.
    panel->Print("marker");
    panel->ShowKoalaPanel();
    EXPECT_TRUE(panel->printedText().endsWith("marker"));
    panel->ShowDefaultDetails();
    EXPECT_TRUE(panel->DetailsPictureFile().isEmpty());
    EXPECT_FALSE(panel->picImage()->isVisible());
    EXPECT_EQ(panel->printedText(), DetailsPanel::defaultTitle() + "\n" + DetailsPanel::defaultNotice());
    panel->ShowKoalaPanel();
    EXPECT_TRUE(panel->printedText().startsWith("KOALA BEARS"));

    // Without its picture a panel shows its text and is drawn again each time.
    panel->ShowKangarooPanel();
    EXPECT_TRUE(panel->printedText().startsWith("RED KANGAROO - (Macropus rufus)"));
    EXPECT_TRUE(panel->DetailsPictureFile().isEmpty());
    panel->Print("marker");
    panel->ShowKangarooPanel();
    EXPECT_FALSE(panel->printedText().endsWith("marker"));
}

TEST_F(DetailsPanelTest, RecordPicturesSitTopRightCutToThePanelHeightPlus60)
{
    data::AppGlobals& g = data::appGlobals();
    const int limit = platform::twipsToPixels(1740 + 60);
    addPicture("wide.png", {limit * 2, limit});
    panel->LoadDetailsPicture(homeFile("wide.png"));
    QLabel* image = panel->picImage();
    EXPECT_TRUE(image->isVisible());
    EXPECT_NEAR(image->width(), limit, 1);
    EXPECT_NEAR(image->height(), limit / 2, 1);
    EXPECT_EQ(image->geometry().topRight(), QPoint(panel->width() - 1, 0));
    EXPECT_EQ(panel->DetailsPictureFile(), homeFile("wide.png"));
    EXPECT_EQ(g.FilePickerPath, homeFile("wide.png"));

    // A small picture keeps its own size.
    addPicture("small.png");
    panel->LoadDetailsPicture(homeFile("small.png"));
    EXPECT_EQ(image->size(), QSize(40, 30));

    // Missing, empty or blank-padded names clear the picture and keep the last file; the picker path follows.
    for (const QString& name : {homeFile("none.png"), QString(), homeFile("small.png") + "  "}) {
        panel->LoadDetailsPicture(name);
        EXPECT_TRUE(image->pixmap().isNull()) << qPrintable(name);
        EXPECT_EQ(panel->DetailsPictureFile(), homeFile("small.png")) << qPrintable(name);
        EXPECT_EQ(g.FilePickerPath, name);
    }

    // A file that is no picture shows nothing but counts as the file on show.
    QFile text(homeFile("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    panel->LoadDetailsPicture(homeFile("notes.png"));
    EXPECT_FALSE(image->isVisible());
    EXPECT_EQ(panel->DetailsPictureFile(), homeFile("notes.png"));
}

TEST_F(DetailsPanelTest, ClicksPageTheCalendarAndAlwaysShowTheCalendarHint)
{
    const int w = panel->scaleWidth();
    EXPECT_EQ(panel->MiniCalendarDate, QDate(2005, 3, 31));

    release(Qt::LeftButton, w - 250, 1500);
    EXPECT_EQ(panel->MiniCalendarDate, QDate(2005, 2, 28));
    // Over the default title, which stays.
    EXPECT_TRUE(panel->printedText().startsWith(DetailsPanel::defaultTitle()));
    EXPECT_TRUE(panel->printedText().contains("CALENDAR\n Feature packed with monthly personal pictures"));
    EXPECT_TRUE(panel->printedText().contains("February 2005"));
    EXPECT_EQ(panel->toolTip(), " Right click to default calendar ");
    ASSERT_FALSE(drawnMonths.empty());
    EXPECT_EQ(drawnMonths.back(), std::make_pair(QDate(2005, 2, 1), QDate(2005, 2, 28)));

    release(Qt::LeftButton, w - 100, 1500);
    release(Qt::LeftButton, w - 100, 1500);
    EXPECT_EQ(panel->MiniCalendarDate, QDate(2005, 4, 28));
    release(Qt::LeftButton, w - 250, 1400);
    EXPECT_EQ(panel->MiniCalendarDate, QDate(2005, 4, 28));
    EXPECT_TRUE(panel->printedText().contains("CALENDAR\n"));
    release(Qt::RightButton, 10, 10);
    EXPECT_EQ(panel->MiniCalendarDate, QDate(2005, 3, 31));
}

TEST_F(DetailsPanelTest, TheCalendarMarksTodayAndPrintsItsWeekdayRow)
{
    panel->ShowCalendarInfo();
    const int left = panel->scaleWidth() - 3200;
    int bold = 0;
    QString letters;
    for (const DetailsCanvas::Printed& p : panel->printed()) {
        if (p.text.size() == 1 && p.at.x() >= left + 1500 && p.colour == 0x0000FF)
            letters += p.text;
        if (p.text == "31" && p.bold && p.colour == 0xFF0000)
            ++bold;
    }
    EXPECT_EQ(letters, "SMTWTFS");
    EXPECT_EQ(bold, 1);

    // Another month: no day is marked.
    panel->MiniCalendarDate = QDate(2005, 5, 1);
    panel->ShowCalendarInfo();
    for (const DetailsCanvas::Printed& p : panel->printed())
        EXPECT_FALSE(p.bold && p.colour == 0xFF0000 && p.text.toInt() > 0) << p.text.toStdString();
}

TEST_F(DetailsPanelTest, HoverHintsPrintHeadingAndTextAtTheTop)
{
    panel->showHoverHint(*hoverHint("cmdSticky"));
    ASSERT_GE(panel->printed().size(), 4u);
    const DetailsCanvas::Printed& heading = panel->printed()[2]; // after the default title and notice
    EXPECT_EQ(heading.text, "ZELTONOTE");
    EXPECT_EQ(heading.at, QPoint(50, 50));
    EXPECT_TRUE(heading.bold);
    EXPECT_EQ(heading.colour, 0xFF0000);
    EXPECT_EQ(panel->printed()[3].text, " Click to Launch your personal desktop note software");
    EXPECT_FALSE(panel->printed()[3].bold);
}

// A clear leaves nothing of what was printed, whether the panel kept its size or was made smaller meanwhile.
TEST_F(DetailsPanelTest, AClearLeavesNothingOfWhatWasPrinted)
{
    panel->Cls();
    const QImage blank = panel->grab().toImage();
    panel->ShowDefaultDetails();
    ASSERT_NE(panel->grab().toImage(), blank);
    panel->Cls();
    EXPECT_EQ(panel->grab().toImage(), blank);

    panel->resize(panel->size() - QSize(40, 20));
    panel->ShowDefaultDetails();
    panel->Cls();
    EXPECT_EQ(panel->grab().toImage(), blank.copy(QRect(QPoint(), panel->grab().size())));
}

// A card is drawn on a panel cleared of whatever was on show: the same panel, picture, tip and text as after the
// default details and a clear, from a panel left with a picture and a large red bold line.
TEST_F(DetailsPanelTest, APanelClearedForACardIsThePanelOfTheDefaultDetailsCleared)
{
    addPicture("Koala.jpg");
    DetailsPanel other(DetailsPanel::Context{home(), [] { return QDate(2005, 3, 31); }, {}});
    other.resize(panel->size());
    other.show();
    std::array<QImage, 2> drawn;
    std::array<DetailsPanel*, 2> panels{panel.get(), &other};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        DetailsPanel& p = *panels[i];
        p.ShowKoalaPanel();
        p.setToolTip(QStringLiteral("a tip"));
        p.setFontSize(14);
        p.setFontBold(true);
        p.setForeColor(0x0000FF);
        p.Print(QStringLiteral("left on show"));
        if (i == 0) {
            p.ShowDefaultDetails();
            p.Cls();
        } else {
            p.clearDetails();
        }
        p.Print(QStringLiteral("Name42 ZELABAB"));
        drawn[i] = p.grab().toImage();
    }
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_EQ(other.printedText(), panel->printedText());
    ASSERT_EQ(other.printed().size(), 1U);
    const auto& line = other.printed().front();
    const auto& expected = panel->printed().front();
    EXPECT_EQ(std::tie(line.colour, line.bold, line.size, line.font),
              std::tie(expected.colour, expected.bold, expected.size, expected.font));
    EXPECT_EQ(other.DetailsPictureFile(), QString());
    EXPECT_FALSE(other.picImage()->isVisible());
    EXPECT_EQ(other.toolTip(), panel->toolTip());
}

TEST_F(DetailsPanelTest, TheWhiteTitleHasADarkEdgeSoItReadsOnLightPaper)
{
    panel->setBackgroundColour(Qt::white);
    panel->ShowDefaultDetails();
    const QImage shown = panel->grab().toImage();
    // The title's line only: 16-point text from 1100 twips down, above the notice.
    const int top = platform::twipsToPixels(QPoint(0, 1100)).y();
    int dark = 0;
    for (int y = top; y < top + 18; ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += QColor(shown.pixel(x, y)).lightness() < 128 ? 1 : 0;
    EXPECT_GT(dark, 20);
}

} // namespace

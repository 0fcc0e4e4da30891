/*
 * Checks the arithmetic that places the backup window's controls for a given client area, in twips
 * and without making a window. Each test takes a fresh set of design rectangles, lets layOutBackup
 * change them in place and compares the results. Boxes that the layout does not move keep their
 * design place.
 */
#include "books/BackupLayout.h"

#include <gtest/gtest.h>

namespace {

using books::TwipRect;

TEST(BackupLayout, ButtonsInTheCornerBoxesToTheEdgeFolderListByHeight)
{
    books::LayoutRects r = books::backupDesignRects();
    // A window opened over a main window of 12000 x 9000 twips gets about this client area.
    const double w = 11800;
    const double h = 7900;
    // Buttons stand 20 from the edges and 20 apart: 11800 - 20 - 700 = 11080, then 720 less for
    // each next one. Wide boxes end at 11800 - 150 = 11650, and Dir1 is 35% of the height: 7900 x
    // 0.35 = 2765.
    books::layOutBackup(w, h, r);
    EXPECT_EQ(r.get("cmdNew"), (TwipRect{11080, 7130, 700, 750}));
    EXPECT_EQ(r.get("cmdDelete"), (TwipRect{10360, 7130, 700, 750}));
    EXPECT_EQ(r.get("cmdUpdate"), (TwipRect{9640, 7130, 700, 750}));
    EXPECT_EQ(r.get("cmdInfo"), (TwipRect{8920, 7130, 700, 750}));
    EXPECT_EQ(r.get("panPath(0)"), (TwipRect{0, 0, 11650, 255}));
    EXPECT_EQ(r.get("txtFilename"), (TwipRect{90, 270, 11560, 285}));
    EXPECT_EQ(r.get("Dir1"), (TwipRect{90, 3150, 11560, 2765}));
    EXPECT_EQ(r.get("cmdFileCopy"), (TwipRect{10975, 2280, 675, 540}));
    EXPECT_EQ(r.get("cmdRun"), (TwipRect{10975, 1590, 675, 615}));
    EXPECT_EQ(r.get("cboSoftware"), (TwipRect{90, 1860, 10885, 315}));
    EXPECT_EQ(r.get("panPath(1)").right(), r.get("cmdRun").left) << "the software rows end where the button begins";
    EXPECT_EQ(r.get("dtaBackupData"), (TwipRect{0, 7485, 3975, 315}));
    EXPECT_EQ(r.get("txtBackupDate"), (TwipRect{1590, 900, 1275, 285})) << "unlisted boxes keep their place";
}

TEST(BackupLayout, DesignSizeGivesTheDesignPlaces)
{
    books::LayoutRects r = books::backupDesignRects();
    const QSize client = books::backupDesignClient();
    books::layOutBackup(client.width(), client.height(), r);
    EXPECT_EQ(r.get("Dir1"), (TwipRect{90, 3150, 7590, 1659}));
    EXPECT_EQ(r.get("cmdNew"), (TwipRect{7110, 3970, 700, 750}));
    EXPECT_EQ(r.get("cmdFileCopy"), (TwipRect{7005, 2280, 675, 540}));
}

} // namespace

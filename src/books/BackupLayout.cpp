/*
 * Holds the design places of the backup window's controls and refits them to a client size. A
 * caller fills a set of rectangles with the design places and hands it to the layout pass, which
 * changes it in place. The pass reads sizes back from that set, and later steps use edges that
 * earlier ones have written, so their order matters. Controls the pass does not name keep their
 * design place.
 */
#include "books/BackupLayout.h"

namespace books {

namespace {

const QString kNew = QStringLiteral("cmdNew");
const QString kDelete = QStringLiteral("cmdDelete");
const QString kUpdate = QStringLiteral("cmdUpdate");
const QString kInfo = QStringLiteral("cmdInfo");

} // namespace

QSize backupDesignClient()
{
    return {7830, 4740};
}

LayoutRects backupDesignRects()
{
    struct Place
    {
        const char* name;
        float left, top, width, height;
    };
    // The four command buttons stand at 0, 0 because the layout pass sets both their left and
    // their top.
    static const Place places[] = {
        {"cmdNew", 0, 0, 700, 750},
        {"cmdDelete", 0, 0, 700, 750},
        {"cmdUpdate", 0, 0, 700, 750},
        {"cmdInfo", 0, 0, 700, 750},
        {"panPath(0)", 0, 0, 7680, 255},
        {"txtFilename", 90, 270, 7590, 285},
        {"panCopy", 90, 2280, 7590, 255},
        {"txtFileCopy", 90, 2520, 7590, 285},
        {"Drive1", 90, 2820, 7590, 315},
        {"Dir1", 90, 3150, 7590, 1659},
        {"cmdFileCopy", 7005, 2280, 675, 540},
        {"cmdRun", 7005, 1590, 675, 615},
        {"panPath(1)", 90, 1590, 6915, 285},
        {"cboSoftware", 90, 1860, 6915, 315},
        {"dtaBackupData", 0, 4325, 3975, 315},
        {"txtFileDate", 1590, 570, 1275, 285}, // as wide as the backup date: the display format is wider here
        {"txtBackupDate", 1590, 900, 1275, 285},
        {"cmdBackupDate", 2880, 930, 330, 270},
        {"cboDays", 2130, 1230, 795, 315},
        {"lblVariation", 4710, 1230, 645, 285},
        {"lblLastBackupDate", 3480, 900, 1155, 285},
        {"Label1(2)", 870, 630, 630, 195},
        {"Label1(4)", 210, 930, 1290, 195},
        {"Label1(1)", 240, 1290, 1845, 195},
        {"Label1(3)", 3000, 1290, 1650, 195},
        {"Label1(0)", 6285, 2250, 45, 195},
        {"lblIDNum", 420, 4020, 795, 195},
    };
    LayoutRects rects;
    for (const Place& p : places)
        rects.set(QString::fromLatin1(p.name), {p.left, p.top, p.width, p.height});
    return rects;
}

void layOutBackup(double width, double height, LayoutRects& r)
{
    const double w = width;
    const double h = height;
    // The buttons are chained from the right edge, each placed from the one before it. At the
    // design width of 7830 their lefts are 7110, 6390, 5670 and 4950.
    r.setLeft(kNew, w - r.get(kNew).width - 20);
    r.setLeft(kDelete, double(r.get(kNew).left) - r.get(kNew).width - 20);
    r.setLeft(kUpdate, double(r.get(kDelete).left) - r.get(kDelete).width - 20);
    r.setLeft(kInfo, double(r.get(kUpdate).left) - r.get(kUpdate).width - 20);
    for (const char* name : {"panPath(0)", "txtFilename", "panCopy", "txtFileCopy", "Drive1"}) {
        const QString n = QString::fromLatin1(name);
        // Leaves 150 twips free at the right: txtFilename gets 7830 - 90 - 150 = 7590, its design
        // width.
        r.setWidth(n, w - r.get(n).left - 150);
    }
    const QString dir = QStringLiteral("Dir1");
    // At the design height this is 0.35 * 4740 = 1659, as in the table.
    r.setHeight(dir, 0.35 * h);
    r.setWidth(dir, w - r.get(dir).left - 150);
    const QString copy = QStringLiteral("cmdFileCopy");
    const QString panCopy = QStringLiteral("panCopy");
    r.setLeft(copy, w - r.get(copy).width - 150);
    r.setTop(copy, r.get(panCopy).top);
    // Spans the caption and the box below it: 255 + 285 = 540.
    r.setHeight(copy, double(r.get(panCopy).height) + r.get(QStringLiteral("txtFileCopy")).height);
    const QString run = QStringLiteral("cmdRun");
    r.setLeft(run, w - r.get(run).width - 150);
    for (const char* name : {"panPath(1)", "cboSoftware"}) {
        const QString n = QString::fromLatin1(name);
        // Stops short of cmdRun as well: 7830 - 90 - 675 - 150 = 6915.
        r.setWidth(n, w - r.get(n).left - r.get(run).width - 150);
    }
    const QString data = QStringLiteral("dtaBackupData");
    r.setTop(data, h - r.get(data).height - 100);
    r.setTop(kNew, h - r.get(kNew).height - 20);
    // These copy the top of kNew, so it has to be set first.
    for (const QString& n : {kDelete, kUpdate, kInfo})
        r.setTop(n, r.get(kNew).top);
}

} // namespace books

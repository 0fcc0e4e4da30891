/*
 * Checks the two calculations behind a details card, as tables of cases run through plain
 * functions with no window. The first splits a record's text into lines, with a width that depends
 * on capitals, a maximised window and the how-to view. The second fits a picture into the panel's
 * height.
 */
#include "mainwindow/DetailsText.h"

#include <gtest/gtest.h>

namespace {

using mainwindow::detailsPictureSize;
using mainwindow::wrapDetailsText;

struct WrapCase
{
    const char* name;
    QString text;
    bool maximised;
    bool howTo;
    // The lines expected in order; an empty list means that nothing is to be printed.
    QStringList lines;
};

TEST(DetailsText, WrapsAtBreaksBlanksAndTheWidth)
{
    // The first six words make 38 characters and GOLF would bring the line to 43, over the limit
    // of 40, so it moves to the next line.
    const QString upper = QStringLiteral("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF"); // 43 characters
    // Up to "hotel" there are 49 characters, which fits into 50; "india" would make 55.
    const QString mixed = QStringLiteral("Alpha bravo charlie delta echo foxtrot golf hotel india juliet"); // 62
    const WrapCase cases[] = {
        {"line break", QStringLiteral("Line one\r\nLine two"), false, false, {"Line one", "Line two"}},
        {"empty line dropped", QStringLiteral("One\r\n\r\n   \r\nTwo"), false, false, {"One", "Two"}},
        {"trailing break", QStringLiteral("One\r\n"), false, false, {"One"}},
        {"capitals at 40", upper, false, false, {"ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT", "GOLF"}},
        {"capitals maximised at 60", upper, true, false, {upper}},
        {"mixed at 50", mixed, false, false, {"Alpha bravo charlie delta echo foxtrot golf hotel", "india juliet"}},
        {"mixed maximised at 70", mixed, true, false, {mixed}},
        {"how-to at 70", mixed, false, true, {mixed}},
        {"word longer than the line", QString(55, u'x'), false, false, {QString(50, u'x'), QString(5, u'x')}},
        {"blanks around", QStringLiteral("  padded  "), false, false, {"padded"}},
        {"empty", QString(), false, false, {}},
        {"blanks only", QStringLiteral("    "), false, false, {}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrapDetailsText(c.text, c.maximised, c.howTo), c.lines) << c.name;
}

TEST(DetailsText, PicturesAreCutToThePanelHeightPlus60AndNeverEnlarged)
{
    // The limit is 1940 + 60 = 2000 and holds for both sides. The longer side is cut to it and the
    // other follows in proportion: 1000 x 3000 becomes 667 x 2000, from 666.67.
    const double panel = 1940; // limit 2000
    struct Case
    {
        const char* name;
        QSizeF natural;
        // The case without a picture expects a default QSize, which Qt makes -1 x -1 and thus
        // invalid, not 0 x 0.
        QSize shown;
    } const cases[] = {
        {"below the limit", {1000, 500}, {1000, 500}},
        {"wide 2:1", {4000, 2000}, {2000, 1000}},
        {"tall", {1000, 3000}, {667, 2000}},
        {"square", {2500, 2500}, {2000, 2000}},
        {"width at the limit", {2000, 1500}, {2000, 1500}},
        {"height at the limit", {1000, 2000}, {1000, 2000}},
        {"natural size rounded half to even", {1200.5, 800.5}, {1200, 800}},
        {"no picture", {0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detailsPictureSize(c.natural, panel), c.shown) << c.name;
}

} // namespace

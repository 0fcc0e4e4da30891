/*
 * Checks where layOutBook puts the controls of the notes, journal and how-to windows. A test
 * fetches the design rectangles from designRects, has layOutBook move them in place for a given
 * width and height, and reads them back by control name. The buttons are measured from the right
 * and bottom edges, and the text boxes are then measured against the button row.
 */
#include "books/DefNotes.h"
#include "common/BookLayout.h"

#include <gtest/gtest.h>

namespace {

using books::LayoutRects;
using books::TwipRect;

struct RowCase
{
    const books::BookDef* def;
    QStringList row; // right to left
    // The first button ends m short of the right edge and b above the bottom; g is the gap between
    // neighbours. With 150, 100 and 20 in a window of 8280 by 4635 it ends at 8130 and 4535.
    float m, b, g;
};

class CommandRowTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(CommandRowTest, FirstButtonInTheCornerTheOthersGApartOnOneTop)
{
    const RowCase& c = GetParam();
    for (const auto& [w, h] : {std::pair{8280.0, 4635.0}, {14000.0, 9000.0}, {9133.0, 5021.0}}) {
        LayoutRects r = books::designRects(*c.def);
        books::layOutBook(*c.def, w, h, r);
        const TwipRect first = r.get(c.row[0]);
        EXPECT_FLOAT_EQ(first.right(), float(w) - c.m);
        EXPECT_FLOAT_EQ(first.bottom(), float(h) - c.b);
        for (qsizetype i = 1; i < c.row.size(); ++i) {
            const TwipRect button = r.get(c.row[i]);
            // The row runs right to left, so the gap is the previous button's left edge minus this
            // one's right edge.
            EXPECT_FLOAT_EQ(r.get(c.row[i - 1]).left - button.right(), c.g) << c.row[i].toStdString();
            EXPECT_EQ(button.top, first.top);
            EXPECT_EQ(button.width, 700);
            EXPECT_EQ(button.height, 750);
        }
        EXPECT_FLOAT_EQ(r.get("dtaNotesData").bottom(), float(h) - 100);
        EXPECT_EQ(r.get("cmdColor").top, 0);
        EXPECT_FLOAT_EQ(r.get("cmdColor").right(), float(w)) << "the colour button in the top right corner";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CommandRowTest,
    ::testing::Values(
        RowCase{&books::notesBook(), {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdInfo"}, 10, 10, 10},
        RowCase{&books::journalBook(), {"cmdNew", "cmdDelete", "cmdUpdate", "cmdView", "cmdInfo"}, 10, 10, 10},
        RowCase{&books::howToBook(),
                {"cmdNew", "cmdDelete", "cmdUpdate", "cmdPrint", "cmdView", "cmdInfo"},
                150,
                100,
                20}));

TEST(NotesLayoutTest, BothNoteBoxesShareOneRectangleDownToAboveTheButtons)
{
    for (const books::BookDef* def : {&books::notesBook(), &books::journalBook()}) {
        LayoutRects r = books::designRects(*def);
        for (const double h : {4635.0, 8000.0}) {
            books::layOutBook(*def, 12000, h, r);
            const TwipRect notes = r.get("txtNotes");
            EXPECT_EQ(notes, r.get("txtDisplayNotes"));
            EXPECT_EQ(notes.left, 20);
            EXPECT_EQ(notes.top, 630);
            EXPECT_FLOAT_EQ(notes.right(), 12000 - 50);
            // 1490 is the top at 630, the gap of 100, the button height of 750 and the bottom
            // margin of 10. At a height of 4635 the box is 3145 high.
            EXPECT_FLOAT_EQ(notes.height, float(h) - 1490) << "ends 100 above the button row";
            EXPECT_FLOAT_EQ(notes.bottom(), r.get("cmdNew").top - 100);
        }
    }
}

TEST(NotesLayoutTest, HowToSolutionAndSubjectStopShortOfTheEdges)
{
    const books::BookDef& def = books::howToBook();
    LayoutRects r = books::designRects(def);
    books::layOutBook(def, 10000, 7000, r);
    EXPECT_FLOAT_EQ(r.get("cboSubject").right(), 10000 - 350);
    EXPECT_FLOAT_EQ(r.get("txtHowTo").right(), 10000 - 150);
    EXPECT_FLOAT_EQ(r.get("txtSolution").right(), 10000 - 150);
    // At a height of 7000 the box is 4640 high and ends at 6050, which is 100 above buttons of 750
    // with 100 below them.
    EXPECT_FLOAT_EQ(r.get("txtSolution").height, 7000 - 2360);
    EXPECT_FLOAT_EQ(r.get("txtSolution").bottom(), r.get("cmdNew").top - 100);
}

TEST(NotesLayoutTest, MaximisingAndRestoringGivesTheSameLayout)
{
    for (const books::BookDef* def : {&books::notesBook(), &books::howToBook()}) {
        LayoutRects r = books::designRects(*def);
        books::layOutBook(*def, 9000, 5000, r);
        const LayoutRects before = r;
        // The same rectangles go through all three layouts, so a position worked out from the
        // previous size instead of the design would drift and show here.
        books::layOutBook(*def, 19000, 12000, r);
        books::layOutBook(*def, 9000, 5000, r);
        for (auto it = before.all().cbegin(); it != before.all().cend(); ++it)
            EXPECT_EQ(r.get(it.key()), it.value()) << it.key().toStdString();
    }
}

} // namespace

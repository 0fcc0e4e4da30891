/*
 * Measures how a navigator bar shares its width between four arrow buttons and its caption. The
 * tests build a Bar, which shows a real widget at a given size, then compare the room laid out for
 * the caption with the width its text needs. QWidget needs a QApplication to exist before it.
 */
#include "common/NavigatorBar.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct Bar
{
    common::NavigatorBar bar;
    Bar(const QString& caption, QSize size) : bar(QStringLiteral("dtaPictures"), caption)
    {
        bar.resize(size);
        bar.show();
        // Lets pending show, resize and layout events run, since widths read earlier could be
        // those from before the layout.
        QApplication::processEvents();
    }
    [[nodiscard]] QToolButton* arrow(const char* part) const
    {
        // Object names are the bar's name plus the part, so "First" looks for "dtaPicturesFirst";
        // the result is null when no such button exists.
        return bar.findChild<QToolButton*>(QStringLiteral("dtaPictures") + QLatin1String(part));
    }
    [[nodiscard]] int captionRoom() const { return bar.captionLabel()->width(); }
    [[nodiscard]] int captionText() const
    {
        return bar.captionLabel()->fontMetrics().horizontalAdvance(bar.captionLabel()->text());
    }
};

TEST(NavigatorBar, ANarrowBarShowsItsCaptionWhole)
{
    // A picture-set navigator of 1500 twips: 100 pixels for four arrows and the caption.
    const Bar narrow(QStringLiteral("<Pics>"), {100, 19});
    EXPECT_GE(narrow.captionRoom(), narrow.captionText());
    for (const char* part : {"First", "Previous", "Next", "Last"}) {
        const QToolButton* b = narrow.arrow(part);
        ASSERT_NE(b, nullptr) << part;
        EXPECT_GE(b->width(), 8) << part;
        EXPECT_GE(b->iconSize().width(), 6) << part;
    }
}

TEST(NavigatorBar, AWideBarKeepsTheStyleArrowsAndGetsThemBackAfterNarrowing)
{
    Bar wide(QStringLiteral("<Previous ------- Next>"), {400, 19});
    QToolButton* first = wide.arrow("First");
    // Read before the bar is narrowed, as the reference the arrows must return to.
    const int styleWidth = first->width();
    const QSize styleIcon = first->iconSize();
    wide.bar.resize(100, 19);
    QApplication::processEvents();
    EXPECT_LT(first->width(), styleWidth);
    wide.bar.resize(400, 19);
    QApplication::processEvents();
    EXPECT_EQ(first->width(), styleWidth);
    EXPECT_EQ(first->iconSize(), styleIcon);
    EXPECT_GE(wide.captionRoom(), wide.captionText());
}

// A caption is text as typed, never markup: the contacts window's "<Pre - Next>" opens as an HTML tag would.
TEST(NavigatorBar, ACaptionThatLooksLikeATagIsShownAsTyped)
{
    for (const char* caption : {"<Pre - Next>", "<b>Edit</b>", "<Pictures>"}) {
        const Bar bar(QString::fromLatin1(caption), {400, 19});
        const QLabel* label = bar.bar.captionLabel();
        EXPECT_EQ(label->text(), QString::fromLatin1(caption));
        // QLabel::text() gives back the typed string even when the label renders it as rich text.
        // The size hint tells the two apart: tags taken as markup would need less width than the
        // raw characters.
        EXPECT_GE(label->sizeHint().width(), bar.captionText()) << caption;
    }
}

} // namespace

/*
 * Checks the rules that turn one record's values into a RowLook, the texts and styles laid over
 * the columns of a list row. Most tests build a row, pass it with a view code through lookOf to
 * subjectRowLook, then read back text(column) and style(column). The view code picks the rule, and
 * the row above matters where headings are grouped. An unset text leaves the column as drawn,
 * while an empty text replaces what it would show, so the tests keep std::nullopt and "" apart.
 */
#include "mainwindow/SubjectRowLooks.h"

#include "mainwindow/SubjectViews.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using mainwindow::subjectRowLook;

// Each call starts from a fresh RowLook, so nothing carries over from an earlier row. An empty row
// above stands for the first row of a list, and the fixed day keeps results independent of the
// machine's clock.
common::RowLook lookOf(const char* code, const QVariantList& row, const QVariantList& above = {},
                       QDate today = QDate(2004, 6, 10))
{
    common::RowLook look;
    subjectRowLook(
        QString::fromLatin1(code), row, above, [today] { return today; }, look);
    return look;
}

TEST(SubjectRowLooks, PhoneBlocks)
{
    struct Case
    {
        const char* code;
        QVariantList row;
        const char* block;
    };
    const QVariant null;
    // A label is numbered as soon as the second number is filled: "111" alone gives B, "222" alone
    // gives B2, both give B1 and B2. Null and blank values are skipped, and CRLF stands only
    // between lines. In the private rows the mobile is in column 4, between the home numbers in
    // columns 3 and 5.
    const Case cases[] = {
        // Business: columns 5 to 7 are the first and second business numbers and the mobile.
        {"D", {1, "", "Plumbers", "Fix Co", " ", "111", "", "555"}, "B :  111\r\nM/C :  555"},
        {"D", {1, "", "Plumbers", "Fix Co", " ", null, "222", null}, "B2 :  222"},
        {"D", {1, "", "Plumbers", "Fix Co", " ", "111", "222", "  "}, "B1 :  111\r\nB2 :  222"},
        {"D", {1, "", "Plumbers", "Fix Co", " ", null, " ", null}, ""},
        // Private: the first and second home numbers and the mobile.
        {"T", {1, "Ames", " ", "111", null, "222"}, "H1 :  111\r\nH2 :  222"},
        {"T", {1, "Ames", " ", "111", "555", ""}, "H :  111\r\nM/C :  555"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mainwindow::phoneBlock(QString::fromLatin1(c.code), c.row), c.block) << c.block;
        // The block lands in column 4 for business rows and column 2 for private ones. With no
        // numbers at all the look still carries an empty text, not an unset one.
        const int target = QLatin1String(c.code) == QLatin1String("D") ? 4 : 2;
        EXPECT_EQ(lookOf(c.code, c.row).text(target), std::optional<QString>(c.block));
    }
    // The name column carries two styles joined in one string, so their order counts in this
    // comparison.
    EXPECT_EQ(lookOf("T", {1, "Ames", " ", "1", "", ""}).style(1), "WHITE" + mainwindow::kRedTextStyle);
}

TEST(SubjectRowLooks, BackupDaysAndOverdue)
{
    const QDate today(2004, 6, 10);
    struct Case
    {
        QVariant fileDate;
        QVariant lastBackup;
        QVariant afterDays;
        std::optional<QString> days;
        bool overdue;
    };
    // Days are counted by calendar date: 31 May to 10 June is 10, although at midnight only nine
    // days and six hours have passed since 18:00.
    const QDateTime tenAgo(QDate(2004, 5, 31), QTime(18, 0));
    // Overdue takes both a file newer than its backup and more days than the limit. The 1900 date
    // gives an empty day count yet still raises the alert.
    const Case cases[] = {
        {QDateTime(QDate(2004, 6, 1), {}), tenAgo, 10, "10", false}, // equal: not yet
        {QDateTime(QDate(2004, 6, 1), {}), tenAgo, 9, "10", true},   // one day more
        {tenAgo, tenAgo, 9, "10", false},                            // the file is as old as its backup
        {QDateTime(QDate(2004, 6, 1), {}), QDateTime(QDate(2004, 6, 20), {}), 0, "-10", false},  // future
        {QDateTime(QDate(2004, 6, 1), {}), QDateTime(QDate(1900, 1, 1), {}), 14, "", true},      // never backed up
        {QDateTime(QDate(2004, 6, 1), {}), QVariant(), 14, std::nullopt, false},                 // no date: as drawn
        {QDateTime(QDate(2004, 6, 1), {}), QDateTime(QDate(1910, 1, 1), {}), 14, "34494", true}, // past 16 bits
    };
    for (const Case& c : cases) {
        // The 99 in column 4 is a stored day count that the computed one must replace. The limit
        // is read from column 5.
        const common::RowLook look =
            lookOf("F", {1, "a.doc", c.fileDate, c.lastBackup, 99, c.afterDays, "", "", 0, ""}, {}, today);
        EXPECT_EQ(look.text(4), c.days) << c.lastBackup.toString().toStdString();
        // The alert covers columns 1 to 4 together or none of them.
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(look.style(column), c.overdue ? "REDALERT" : "") << column;
    }
}

// The clock is read for the backups' days only: a search reads the look of every contact.
TEST(SubjectRowLooks, OnlyTheBackupsViewReadsToday)
{
    int asked = 0;
    const std::function<QDate()> today = [&asked] {
        ++asked;
        return QDate(2004, 6, 10);
    };
    const QVariantList contact{7, "Ames, Ann", "", "", "", "", "", "", " ", "", 1, "Bob"};
    // The backup date is null here, yet the clock is still expected to be read exactly once.
    const QVariantList backup{1, "a.doc", QDateTime(QDate(2004, 6, 1), QTime()), QVariant(), 99, 7, "", "", 0, ""};
    const QVariantList none;
    for (const char* code : {"P", "R", "G", "T", "H"}) {
        common::RowLook look;
        mainwindow::subjectRowLook(QString::fromLatin1(code), contact, none, today, look);
    }
    EXPECT_EQ(asked, 0);
    common::RowLook look;
    mainwindow::subjectRowLook("F", backup, none, today, look);
    EXPECT_EQ(asked, 1);
}

TEST(SubjectRowLooks, ContactsPurpleImportAndPerson)
{
    // Column 9 holds the picture path, 10 the import mark and 11 the person.
    const auto contact = [](QVariant newImport, QVariant person, QVariant file = {}) {
        return QVariantList{7, "Ames, Ann", "", "", "", "", "", "", " ", file, newImport, person};
    };
    EXPECT_EQ(lookOf("P", contact(1, {})).style(1), "PURPLE");
    EXPECT_EQ(lookOf("P", contact(-1, {})).style(1), "PURPLE");
    EXPECT_EQ(lookOf("P", contact(0, {})).style(1), "");
    // The mark read as the number its text shows.
    EXPECT_EQ(lookOf("P", contact(qint64(2), {})).style(1), "PURPLE");
    EXPECT_EQ(lookOf("P", contact(" 3 ", {})).style(1), "PURPLE");
    // A fraction counts as non-zero, so the mark must not be cut to a whole number first.
    EXPECT_EQ(lookOf("P", contact(0.5, {})).style(1), "PURPLE");
    EXPECT_EQ(lookOf("P", contact(" 0 ", {})).style(1), "");
    EXPECT_EQ(lookOf("P", contact("new", {})).style(1), "");
    EXPECT_EQ(lookOf("P", contact(QVariant(), {})).style(1), "");
    // The person is trimmed before going into the brackets; an empty one leaves the name column's
    // text unset.
    EXPECT_EQ(lookOf("P", contact(0, "  Bob Ray ")).text(1), std::optional<QString>("Ames, Ann [Bob Ray]"));
    EXPECT_EQ(lookOf("P", contact(0, "")).text(1), std::nullopt);
    EXPECT_EQ(lookOf("P", contact(0, {}, "/p/a.jpg")).style(8), "PICTURE");
    EXPECT_EQ(lookOf("P", contact(0, {}, " /p/a.jpg ")).style(8), "PICTURE");
    EXPECT_EQ(lookOf("P", contact(0, {}, "   ")).style(8), "");
}

// A heading stands on each row whose category differs from the row above, whatever order the rows are drawn in.
TEST(SubjectRowLooks, GroupHeadingsFollowTheRowAbove)
{
    const auto recipe = [](const char* category, const char* title) {
        return QVariantList{1, "", category, title, " ", ""};
    };
    const QList<QVariantList> rows = {recipe("Cakes", "Apple"), recipe("Cakes", "Banana"), recipe("Soups", "Leek"),
                                      recipe("soups", "Pea")};
    // The repeated "Cakes" gets an empty text, which hides the category, and "soups" gets its own
    // heading because the comparison heeds case.
    const QStringList expected = {"Cakes", "", "Soups", "soups"};
    // Drawn from the bottom up, and twice: the same headings.
    for (int pass = 0; pass < 2; ++pass) {
        // Going upwards would expose a rule that remembered the last row drawn instead of using
        // the row above it is given.
        for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r) {
            const common::RowLook look = lookOf("R", rows[r], r > 0 ? rows[r - 1] : QVariantList());
            EXPECT_EQ(look.text(1), std::optional<QString>(expected[r])) << r;
            EXPECT_EQ(look.style(1), mainwindow::kRedTextStyle);
        }
    }
    // After a sort by title the categories interleave: each change gets its heading.
    EXPECT_EQ(lookOf("Z", recipe("Soups", "Pea"), recipe("Cakes", "Banana")).text(1), std::optional<QString>("Soups"));
    // Different names under the same category still share one heading, so this row's is empty.
    EXPECT_EQ(
        lookOf("D", {1, "", "Plumbers", "Fix", " ", "1", "", ""}, {2, "", "Plumbers", "Aqua", " ", "", "", ""}).text(1),
        std::optional<QString>(""));
}

TEST(SubjectRowLooks, ToDoMarkersAndViewsWithoutRules)
{
    EXPECT_EQ(lookOf("G", {1, "Call", "1 - High", true}).style(1), "HILITE");
    EXPECT_EQ(lookOf("G", {1, "Call", "1 - High", true}).style(2), "HILITE");
    EXPECT_EQ(lookOf("G", {1, "Call", "1 - High", false}).style(1), "");
    // The views with a picture column mark it in the column before it.
    for (const auto& [code, marker] : {std::pair{"I", 4},
                                       {"K", 4},
                                       {"MV", 4},
                                       {"V", 4},
                                       {"R", 4},
                                       {"Z", 4},
                                       {"L", 3},
                                       {"O", 3},
                                       {"Q", 3},
                                       {"U", 3}}) {
        // Six values leave room for the path at marker + 1, which is at most column 5.
        QVariantList row{1, "a", "b", "c", "d", "e"};
        row[marker + 1] = "/p.jpg";
        EXPECT_EQ(lookOf(code, row).style(marker), "PICTURE") << code;
    }
    // The style is set on column 4 even though the row holds only two values.
    EXPECT_EQ(lookOf("H", {1, "Milk"}).style(4), mainwindow::kBlueTextStyle);
    EXPECT_EQ(lookOf("C", {1, "Ames", "1 Elm"}).style(2), "XMAS");
    // Codes must match whole and in case: "PP" and "p" do not get the rules of "P".
    for (const char* code : {"W", "J", "M", "N", "Y", "A", "", "MX", "PP", "p"}) {
        const common::RowLook look = lookOf(code, {1, "a", "b", "c", "d", "e"});
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(look.style(column), "") << code;
            EXPECT_EQ(look.text(column), std::nullopt) << code;
        }
    }
}

} // namespace

/*
 * Checks the health rules first as plain functions on literal values: field names, rounding,
 * sorting, date text and HTML. The HealthDbTest cases then make new HowTo and Sports databases in
 * a temporary home, insert rows, run a recomputation that takes only the file path, and read the
 * stored result back. The page tests compare generated HTML with reference files from the test
 * data directory.
 */
#include "books/HealthRules.h"

#include "data/Globals.h"
#include "data/SchemaTables.h"
#include "dbsupport/DbFiles.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The first argument picks the meal and the second the day, counted from Sunday as 0. Each name
// must also be a real column of GeneralHealth, and the 3 by 7 combinations must give 21 different
// names, so no two slots share a column.
TEST(HealthRules, MealFieldsAreNamedSundayFirstAndExist)
{
    EXPECT_EQ(books::mealField(0, 0), "BREAKFASTSUNDAY");
    EXPECT_EQ(books::mealField(1, 6), "LUNCHSATURDAY");
    EXPECT_EQ(books::mealField(2, 1), "DINNERMONDAY");
    const data::TableSpec* table = data::findTable(data::fileSchema(data::DatabaseFile::HowTo), "GeneralHealth");
    ASSERT_NE(table, nullptr);
    QSet<QString> seen;
    for (int meal = 0; meal < 3; ++meal) {
        for (int day = 0; day < 7; ++day) {
            const QByteArray f = books::mealField(meal, day).toLatin1();
            EXPECT_NE(data::findField(*table, std::string_view(f.constData(), std::size_t(f.size()))), nullptr)
                << f.constData();
            seen << QString::fromLatin1(f);
        }
    }
    EXPECT_EQ(seen.size(), 21);
}

// The variation is the value minus the previous one, rounded to two decimals: 71.005 after 70
// differs by 1.005 and becomes 1.01. A zero on either side counts as no reading and gives 0, not a
// jump of 70.
TEST(HealthRules, VariationsRoundToTwoDecimalsHalfAwayFromZero)
{
    const struct
    {
        double previous, value, expected;
    } cases[] = {
        {70, 72.5, 2.5},     {72.5, 71, -1.5}, {71, 71, 0}, {70, 71.005, 1.01},
        {71.005, 70, -1.01}, {70, 70.004, 0},  {0, 70, 0},  {70, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(books::weightVariation(c.previous, c.value), c.expected) << c.previous << " " << c.value;
}

TEST(HealthRules, RoundedVariationIsWhatItsFormatShows)
{
    // Differences of weights kept to three places, halves and the binary near-halves included.
    for (int thousandths = -30000; thousandths <= 30000; thousandths += 7) {
        // The second form adds 70 and takes it away again, so it carries the kind of binary error
        // that subtracting two weights leaves. The step of 7 passes through all ten last digits
        // and so meets halves such as -29.965.
        for (const double difference : {thousandths / 1000.0, 70 + thousandths / 1000.0 - 70}) {
            const double shown = vb::Val(vb::Format(difference, u"#####.##", QLocale::c()));
            EXPECT_EQ(books::roundedVariation(difference), shown) << difference;
        }
    }
    EXPECT_EQ(books::roundedVariation(-0.004), 0.0);
}

// The sort has three levels: calendar day, date text, written order. Keys 2, 3, 5 and 6 all mean 2
// January 2005, and "02/01/2005" comes before "2/1/2005" as text, which gives 2, 5, 3, 6. Text
// that is no date goes last.
TEST(HealthRules, WeightRowsOfOneDayKeepTextThenWrittenOrder)
{
    QList<books::WeightRow> rows;
    for (const char* date : {"sometime", "02/01/2005", "2/1/2005", "15/12/2004", "02/01/2005", "2/1/2005"})
        rows.append({rows.size() + 1, date, 0, 0, {}});
    books::sortWeightRows(rows, "dd/mm/yyyy", "dd/mm/yyyy");
    QStringList order;
    for (const books::WeightRow& r : rows)
        order << r.date + "#" + QString::number(r.rowKey);
    EXPECT_EQ(order,
              (QStringList{"15/12/2004#4", "02/01/2005#2", "02/01/2005#5", "2/1/2005#3", "2/1/2005#6", "sometime#1"}));
}

TEST(HealthRules, ScoreVariationReadsLeadingNumbers)
{
    // The leading number: blanks skipped anywhere, reading stops at the first other character.
    const struct
    {
        const char* text;
        double value;
    } numbers[] = {{"72", 72}, {" 75 ", 75}, {"7 2", 72}, {"72a", 72}, {"abc", 0}, {"", 0}, {"-2", -2}, {"1.5", 1.5}};
    for (const auto& n : numbers)
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromLatin1(n.text)), n.value) << n.text;

    EXPECT_DOUBLE_EQ(books::scoreVariation("72", "72"), 0);
    EXPECT_DOUBLE_EQ(books::scoreVariation("75", "72"), 3);
    EXPECT_DOUBLE_EQ(books::scoreVariation("70", "72"), -2);
    // A blank score or par leaves nothing to compare, so the result is 0 where plain subtraction
    // would give -72 or 75.
    EXPECT_DOUBLE_EQ(books::scoreVariation("", "72"), 0);
    EXPECT_DOUBLE_EQ(books::scoreVariation("75", ""), 0);
    // The blanks are skipped to give 75 and the letter ends the par at 72, hence 3.
    EXPECT_DOUBLE_EQ(books::scoreVariation(" 7 5", "72a"), 3);
    // A row saved in the grid keeps the plain difference until the next Save.
    EXPECT_DOUBLE_EQ(books::rowScoreVariation("75", ""), 75);
}

// "02 Jan 2005" is exactly eleven characters, while "Sunday, 2 January 2005" has 22 and gives way
// to the short format. With 2 January a swap of day and month shows, as it would turn into 1
// February.
TEST(HealthRules, DatesHeldAsTextFitElevenCharacters)
{
    const QDate day(2005, 1, 2);
    EXPECT_EQ(books::longDateText(day, "dd mmm yyyy"), "02 Jan 2005");
    EXPECT_EQ(books::longDateText(day, "mmm dd yyyy"), "Jan 02 2005");
    EXPECT_EQ(books::formattedDateText("02/01/2005", "dd mmm yyyy", "dd/mm/yyyy", "dd/mm/yyyy"), "02 Jan 2005");
    EXPECT_EQ(books::formattedDateText("02 Jan 2005", "mmm dd yyyy", "dd/mm/yyyy", "dd/mm/yyyy"), "Jan 02 2005");
    EXPECT_EQ(books::formattedDateText("soon", "dd mmm yyyy", "dd/mm/yyyy", "dd/mm/yyyy"), "soon");
    // A display format too long for the field is stored as the short date.
    EXPECT_EQ(books::fittedDateText(day, "dddd, d mmmm yyyy", "dd/mm/yyyy"), "02/01/2005");
    // Ten characters fit, so the display format is used; the fallback would have given 01/02/2005.
    EXPECT_EQ(books::fittedDateText(day, "dd/mm/yyyy", "mm/dd/yyyy"), "02/01/2005");
}

// Each line becomes a non-breaking space, its escaped text and the tags in e. A line closed by a
// line break loses its leading blanks, while an unclosed last line keeps them. A final line break
// adds no extra empty line, but an empty line in the middle still gets its own entry.
TEST(HealthRules, PageTextToHtmlTrimsAllButTheLastLine)
{
    const QString e = "</address> <address>";
    const struct
    {
        const char* text;
        QString page;
    } cases[] = {
        {"", ""},
        {"  toast", "&nbsp;  toast" + e},
        {"  eggs\r\n  toast", "&nbsp;eggs" + e + "&nbsp;  toast" + e},
        {"eggs\r\n\r\ntoast", "&nbsp;eggs" + e + "&nbsp;" + e + "&nbsp;toast" + e},
        {"eggs\r\n", "&nbsp;eggs" + e},
        {"fish & <chips>", "&nbsp;fish &amp; &lt;chips&gt;" + e},
    };
    for (const auto& c : cases)
        EXPECT_EQ(books::PageTextToHtml(QString::fromLatin1(c.text)), c.page) << c.text;
}

class HealthDbTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_howTo = homeFile("HOWTO.MDB");
        m_sports = homeFile("SPORTS.MDB");
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its databases.
        ASSERT_TRUE(testdb::makeDatabase(m_howTo, data::DatabaseFile::HowTo));
        ASSERT_TRUE(testdb::makeDatabase(m_sports, data::DatabaseFile::Sports));
    }
    // A reading of person `id`; every one under the same name, as only the ID tells whose it is.
    void weight(int id, const QString& date, const QVariant& value)
    {
        testdb::insert(m_howTo, "HealthData",
                       {{"ID", id}, {"USERNAME", "O'Brien"}, {"DATE", date}, {"REASON", "WEIGHT"}, {"VALUE", value}});
    }
    // The list comes in the order readWeightRows gives. EXPECT stands here because ASSERT can only
    // be used in a function that returns void.
    QStringList variations(int id)
    {
        QStringList out;
        const auto rows = books::readWeightRows(m_howTo, id, "dd/mm/yyyy", "dd/mm/yyyy");
        EXPECT_TRUE(rows.ok());
        for (const books::WeightRow& r : *rows)
            out << r.date + "=" + QString::number(r.variation);
        return out;
    }
    QString m_howTo;
    QString m_sports;
};

// In calendar order person 1 has 70, 72.5, 71, null, 69 and, undated and so last, 80. Each is
// compared with the row directly before it: 71 - 72.5 = -1.5. The null gives 0, and so does the 69
// after it, which has no value to compare with; then 80 - 69 = 11.
TEST_F(HealthDbTest, WeightVariationsFollowTheCalendar)
{
    // As text "02/01/2005" sorts before "15/12/2004"; the readings are taken in calendar order.
    weight(1, "02/01/2005", 72.5);
    weight(1, "15/12/2004", 70);
    weight(1, "sometime", 80);
    weight(1, "20/01/2005", QVariant());
    weight(1, "10/01/2005", 71);
    weight(1, "25/01/2005", 69);
    weight(2, "01/01/2005", 90);
    ASSERT_TRUE(books::CalculateWeightVariations(m_howTo, 1, "dd/mm/yyyy", "dd/mm/yyyy").ok());
    EXPECT_EQ(variations(1), (QStringList{"15/12/2004=0", "02/01/2005=2.5", "10/01/2005=-1.5", "20/01/2005=0",
                                          "25/01/2005=0", "sometime=11"}));
    EXPECT_EQ(variations(2), QStringList{"01/01/2005=0"});
    // Run again: nothing changes.
    ASSERT_TRUE(books::CalculateWeightVariations(m_howTo, 1, "dd/mm/yyyy", "dd/mm/yyyy").ok());
    EXPECT_EQ(variations(1).at(2), "10/01/2005=-1.5");
}

// Recomputes one log twice, first with a row that refuses its update, then without. The failed run
// must also undo the rows written before the refused one, so all its write statements have to
// succeed or fail together.
TEST_F(HealthDbTest, LongWeightLogIsWrittenWholeOrNotAtAll)
{
    // More readings than one write statement takes; typed in no order. Quarter kilos keep the differences exact.
    constexpr int kReadings = 1201;
    const QDate first(2001, 1, 1);
    // The weights climb from 70 to 73 and restart after 13 days, so a daily difference is 0.25 or
    // -3 and cannot be confused with the marker 99.
    const auto weightOn = [&](QDate day) { return 70 + (first.daysTo(day) % 13) * 0.25; };
    {
        auto db = dao::Engine::instance().openDatabase(m_howTo);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->beginTrans().ok());
        for (int i = 0; i < kReadings; ++i) {
            // 7 and 1201 share no factor, so each day comes up exactly once but out of order: 0,
            // 7, 14 and on to 1197, then 3.
            const QDate day = first.addDays((i * 7) % kReadings);
            QVariantList values;
            const QString sql = testdb::insertSql("HealthData",
                                                  {{"ID", 1},
                                                   {"USERNAME", "O'Brien"},
                                                   {"DATE", day.toString("dd/MM/yyyy")},
                                                   {"REASON", "WEIGHT"},
                                                   {"VALUE", weightOn(day)},
                                                   {"VARIATION", 99}},
                                                  values);
            ASSERT_TRUE(db->execute(sql, values).ok());
        }
        ASSERT_TRUE(db->commitTrans().ok());
        // The last reading of the calendar cannot be changed: the whole recomputation must fail and change nothing.
        ASSERT_TRUE(
            db->execute(QStringLiteral("CREATE TRIGGER [Stuck] BEFORE UPDATE ON [HealthData] WHEN NEW.[DATE]='%1' "
                                       "BEGIN SELECT RAISE(ABORT, 'stuck'); END")
                            .arg(first.addDays(kReadings - 1).toString("dd/MM/yyyy")))
                .ok());
        ASSERT_TRUE(db->close().ok());
    }
    EXPECT_FALSE(books::CalculateWeightVariations(m_howTo, 1, "dd/mm/yyyy", "dd/mm/yyyy").ok());
    // A row still at 99 was not changed, so an empty answer means that nothing of the failed run
    // was kept.
    EXPECT_TRUE(testdb::rows(m_howTo, "SELECT [DATE] FROM [HealthData] WHERE [VARIATION]<>99").isEmpty());

    {
        auto db = dao::Engine::instance().openDatabase(m_howTo);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute(QStringLiteral("DROP TRIGGER [Stuck]")).ok());
        ASSERT_TRUE(db->close().ok());
    }
    ASSERT_TRUE(books::CalculateWeightVariations(m_howTo, 1, "dd/mm/yyyy", "dd/mm/yyyy").ok());
    const auto rows = books::readWeightRows(m_howTo, 1, "dd/mm/yyyy", "dd/mm/yyyy");
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), kReadings);
    // The first day has no reading before it and gets 0. The ASSERT on the date stops at the first
    // misplaced row, since the variations after it would be checked against the wrong day.
    for (int i = 0; i < kReadings; ++i) {
        const QDate day = first.addDays(i);
        ASSERT_EQ(rows->at(i).date, day.toString("dd/MM/yyyy"));
        EXPECT_EQ(rows->at(i).variation, i == 0 ? 0 : weightOn(day) - weightOn(day.addDays(-1))) << i;
    }
}

TEST_F(HealthDbTest, ScoreVariationsOfOneGolfer)
{
    const struct
    {
        const char* score;
        const char* par;
        double expected;
    } rounds[] = {{"72", "72", 0}, {"75", "72", 3}, {"70", "72", -2}, {"", "72", 0}, {"73", "", 0}};
    int day = 1;
    for (const auto& r : rounds)
        testdb::insert(m_sports, "Golf",
                       {{"DATE", QDateTime(QDate(2005, 3, day++), {})},
                        {"IDNUM", 1},
                        {"USERNAME", "O'Neil"},
                        {"SCORE", r.score},
                        {"PAR", r.par},
                        {"VARIATION", 99}});
    // Another golfer of the same name.
    testdb::insert(m_sports, "Golf",
                   {{"IDNUM", 2}, {"USERNAME", "O'Neil"}, {"SCORE", "80"}, {"PAR", "72"}, {"VARIATION", 99}});
    ASSERT_TRUE(books::CalculateScoreVariations(m_sports, 1).ok());
    // By ID the rows come back as inserted, so the first five match rounds and the sixth is the
    // other golfer, whose 80 on a par of 72 would have become 8. The starting 99 shows that a
    // stored 0 was really written.
    const auto rows = testdb::rows(m_sports, "SELECT [VARIATION] FROM [GOLF] ORDER BY [ID]");
    ASSERT_EQ(rows.size(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(rows[i].value("VARIATION").toDouble(), rounds[i].expected) << i;
    EXPECT_DOUBLE_EQ(rows[5].value("VARIATION").toDouble(), 99) << "another golfer's round is left alone";
}

// The 13 fixed reasons come first, then the stored ones, sorted and each once. The stored "Check
// Up" is left out because the fixed list has it, but the stored "Tetanus" stays beside the fixed
// one, hence the counts of 1 and 2.
TEST_F(HealthDbTest, FillListOffersTheFixedReasonsFirst)
{
    for (const char* reason : {"Tetanus", "Check Up", "Sprained ankle", "Tetanus"})
        testdb::insert(m_howTo, "HealthVisits",
                       {{"ID", 1}, {"PROFESSION", "Dentist"}, {"PROFESSIONNAME", "Dr Quist"}, {"REASON", reason}});
    testdb::insert(m_howTo, "HealthVisits", {{"ID", 2}, {"PROFESSION", "Optician"}, {"REASON", "Check Up"}});
    const auto lists = books::FillList(m_howTo);
    ASSERT_TRUE(lists.ok());
    EXPECT_EQ(lists->reasons.mid(0, 13), books::fixedVisitReasons());
    EXPECT_EQ(lists->reasons.mid(13), (QStringList{"Sprained ankle", "Tetanus"}));
    EXPECT_EQ(lists->reasons.count("Tetanus"), 2);
    EXPECT_EQ(lists->reasons.count("Check Up"), 1);
    EXPECT_EQ(books::fixedVisitReasons().at(4), "Diptheria");
    EXPECT_TRUE(lists->professions.contains("Dentist"));
    EXPECT_TRUE(lists->professions.contains("Optician"));
    EXPECT_TRUE(lists->doctors.contains("Dr Quist"));
}

// Compares a page with its reference file byte for byte, line endings included. When
// ZELTO_UPDATE_GOLDEN is set, even to an empty value, the page overwrites the reference and
// nothing is compared, so a changed file has to be read through by hand. A failed ASSERT leaves
// this helper only, not the calling test.
void expectGoldenPage(const QByteArray& actual, const char* name)
{
    const QString path = testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/")) + QLatin1String(name);
    if (qEnvironmentVariableIsSet("ZELTO_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(actual.toStdString(), in.readAll().toStdString()) << name;
}

TEST(HealthPages, MealPlannerPage)
{
    // A slot is meal * 7 + day in the numbering of mealField, so Saturday dinner is 2 * 7 + 6 =
    // 20, the last one.
    std::array<QString, 21> foods;
    foods[0] = "Porridge\r\n  with honey";                // Sunday breakfast: two lines
    foods[1 * 7 + 1] = "Fish & <chips>";                  // Monday lunch
    foods[2 * 7 + 6] = QString::fromUtf8("Crème brûlée"); // Saturday dinner
    expectGoldenPage(books::mealPlannerPage(foods, true), "MENU.HTML");
    // No set in the book: the opening and closing lines only.
    const QByteArray empty = books::mealPlannerPage(foods, false);
    EXPECT_TRUE(empty.startsWith("<p>\r\n</table>\r\n</address>\r\n"));
    EXPECT_FALSE(empty.contains("MEAL PLANNER"));
}

TEST(HealthPages, WeightRecordsPage)
{
    const QList<books::WeightRow> rows{{1, "15/12/2004", 70, 0, "after <dinner>\r\nheavy"},
                                       {2, "02/01/2005", 72.5, 2.5, ""},
                                       {3, "10/01/2005", 71, -1.5, "  ok"}};
    expectGoldenPage(books::weightRecordsPage(rows), "WeightMenu.HTML");
    // Page numbers carry two decimals even for zero and have no thousands separator.
    EXPECT_EQ(books::pageNumber(-1.5), "-1.50");
    EXPECT_EQ(books::pageNumber(0), "0.00");
    EXPECT_EQ(books::pageNumber(1234.567), "1234.57");
}

} // namespace

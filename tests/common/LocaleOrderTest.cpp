/*
 * Checks that sorting follows the default QLocale, compares later texts when earlier ones tie, and
 * keeps equal rows in their given order. The tests change that default, and the fixture puts it
 * back afterwards.
 */
#include "common/LocaleOrder.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class LocaleOrderTest : public ::testing::Test
{
protected:
    // The default locale is shared by the whole process, so a change left behind would reach later
    // tests.
    void TearDown() override { QLocale::setDefault(m_saved); }

    static QStringList sorted(QStringList names)
    {
        common::sortByLocale(names, [](const QString& name) { return QStringList{name}; });
        return names;
    }

private:
    // Takes the default locale when the fixture is constructed, before the test body changes it.
    QLocale m_saved;
};

TEST_F(LocaleOrderTest, NamesStandWhereTheUsersLanguagePutsThem)
{
    const QStringList names{"Zeman",   "ŠKODA", "山田", "Éclair", "ДАЛЬ", "Skála", "Ødegaard",
                            "edwards", "1st",   "",     "Öberg",  "Nash", "Page",  "Adams"};
    struct Case
    {
        QLocale locale;
        QStringList order;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"", "1st", "Adams", "Éclair", "edwards", "Nash", "Öberg", "Ødegaard", "Page", "Skála", "ŠKODA", "Zeman",
          "ДАЛЬ", "山田"}},
        // The C locale still files letters with marks beside their base letter.
        {QLocale::c(),
         {"", "1st", "Adams", "Éclair", "edwards", "Nash", "Öberg", "Ødegaard", "Page", "Skála", "ŠKODA", "Zeman",
          "ДАЛЬ", "山田"}},
        // Swedish puts Ö and Ø after Z.
        {QLocale(QLocale::Swedish, QLocale::Sweden),
         {"", "1st", "Adams", "Éclair", "edwards", "Nash", "Page", "Skála", "ŠKODA", "Zeman", "Öberg", "Ødegaard",
          "ДАЛЬ", "山田"}},
    };
    for (const Case& c : cases) {
        // Must come before sorted(), which is given no locale of its own.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(sorted(names), c.order) << c.locale.name().toStdString();
    }
}

TEST_F(LocaleOrderTest, LaterTextsDecideTiesAndEqualRowsKeepTheirOrder)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<QStringList> rows{
        {"Soup", "Pho"}, {"soup", "Miso"}, {"Šalát", "Caesar"}, {"Soup", "Miso"}, {"Salad", "Greek"}};
    // The result lists row indexes. Salad (4) precedes Šalát (2); the soups tie despite case, so
    // Miso (1, 3) precedes Pho (0), and 1 stays before 3.
    EXPECT_EQ(common::localeOrder(rows), (QList<qsizetype>{4, 2, 1, 3, 0}));
    EXPECT_TRUE(common::localeOrder({}).isEmpty());
}

} // namespace

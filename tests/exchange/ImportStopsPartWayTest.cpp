// An import that stops part way: the contacts written before the stop are kept each with its link and the state it
// agreed on with its card, or, where that cannot be, nothing of the run is kept; the next import then brings each card
// once.
#include "CardPeer.h"

namespace {

class ImportStopsPartWayTest : public cardpeer::CardPeerTest
{
protected:
    // Cards named in the order the preview lists them, each with an e-mail of its own but for those given.
    void writeCards(int count, const QHash<int, int>& mailOf = {})
    {
        for (int i = 0; i < count; ++i) {
            const QString text =
                QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:stop-%1\r\nN:Adamec%1;Jan;;;\r\n"
                               "FN:Jan Adamec%1\r\nEMAIL;TYPE=internet:jan%2@example.cz\r\n"
                               "TEL;TYPE=cell:+420 601 000 %1\r\nREV:20250101T000000Z\r\nEND:VCARD\r\n")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(mailOf.value(i, i));
            writeCard(QStringLiteral("stop-%1.vcf").arg(i), text.toUtf8());
        }
    }
    qint64 count(const char* sql) const
    {
        return testdb::rows(data::appGlobals().ContactsDBPath, QString::fromLatin1(sql), {})
            .value(0)
            .first()
            .toLongLong();
    }
    // Every contact in the book has its card's file and agreed state, and the link of no other contact stays.
    void expectEveryContactLinked() const
    {
        EXPECT_EQ(count("SELECT COUNT(*) FROM [CONTACTS] LEFT JOIN [CardLinks] ON [CardLinks].[ID]=[CONTACTS].[ID] "
                        "WHERE [CardLinks].[ID] IS NULL OR [CARDFILE]='' OR [BASE] IS NULL OR [BASE]=''"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM [CardLinks] WHERE [ID] NOT IN (SELECT [ID] FROM [CONTACTS])"), 0);
    }
};

TEST_F(ImportStopsPartWayTest, ARefusedRowKeepsTheContactsBeforeItEachWithItsLink)
{
    // The book refuses a second contact with one e-mail: the statement fails, the transaction stays open. The card
    // refused is listed well after the first share of rows and links the run keeps (a few thousand rows), and before
    // the last link of its own share is stored.
    ASSERT_TRUE(m_db.execute(QStringLiteral("CREATE UNIQUE INDEX [OneMail] ON [CONTACTS] ([EMAIL1ADDRESS])")).ok());
    constexpr int kCards = 2600;
    constexpr int kRefused = 2400;
    writeCards(kCards);
    const ol::ContactPreview listed = ol::previewContacts(PimStore(m_root), m_db, settings());
    ASSERT_EQ(listed.rows.size(), kCards);
    const auto cardAt = [&listed](qsizetype row) {
        return listed.rows.at(row).value(ol::kEntryIdColumn).mid(5).toInt();
    };
    writeCards(kCards, {{cardAt(kRefused), cardAt(3)}});

    const ol::ContactImport stopped = importAllResultAllowingError();
    EXPECT_FALSE(stopped.error.isEmpty());
    EXPECT_GT(stopped.written, 0);
    EXPECT_LT(stopped.written, kRefused);
    EXPECT_EQ(stopped.handled.size(), stopped.written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [CONTACTS]"), stopped.written);
    expectEveryContactLinked();

    // The card mended, the next import brings the rest and none twice.
    ASSERT_TRUE(m_db.execute(QStringLiteral("DROP INDEX [OneMail]")).ok());
    EXPECT_EQ(importAll(), kCards - stopped.written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [CONTACTS]"), kCards);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT [ENTRYID]) FROM [CONTACTS]"), kCards);
    expectEveryContactLinked();
}

TEST_F(ImportStopsPartWayTest, ARunTheEngineRollsBackKeepsNothingAndTheBookStaysUsable)
{
    // A full disk part way: the engine rolls the whole transaction back.
    constexpr int kCards = 400;
    writeCards(kCards);
    const qint64 pages = count("PRAGMA page_count");
    ASSERT_TRUE(m_db.execute(QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 40)).ok());
    const ol::ContactImport stopped = importAllResultAllowingError();
    EXPECT_FALSE(stopped.error.isEmpty());
    EXPECT_EQ(stopped.written, 0);
    EXPECT_TRUE(stopped.handled.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM [CONTACTS]"), 0);
    expectEveryContactLinked();

    ASSERT_TRUE(m_db.execute(QStringLiteral("PRAGMA max_page_count=1073741823")).ok());
    EXPECT_EQ(importAll(), kCards);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [CONTACTS]"), kCards);
    expectEveryContactLinked();
}

} // namespace

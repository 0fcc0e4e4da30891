#include "common/StoredRowsById.h"

#include "DbFixture.h"
#include "common/RowsById.h"

#include <gtest/gtest.h>

namespace {

class StoredRowsByIdTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        path = makeDatabase(data::DatabaseFile::Contacts);
    }
    QString path;
};

// A field's text made when asked is the text the rows read whole give, whatever the field's type and however the
// value was stored: a plan that read another text would take it for a change of the book's and write it.
TEST_F(StoredRowsByIdTest, EveryFieldReadsAsTheWholeRowReadsIt)
{
    auto db = dao::Engine::instance().openDatabase(path);
    ASSERT_TRUE(db);
    QList<qint64> ids;
    ASSERT_TRUE(db->beginTrans());
    // More rows than one statement reads, so that the rows of a share come from two.
    for (int i = 0; i < 620; ++i) {
        ids << testdb::insert(*db, "Contacts",
                              testdb::Row{{"FirstName", QStringLiteral("Jiří %1").arg(i)},
                                          {"LastName", i % 3 ? QVariant(QStringLiteral("Novák")) : QVariant()},
                                          {"MiddleName", QStringLiteral("")},
                                          {"Birthday", QStringLiteral("01/10/19%1").arg(i % 90 + 10)},
                                          {"Private", i % 2 == 0},
                                          {"Body", QStringLiteral("line one\r\nline two ") + QString(i % 7, u'ž')}});
    }
    ASSERT_TRUE(db->commitTrans());
    // Values as another program's raw SQL may leave them: a number in a text field, no value in a yes/no field, a
    // date text where a text is kept.
    const dao::Status odd = db->execute("UPDATE [Contacts] SET [CompanyName]=42, [DOBCARD1]=NULL, "
                                        "[Anniversary]='2020-02-03 00:00:00', [Private]=NULL WHERE [ID]=?",
                                        {ids.at(5)});
    ASSERT_TRUE(odd) << odd.error().description.toStdString();
    ids << 999999; // asked, never stored
    common::RowsById whole;
    ASSERT_TRUE(whole.read(*db, "[main].[Contacts]", ids));
    common::StoredRowsById stored;
    ASSERT_TRUE(stored.read(*db, "[main].[Contacts]", ids));
    const dao::Result<QStringList> names = db->fieldNames("Contacts");
    ASSERT_TRUE(names);
    const QList<std::pair<QString, QVariant>> laid = {{"lastname", QStringLiteral("NOVÁK")},
                                                      {"SORTNAME", QStringLiteral("NOVÁK, Jiří")},
                                                      {"NoSuchField", QStringLiteral("x")}};
    for (const qint64 id : {ids.at(0), ids.at(1)}) {
        whole.lay(id, laid);
        stored.lay(id, laid);
    }
    for (const qint64 id : ids) {
        ASSERT_EQ(stored.contains(id), whole.contains(id)) << id;
        const common::RowsById::Fields a = whole.fields(id);
        const common::StoredRowsById::Fields b = stored.fields(id, std::make_shared<QHash<QString, int>>());
        for (const QString& name : *names) {
            // In the row's spelling and another, as the card's mapping spells them.
            for (const QString& spelled : {name, name.toLower()}) {
                const QString want = a(spelled);
                const QString got = b(spelled);
                ASSERT_EQ(got, want) << id << ' ' << spelled.toStdString();
                ASSERT_EQ(got.isNull(), want.isNull()) << id << ' ' << spelled.toStdString();
            }
        }
        EXPECT_TRUE(b("NoSuchField").isEmpty());
    }
    EXPECT_EQ(stored.fields(ids.at(0))("LastName"), QStringLiteral("NOVÁK"));
    EXPECT_EQ(stored.fields(ids.at(2))("LastName"), QStringLiteral("Novák"));
    EXPECT_EQ(stored.fields(ids.at(5))("CompanyName"), QStringLiteral("42"));
    EXPECT_FALSE(stored.contains(999999));
}

} // namespace

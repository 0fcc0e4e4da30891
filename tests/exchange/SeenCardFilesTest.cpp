#include "exchange/SeenCardFiles.h"

#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "exchange/OutlookExchange.h"
#include "platform/pim/PimStore.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace ol = exchange::outlook;
using platform::pim::PimStore;

const QString kDmy = QStringLiteral("dd/mm/yyyy");
const QDateTime kRev(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);

QByteArray card(const QByteArray& uid, const QByteArray& lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nREV:20250301T120000Z\r\n" + lines + "END:VCARD\r\n";
}

QByteArray person(int i)
{
    const QByteArray n = QByteArray::number(i);
    return card("card-" + n, "N:Novak" + n + ";Jana;;;\r\nTEL;TYPE=cell:+420 601 000 00" + n + "\r\n");
}

// The same card as another program rewrites it a second later with a new mobile: not one byte longer.
QByteArray rewritten(int i)
{
    QByteArray bytes = person(i);
    bytes.replace("REV:20250301T120000Z", "REV:20250301T120001Z");
    bytes.replace("+420 601", "+420 777");
    return bytes;
}

// The modification time of the file, to the nanosecond.
timespec modified(const QString& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mtim;
}

void setModified(const QString& path, const timespec& time)
{
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class SeenCardFilesTest : public testsupport::TempHomeTest
{
public: // for the table of changes below
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::appGlobals().ShortDateFormat = kDmy;
        begin(QStringLiteral("first"));
    }

    // A book and a folder of their own.
    void begin(const QString& name)
    {
        const QString path = homeFile(name + QStringLiteral(".mdb"));
        ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::Contacts));
        auto opened = dao::Engine::instance().openDatabase(path);
        ASSERT_TRUE(opened.ok());
        m_db = std::move(*opened);
        m_root = homeFile(name);
        ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/Contacts")));
        m_ids.clear();
    }

    QString file(int i) const { return m_root + QStringLiteral("/Contacts/card-%1.vcf").arg(i); }

    void write(const QString& path, const QByteArray& bytes) const
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Three cards, each linked to its contact as the last import left it, and looked at by a preview once their
    // files are old enough for their stamps to tell any later write.
    void linkedAndSeen()
    {
        for (int i = 1; i <= 3; ++i) {
            write(file(i), person(i));
            m_ids << testdb::insert(m_db, QStringLiteral("CONTACTS"),
                                    QVariantMap{{"SORTNAME", QStringLiteral("Novak%1, Jana").arg(i)},
                                                {"ENTRYID", QStringLiteral("card-%1").arg(i)},
                                                {"LastModificationTime", platform::pim::modificationText(kRev, kDmy)}});
        }
        QThread::msleep(150);
        ASSERT_TRUE(preview().rows.isEmpty());
        ASSERT_EQ(ol::seenCardFiles()->size(), 3); // what the next preview passes over
    }

    ol::ContactPreview preview() { return ol::previewContacts(PimStore(m_root), m_db, ol::RuleSettings{kDmy, false}); }

    QString m_root;
    dao::Database m_db;
    QList<qint64> m_ids;
};

// Each way another program (or the book) changes what a preview that saw the files listed: the file's size and time
// may stay as they were, and the change is still seen.
TEST_F(SeenCardFilesTest, AChangeAfterTheLastLookIsListedHoweverLittleTheFileShowsIt)
{
    struct Case
    {
        const char* what;
        std::function<void(SeenCardFilesTest&)> change;
        QStringList listedWith;  // a value of the one row listed; none listed when empty
        QList<int> lost;         // the cards' contacts, 0 the first
        qsizetype seenAfter = 3; // the files the next look may pass over
    };
    const QList<Case> cases{
        {"rewritten in place, the same size, its time put back",
         [](SeenCardFilesTest& t) {
             const timespec before = modified(t.file(2));
             QFile out(t.file(2));
             ASSERT_TRUE(out.open(QIODevice::ReadWrite)); // no truncation: the size never changes
             out.write(rewritten(2));
             out.close();
             setModified(t.file(2), before);
         },
         {"+420 777 000 002"},
         {}},
        {"replaced by a rename, the same size, its time put back",
         [](SeenCardFilesTest& t) {
             const timespec before = modified(t.file(2));
             const QString aside = t.m_root + QStringLiteral("/Contacts/.card-2.tmp");
             t.write(aside, rewritten(2));
             setModified(aside, before);
             ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(t.file(2)).constData()), 0);
         },
         {"+420 777 000 002"},
         {}},
        {"rewritten at once, within the same second",
         [](SeenCardFilesTest& t) { t.write(t.file(2), rewritten(2)); },
         {"+420 777 000 002"},
         {}},
        {"deleted", [](SeenCardFilesTest& t) { ASSERT_TRUE(QFile::remove(t.file(2))); }, {}, {1}, 2},
        {"a new card beside them",
         [](SeenCardFilesTest& t) { t.write(t.file(4), person(4)); },
         {"+420 601 000 004"},
         {},
         4},
        {"its contact unlinked in the book, the file as it was",
         [](SeenCardFilesTest& t) { ASSERT_TRUE(ol::unlinkContacts(t.m_db, {t.m_ids.at(1)}).ok()); },
         {"+420 601 000 002"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin(QString::number(&c - cases.data()));
        linkedAndSeen();
        c.change(*this);
        QThread::msleep(150); // the change settled too: only the stamp can tell it
        const ol::ContactPreview listed = preview();
        if (c.listedWith.isEmpty()) {
            EXPECT_TRUE(listed.rows.isEmpty());
        } else {
            ASSERT_EQ(listed.rows.size(), 1);
            EXPECT_TRUE(listed.rows.at(0).contains(c.listedWith.at(0)));
        }
        QList<qint64> lost;
        for (const ol::LostCard& card : listed.lost)
            lost << card.id;
        QList<qint64> expectedLost;
        for (const int at : c.lost)
            expectedLost << m_ids.at(at);
        EXPECT_EQ(lost, expectedLost);
        EXPECT_EQ(ol::seenCardFiles()->size(), c.seenAfter);
    }
}

// A file passed over gives what reading it gives: its cards' copies, those without a name, the ids a lost card is
// looked for by.
TEST_F(SeenCardFilesTest, AFilePassedOverCountsAsTheFileRead)
{
    write(file(1), person(1));
    write(m_root + QStringLiteral("/Contacts/copy.vcf"), person(1)); // the same UID again
    write(m_root + QStringLiteral("/Contacts/nameless.vcf"), card("nameless", "NOTE:nobody\r\n"));
    write(m_root + QStringLiteral("/Contacts/fn.vcf"), card("fn", "FN:Jana Novak\r\n")); // named by FN alone
    write(m_root + QStringLiteral("/Contacts/two.vcf"), person(5) + person(6));
    for (const QString& id : QStringList{"card-1", "fn", "card-5", "card-6"})
        testdb::insert(m_db, QStringLiteral("CONTACTS"),
                       QVariantMap{{"SORTNAME", id},
                                   {"ENTRYID", id},
                                   {"LastModificationTime", platform::pim::modificationText(kRev, kDmy)}});
    QThread::msleep(150);
    for (int look = 0; look < 2; ++look) {
        SCOPED_TRACE(look);
        const ol::ContactPreview listed = preview();
        EXPECT_TRUE(listed.rows.isEmpty());
        EXPECT_EQ(listed.copies, 1);
        EXPECT_EQ(listed.nameless, 1);
        EXPECT_TRUE(listed.lost.isEmpty());
        EXPECT_EQ(ol::seenCardFiles()->size(), 5);
    }
}

} // namespace

// The import's list of a folder of cards as phones and other address books write them (khard's rewritten groups,
// an iPhone's labelled lines and company card, Android's vCard 2.1 with quoted-printable text, vCard 4.0, a server's
// cards with more lines than the book has fields, this program's own): every listed row and cell, and what the list
// passes over, as recorded in data/phone-store.json.
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "exchange/ContactBookHome.h"
#include "exchange/OutlookExchange.h"
#include "platform/pim/PimStore.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

namespace ol = exchange::outlook;

const QString kDmy = QStringLiteral("dd/mm/yyyy");
const QDateTime kFileTime(QDate(2025, 9, 1), QTime(10, 0, 0), Qt::UTC);

class PhoneCardsPreviewTest : public testsupport::ContactBookHome
{
protected:
    void SetUp() override
    {
        ContactBookHome::SetUp();
        const QString from = testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/phone-store"));
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = QDir(m_root).filePath(QDir(from).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
            // A card without REV is as new as its file.
            QFile copied(target);
            ASSERT_TRUE(copied.open(QIODevice::ReadWrite));
            ASSERT_TRUE(copied.setFileTime(kFileTime, QFileDevice::FileModificationTime));
        }
    }

    static QJsonObject record(const ol::ContactPreview& listed)
    {
        QJsonArray rows;
        for (const QStringList& cells : listed.rows)
            rows << QJsonArray::fromStringList(cells);
        const auto numbers = [](const QList<qsizetype>& list) {
            QJsonArray out;
            for (const qsizetype i : list)
                out << qint64(i);
            return out;
        };
        QJsonArray lost;
        for (const ol::LostCard& card : listed.lost)
            lost << QJsonArray{card.id, card.sortName};
        return QJsonObject{{QStringLiteral("rows"), rows},
                           {QStringLiteral("counts"), QJsonArray{qint64(listed.unreadable), qint64(listed.nameless),
                                                                 qint64(listed.copies), qint64(listed.faulty)}},
                           {QStringLiteral("namesakes"), numbers(listed.namesakes)},
                           {QStringLiteral("deletedHere"), numbers(listed.deletedHere)},
                           {QStringLiteral("lost"), lost},
                           {QStringLiteral("error"), listed.error}};
    }
};

TEST_F(PhoneCardsPreviewTest, ListsTheRecordedRowsOfCardsFromPhonesAndOtherBooks)
{
    // A linked card unchanged since (not listed), a linked one gone (lost), a namesake of the iPhone's person in
    // other letter case, and the iPhone's company deleted here.
    const auto add = [this](const QVariantMap& fields) {
        (void)testdb::insert(m_db, QStringLiteral("CONTACTS"), fields);
    };
    add({{"FirstName", "Marie"},
         {"LastName", "Horáková"},
         {"SORTNAME", "Horáková, Marie"},
         {"ENTRYID", "0b7c1c0e-tb-1"},
         {"LastModificationTime", "15/11/2025 09:30:00"}});
    add({{"FirstName", "Gustav"},
         {"SORTNAME", "Gone, Gustav"},
         {"ENTRYID", "gone-7"},
         {"LastModificationTime", "01/01/2025 00:00:00"}});
    add({{"FirstName", "Petr"}, {"LastName", "DVOŘÁK"}, {"SORTNAME", "DVOŘÁK, Petr"}});

    const QSet<QString> deletedHere{QStringLiteral("ios-pekarna-3")};
    const ol::RuleSettings proper{kDmy, false};
    QJsonObject got{{QStringLiteral("upper"),
                     record(ol::previewContacts(platform::pim::PimStore(m_root), m_db, {kDmy, true}, {}, deletedHere))},
                    {QStringLiteral("proper"),
                     record(ol::previewContacts(platform::pim::PimStore(m_root), m_db, proper, {}, deletedHere))}};
    // A second look, which may pass over files seen by the first, lists the same.
    EXPECT_EQ(record(ol::previewContacts(platform::pim::PimStore(m_root), m_db, proper, {}, deletedHere)),
              got.value(QStringLiteral("proper")).toObject());

    const QString expectedPath = testsupport::sourcePath(QStringLiteral(ZELTO_TEST_DATA "/phone-store.json"));
    if (qEnvironmentVariableIsSet("ZELTO_RECORD_PHONE_STORE")) {
        QFile out(expectedPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(got).toJson());
    }
    QFile expectedFile(expectedPath);
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(expectedFile.readAll()).object();
    ASSERT_FALSE(expected.isEmpty());
    for (const QString& key : expected.keys()) {
        const QJsonObject want = expected.value(key).toObject();
        const QJsonObject have = got.value(key).toObject();
        for (const QString& part : want.keys())
            EXPECT_EQ(have.value(part), want.value(part))
                << key.toStdString() << " " << part.toStdString() << ": "
                << QJsonDocument(QJsonArray{have.value(part)}).toJson().toStdString();
    }
    EXPECT_EQ(got.keys(), expected.keys());
}

} // namespace

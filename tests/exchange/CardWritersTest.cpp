// Every writer of a contact's card (common::kCardWriters), walked: a linked contact whose card holds the fields both
// last agreed on keeps its card's file as it is, whatever the path does besides, and a run over many contacts does
// not write back a card another program deleted (the import asks about that contact).
#include "CardPeer.h"
#include "common/NameCase.h"
#include "contacts/ContactCategories.h"
#include "contacts/ContactMaintenance.h"

namespace {

using cardpeer::CardPeerTest;
using common::CardWriter;

class CardWritersTest : public CardPeerTest
{
protected:
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A card as a phone writes it (no file-as of its own), for a contact the import links to it; its file.
    QString phoneCard(const QString& uid, const QString& last, const char* category)
    {
        const QString file = writeCard(uid + QStringLiteral(".vcf"),
                                       QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:%2;Eva;;;\r\n"
                                                      "FN:Eva %2\r\nTEL;TYPE=cell:+420 600 000 001\r\n"
                                                      "CATEGORIES:%3,Škola\r\nREV:%4\r\nEND:VCARD\r\n")
                                           .arg(uid, last, QLatin1String(category), QStringLiteral("20250101T000000Z"))
                                           .toUtf8());
        return file;
    }
};

TEST_F(CardWritersTest, EveryWriterLeavesAnAgreedCardAsItIsAndARunWritesNoDeletedCardBack)
{
    ASSERT_TRUE(testdb::makeNameCaseBooks(home()));
    const data::AppGlobals& g = data::appGlobals();
    int n = 0;
    for (const CardWriter writer : common::kCardWriters) {
        SCOPED_TRACE(static_cast<int>(writer));
        ++n;
        const QString kept = QStringLiteral("kept-%1").arg(n);
        const QString deleted = QStringLiteral("deleted-%1").arg(n);
        const QString keptFile = phoneCard(kept, QStringLiteral("Malá%1").arg(n), "Kid's friends");
        const QString deletedFile = phoneCard(deleted, QStringLiteral("Nová%1").arg(n), "Rodina");
        ASSERT_EQ(importAll(), 2);
        const qint64 keptId = contactOfUid(kept);
        const qint64 deletedId = contactOfUid(deleted);
        ASSERT_TRUE(keptId > 0 && deletedId > 0);
        ASSERT_TRUE(QFile::remove(deletedFile));
        const QByteArray before = bytesOf(keptFile);
        bool run = false;
        switch (writer) {
        case CardWriter::WindowSave:
        case CardWriter::GridSave:
            save(keptId); // both go through CarryToLinkedCards with the contact saved
            break;
        case CardWriter::CaseRun:
        case CardWriter::UpperLower: {
            // Capitals: the other contact's surname, typed in small letters meanwhile, changes; the kept one's names
            // are in capitals already, and its card holds them in a letter case of its own.
            setField(deletedId, "LastName", QStringLiteral("nová%1").arg(n));
            QString notice;
            ASSERT_TRUE(common::ConvertNameCase(nullptr, nullptr, &notice).ok());
            EXPECT_EQ(field(deletedId, "LastName"), QStringLiteral("NOVÁ%1").arg(n));
            EXPECT_TRUE(notice.contains("were not written back")) << notice.toStdString();
            run = true;
            break;
        }
        case CardWriter::MaintenanceTool: {
            const common::LinkedRows rows = common::LinkedRows::take(g.IniPath, g.ContactsDBPath);
            for (const qint64 id : {keptId, deletedId})
                setField(id, "UsersName", QStringLiteral("Maintenance")); // a field no card carries
            rows.carryChanged(g.IniPath, g.ContactsDBPath);
            run = true;
            break;
        }
        case CardWriter::CategoryDelete:
            addContact({{"SORTNAME", "Other"}, {"LastName", "Other"}, {"Category", "Golf"}});
            ASSERT_TRUE(contacts::DeleteContactCategory(g.ContactsDBPath, QStringLiteral("Golf")).ok());
            break;
        case CardWriter::CategoriesWindow: {
            auto choices = contacts::LoadCategories(g.ContactsDBPath);
            ASSERT_TRUE(choices.ok());
            for (contacts::CategoryChoice& c : *choices)
                c.visible = false;
            ASSERT_TRUE(contacts::SaveCategoryVisibility(g.ContactsDBPath, *choices).ok());
            EXPECT_EQ(field(keptId, "Categories"), QStringLiteral("Kid's friends,Škola"));
            break;
        }
        case CardWriter::ImportUpdate:
            EXPECT_EQ(importAll(), 0);
            break;
        case CardWriter::Export:
            (void)exportAll();
            break;
        }
        EXPECT_EQ(bytesOf(keptFile), before) << "the agreed card is left as it is";
        if (run) {
            EXPECT_TRUE(filesHolding(deleted).isEmpty()) << "a run writes no deleted card back";
        }
        // The contact and its card still agree: nothing to bring either way.
        EXPECT_EQ(field(keptId, "MobileTelephoneNumber"), QStringLiteral("+420 600 000 001"));
    }
}

// The export's first card of a contact carries every field the card keeps, also those the list marks as not sent
// (the old mail program's read-only ones): the next export finds nothing changed and leaves the card's bytes alone.
TEST_F(CardWritersTest, ANewCardCarriesEveryFieldItKeepsSoTheNextExportWritesNothing)
{
    QVariantMap fields{{"SORTNAME", "Cole, Cy"}, {"FileAs", "Cole, Cy"}, {"LastName", "Cole"}, {"FirstName", "Cy"}};
    QStringList held;
    const QStringList terms = contacts::termKeys();
    for (const ol::Column& column : ol::columns()) {
        const QString field = QString::fromLatin1(column.field);
        if (column.exported || column.rule != ol::TextRule::Cut || !terms.contains(field.toUpper()))
            continue;
        const QString value = QStringLiteral("v%1").arg(column.index);
        fields.insert(field, value);
        held << value;
    }
    ASSERT_FALSE(held.isEmpty()) << "the list marks no card field as not sent";
    const qint64 id = addContact(fields);
    (void)exportAll();
    const QString uid = field(id, "ENTRYID");
    const QStringList files = filesHolding(uid);
    ASSERT_EQ(files.size(), 1) << uid.toStdString();
    const QByteArray written = bytesOf(files.front());
    for (const QString& value : std::as_const(held))
        EXPECT_TRUE(QString::fromUtf8(written).contains(value)) << value.toStdString() << "\n" << written.toStdString();
    PimStore store(m_root);
    const auto again =
        ol::previewExport(store, m_db, data::appGlobals().DateDisplay, data::appGlobals().ShortDateFormat);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->rows.isEmpty()) << "listed again: " << again->rows.value(0).join(u'|').toStdString();
    (void)exportAll();
    EXPECT_EQ(bytesOf(files.front()), written);
}

} // namespace

#pragma once

// A contact book and an address-book folder that other programs write too, with the ways the program brings them
// together: the import (preview and run), the export (preview, the linked contacts' changes, the new cards) and a
// save into a linked card, as the contacts window's save paths make it.
#include "common/CardSync.h"
#include "common/LinkedCards.h"
#include "common/SettingsFile.h"
#include "data/CardLinks.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "exchange/OutlookExchange.h"
#include "platform/HomeFiles.h"
#include "platform/dao/Engine.h"
#include "platform/pim/PimStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace cardpeer {

namespace ol = exchange::outlook;
using platform::pim::PimStore;

class CardPeerTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
        g.ContactsUpperCase = true;
        g.IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
        g.ContactsDBPath = homeFile(QStringLiteral("CONTACTS.MDB"));
        ASSERT_TRUE(testdb::makeDatabase(g.ContactsDBPath, data::DatabaseFile::Contacts));
        auto opened = dao::Engine::instance().openDatabase(g.ContactsDBPath);
        ASSERT_TRUE(opened.ok());
        m_db = std::move(*opened);
        m_root = homeFile(QStringLiteral("pim"));
        ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/Contacts")));
        ASSERT_TRUE(common::WriteIniSetting(g.IniPath, "Settings", "PimStorePath", m_root).ok());
    }

    static QString randomName(qsizetype i)
    {
        // As vdirsyncer names a card whose UID is no file name.
        return QStringLiteral("3f9c2b1e-7a4d-4c%1e-9b0a-5d6e7f8a9b%1c").arg(i);
    }

    QString writeCard(const QString& name, const QByteArray& bytes) const
    {
        const QString path = QDir(m_root).filePath(QStringLiteral("Contacts/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QString readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static void editCard(const QString& path, const std::function<void(QString&)>& edit)
    {
        QString text = readFile(path);
        edit(text);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // Every file of the folder that holds a card of the UID.
    QStringList filesHolding(const QString& uid) const
    {
        QStringList out;
        QDirIterator it(m_root, {QStringLiteral("*.vcf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            for (const platform::pim::VCard& card : platform::pim::readVCards(readFile(file).toUtf8())) {
                if (card.uid() == uid)
                    out << file;
            }
        }
        out.sort();
        return out;
    }

    ol::RuleSettings settings() const
    {
        const data::AppGlobals& g = data::appGlobals();
        return {g.ShortDateFormat, g.ContactsUpperCase, g.DateDisplay, m_root};
    }
    // The import as the window runs it: the preview's rows, ticked but the namesakes and the deleted.
    ol::ContactImport importAllResult()
    {
        ol::ContactImport imported = importAllResultAllowingError();
        EXPECT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
        return imported;
    }
    qsizetype importAll() { return importAllResult().written; }
    // The same for a run that may stop part way.
    ol::ContactImport importAllResultAllowingError()
    {
        const ol::ContactPreview preview = ol::previewContacts(PimStore(m_root), m_db, settings());
        QList<ol::ListRow> rows;
        for (qsizetype i = 0; i < preview.rows.size(); ++i)
            rows << ol::ListRow{preview.rows.at(i), !preview.namesakes.contains(i)};
        return ol::importContacts(m_db, rows, settings());
    }
    // The export as the window runs it: the linked contacts changed here into their cards, then new cards for the
    // rest but the namesakes. Returns what the window names as not carried.
    QString exportAll()
    {
        PimStore store(m_root);
        auto preview =
            ol::previewExport(store, m_db, data::appGlobals().DateDisplay, data::appGlobals().ShortDateFormat);
        EXPECT_TRUE(preview.ok());
        if (!preview)
            return {};
        QList<ol::ListRow> rows;
        QList<qint64> linked;
        for (qsizetype i = 0; i < preview->rows.size(); ++i) {
            const bool namesake = std::any_of(preview->namesakes.cbegin(), preview->namesakes.cend(),
                                              [i](const ol::ExportNamesake& n) { return n.row == i; });
            rows << ol::ListRow{preview->rows.at(i), !namesake};
            if (!preview->rows.at(i).value(ol::kExportLinkCell).isEmpty())
                linked << preview->rows.at(i).value(ol::kIdColumn).toLongLong();
        }
        const data::AppGlobals& g = data::appGlobals();
        const common::LinkedCardsWritten carried = common::RewriteLinkedCards(g.IniPath, g.ContactsDBPath, linked);
        EXPECT_TRUE(carried.error.isEmpty()) << carried.error.toStdString();
        const ol::ContactExport exported = ol::exportContacts(store, m_db, rows, g.DateDisplay, g.ShortDateFormat);
        EXPECT_TRUE(exported.error.isEmpty()) << exported.error.toStdString();
        return preview->notCarried.listed(QStringLiteral("contact"), QStringLiteral("contacts"));
    }
    // A save of the contact with Yes to the card's question, as every save path of the contacts window makes it.
    void save(qint64 id)
    {
        const data::AppGlobals& g = data::appGlobals();
        const common::LinkedCardsWritten written = common::RewriteLinkedCards(g.IniPath, g.ContactsDBPath, {id});
        EXPECT_TRUE(written.error.isEmpty()) << written.error.toStdString();
    }

    // The book without contacts and links, for the next case of a table.
    void emptyBook()
    {
        ASSERT_TRUE(m_db.execute(QStringLiteral("DELETE FROM [CONTACTS]")).ok());
        (void)m_db.execute(QStringLiteral("DELETE FROM [CardLinks]")); // absent before the first link
    }

    qint64 addContact(const QVariantMap& fields) { return testdb::insert(m_db, QStringLiteral("CONTACTS"), fields); }
    void setField(qint64 id, const char* name, const QString& value)
    {
        EXPECT_TRUE(m_db.execute(QStringLiteral("UPDATE [CONTACTS] SET [%1]=? WHERE [ID]=?").arg(QLatin1String(name)),
                                 {value, id})
                        .ok());
    }
    QString field(qint64 id, const char* name) const { return rowOf(id).value(QString::fromLatin1(name).toUpper()); }
    QHash<QString, QString> rowOf(qint64 id) const
    {
        QHash<QString, QString> out;
        const QList<QVariantMap> rows = testdb::rows(data::appGlobals().ContactsDBPath,
                                                     QStringLiteral("SELECT * FROM [CONTACTS] WHERE [ID]=?"), {id});
        for (auto it = rows.value(0).cbegin(); it != rows.value(0).cend(); ++it)
            out.insert(it.key().toUpper(), it.value().toString());
        return out;
    }
    qint64 contactOfUid(const QString& uid) const
    {
        const QList<QVariantMap> rows =
            testdb::rows(data::appGlobals().ContactsDBPath,
                         QStringLiteral("SELECT [ID] FROM [CONTACTS] WHERE [ENTRYID]=?"), {uid.left(100)});
        return rows.isEmpty() ? 0 : rows.front().value(QStringLiteral("ID")).toLongLong();
    }
    data::CardLink readLink(qint64 id)
    {
        auto link = data::readCardLink(m_db, id);
        EXPECT_TRUE(link && link->has_value());
        return link && *link ? **link : data::CardLink{};
    }

    QString m_root;
    dao::Database m_db;
};

} // namespace cardpeer

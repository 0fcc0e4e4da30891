#pragma once
// A temporary home holding an empty contact book, open, and the address-book folder's path inside it.
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/dao/Engine.h"
#include "support/TempHome.h"

#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

class ContactBookHome : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::appGlobals().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        m_contactsPath = homeFile(QStringLiteral("CONTACTS.MDB"));
        ASSERT_TRUE(testdb::makeDatabase(m_contactsPath, data::DatabaseFile::Contacts));
        auto opened = dao::Engine::instance().openDatabase(m_contactsPath);
        ASSERT_TRUE(opened.ok());
        m_db = std::move(*opened);
        m_root = homeFile(QStringLiteral("pim"));
    }

    QString m_contactsPath;
    QString m_root;
    dao::Database m_db;
};

} // namespace testsupport

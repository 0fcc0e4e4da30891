#pragma once

#include "common/FormRegistry.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace diary {
class frmRecord;
}

namespace diarytest {

using testdb::Row;

// A fresh app home with an empty ZELTO.MDB, the program's values reset (dates shown dd/mm/yyyy), the clock at
// Wednesday 17 December 2003 09:30 and a form registry of the test's own.
class DiaryFixture : public testsupport::TempHomeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    qint64 insert(const QString& table, const Row& row);
    // An appointment on that day of December 2003.
    qint64 appointment(int day, const QString& text);
    QList<QVariantMap> rows(const QString& sql);

    // The editor as its opener leaves it before showing it: on the row `id` of the mode's whole table, or on a
    // new row for 0 (unless `addNew` is false: then on the first row).
    diary::frmRecord& open(const char* mode, qint64 id, bool addNew = true);
    // Closes the editor as the user does, and unloads it.
    void close();
    // Closes the editor as the user does who answers Yes to saving an edit.
    void closeSaving();

    QString dataPath;
    int feedWrites = 0;

private:
    std::unique_ptr<common::FormRegistry> m_registry;
};

QDateTime at(int year, int month, int day);

} // namespace diarytest

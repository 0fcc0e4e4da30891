/*
 * Gives each diary test its own copy of the empty main database and freshly reset process-wide
 * values. The editor then opens through the diary's own preparation call, while rows are written
 * and read by file path, apart from the form. A change made in the form is therefore checked after
 * the form has saved it. SetUp must run before the editor is opened, since the paths, date format,
 * clock and form registry are set there.
 */
#include "DiaryFixture.h"

#include "diary/DiaryOpeners.h"
#include "diary/frmRecord.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <gtest/gtest.h>

namespace diarytest {

void DiaryFixture::SetUp()
{
    TempHomeTest::SetUp();
    data::appGlobals() = data::AppGlobals{};
    data::AppGlobals& g = data::appGlobals();
    g.IniPath = homeFile(QStringLiteral("zeltoreminder.ini"));
    g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    g.DateDisplay = QStringLiteral("dd/mm/yyyy");
    dataPath = homeFile(QStringLiteral("ZELTO.MDB"));
    ASSERT_TRUE(QFile::copy(testdb::emptyMainDatabase(), dataPath));
    // QFile::copy carries the template's permissions over, so the owner's right to write is set
    // whatever the template has.
    QFile(dataPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    g.DataPath = dataPath;
    m_registry = std::make_unique<common::FormRegistry>();
    diary::diaryHost() = diary::DiaryHost{};
    diary::diaryHost().now = [] { return QDateTime(QDate(2003, 12, 17), QTime(9, 30)); };
    diary::diaryHost().programFolder = home();
    diary::diaryHost().createAppointsFile = [this] { ++feedWrites; };
}

void DiaryFixture::TearDown()
{
    m_registry.reset();
    // The feed callback captures this fixture, so the host must not keep it after the test.
    diary::diaryHost() = diary::DiaryHost{};
    TempHomeTest::TearDown();
}

qint64 DiaryFixture::insert(const QString& table, const Row& row)
{
    return testdb::insert(dataPath, table, row);
}

qint64 DiaryFixture::appointment(int day, const QString& text)
{
    return insert(QStringLiteral("APPOINTMENTS"), {{"DATE", at(2003, 12, day)}, {"APPOINTMENT", text}});
}

QList<QVariantMap> DiaryFixture::rows(const QString& sql)
{
    return testdb::rows(dataPath, sql);
}

diary::frmRecord& DiaryFixture::open(const char* mode, qint64 id, bool addNew)
{
    const QString m = QString::fromLatin1(mode);
    if (id == 0 && !addNew) {
        // An id of 0 passed on below asks for a new row, so open("E", 0, false) passes -1 and
        // refreshes instead.
        diary::frmRecord& form = diary::prepareEditor(m, diary::wholeTableQuery(m), -1);
        (void)form.dtaData.refresh();
        return form;
    }
    return diary::prepareEditor(m, diary::wholeTableQuery(m), id);
}

void DiaryFixture::close()
{
    if (common::isFormLoaded<diary::frmRecord>())
        common::defaultInstance<diary::frmRecord>().reject();
    common::unloadForm<diary::frmRecord>();
}

void DiaryFixture::closeSaving()
{
    // Must outlive close(), during which the question is asked.
    testsupport::ScriptedAnswers script;
    if (common::isFormLoaded<diary::frmRecord>() && common::defaultInstance<diary::frmRecord>().hasUnsavedEdit())
        script.answer(dialogs::Answer::Yes);
    close();
}

QDateTime at(int year, int month, int day)
{
    // Midnight UTC keeps a date the same in whatever time zone the tests run.
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

} // namespace diarytest

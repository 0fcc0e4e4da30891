#include "mainwindow/MainSettings.h"

#include "common/DbValues.h"
#include "common/KeptConnection.h"
#include "common/SettingsKeys.h"
#include "platform/HomeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace mainwindow {

namespace {

QString read(const QString& iniPath, std::string_view key)
{
    return common::readSetting(iniPath, key);
}

// A whole number that is none, or beyond 16 bits, leaves the value at 0.
std::int16_t wholeNumber(const QString& iniPath, std::string_view key)
{
    return common::readWholeSetting(iniPath, key).value_or(0);
}

bool truth(const QString& iniPath, std::string_view key)
{
    return common::readTruthSetting(iniPath, key).value_or(false);
}

// A Setup field as a 16-bit number; Null and text that is no number count as 0.
std::int16_t setupNumber(const QVariant& value)
{
    return common::wholeNumber(common::db::text(value)).value_or(0);
}

} // namespace

StartupChoices LoadMainWindowSettings(data::AppGlobals& g, const QString& programFolder)
{
    const QString& ini = g.IniPath;

    const std::int16_t weekStart = wholeNumber(ini, "WeekStartDay");
    g.WeekStartDay = weekStart >= 0 && weekStart <= 6 ? weekStart + 1 : 1;
    g.NumberFormat = read(ini, "NumberFormat");
    if (g.NumberFormat.isEmpty())
        g.NumberFormat = QStringLiteral("######0.00");
    // A value that is no count keeps the program's default rather than turning the reminders off.
    g.AWarningBefore = common::readCountSetting(ini, "AWarningBefore").value_or(data::AppGlobals{}.AWarningBefore);
    g.AWarningAfter = common::readCountSetting(ini, "AWarningAfter").value_or(data::AppGlobals{}.AWarningAfter);
    g.Zeltoquiet = truth(ini, "Zeltoquiet");
    g.BirthdayFormat = read(ini, "BirthdayFormat");
    g.AutoEmail = truth(ini, "AutoEmail");
    g.EmailName = read(ini, "EmailName");

    g.SubjectListQuery = QStringLiteral("SELECT [Subject] FROM [Subjects] ORDER BY [Subject]");
    g.UserName = read(ini, "UserName");
    if (g.UserName.isEmpty())
        g.UserName = QStringLiteral("User");

    StartupChoices choices;
    choices.category = read(ini, "Category");
    if (choices.category.isEmpty())
        choices.category = QStringLiteral("All");
    g.Tips = truth(ini, "Tips");
    choices.maximised = truth(ini, "Screen");

    g.AppointmentWarning = truth(ini, "AppointmentWarning");
    g.Network = truth(ini, "Network");

    g.SoundFile = platform::homeFilePath(read(ini, "SoundFile"), programFolder);
    if (g.SoundFile.isEmpty())
        g.SoundFile = QDir(programFolder).filePath(QStringLiteral("WISH.wav"));
    if (!QFileInfo(g.SoundFile).isFile())
        g.SoundFile.clear();
    return choices;
}

dao::Status LoadSetupDays(data::AppGlobals& g)
{
    g.DeleteAfterDays = 0;
    g.BackupAfterDays = 14;
    // Read with the start's other reads of the data file, through the connection kept for them.
    auto rs = common::db::KeptConnection::instance().snapshot(
        g.DataPath, QStringLiteral("SELECT [DeleteAfterDays], [BackupAfterDays], [MailServer] FROM [Setup]"));
    if (!rs)
        return rs.status();
    if (rs->recordCount() > 0 && rs->moveFirst().ok()) {
        g.DeleteAfterDays = setupNumber(rs->get(QStringLiteral("DeleteAfterDays")));
        g.BackupAfterDays = setupNumber(rs->get(QStringLiteral("BackupAfterDays")));
        // The preview offers mailing a page as soon as a server is set.
        g.MailServer = rs->get(QStringLiteral("MailServer")).toString();
    }
    if (g.BackupAfterDays == 0)
        g.BackupAfterDays = 14;
    return {};
}

GridLook readGridLook(const QString& iniPath)
{
    GridLook look;
    look.recordSelectors = truth(iniPath, "Selectors");
    look.bold = truth(iniPath, "FontBold");
    return look;
}

} // namespace mainwindow

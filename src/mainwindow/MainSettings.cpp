#include "mainwindow/MainSettings.h"

#include "common/DbValues.h"
#include "common/SettingsFile.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QFileInfo>

namespace mainwindow {

namespace {

const QString kSettings = QStringLiteral("Settings");

QString read(const QString& iniPath, const QString& key, const QString& defaultValue)
{
    return common::ReadIniSetting(iniPath, kSettings, key, defaultValue);
}

std::int16_t wholeNumber(const QString& iniPath, const QString& key, const QString& defaultValue)
{
    return settingWholeNumber(read(iniPath, key, defaultValue)).value_or(0);
}

bool truth(const QString& iniPath, const QString& key, const QString& defaultValue)
{
    return settingTruth(read(iniPath, key, defaultValue)).value_or(false);
}

// A Setup field as a 16-bit number; Null and text that is no number count as 0.
std::int16_t setupNumber(const QVariant& value)
{
    return vb::CInt(vb::Val(common::db::text(value))).value_or(0);
}

} // namespace

std::optional<bool> settingTruth(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0.0;
}

std::optional<std::int16_t> settingWholeNumber(QStringView text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return vb::CInt(number);
}

StartupChoices LoadMainWindowSettings(data::AppGlobals& g, const QString& programFolder)
{
    const QString& ini = g.IniPath;

    const std::int16_t weekStart = wholeNumber(ini, QStringLiteral("WeekStartDay"), QStringLiteral("0"));
    g.WeekStartDay = weekStart >= 0 && weekStart <= 6 ? weekStart + 1 : 1;
    g.NumberFormat = read(ini, QStringLiteral("NumberFormat"), {});
    if (g.NumberFormat.isEmpty())
        g.NumberFormat = QStringLiteral("######0.00");
    g.AWarningBefore = wholeNumber(ini, QStringLiteral("AWarningBefore"), QStringLiteral("3"));
    g.AWarningAfter = wholeNumber(ini, QStringLiteral("AWarningAfter"), QStringLiteral("1"));
    g.Zeltoquiet = truth(ini, QStringLiteral("Zeltoquiet"), QStringLiteral("True"));
    g.BirthdayFormat = read(ini, QStringLiteral("BirthdayFormat"), QStringLiteral("Lastname, Firstname/s"));
    g.AutoEmail = truth(ini, QStringLiteral("AutoEmail"), QStringLiteral("False"));
    g.EmailName = read(ini, QStringLiteral("EmailName"), QStringLiteral("User"));

    g.SubjectListQuery = QStringLiteral("SELECT [Subject] FROM [Subjects] ORDER BY [Subject]");
    g.UserName = read(ini, QStringLiteral("UserName"), {});
    if (g.UserName.isEmpty())
        g.UserName = QStringLiteral("User");

    StartupChoices choices;
    choices.category = read(ini, QStringLiteral("Category"), {});
    if (choices.category.isEmpty())
        choices.category = QStringLiteral("All");
    g.Tips = truth(ini, QStringLiteral("Tips"), QStringLiteral("True"));
    choices.maximised = wholeNumber(ini, QStringLiteral("Screen"), QStringLiteral("1")) == 2;

    g.AppointmentWarning = truth(ini, QStringLiteral("AppointmentWarning"), QStringLiteral("true"));
    g.Network = truth(ini, QStringLiteral("Network"), QStringLiteral("True"));

    g.SoundFile = read(ini, QStringLiteral("SoundFile"), {});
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
    auto db = common::db::open(g.DataPath);
    if (!db)
        return db.status();
    auto rs = db->openRecordset(QStringLiteral("SELECT [DeleteAfterDays], [BackupAfterDays] FROM [Setup]"),
                                dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.status();
    if (rs->recordCount() > 0 && rs->moveFirst().ok()) {
        g.DeleteAfterDays = setupNumber(rs->get(QStringLiteral("DeleteAfterDays")));
        g.BackupAfterDays = setupNumber(rs->get(QStringLiteral("BackupAfterDays")));
    }
    if (g.BackupAfterDays == 0)
        g.BackupAfterDays = 14;
    return {};
}

GridLook readGridLook(const QString& iniPath)
{
    GridLook look;
    look.recordSelectors = truth(iniPath, QStringLiteral("Selectors"), QStringLiteral("True"));
    look.bold = truth(iniPath, QStringLiteral("FontBold"), QStringLiteral("True"));
    return look;
}

} // namespace mainwindow

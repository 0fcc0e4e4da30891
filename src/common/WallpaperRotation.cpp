/*
 * Changes the desktop wallpaper at intervals, picking at random from a stored list of pictures.
 * RotateWallpaper goes through the settings, the desktop and the list in turn and stops at the
 * first that rules out a change. The drawn picture is then converted to a freshly numbered bitmap
 * and offered to the desktop. The date of the last change moves on only after the desktop has
 * taken the picture, so a failed attempt stays due. A refusal is kept in the settings, where
 * WallpaperDesktopNote finds it for the user.
 */
#include "common/WallpaperRotation.h"

#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/AppHomeFile.h"
#include "platform/HomeFiles.h"
#include "platform/PictureFile.h"
#include "platform/PrivateFile.h"
#include "platform/VbRuntime.h"
#include "platform/WallpaperSetter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <random>

namespace common {

namespace {

// Tens of thousands of paths; a larger list is not Zeltoscene's.
constexpr qint64 kMostWallpaperListBytes = 4 * 1024 * 1024;

struct Period
{
    const char16_t* name;
    int days;
};

// "Monthly" and the others are fixed day counts, not calendar months or years.
constexpr Period kPeriods[] = {
    {u"Daily", 1},      {u"Weekly", 7},        {u"Fortnightly", 14}, {u"Monthly", 30},
    {u"Quarterly", 90}, {u"Half Yearly", 182}, {u"Annually", 365},
};

// Why the desktop refused the last picture; empty once it took one.
constexpr const char* kRefusedKey = "WallpaperRefused";

// The count must be at least 1, since the range 0 to count - 1 would otherwise be invalid;
// RotateWallpaper returns before this on an empty list. The generator is seeded once per run and
// carries on from draw to draw.
qsizetype drawIndex(qsizetype count)
{
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<qsizetype> pick(0, count - 1);
    return pick(generator);
}

QString setting(const QString& iniPath, std::string_view key)
{
    return readStartSetting(iniPath, key);
}

// A failed write is only logged and the caller carries on, so the setting keeps its earlier value.
void writeSetting(const QString& iniPath, const char* key, const QString& value)
{
    const platform::IniWriteResult written =
        WriteIniSetting(iniPath, QString::fromLatin1(kSettingsSection), QString::fromLatin1(key), value);
    if (!written.ok())
        qWarning("wallpaper: %s could not be written: %s", key, qPrintable(written.message));
}

// The picture as a bitmap in TempWall.bmp: written beside it first, so the old one stays until the new one is
// whole.
bool writeBitmap(const QString& picture, const QString& bitmap)
{
    QString why;
    const QImage image = platform::readPicture(picture, {}, &why);
    if (image.isNull()) {
        qWarning("wallpaper: %s cannot be read: %s", qPrintable(picture), qPrintable(why));
        return false;
    }
    // Encoded in memory first, so a picture that cannot be turned into a bitmap leaves no partial
    // file in the folder.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP") && platform::writePrivateFile(bitmap, bytes);
}

// "TempWall-<n>.bmp", n one above the highest of the bitmaps there.
QString nextBitmapName(const QStringList& earlier)
{
    // At most nine digits, so the number and the one after it fit an int. With "TempWall-7.bmp"
    // and "TempWall-12.bmp" there, the next is "TempWall-13.bmp"; a plain "TempWall.bmp" does not
    // match and leaves the count at 0, giving "TempWall-1.bmp".
    static const QRegularExpression numbered(QStringLiteral("^TempWall-(\\d{1,9})\\.bmp$"));
    int highest = 0;
    for (const QString& name : earlier) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toInt());
    }
    return QStringLiteral("TempWall-%1.bmp").arg(highest + 1);
}

} // namespace

// The name must match exactly, letter case included: "Weekly" gives 7, "weekly" gives nothing,
// which RotateWallpaper treats as switched off.
std::optional<int> WallpaperPeriodDays(const QString& period)
{
    for (const Period& p : kPeriods) {
        if (period == QStringView(p.name))
            return p.days;
    }
    return std::nullopt;
}

// Gives the entries as they stand in the file, without resolving them against the home folder. A
// file that cannot be read gives the same empty list as one without entries.
QStringList ReadStoredWallpaperList(const QString& listFile)
{
    const platform::HomeFileRead file = platform::readAppHomeFile(listFile, kMostWallpaperListBytes);
    if (!file.ok())
        return {};
    QStringList entries;
    for (const QString& item : vb::InputItems(QString::fromUtf8(file.bytes))) {
        if (!vb::Trim(item).isEmpty())
            entries.append(item);
    }
    return entries;
}

QStringList ReadWallpaperList(const QString& listFile)
{
    // The list lies in the app home and names the home's pictures relative to it.
    const QString home = QFileInfo(listFile).absolutePath();
    QStringList entries = ReadStoredWallpaperList(listFile);
    for (QString& entry : entries)
        entry = platform::homeFilePath(entry, home);
    return entries;
}

// Entries are written between quotes, one to a line, with no escaping, so a path holding a quote
// or a line break could not be read back as one entry.
bool FitsWallpaperList(const QString& path)
{
    return !path.contains(u'"') && !path.contains(u'\r') && !path.contains(u'\n');
}

// Blank entries and those that do not fit are left out without notice, and the result tells only
// whether the file was written. Paths are stored by storedHomeFile, the counterpart of the
// homeFilePath call in ReadWallpaperList.
bool WriteWallpaperList(const QString& listFile, const QStringList& entries)
{
    const QString home = QFileInfo(listFile).absolutePath();
    QByteArray bytes;
    for (const QString& entry : entries) {
        if (vb::Trim(entry).isEmpty() || !FitsWallpaperList(entry))
            continue;
        bytes += '"' + platform::storedHomeFile(entry, home).toUtf8() + "\"\r\n";
    }
    return platform::writePrivateFile(listFile, bytes);
}

WallpaperOutcome RotateWallpaper(const WallpaperRun& run)
{
    // A missing or unreadable switch counts as off.
    const std::optional<bool> on = truthValue(setting(run.iniPath, "Wallpaper"));
    if (!on.value_or(false))
        return WallpaperOutcome::Off;
    const std::optional<int> days = WallpaperPeriodDays(setting(run.iniPath, "WallpaperPeriod"));
    if (!days)
        return WallpaperOutcome::Off;
    // Due once the full number of days has passed: with "Weekly" and a last change on the 1st, the
    // 7th counts 6 days and is not due, the 8th counts 7 and is. A date that cannot be read, or
    // one in the future, is not due either.
    const std::optional<QDateTime> last = vb::CDate(setting(run.iniPath, "WallpaperDate"), run.locale);
    if (!last || last->date().daysTo(run.today) < *days)
        return WallpaperOutcome::NotDue;

    // Asked before the list is read and a picture converted, so a desktop that cannot be set costs
    // none of that work.
    const QString command = setting(run.iniPath, "WallpaperCommand");
    if (!platform::wallpaperSetter().canSetWallpaper(command))
        return WallpaperOutcome::NoDesktop;

    const QDir folder(run.programFolder);
    // Only entries whose files exist are drawn, so a list of deleted pictures ends here instead of drawing
    // for ever.
    QStringList existing;
    for (const QString& entry : ReadWallpaperList(folder.filePath(QStringLiteral("Wallpaper.txt")))) {
        if (QFileInfo(entry).isFile())
            existing.append(entry);
    }
    if (existing.isEmpty())
        return WallpaperOutcome::NoPicture;
    const qsizetype index = run.draw ? run.draw(existing.size()) : drawIndex(existing.size());
    // The index may come from the caller's own draw function, so it is held within the list.
    const QString& drawn = existing.at(std::clamp<qsizetype>(index, 0, existing.size() - 1));

    // Listed before the new bitmap is written, so the clean-up further down cannot delete the one
    // just set.
    const QStringList earlier = folder.entryList({QStringLiteral("TempWall*.bmp")}, QDir::Files);
    const QString bitmap = folder.filePath(nextBitmapName(earlier));
    if (!writeBitmap(drawn, bitmap))
        return WallpaperOutcome::Unreadable;
    const platform::WallpaperAnswer answer = platform::wallpaperSetter().setWallpaper(bitmap, command);
    if (!answer.taken) {
        // The desktop still shows the earlier bitmap: it stays, and this one, which nothing shows, goes.
        qWarning("wallpaper: the desktop did not take %s: %s", qPrintable(bitmap), qPrintable(answer.why));
        QFile::remove(bitmap);
        writeSetting(run.iniPath, kRefusedKey, answer.why);
        return WallpaperOutcome::Refused;
    }
    // Only now does the desktop no longer need the earlier bitmaps. The list was made with the
    // wider pattern "TempWall*.bmp", so unnumbered ones go too.
    for (const QString& name : earlier)
        QFile::remove(folder.filePath(name));
    // An earlier refusal is over once a picture is taken; the file is written only if there is
    // something to clear.
    if (!setting(run.iniPath, kRefusedKey).isEmpty())
        writeSetting(run.iniPath, kRefusedKey, {});
    const QString todayText = run.shortDateFormat.isEmpty() ? vb::Format(run.today, u"Short Date", run.locale)
                                                            : vb::Format(run.today, run.shortDateFormat, run.locale);
    // This starts the next period; the returns above leave the old date, so the change is tried
    // again at the next run.
    writeSetting(run.iniPath, "WallpaperDate", todayText);
    writeSetting(run.iniPath, "WallpaperCurrent", platform::storedHomeFile(drawn, run.programFolder));
    return WallpaperOutcome::Changed;
}

// Fills the run from the program's globals and home folder; the fields not set here keep the
// defaults of WallpaperRun.
WallpaperOutcome RotateWallpaper(QDate today)
{
    WallpaperRun run;
    run.iniPath = data::appGlobals().IniPath;
    run.programFolder = platform::appHome();
    run.today = today;
    run.shortDateFormat = data::appGlobals().ShortDateFormat;
    return RotateWallpaper(run);
}

// Empty when there is nothing to report. A stored refusal is mentioned only while the desktop can
// be set; otherwise the note explains how to give a command.
QString WallpaperDesktopNote(const QString& iniPath)
{
    if (platform::wallpaperSetter().canSetWallpaper(setting(iniPath, "WallpaperCommand"))) {
        const QString refused = setting(iniPath, kRefusedKey);
        if (refused.isEmpty())
            return {};
        return QStringLiteral("The desktop did not take the last wallpaper picture, so it keeps the one it shows and "
                              "the change is tried again at the next start. %1")
            .arg(refused);
    }
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // The "%f" reaches the user as written, because arg() replaces only a percent sign followed by
    // digits.
    return QStringLiteral("The wallpaper of this desktop (%1) cannot be changed: GNOME, KDE Plasma and Xfce are the "
                          "desktops known. For another, give the command that sets a wallpaper as WallpaperCommand "
                          "in zeltoreminder.ini, with %f for the picture.")
        .arg(desktop.isEmpty() ? QStringLiteral("unnamed") : desktop);
}

} // namespace common

/*
 * Keeps the rotation's pictures in memory between reading and writing the list file. Reading
 * splits the stored lines into pictures that exist, which can be shown and selected, and absent
 * ones, which are only carried along; writing joins the two again. The selection is a row number,
 * so the methods that shorten the list or choose a row keep it inside the list or at -1.
 */
#include "wallpaper/WallpaperList.h"

#include "common/WallpaperRotation.h"
#include "platform/HomeFiles.h"

#include <QFileInfo>

namespace wallpaper {

QStringList loadWallpaperFile(const QString& listFile)
{
    return WallpaperList::fromFile(listFile).entries();
}

bool saveWallpaperFile(const QString& listFile, const QStringList& entries)
{
    return common::WriteWallpaperList(listFile, entries);
}

bool fitsWallpaperFile(const QString& path)
{
    return common::FitsWallpaperList(path);
}

WallpaperList::WallpaperList(QStringList entries) : m_entries(std::move(entries))
{
    if (!m_entries.isEmpty())
        m_selected = 0;
}

WallpaperList WallpaperList::fromFile(const QString& listFile)
{
    const QString home = QFileInfo(listFile).absolutePath();
    QStringList entries;
    QStringList away;
    QHash<QString, QString> storedAs;
    for (const QString& stored : common::ReadStoredWallpaperList(listFile)) {
        const QString entry = platform::homeFilePath(stored, home);
        if (!QFileInfo(entry).isFile()) {
            away.append(entry);
            continue;
        }
        entries.append(entry);
        // The stored name is remembered only if storedHomeFile, given that name as well, hands it
        // back unchanged; entriesToWrite then writes it instead of the path found now.
        if (const QString kept = platform::storedHomeFile(entry, stored, home); kept == stored)
            storedAs.insert(entry, stored);
    }
    WallpaperList list(std::move(entries));
    list.m_away = std::move(away);
    list.m_storedAs = std::move(storedAs);
    return list;
}

QString WallpaperList::selectedEntry() const
{
    return m_selected >= 0 && m_selected < m_entries.size() ? m_entries.at(m_selected) : QString();
}

void WallpaperList::select(qsizetype index)
{
    m_selected = index >= 0 && index < m_entries.size() ? index : -1;
}

bool WallpaperList::add(const QString& path)
{
    if (path.isEmpty() || m_entries.contains(path))
        return false;
    m_entries.append(path);
    return true;
}

bool WallpaperList::removeSelected()
{
    if (m_selected < 0 || m_selected >= m_entries.size())
        return false;
    m_entries.removeAt(m_selected);
    // Removing row 2 of three leaves two entries, so the selection drops to row 1; removing a sole
    // entry gives 0 - 1 = -1, which means none.
    if (m_selected >= m_entries.size())
        m_selected = m_entries.size() - 1;
    return true;
}

QStringList WallpaperList::entriesToWrite() const
{
    QStringList all;
    for (const QString& entry : m_entries)
        all.append(m_storedAs.value(entry, entry));
    // Absent pictures go to the end, whatever line they had before, and one already among the
    // written names is not repeated.
    for (const QString& entry : m_away) {
        if (!all.contains(entry))
            all.append(entry);
    }
    return all;
}

void WallpaperList::clear()
{
    m_entries.clear();
    m_away.clear();
    m_storedAs.clear();
    m_selected = -1;
}

bool WallpaperList::selectRandom(const std::function<qsizetype(qsizetype)>& draw)
{
    if (m_entries.isEmpty())
        return false;
    select(std::clamp<qsizetype>(draw(m_entries.size()), 0, m_entries.size() - 1));
    return true;
}

void WallpaperList::selectOrAppend(const QString& path)
{
    qsizetype index = m_entries.indexOf(path);
    if (index < 0) {
        m_entries.append(path);
        index = m_entries.size() - 1;
    }
    m_selected = index;
}

} // namespace wallpaper

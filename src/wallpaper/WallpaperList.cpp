#include "wallpaper/WallpaperList.h"

#include "common/WallpaperRotation.h"

#include <QFileInfo>

namespace wallpaper {

QStringList loadWallpaperFile(const QString& listFile, QStringList* away)
{
    QStringList entries;
    for (QString& entry : common::ReadWallpaperList(listFile)) {
        if (QFileInfo(entry).isFile())
            entries.append(std::move(entry));
        else if (away)
            away->append(std::move(entry));
    }
    return entries;
}

bool saveWallpaperFile(const QString& listFile, const QStringList& entries)
{
    return common::WriteWallpaperList(listFile, entries);
}

bool fitsWallpaperFile(const QString& path)
{
    return common::FitsWallpaperList(path);
}

WallpaperList::WallpaperList(QStringList entries, QStringList away)
    : m_entries(std::move(entries)), m_away(std::move(away))
{
    if (!m_entries.isEmpty())
        m_selected = 0;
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
    if (m_selected >= m_entries.size())
        m_selected = m_entries.size() - 1;
    return true;
}

QStringList WallpaperList::entriesToWrite() const
{
    QStringList all = m_entries;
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

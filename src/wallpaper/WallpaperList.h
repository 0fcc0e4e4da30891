#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// The list of pictures the organiser's rotation draws the desktop wallpaper from: Wallpaper.txt of the program
// folder, one double-quoted path a line: a picture of the program folder by its name relative to the folder, any
// other by its full path. Free of widgets.
namespace wallpaper {

// The entries of the file that are not blank and name an existing file, in file order. A missing or unreadable
// file gives an empty list.
[[nodiscard]] QStringList loadWallpaperFile(const QString& listFile);

// Replaces the file in one rename with every entry that is not blank, quoted, each followed by CR LF (the entries
// are full paths). False when
// the new file could not be written; the old one is then still whole.
[[nodiscard]] bool saveWallpaperFile(const QString& listFile, const QStringList& entries);

// Whether the list file can hold the path: a double quote or a line break would end the quoted item early.
[[nodiscard]] bool fitsWallpaperFile(const QString& path);

// The list as the editor shows it, with its selected row (-1 for none).
class WallpaperList
{
public:
    WallpaperList() = default;
    explicit WallpaperList(QStringList entries);
    // The list the file holds (loadWallpaperFile's entries), with what it is to write back as it stood: the
    // entries whose pictures are not there now (a drive not plugged in), which are not shown, and the stored name
    // of a picture found in the home by its tail while its own place is away.
    [[nodiscard]] static WallpaperList fromFile(const QString& listFile);

    [[nodiscard]] const QStringList& entries() const { return m_entries; }
    // What the file is to hold: the entries, then those whose pictures were away and not removed with Remove All.
    [[nodiscard]] QStringList entriesToWrite() const;
    [[nodiscard]] qsizetype count() const { return m_entries.size(); }
    [[nodiscard]] qsizetype selected() const { return m_selected; }
    [[nodiscard]] QString selectedEntry() const;
    void select(qsizetype index);

    // Appends the path unless an entry equals it (case-sensitive); true when it was appended.
    bool add(const QString& path);
    // Removes the selected entry; the entry now at its place is selected, or the new last one. False when
    // nothing was selected.
    bool removeSelected();
    // Empties the list, the entries whose pictures are away with it.
    void clear();
    // Selects a random entry (draw gives 0 to count - 1); false for an empty list.
    bool selectRandom(const std::function<qsizetype(qsizetype)>& draw);
    // Selects the first entry equal to the path, appending the path when none is.
    void selectOrAppend(const QString& path);

private:
    QStringList m_entries;
    QStringList m_away;
    QHash<QString, QString> m_storedAs; // an entry found by its tail, to the name it was stored under
    qsizetype m_selected = -1;
};

} // namespace wallpaper

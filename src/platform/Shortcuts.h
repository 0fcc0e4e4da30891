#pragma once

#include <QString>
#include <cstdint>

// Program shortcuts on the desktop and in the start-up folder, as freedesktop launcher files
// "<folder>/<name>.desktop".
namespace platform {

// Destination codes of the shortcut operations.
enum class LinkDestination : std::int32_t { Desktop = 0, Programs = 1, StartMenu = 2, StartUp = 3 };

// Where each destination lies; tests point them at temporary folders.
struct ShortcutFolders
{
    QString desktop{};      // the desktop folder
    QString applications{}; // the menu's own programs (Programs and StartMenu)
    QString autostart{};    // programs started when the user logs in

    // The user's folders: the desktop of the user's folder settings, ~/.local/share/applications and
    // $XDG_CONFIG_HOME/autostart (~/.config/autostart).
    [[nodiscard]] static ShortcutFolders standard();
};

// One launcher file's content.
struct ShortcutProperties
{
    QString name{};          // shown under the icon
    QString target{};        // the program
    QString iconLocation{};  // an icon file or theme name; empty: none
    QString workingFolder{}; // the folder the program starts in
    QString comment{};       // the tool tip; left out when empty or equal to the name
};

// A launcher's file name without ".desktop": the program's own file name ("zeltonote"), so that the settings
// dialog and the note's own setup make and find the same file; the name when there is no target.
[[nodiscard]] QString launcherId(const ShortcutProperties& properties);

// The launcher comment of one of the three programs ("zeltoplan", "zeltonote", "zeltoscene"), as their menu
// entries give it; empty for any other.
[[nodiscard]] QString programComment(const QString& program);

class Shortcuts
{
public:
    explicit Shortcuts(ShortcutFolders folders) : m_folders(std::move(folders)) {}

    // The folder of a destination code; empty for a code outside 0 to 3.
    [[nodiscard]] QString folderFor(std::int32_t destination) const;
    // "<folder>/<name>.desktop"; empty for an unknown destination.
    [[nodiscard]] QString shortcutPath(std::int32_t destination, const QString& name) const;

    // Writes the launcher file "<launcherId>.desktop", replacing one of the same name, and makes it executable
    // (desktops start only such launchers); the one an earlier build wrote as "<name>.desktop" for the same
    // program is removed, and every other launcher of the folder is left as it is. A non-empty subFolder goes
    // between folder and name and is made when missing. False when the destination is unknown or the file
    // cannot be written; nothing is left half written.
    [[nodiscard]] bool CreateLink(std::int32_t destination, const ShortcutProperties& properties,
                                  const QString& subFolder = {}) const;
    // Whether "<folder>/<id>.desktop" exists (the sub-folder is not looked into).
    [[nodiscard]] bool bIsLink(std::int32_t destination, const QString& id) const;
    // Deletes the launcher file when it exists; true when none is left.
    [[nodiscard]] bool DeleteLink(std::int32_t destination, const QString& id) const;

    [[nodiscard]] const ShortcutFolders& folders() const { return m_folders; }

private:
    ShortcutFolders m_folders;
};

// The launcher file's text. The target is quoted for the Exec line so that blanks, quotes, "$" and "%" in the
// path reach the program as they are.
[[nodiscard]] QByteArray desktopEntry(const ShortcutProperties& properties, bool autostart);

} // namespace platform

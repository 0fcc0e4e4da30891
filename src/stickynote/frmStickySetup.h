#pragma once

#include "platform/Shortcuts.h"
#include "stickynote/NoteContext.h"

#include <QDialog>

class QCheckBox;

namespace stickynote {

// The note's shortcut, as the setup window makes it on the desktop and in the autostart folder.
[[nodiscard]] platform::ShortcutProperties noteShortcut(const QString& executablesDir);

// Two boxes that make or remove the note's shortcut on the desktop and in the autostart folder; each acts at
// once, whether changed by mouse or keyboard.
class frmStickySetup : public QDialog
{
    Q_OBJECT

public:
    frmStickySetup(const NoteContext& context, QWidget* parent = nullptr,
                   platform::ShortcutFolders folders = platform::ShortcutFolders::standard());

    QCheckBox* chkDesktopSticky = nullptr;
    QCheckBox* chkStickyStartup = nullptr;

private:
    void apply(std::int32_t destination, bool on);

    platform::Shortcuts m_shortcuts;
    platform::ShortcutProperties m_properties;
};

} // namespace stickynote

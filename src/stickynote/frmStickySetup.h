#pragma once

#include "startup/Shortcuts.h"
#include "stickynote/NoteContext.h"

#include <QDialog>

class QCheckBox;

namespace stickynote {

// The note's shortcut, as the setup window makes it on the desktop and in the autostart folder.
[[nodiscard]] startup::ShortcutProperties noteShortcut(const QString& executablesDir);

// Two boxes that make or remove the note's shortcut on the desktop and in the autostart folder; each acts at
// once, whether changed by mouse or keyboard.
class frmStickySetup : public QDialog
{
    Q_OBJECT

public:
    frmStickySetup(const NoteContext& context, QWidget* parent = nullptr,
                   startup::ShortcutFolders folders = startup::ShortcutFolders::standard());

    QCheckBox* chkDesktopSticky = nullptr;
    QCheckBox* chkStickyStartup = nullptr;

private:
    void apply(std::int32_t destination, bool on);

    startup::Shortcuts m_shortcuts;
    startup::ShortcutProperties m_properties;
};

} // namespace stickynote

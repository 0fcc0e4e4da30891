/*
 * Describes the note's launcher and offers a dialog that adds it to, or removes it from, two
 * places. The constructor keeps the description from noteShortcut, ticks the boxes from the links
 * that exist now, and then connects them. From there a toggle goes straight to apply, which
 * creates or deletes the link and shows a message on failure; there is no separate OK step.
 */
#include "stickynote/frmStickySetup.h"

#include "common/ProgramVersion.h"
#include "platform/Prompter.h"
#include "stickynote/WebLogo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace stickynote {

platform::ShortcutProperties noteShortcut(const QString& executablesDir)
{
    // An empty folder falls back to that of the running program, so the target and the working
    // folder are filled in either way.
    const QString folder = executablesDir.isEmpty() ? QCoreApplication::applicationDirPath() : executablesDir;
    platform::ShortcutProperties properties;
    properties.name = QStringLiteral("Zeltonote %1").arg(common::kProgramMajorVersion);
    properties.target = QDir(folder).filePath(QStringLiteral("zeltonote"));
    properties.workingFolder = folder;
    properties.iconLocation = QStringLiteral("zeltonote");
    properties.comment = platform::programComment(QStringLiteral("zeltonote"));
    return properties;
}

frmStickySetup::frmStickySetup(const NoteContext& context, QWidget* parent, platform::ShortcutFolders folders)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_shortcuts(std::move(folders)),
      m_properties(noteShortcut(context.executablesDir))
{
    setObjectName(QStringLiteral("frmStickySetup"));
    setWindowTitle(QStringLiteral("Zeltonote - Setup"));
    setStyleSheet(QStringLiteral("QDialog { background: #ffff00; }"));
    auto* layout = new QVBoxLayout(this);
    chkDesktopSticky = new QCheckBox(QStringLiteral("Zeltonote Shortcut on Desktop"), this);
    chkStickyStartup = new QCheckBox(QStringLiteral("Zeltonote Shortcut in Startup Folder"), this);
    layout->addWidget(chkDesktopSticky);
    layout->addWidget(chkStickyStartup);
    layout->addWidget(webLogo(this), 0, Qt::AlignRight);
    const auto desktop = static_cast<std::int32_t>(platform::LinkDestination::Desktop);
    const auto startUp = static_cast<std::int32_t>(platform::LinkDestination::StartUp);
    // The boxes are ticked before toggled is connected; the other way round, opening the window
    // with a link in place would call apply and create that link again.
    chkDesktopSticky->setChecked(m_shortcuts.bIsLink(desktop, platform::launcherId(m_properties)));
    chkStickyStartup->setChecked(m_shortcuts.bIsLink(startUp, platform::launcherId(m_properties)));
    // toggled, not a mouse release: the space bar must act too.
    connect(chkDesktopSticky, &QCheckBox::toggled, this, [this, desktop](bool on) { apply(desktop, on); });
    // The destination is captured by value because the local variable ends with the constructor,
    // while the lambda lives on with the connection.
    connect(chkStickyStartup, &QCheckBox::toggled, this, [this, startUp](bool on) { apply(startUp, on); });
}

void frmStickySetup::apply(std::int32_t destination, bool on)
{
    // Creating needs the whole description, while deleting finds the link by launcherId, the same
    // key the constructor used to look it up.
    const bool done = on ? m_shortcuts.CreateLink(destination, m_properties)
                         : m_shortcuts.DeleteLink(destination, platform::launcherId(m_properties));
    if (!done)
        dialogs::message(QStringLiteral("The shortcut could not be ") +
                             (on ? QStringLiteral("made in ") : QStringLiteral("removed from ")) +
                             m_shortcuts.folderFor(destination) + u'.',
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
}

} // namespace stickynote

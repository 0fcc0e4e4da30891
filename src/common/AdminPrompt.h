#pragma once

#include <functional>

class QWidget;

// The admin password's prompt as the windows that guard the password vault and the journal call it. Its window
// belongs to the record books, so the program installs it at start-up.
namespace common {

using AdminPrompt = std::function<bool(QWidget* parent)>;

// Installs the prompt (empty: none); returns the one it replaces.
AdminPrompt setAdminPrompt(AdminPrompt prompt);

[[nodiscard]] bool adminPromptInstalled();

// Asks the admin password over the parent and returns whether it was accepted; without an installed prompt
// nothing is granted. The program's AdminAccessGranted holds the answer afterwards.
bool AskAdminAccess(QWidget* parent);

} // namespace common

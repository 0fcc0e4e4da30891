/*
 * Holds one prompt callback for the whole process and runs it on request, writing its answer to
 * the shared AdminAccessGranted flag as well as returning it.
 */
#include "common/AdminPrompt.h"

#include "data/Globals.h"

#include <utility>

namespace common {

namespace {

AdminPrompt& installed()
{
    static AdminPrompt prompt;
    return prompt;
}

} // namespace

AdminPrompt setAdminPrompt(AdminPrompt prompt)
{
    return std::exchange(installed(), std::move(prompt));
}

bool adminPromptInstalled()
{
    return static_cast<bool>(installed());
}

bool AskAdminAccess(QWidget* parent)
{
    bool& granted = data::appGlobals().AdminAccessGranted;
    // Cleared first, so an earlier grant does not survive a missing prompt or show while the new
    // one is open.
    granted = false;
    const AdminPrompt prompt = installed();
    if (prompt)
        granted = prompt(parent);
    return granted;
}

} // namespace common

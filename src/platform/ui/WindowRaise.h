#pragma once

// Bringing a running program to the user when a second start asks for it.
namespace platform {

// The window the user works in comes to the front: an open modal dialog, else every visible top-level window of
// the program (restored when minimised, or shown again when hidden to the tray) with the active one last.
void raiseProgramWindows();

} // namespace platform

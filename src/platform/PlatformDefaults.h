#pragma once

namespace platform {

// Windows are placed by coordinates, which Wayland ignores: prefer the X11 plugin (XWayland) when the user
// chose no platform and an X display is there. Call before the application object is constructed.
void selectWindowSystem();

// A list read and let go, then another, reuses the same memory instead of giving it back to the system and faulting
// it in again: the heap keeps up to a few MiB freed at its top, and serves blocks up to a few MiB itself. What the
// program trims once it has settled still goes back. Call first thing in main().
void keepFreedMemoryForReuse();

} // namespace platform

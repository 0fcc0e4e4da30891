#pragma once

namespace platform {

// Windows are placed by coordinates, which Wayland ignores: prefer the X11 plugin (XWayland) when the user
// chose no platform and an X display is there. Call before the application object is constructed.
void selectWindowSystem();

} // namespace platform

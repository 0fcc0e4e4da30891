#pragma once

class QWindow;

namespace platform {

// The first exposure of a new top-level window comes twice, once from its map and once from the window system, both
// before the window has drawn anything: the first paints and shows the whole window, and the second would only show
// it again. Answers the second from the first: an exposure that follows the window's first one before the program
// returns to its event loop is dropped. Later exposures are handled as ever.
void dropRepeatedFirstExposure(QWindow& window);

} // namespace platform

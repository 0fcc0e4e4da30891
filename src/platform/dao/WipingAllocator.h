#pragma once

namespace dao::detail {

// Makes the engine wipe every block of memory it gives back, so the clear pages of a password file it held in
// memory do not linger in freed heap. Takes effect only before the engine's first use in the process; later
// calls do nothing.
void installWipingAllocator();

} // namespace dao::detail

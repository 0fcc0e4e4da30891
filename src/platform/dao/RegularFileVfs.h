#pragma once

namespace dao::detail {

// Makes the engine's default way to files one that opens nothing but a regular file or a new one: a pipe, a device
// or a link found at a database's name or beside it (its journal, planted by anyone who can write the family's
// folder) is refused as a file that cannot be opened, where the engine's own opening would wait on a pipe for good
// or read a device without end. Installed once, after the allocator, since registering starts the engine.
void installRegularFileVfs();

} // namespace dao::detail

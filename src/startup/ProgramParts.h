#pragma once

namespace startup {

// What the program registers before its start: the record books' forms, the accounts' forms and postings, the
// transfer window, the preview window, the reports menu and the fiscal setup the reports open. Once a process;
// main() and the benchmarks that start the program call it.
void registerProgramParts();

} // namespace startup

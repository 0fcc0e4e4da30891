#pragma once

// Registers the openers of the record-book windows with the record-book browser's registry: books (K), movies (V)
// and music (U). Each opener loads the window, stands it on the chosen record or adds a blank one, shows it modally
// and hands back the ID of the record it showed last.
namespace books {

void registerBookForms();

} // namespace books

#pragma once

namespace exchange {

class frmImportEvents;

// Gives the transfer window its record-book categories: "Contacts", "Books", "Movies", "Music" and "Recipes".
void installRecordRoutines(frmImportEvents& window);

} // namespace exchange

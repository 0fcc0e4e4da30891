#pragma once

#include <QString>

namespace stickynote {

// Where Zeltonote finds its files: the program folder and the two settings files in it.
struct NoteContext
{
    QString programFolder;
    QString stickyIni;        // zeltostickynotes.ini: the note's own settings
    QString reminderIni;      // zeltoreminder.ini: the organiser's, read only
    QString executablesDir{}; // where the organiser's program is looked for; empty: beside this one

    [[nodiscard]] static NoteContext forFolder(const QString& programFolder);
    [[nodiscard]] QString file(const QString& name) const;
    // ContactsDBPath of the organiser's settings, when it names an existing file; empty otherwise.
    [[nodiscard]] QString contactsDatabase() const;
    // DataPath of the organiser's settings when it names an existing file, else ZELTO.MDB of the program folder.
    [[nodiscard]] QString mainDatabase() const;

private:
    // The database file a key names (relative ones in the program folder), when it exists; empty otherwise.
    [[nodiscard]] QString databasePath(const char16_t* key) const;
};

} // namespace stickynote

#pragma once

#include <array>
#include <string_view>

// Every place a value of an encrypted book (the vault, DATAP.MDB; the journal, DATAJ.MDB) could reach outside its
// file, and how it leaves that file there: sealed under the key in force as the file is, or not at all. A new way out
// of those files goes on this list, and the tests walk it, filling every field of both books with a marker and
// looking for it in the home, the temporary folder, the family folder and the program's log after each place.
namespace common {

enum class SecretPlace {
    KeptAtStopNote,   // a logout's note of what a window held: every value sealed (KeptAtStop)
    ConflictQuestion, // the yours/theirs question: on screen only; at a logout nobody sees it and the note seals it
    Log,              // the program's log and stderr: they name files, tables and fields, never a value
    PrintScript,      // a print-out or preview of either book: recorded in memory only, never in PRINT.TMP
    TempFile,         // the file's own saves: an encrypted copy beside it, renamed over it
    Backup,           // a copy for a backup: the encrypted container as it is
    Clipboard,        // a password copied from the vault: marked secret, taken off when the vault closes or in 30 s
    StandIn,          // a stand-in run for missing family files: none is made of an encrypted file
    ExchangeFile,     // the exchange files: none reads either book
    OldMainTable,     // an old main database's PASSWORDS rows: once copied into the vault, overwritten in the main file
};

struct SecretPlaceInfo
{
    SecretPlace place;
    std::string_view name;
};

inline constexpr std::array kSecretPlaces{
    SecretPlaceInfo{SecretPlace::KeptAtStopNote, "the kept-at-stop note"},
    SecretPlaceInfo{SecretPlace::ConflictQuestion, "the yours/theirs question"},
    SecretPlaceInfo{SecretPlace::Log, "the log"},
    SecretPlaceInfo{SecretPlace::PrintScript, "a print-out"},
    SecretPlaceInfo{SecretPlace::TempFile, "a save's temporary file"},
    SecretPlaceInfo{SecretPlace::Backup, "a backup copy"},
    SecretPlaceInfo{SecretPlace::Clipboard, "the clipboard"},
    SecretPlaceInfo{SecretPlace::StandIn, "a stand-in copy"},
    SecretPlaceInfo{SecretPlace::ExchangeFile, "an exchange file"},
    SecretPlaceInfo{SecretPlace::OldMainTable, "an old main database's table"},
};

} // namespace common

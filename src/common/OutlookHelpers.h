#pragma once

#include "platform/pim/PimStore.h"

#include <QDate>
#include <QString>
#include <functional>

// The address-book helpers on the folder store of contacts and tasks (setting PimStorePath), and the probe for
// an installed office program.
namespace common {

// The store named by the settings file.
[[nodiscard]] platform::pim::PimStore OutlookStore(const QString& iniPath);
// Whether the store is set up: the setting names a readable folder.
[[nodiscard]] bool IsOutlookAvailable(const QString& iniPath);
// Why the store cannot be used, in words for the user (no folder set, or the folder named cannot be read);
// empty when it can.
[[nodiscard]] QString AddressBookProblem(const QString& iniPath);

// A to-do priority text ("1 - High", "2 - Normal", "3 - Low") as a task's importance, by its first character:
// 1 high, 2 normal, anything else low.
[[nodiscard]] platform::pim::Importance OutlookImportance(const QString& priority);

// Opens the contact with the entry id in the desktop's address book; when none has it and `fallback` is set,
// opens the contacts folder instead. A store that is not set up says so, naming the folder when one is set.
void ShowOutlookContact(const QString& iniPath, const QString& entryId, bool fallback);

// Adds the to-do item to the store's tasks, in progress or complete, unless a task of the same text (letter case
// ignored) and importance is there. False with the reason in `error` when the store cannot be read or written.
[[nodiscard]] bool AddOutlookTask(const QString& iniPath, const QString& text, const QString& priority, bool actioned,
                                  QString* error = nullptr);
// Opens the first task that matches as AddOutlookTask compares them; nothing when none does.
[[nodiscard]] bool ShowOutlookTask(const QString& iniPath, const QString& text, const QString& priority,
                                   QString* error = nullptr);

// When the mail client is the store and 30 days or more have passed since LastOutlookImportDate, asks whether
// to import the contacts again; Yes runs `openImport` (the transfer window, ready for the import). The date is
// written only by the import. True when the user chose Yes.
bool PromptOutlookImport(const QString& iniPath, bool useOutlookMail, QDate today,
                         const std::function<void()>& openImport);

// "Word", "Excel", "PowerPoint" or "Access" (exact case): whether the office program that stands for it here is
// installed; "Word" is a word processor that opens the recipe export. Any other name is false without a look.
// `programFound` tells whether a program name is on PATH (tests pass their own).
[[nodiscard]] bool IsOfficeAppInstalled(const QString& name,
                                        const std::function<bool(const QString&)>& programFound = {});

} // namespace common

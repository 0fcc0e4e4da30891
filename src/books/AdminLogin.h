#pragma once

#include "books/AdminKeyChange.h"
#include "common/AdminPassword.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The rules of the admin password's prompt and of its change dialog, apart from their windows.
namespace books {

// Each refusal in a row makes the next try wait longer: 1, 2, 4 … seconds, never more than 30; an accepted
// password starts again at 1. The clock counts milliseconds and only moves forward.
class RetryDelay
{
public:
    using Clock = std::function<std::int64_t()>;
    explicit RetryDelay(Clock clock = {});

    // Whole seconds, rounded up, before the next try may be made; 0 when it may be made now.
    [[nodiscard]] int secondsToWait() const;
    void refused();
    void accepted();

private:
    Clock m_clock;
    int m_refusals = 0;
    std::int64_t m_readyAt = 0;
};

// The one the program's prompts share, so closing and reopening a prompt does not skip the wait.
RetryDelay& adminRetryDelay();
// The cost of the hash the change dialog stores; tests set the minimum.
common::PasswordHashCost& adminHashCost();

enum class LoginOutcome { Granted, Refused, Wait, Failed };

struct LoginResult
{
    LoginOutcome outcome = LoginOutcome::Refused;
    int waitSeconds = 0;
    // What the user is told besides: a change finished, a file taken over, refused or unreadable.
    QString message{};
};

// The prompt's check of the typed text, as typed (nothing trimmed). An accepted admin password becomes the key of
// the protected files for this process (the program's DatabasePassword). A change that was stopped before its end
// is finished with the old or the new password. A file still under the setting's key is taken over only where the
// files were never keyed (an earlier version); anywhere else it is refused and left as it is. Every file that the
// password does not open is named in the message.
[[nodiscard]] LoginResult ValidateAdminPassword(const QString& dataPath, const QString& typed, RetryDelay& delay,
                                                const ProtectedFiles& files = programProtectedFiles());

struct PasswordChange
{
    QString oldPassword;
    QString newPassword;
    QString confirmation;
    QString hint;
};

enum class ChangeOutcome {
    Updated,
    Wait,
    OldRefused,
    NewMissing,
    ConfirmMissing,
    HintMissing,
    HintTooLong,
    Mismatch,
    NoSetupRow,
    FilesNotRekeyed,
    Failed,
    BlankAtEdge,      // the new password begins or ends with a blank
    ChangeUnfinished, // a change stopped before its end waits for the next login
    Removed,
    NotSet, // nothing to remove
};

// The box that gets the focus after a refusal.
enum class ChangeField { None, Old, New, Confirmation, Hint };

struct ChangeResult
{
    ChangeOutcome outcome = ChangeOutcome::Failed;
    int waitSeconds = 0;
    QString detail{}; // why the files could not be keyed anew
};

// The longest hint the Setup row keeps.
constexpr int kMaxHintLength = 70;

// The change dialog's OK: the old password is checked whenever one is set, then the boxes in the dialog's
// order; a new password that begins or ends with a blank is refused, so the text compared is the text that keys;
// the hint is trimmed. Nothing is written unless every check passes. The change runs as one transaction
// (runKeyChange): stopped anywhere, the next login with the old or the new password finishes it.
[[nodiscard]] ChangeResult ChangeAdminPassword(const QString& dataPath, const PasswordChange& change, RetryDelay& delay,
                                               common::PasswordHashCost cost = common::PasswordHashCost::interactive(),
                                               const ProtectedFiles& files = programProtectedFiles());

// Removes the admin password (the old one is required): the vault, the journal and their backups go back to the
// setting's key, as one transaction like a change.
[[nodiscard]] ChangeResult RemoveAdminPassword(const QString& dataPath, const QString& oldPassword, RetryDelay& delay,
                                               const ProtectedFiles& files = programProtectedFiles());

// The warning asked before a removal.
[[nodiscard]] QString removalWarning();

// What the dialog tells the user for an outcome, and where the focus goes.
struct ChangeMessage
{
    QString text;
    QString title; // empty: the application's name
    bool critical = false;
    ChangeField focus = ChangeField::None;
};
[[nodiscard]] ChangeMessage changeMessage(const ChangeResult& result);

// The message for a try made before the wait is over.
[[nodiscard]] QString waitMessage(int seconds);

} // namespace books

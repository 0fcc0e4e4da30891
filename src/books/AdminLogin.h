#pragma once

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

// The files keyed by the admin password while one is set, and the key they have without one.
struct ProtectedFiles
{
    QStringList paths;
    QString settingKey;
    common::RekeyHook hook{}; // tests stop the re-encryption here
};
// The program's: DATAP.MDB and DATAJ.MDB and the DatabasePassword setting's key.
[[nodiscard]] ProtectedFiles programProtectedFiles();

enum class LoginOutcome { Granted, Refused, Wait, Failed };

struct LoginResult
{
    LoginOutcome outcome = LoginOutcome::Refused;
    int waitSeconds = 0;
};

// The prompt's check of the typed text, as typed (nothing trimmed). An accepted admin password becomes the key of
// the protected files for this process (the program's DatabasePassword); files still under the setting's key are
// keyed by it on the way.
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
    Failed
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
// order; the new password is stored as typed, the hint trimmed. Nothing is written unless every check passes.
// The protected files are keyed by the new password first, one atomic replace each, and only then is its hash
// stored: a change stopped half way is finished by making it again with the same two passwords.
[[nodiscard]] ChangeResult ChangeAdminPassword(const QString& dataPath, const PasswordChange& change, RetryDelay& delay,
                                               common::PasswordHashCost cost = common::PasswordHashCost::interactive(),
                                               const ProtectedFiles& files = programProtectedFiles());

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

#include "books/AdminLogin.h"

#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "platform/dao/DaoTypes.h"

#include <QElapsedTimer>
#include <algorithm>

namespace books {

namespace {

constexpr int kLongestWaitSeconds = 30;

std::int64_t steadyMilliseconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

RetryDelay::RetryDelay(Clock clock) : m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)) {}

int RetryDelay::secondsToWait() const
{
    const std::int64_t left = m_readyAt - m_clock();
    return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

void RetryDelay::refused()
{
    const int seconds = m_refusals >= 5 ? kLongestWaitSeconds : std::min(kLongestWaitSeconds, 1 << m_refusals);
    ++m_refusals;
    m_readyAt = m_clock() + static_cast<std::int64_t>(seconds) * 1000;
}

void RetryDelay::accepted()
{
    m_refusals = 0;
    m_readyAt = 0;
}

RetryDelay& adminRetryDelay()
{
    static RetryDelay delay;
    return delay;
}

common::PasswordHashCost& adminHashCost()
{
    static common::PasswordHashCost cost = common::PasswordHashCost::interactive();
    return cost;
}

LoginResult ValidateAdminPassword(const QString& dataPath, const QString& typed, RetryDelay& delay,
                                  const ProtectedFiles& files)
{
    if (const int wait = delay.secondsToWait(); wait > 0)
        return {LoginOutcome::Wait, wait};
    const dao::Result<bool> accepted = common::CheckAdminPassword(dataPath, typed);
    if (!accepted)
        return {LoginOutcome::Failed};
    if (!*accepted) {
        delay.refused();
        return {LoginOutcome::Refused};
    }
    delay.accepted();
    // Only a stored hash keys the files: a text that merely shares an old program's weak check value must not.
    if (common::IsAdminPasswordHashed(dataPath).valueOr(false)) {
        const QString key = common::adminFileKey(typed);
        for (const QString& path : files.paths) {
            const dao::Status keyed = common::RekeyProtectedFile(path, {files.settingKey}, key, files.hook);
            if (!keyed)
                qWarning("A protected file was not keyed by the admin password: error %d", keyed.number());
        }
        data::appGlobals().DatabasePassword = key;
        data::runUnlockCatchUp();
    }
    return {LoginOutcome::Granted};
}

ProtectedFiles programProtectedFiles()
{
    const data::AppGlobals& g = data::appGlobals();
    return {{g.DataPDBPath, g.DataJDBPath}, data::databasePasswordSetting(g.IniPath)};
}

ChangeResult ChangeAdminPassword(const QString& dataPath, const PasswordChange& change, RetryDelay& delay,
                                 common::PasswordHashCost cost, const ProtectedFiles& files)
{
    if (const int wait = delay.secondsToWait(); wait > 0)
        return {ChangeOutcome::Wait, wait};
    // With none set every old text is accepted, so this checks whenever a password is set.
    const dao::Result<bool> oldAccepted = common::CheckAdminPassword(dataPath, change.oldPassword);
    if (!oldAccepted)
        return {ChangeOutcome::Failed};
    if (!*oldAccepted) {
        delay.refused();
        return {ChangeOutcome::OldRefused};
    }
    delay.accepted();
    const QString hint = change.hint.trimmed();
    if (change.newPassword.trimmed().isEmpty())
        return {ChangeOutcome::NewMissing};
    if (change.confirmation.trimmed().isEmpty())
        return {ChangeOutcome::ConfirmMissing};
    if (hint.isEmpty())
        return {ChangeOutcome::HintMissing};
    if (hint.size() > kMaxHintLength)
        return {ChangeOutcome::HintTooLong};
    if (change.newPassword.trimmed() != change.confirmation.trimmed())
        return {ChangeOutcome::Mismatch};
    const dao::Result<bool> hashed = common::IsAdminPasswordHashed(dataPath);
    if (!hashed)
        return {hashed.number() == dao::Err::NoCurrentRecord ? ChangeOutcome::NoSetupRow : ChangeOutcome::Failed};
    QStringList oldKeys;
    if (*hashed)
        oldKeys << common::adminFileKey(change.oldPassword);
    oldKeys << files.settingKey;
    const QString newKey = common::adminFileKey(change.newPassword);
    for (const QString& path : files.paths) {
        if (const dao::Status keyed = common::RekeyProtectedFile(path, oldKeys, newKey, files.hook); !keyed)
            return {ChangeOutcome::FilesNotRekeyed, 0, keyed.error().description};
    }
    const dao::Status written = common::SetAdminPassword(dataPath, change.newPassword, hint, cost);
    if (written.number() == dao::Err::NoCurrentRecord)
        return {ChangeOutcome::NoSetupRow};
    if (!written)
        return {ChangeOutcome::Failed};
    data::appGlobals().DatabasePassword = newKey;
    data::runUnlockCatchUp();
    return {ChangeOutcome::Updated};
}

QString waitMessage(int seconds)
{
    return seconds == 1 ? QStringLiteral("Please wait a second before you try again.")
                        : QStringLiteral("Please wait %1 seconds before you try again.").arg(seconds);
}

ChangeMessage changeMessage(const ChangeResult& result)
{
    const QString missing = QStringLiteral("Password(s) Missing");
    switch (result.outcome) {
    case ChangeOutcome::Updated:
        return {QStringLiteral("Your password and hint have been updated!\nPlease remember to use this new one from "
                               "now on."),
                QStringLiteral("Password Change Notification"), true};
    case ChangeOutcome::Wait:
        return {waitMessage(result.waitSeconds), {}, false, ChangeField::Old};
    case ChangeOutcome::OldRefused:
        return {QStringLiteral("Incorrect Current Password Entered"), {}, false, ChangeField::Old};
    case ChangeOutcome::NewMissing:
        return {QStringLiteral("You need to enter the new password"), missing, true, ChangeField::New};
    case ChangeOutcome::ConfirmMissing:
        return {QStringLiteral("You have not confirmed the password entry"), missing, true, ChangeField::Confirmation};
    case ChangeOutcome::HintMissing:
        return {QStringLiteral("You have not entered a password hint!\nEnsure the hint is something only you are "
                               "aware of"),
                QStringLiteral("Password Hint Missing"), true, ChangeField::Hint};
    case ChangeOutcome::HintTooLong:
        return {QStringLiteral("The password hint can be at most %1 characters long.").arg(kMaxHintLength),
                QStringLiteral("Password Hint Too Long"), true, ChangeField::Hint};
    case ChangeOutcome::Mismatch:
        return {QStringLiteral("You have entered an incorrect confirmation password"), missing, true,
                ChangeField::Confirmation};
    case ChangeOutcome::NoSetupRow:
        return {QStringLiteral("Old Password does not exist! Please check your password and user name and try "
                               "again."),
                QStringLiteral("Error In Old Password or User Name"), true, ChangeField::Old};
    case ChangeOutcome::FilesNotRekeyed:
        return {QStringLiteral("The admin password was not changed: the password and journal files could not be "
                               "locked with it.\n") +
                    result.detail + QStringLiteral("\nMake the same change again once the cause is mended."),
                {},
                true,
                ChangeField::None};
    case ChangeOutcome::Failed:
        break;
    }
    return {QStringLiteral("The password could not be changed: the settings database could not be read or "
                           "written."),
            {},
            true,
            ChangeField::None};
}

} // namespace books

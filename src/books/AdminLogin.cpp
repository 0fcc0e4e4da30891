#include "books/AdminLogin.h"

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

LoginResult ValidateAdminPassword(const QString& dataPath, const QString& typed, RetryDelay& delay)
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
    return {LoginOutcome::Granted};
}

ChangeResult ChangeAdminPassword(const QString& dataPath, const PasswordChange& change, RetryDelay& delay,
                                 common::PasswordHashCost cost)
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
    const dao::Status written = common::SetAdminPassword(dataPath, change.newPassword, hint, cost);
    if (written.number() == dao::Err::NoCurrentRecord)
        return {ChangeOutcome::NoSetupRow};
    if (!written)
        return {ChangeOutcome::Failed};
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

#include "books/AdminLogin.h"

#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "platform/dao/DaoTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <optional>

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

namespace {

const QString kUnfinished = QStringLiteral("A change of the admin password was stopped before its end.");

// The key in force for this run once the password is accepted, and the work start-up left for it.
void unlockWith(const QString& key)
{
    data::appGlobals().DatabasePassword = key;
    data::runUnlockCatchUp();
}

QString finishedText(data::PendingKeyChange::Kind kind)
{
    switch (kind) {
    case data::PendingKeyChange::Kind::Set:
        return kUnfinished + QStringLiteral(" It has now been finished: the admin password is set.");
    case data::PendingKeyChange::Kind::Change:
        return kUnfinished + QStringLiteral(" It has now been finished: please use the new password from now on.");
    case data::PendingKeyChange::Kind::Remove:
        break;
    }
    return kUnfinished + QStringLiteral(" It has now been finished: the admin password is removed.");
}

// Whether every protected file and backup there is opens with the setting's key: nothing of a set was done yet.
bool allUnderSettingKey(const ProtectedFiles& files)
{
    for (const QString& copy : protectedCopies(files)) {
        if (common::protectedFileKey(copy, {files.settingKey}) == -1)
            return false;
    }
    return true;
}

LoginResult refusedPending(RetryDelay& delay, const QString& what)
{
    delay.refused();
    return {LoginOutcome::Refused, 0, kUnfinished + u' ' + what};
}

// The login while a change waits: either password finishes it, in the direction it was going.
LoginResult resumeChange(const QString& dataPath, const QString& typed, RetryDelay& delay, const ProtectedFiles& files,
                         data::ProtectedKeyRecord record)
{
    const data::PendingKeyChange pending = *record.pending;
    const bool isNew = common::MatchesAdminHash(pending.newHash, typed);
    const bool isOld = !isNew && common::MatchesAdminHash(pending.oldHash, typed);
    KeyChange change{{}, {}, pending.kind == data::PendingKeyChange::Kind::Set || !record.keyed, pending};
    using Kind = data::PendingKeyChange::Kind;
    switch (pending.kind) {
    case Kind::Set:
        if (isNew) {
            change.oldKey = files.settingKey;
            change.newKey = common::adminFileKey(typed);
            break;
        }
        // Nothing moved yet: the set is dropped and the login is the one before it.
        if (common::CheckAdminPassword(dataPath, typed).valueOr(false) &&
            !common::IsAdminPasswordHashed(dataPath).valueOr(true) && allUnderSettingKey(files)) {
            record.pending.reset();
            if (!data::writeProtectedKeyRecord(dataPath, record))
                return {LoginOutcome::Failed};
            delay.accepted();
            return {LoginOutcome::Granted};
        }
        return refusedPending(delay, QStringLiteral("Enter the new admin password to finish it."));
    case Kind::Change:
        if (isNew) {
            change.newKey = common::adminFileKey(typed);
            change.oldKey = unsealKey(pending.oldKeyUnderNew, change.newKey);
        } else if (isOld) {
            change.oldKey = common::adminFileKey(typed);
            change.newKey = unsealKey(pending.newKeyUnderOld, change.oldKey);
        } else {
            return refusedPending(delay, QStringLiteral("Enter the old or the new admin password to finish it."));
        }
        if (change.oldKey.isEmpty() || change.newKey.isEmpty())
            return {LoginOutcome::Failed, 0,
                    kUnfinished + QStringLiteral(" Its record is damaged: ") + data::protectedKeyRecordPath(dataPath)};
        break;
    case Kind::Remove:
        if (isOld) {
            change.oldKey = common::adminFileKey(typed);
            change.newKey = files.settingKey;
            break;
        }
        // The hash is gone already, so every file is under the setting's key: only the record is left to clear.
        if (common::StoredAdminHash(dataPath).valueOr(QStringLiteral("?")).isEmpty() && allUnderSettingKey(files)) {
            change.oldKey = change.newKey = files.settingKey;
            break;
        }
        return refusedPending(delay, QStringLiteral("Enter the admin password to finish its removal."));
    }
    delay.accepted();
    if (const dao::Status finished = finishKeyChange(dataPath, files, change); !finished)
        return {LoginOutcome::Failed, 0,
                kUnfinished + QStringLiteral(" It could not be finished now:\n") + finished.error().description};
    unlockWith(change.newKey);
    return {LoginOutcome::Granted, 0, finishedText(pending.kind)};
}

// After an accepted admin password: each protected file must open with it. One still under the setting's key is
// taken over where the files were never keyed; refused elsewhere. Returns what the user is to be told.
QString checkFilesAtLogin(const QString& dataPath, const QString& key, const ProtectedFiles& files)
{
    data::ProtectedKeyRecord record = data::readProtectedKeyRecord(dataPath);
    QStringList problems;
    QStringList takenOver;
    for (const QString& path : files.paths) {
        if (path.isEmpty())
            continue;
        const int opens = common::protectedFileKey(path, {key, files.settingKey});
        const QString name = QDir::toNativeSeparators(path);
        if (opens == 1 && !record.keyed)
            takenOver << name;
        else if (opens == 1)
            problems << QStringLiteral("The file %1 is not locked with your admin password but with the general key: "
                                       "it may have been put there by someone else. It was left as it is and is not "
                                       "opened.")
                            .arg(name);
        else if (opens == -1)
            problems << QStringLiteral("The file %1 opens with neither your admin password nor the general key. It "
                                       "was left as it is and is not opened.")
                            .arg(name);
    }
    if (!takenOver.isEmpty()) {
        const QString hash = common::StoredAdminHash(dataPath).valueOr(QString());
        const QString hint = common::GetPasswordHint(dataPath).valueOr(QString()).trimmed();
        const KeyChange change{files.settingKey, key, true,
                               data::PendingKeyChange{data::PendingKeyChange::Kind::Set, hash, hash, hint}};
        if (const dao::Status keyed = runKeyChange(dataPath, files, change); !keyed)
            problems << QStringLiteral("These files could not be locked with your admin password: ") +
                            takenOver.join(QStringLiteral(", ")) + u'\n' + keyed.error().description;
        else
            problems.prepend(QStringLiteral("These files were not yet locked with your admin password (they come "
                                            "from an earlier version of the program) and are locked with it now: ") +
                             takenOver.join(QStringLiteral(", ")));
    } else if (!record.keyed) {
        record.keyed = true;
        if (!data::writeProtectedKeyRecord(dataPath, record))
            qWarning("The keying of the protected files could not be recorded");
    }
    return problems.join(QStringLiteral("\n\n"));
}

} // namespace

LoginResult ValidateAdminPassword(const QString& dataPath, const QString& typed, RetryDelay& delay,
                                  const ProtectedFiles& files)
{
    if (const int wait = delay.secondsToWait(); wait > 0)
        return {LoginOutcome::Wait, wait};
    const data::ProtectedKeyRecord record = data::readProtectedKeyRecord(dataPath);
    if (record.pending)
        return resumeChange(dataPath, typed, delay, files, record);
    const dao::Result<bool> accepted = common::CheckAdminPassword(dataPath, typed);
    if (!accepted)
        return {LoginOutcome::Failed};
    if (!*accepted) {
        delay.refused();
        return {LoginOutcome::Refused};
    }
    delay.accepted();
    // Only a stored hash keys the files: a text that merely shares an old program's weak check value must not.
    if (!common::IsAdminPasswordHashed(dataPath).valueOr(false))
        return {LoginOutcome::Granted};
    const QString key = common::adminFileKey(typed);
    LoginResult result{LoginOutcome::Granted, 0, checkFilesAtLogin(dataPath, key, files)};
    unlockWith(key);
    return result;
}

namespace {

// The checks a change and a removal share: the wait, a change still pending and the old password.
std::optional<ChangeResult> checkOld(const QString& dataPath, const QString& oldPassword, RetryDelay& delay)
{
    if (const int wait = delay.secondsToWait(); wait > 0)
        return ChangeResult{ChangeOutcome::Wait, wait};
    if (data::readProtectedKeyRecord(dataPath).pending)
        return ChangeResult{ChangeOutcome::ChangeUnfinished};
    // With none set every old text is accepted, so this checks whenever a password is set.
    const dao::Result<bool> oldAccepted = common::CheckAdminPassword(dataPath, oldPassword);
    if (!oldAccepted)
        return ChangeResult{ChangeOutcome::Failed};
    if (!*oldAccepted) {
        delay.refused();
        return ChangeResult{ChangeOutcome::OldRefused};
    }
    delay.accepted();
    return std::nullopt;
}

ChangeResult carryOut(const QString& dataPath, const ProtectedFiles& files, const KeyChange& change)
{
    if (const dao::Status checked = checkKeyChange(files, change); !checked)
        return {ChangeOutcome::FilesNotRekeyed, 0, checked.error().description};
    if (const dao::Status done = runKeyChange(dataPath, files, change); !done) {
        if (done.number() == dao::Err::NoCurrentRecord)
            return {ChangeOutcome::NoSetupRow};
        return {ChangeOutcome::FilesNotRekeyed, 0,
                done.error().description + QStringLiteral("\nThe change is finished at the next login, with the old "
                                                          "or the new password.")};
    }
    unlockWith(change.newKey);
    return {change.pending.newHash.isEmpty() ? ChangeOutcome::Removed : ChangeOutcome::Updated};
}

} // namespace

ChangeResult ChangeAdminPassword(const QString& dataPath, const PasswordChange& change, RetryDelay& delay,
                                 common::PasswordHashCost cost, const ProtectedFiles& files)
{
    if (const std::optional<ChangeResult> refused = checkOld(dataPath, change.oldPassword, delay))
        return *refused;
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
    if (change.newPassword != change.newPassword.trimmed())
        return {ChangeOutcome::BlankAtEdge};
    const dao::Result<QString> oldHash = common::StoredAdminHash(dataPath);
    if (!oldHash)
        return {oldHash.number() == dao::Err::NoCurrentRecord ? ChangeOutcome::NoSetupRow : ChangeOutcome::Failed};
    const QString newHash = common::HashAdminPassword(change.newPassword, cost);
    if (newHash.isEmpty())
        return {ChangeOutcome::Failed};
    const bool first = oldHash->isEmpty();
    using Kind = data::PendingKeyChange::Kind;
    KeyChange keyChange{first ? files.settingKey : common::adminFileKey(change.oldPassword),
                        common::adminFileKey(change.newPassword),
                        first || !data::readProtectedKeyRecord(dataPath).keyed,
                        {first ? Kind::Set : Kind::Change, *oldHash, newHash, hint}};
    if (!first && !sealKeys(keyChange.pending, keyChange.oldKey, keyChange.newKey))
        return {ChangeOutcome::Failed};
    return carryOut(dataPath, files, keyChange);
}

ChangeResult RemoveAdminPassword(const QString& dataPath, const QString& oldPassword, RetryDelay& delay,
                                 const ProtectedFiles& files)
{
    if (!common::IsAdminPasswordSet(dataPath).valueOr(true))
        return {ChangeOutcome::NotSet};
    if (const std::optional<ChangeResult> refused = checkOld(dataPath, oldPassword, delay))
        return *refused;
    const dao::Result<QString> oldHash = common::StoredAdminHash(dataPath);
    if (!oldHash)
        return {oldHash.number() == dao::Err::NoCurrentRecord ? ChangeOutcome::NoSetupRow : ChangeOutcome::Failed};
    const QString hint = common::GetPasswordHint(dataPath).valueOr(QString()).trimmed();
    // An old program's check value never keyed the files: there is only the value to clear.
    const QString oldKey = oldHash->isEmpty() ? files.settingKey : common::adminFileKey(oldPassword);
    const KeyChange removal{
        oldKey, files.settingKey, false, {data::PendingKeyChange::Kind::Remove, *oldHash, QString(), hint}};
    return carryOut(dataPath, files, removal);
}

QString removalWarning()
{
    return QStringLiteral("Without an admin password the password vault and the journal are locked only by the "
                          "general key of this installation, which anyone with a copy of your data folder can use: "
                          "they can then read every password and journal entry.\n\nRemove the admin password?");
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
                    result.detail,
                {},
                true,
                ChangeField::None};
    case ChangeOutcome::BlankAtEdge:
        return {QStringLiteral("The new password cannot begin or end with a blank."), missing, true, ChangeField::New};
    case ChangeOutcome::ChangeUnfinished:
        return {kUnfinished + QStringLiteral(" Enter the old or the new password in the administration password "
                                             "box first: that finishes it."),
                {},
                true,
                ChangeField::None};
    case ChangeOutcome::Removed:
        return {QStringLiteral("The admin password has been removed."), QStringLiteral("Password Change Notification")};
    case ChangeOutcome::NotSet:
        return {QStringLiteral("No admin password is set."), {}, false, ChangeField::None};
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

#include "books/AdminLogin.h"

#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "platform/TextCut.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <array>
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

using Kind = data::PendingKeyChange::Kind;

// The key in force for this run once the password is accepted, and the work start-up left for it.
void unlockWith(const QString& key)
{
    data::appGlobals().DatabasePassword = key;
    data::runUnlockCatchUp();
}

QString finishedText(Kind kind)
{
    switch (kind) {
    case Kind::Set:
        return kUnfinished + QStringLiteral(" It has now been finished: the admin password is set.");
    case Kind::Change:
        return kUnfinished + QStringLiteral(" It has now been finished: please use the new password from now on.");
    case Kind::Remove:
        break;
    }
    return kUnfinished + QStringLiteral(" It has now been finished: the admin password is removed.");
}

QString joined(const QString& first, const QString& second)
{
    return first.isEmpty() || second.isEmpty() ? first + second : first + QStringLiteral("\n\n") + second;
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
        // Only a folder with no record at all is one of an earlier version: a record saying otherwise may be
        // anybody's.
        if (opens == 1 && !record.found)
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
        // A hash of its own, so that this record fits no later state of the folder.
        const QString fresh = common::HashAdminPassword(key, adminHashCost());
        const KeyChange change{files.settingKey, key, true,
                               data::PendingKeyChange{data::PendingKeyChange::Kind::Set, hash, fresh, hint}};
        const dao::Status keyed = fresh.isEmpty() ? dao::Status() : runKeyChange(dataPath, files, change);
        if (fresh.isEmpty() || !keyed)
            problems << QStringLiteral("These files could not be locked with your admin password: ") +
                            takenOver.join(QStringLiteral(", ")) +
                            (keyed ? QString() : u'\n' + keyed.error().description);
        else
            problems.prepend(QStringLiteral("These files were not yet locked with your admin password (they come "
                                            "from an earlier version of the program) and are locked with it now: ") +
                             takenOver.join(QStringLiteral(", ")));
    } else if (!record.keyed || !record.found) {
        record.keyed = record.found = true;
        if (!data::writeProtectedKeyRecord(dataPath, record))
            qWarning("The keying of the protected files could not be recorded");
    }
    return problems.join(QStringLiteral("\n\n"));
}

// The login with no change under way; `told` goes before what it finds.
LoginResult plainLogin(const QString& dataPath, const QString& typed, RetryDelay& delay, const ProtectedFiles& files,
                       const QString& told = {})
{
    const dao::Result<bool> accepted = common::CheckAdminPassword(dataPath, typed);
    if (!accepted)
        return {LoginOutcome::Failed, 0, joined(told, accepted.error().description)};
    if (!*accepted) {
        delay.refused();
        return {LoginOutcome::Refused};
    }
    delay.accepted();
    // Only a stored hash keys the files: a text that merely shares an old program's weak check value must not.
    if (!common::IsAdminPasswordHashed(dataPath).valueOr(false))
        return {LoginOutcome::Granted, 0, told};
    if (data::ProtectedKeyRecord record = data::readProtectedKeyRecord(dataPath); record.renewHash && !record.pending)
        renewHash(dataPath, typed, record);
    const QString key = common::adminFileKey(typed);
    LoginResult result{LoginOutcome::Granted, 0, joined(told, checkFilesAtLogin(dataPath, key, files))};
    unlockWith(key);
    return result;
}

QString askedFor(const data::ProtectedKeyRecord& record)
{
    if (!record.pending)
        return QStringLiteral("It cannot be read as a record of this program.");
    switch (record.pending->kind) {
    case Kind::Set:
        return QStringLiteral("It asked for a new admin password to be set.");
    case Kind::Change:
        return QStringLiteral("It asked for the admin password to be changed.");
    case Kind::Remove:
        break;
    }
    return QStringLiteral("It asked for the admin password to be removed, which would leave the password vault and "
                          "the journal readable by anyone with a copy of them.");
}

const QString kNotProven = QStringLiteral("it was not written with your admin password for your files as they are "
                                          "now, or it was damaged.");

// A record that is not acted on: moved aside for the user to look at, with the files recorded as keyed by the
// password in force. What the user is told.
QString setAside(const QString& dataPath, const data::ProtectedKeyRecord& record, bool keyed, const QString& outcome,
                 const QStringList& keyedBack = {}, const QString& why = kNotProven)
{
    QString aside = data::moveProtectedKeyRecordAside(dataPath);
    // Without a record the folder would pass for one of an earlier version, whose files are taken over.
    if (!aside.isEmpty() && !data::writeProtectedKeyRecord(dataPath, {keyed, std::nullopt})) {
        if (!QFile::rename(aside, data::protectedKeyRecordPath(dataPath)))
            qWarning("The record of the admin password could not be put back: %s", qUtf8Printable(aside));
        aside.clear();
    }
    QString text = QStringLiteral("A record of a change of the admin password was found that this program cannot "
                                  "verify: ") +
                   why + u' ' + askedFor(record) + QStringLiteral(" Nothing it asked for was done: ") + outcome;
    if (!keyedBack.isEmpty())
        text += QStringLiteral(" These files, which the stopped change had left under its other password, are "
                               "locked with the one you entered now: ") +
                keyedBack.join(QStringLiteral(", ")) + u'.';
    return text + (aside.isEmpty()
                       ? QStringLiteral(" The record could not be moved aside; please delete it: %1")
                             .arg(QDir::toNativeSeparators(data::protectedKeyRecordPath(dataPath)))
                       : QStringLiteral(" The record was moved aside to %1.").arg(QDir::toNativeSeparators(aside)));
}

const QString kStaysInForce = QStringLiteral("the admin password you entered stays in force.");

bool asksMoreThanOwnCost(const data::PendingKeyChange& p)
{
    for (const QString& hash : {p.oldHash, p.newHash}) {
        if (!hash.isEmpty() && !common::IsOwnHashCost(hash))
            return true;
    }
    return std::ranges::any_of(std::array{p.oldKeyUnderNew, p.newKeyUnderOld, p.proof, p.stageKeyUnderNew},
                               dao::securefile::asksMoreThanOwnLimits);
}

// Whether the fields fit the kind of change, as this program writes them.
bool wellFormed(const data::PendingKeyChange& p)
{
    switch (p.kind) {
    case Kind::Set:
        return !p.newHash.isEmpty() && p.newHash != p.oldHash;
    case Kind::Change:
        return !p.oldHash.isEmpty() && !p.newHash.isEmpty() && p.newHash != p.oldHash;
    case Kind::Remove:
        break;
    }
    return !p.oldHash.isEmpty() && p.newHash.isEmpty();
}

// The old key of a change, opened with its new one through the stage key: only when it is the key of `oldHash`.
QString oldKeyOf(const data::PendingKeyChange& p, const QString& newKey)
{
    const QString stage = stageKeyOf(p, newKey);
    const QString oldKey = stage.isEmpty() ? QString() : unsealKey(p.oldKeyUnderNew, stage);
    return !oldKey.isEmpty() && common::MatchesAdminHash(p.oldHash, oldKey) ? oldKey : QString();
}

// A record of an earlier version seals the new key itself where this one seals the stage key.
bool staged(const data::PendingKeyChange& p)
{
    return !p.stageKeyUnderNew.isEmpty();
}

// Whether a change whose new hash is stored already was written by the owner of `key`, the key in force.
bool doneChangeProven(const data::ProtectedKeyRecord& record, const QString& key)
{
    const data::PendingKeyChange& p = *record.pending;
    if (p.kind != Kind::Change)
        return recordProvenBy(record, key);
    const QString oldKey = oldKeyOf(p, key);
    return !oldKey.isEmpty() && recordProvenBy(record, oldKey);
}

LoginResult finish(const QString& dataPath, RetryDelay& delay, const ProtectedFiles& files, const KeyChange& change)
{
    delay.accepted();
    if (const dao::Status finished = finishKeyChange(dataPath, files, change); !finished)
        return {LoginOutcome::Failed, 0,
                kUnfinished + QStringLiteral(" It could not be finished now:\n") + finished.error().description};
    if (const QString end = change.endKey(); !end.isEmpty()) {
        unlockWith(end);
        return {LoginOutcome::Granted, 0, finishedText(change.pending.kind)};
    }
    unlockWith(change.newKey);
    return {LoginOutcome::Granted, 0,
            kUnfinished + QStringLiteral(" It has been carried on as far as the old password can: enter the new "
                                         "admin password at your next login to finish it.")};
}

// The old password carries a stopped change as far as its stage key, and only while no file has been sealed
// beyond it: what the new password alone sealed stays its own.
LoginResult carryWithOld(const QString& dataPath, RetryDelay& delay, const ProtectedFiles& files,
                         const KeyChange& change)
{
    for (const QString& path : files.paths) {
        if (!path.isEmpty() && common::protectedFileKey(path, {change.newKey, change.oldKey, files.settingKey}) == -1)
            return refusedPending(delay, QStringLiteral("Enter the new admin password to finish it."));
    }
    return finish(dataPath, delay, files, change);
}

// The login while a change was begun and its new hash is not stored yet. The change is finished only when its
// record proves to come from the owner of the password in force then; otherwise the files go back to the password
// just typed, where that is the password in force, and the record is set aside.
LoginResult resumeBegun(const QString& dataPath, const QString& typed, bool accepted, RetryDelay& delay,
                        const ProtectedFiles& files, const data::ProtectedKeyRecord& record)
{
    const data::PendingKeyChange& p = *record.pending;
    const QString key = common::adminFileKey(typed);
    const bool keyed = !p.oldHash.isEmpty();
    switch (p.kind) {
    case Kind::Set:
        if (common::MatchesAdminHash(p.newHash, typed) && (!keyed || (accepted && recordProvenBy(record, key))))
            return finish(dataPath, delay, files, {files.settingKey, key, true, p});
        if (keyed && accepted)
            return plainLogin(dataPath, typed, delay, files, setAside(dataPath, record, true, kStaysInForce));
        // No password in force yet: while nothing moved, the set is dropped and the login is the one before it.
        if (!keyed && accepted && allUnderSettingKey(files)) {
            if (!data::writeProtectedKeyRecord(dataPath, {record.keyed, std::nullopt, true}))
                return {LoginOutcome::Failed};
            delay.accepted();
            return {LoginOutcome::Granted};
        }
        return refusedPending(delay, QStringLiteral("Enter the new admin password to finish it."));
    case Kind::Change:
        if (accepted) {
            const QString newKey = unsealKey(p.newKeyUnderOld, key);
            if (recordProvenBy(record, key) && staged(p) && !newKey.isEmpty())
                return carryWithOld(dataPath, delay, files, {key, newKey, !record.keyed, p, true});
            if (recordProvenBy(record, key) && common::MatchesAdminHash(p.newHash, newKey))
                return finish(dataPath, delay, files, {key, newKey, !record.keyed, p});
            const QStringList back = keyBack(files, newKey, key);
            return plainLogin(dataPath, typed, delay, files, setAside(dataPath, record, true, kStaysInForce, back));
        }
        if (common::MatchesAdminHash(p.newHash, typed)) {
            if (const QString oldKey = oldKeyOf(p, key); !oldKey.isEmpty()) {
                if (recordProvenBy(record, oldKey))
                    return finish(dataPath, delay, files,
                                  {oldKey, stageKeyOf(p, key), !record.keyed, p, staged(p), key});
                // Sealed by the owner of the old password, but not proven whole (an earlier version wrote no
                // proof): the password typed is kept, with nothing else the record says.
                const QString hint = common::GetPasswordHint(dataPath).valueOr(QString()).trimmed();
                const QStringList back = keyBack(files, oldKey, key);
                if (const QString hash = common::HashAdminPassword(typed, adminHashCost());
                    hash.isEmpty() || !common::StoreAdminHash(dataPath, hash, hint))
                    return {LoginOutcome::Failed};
                return plainLogin(dataPath, typed, delay, files,
                                  setAside(dataPath, record, true,
                                           QStringLiteral("the admin password you entered is the one in force from "
                                                          "now on."),
                                           back));
            }
        }
        return refusedPending(delay, QStringLiteral("Enter the old or the new admin password to finish it."));
    case Kind::Remove:
        break;
    }
    if (!accepted)
        return refusedPending(delay, QStringLiteral("Enter the admin password to finish its removal."));
    if (recordProvenBy(record, key))
        return finish(dataPath, delay, files, {key, files.settingKey, false, p});
    return plainLogin(dataPath, typed, delay, files, setAside(dataPath, record, true, kStaysInForce));
}

// The login while the record of a change is there, read or not.
LoginResult resumeChange(const QString& dataPath, const QString& typed, RetryDelay& delay, const ProtectedFiles& files,
                         const data::ProtectedKeyRecord& record)
{
    const dao::Result<QString> stored = common::StoredAdminHash(dataPath);
    const dao::Result<bool> accepted = common::CheckAdminPassword(dataPath, typed);
    if (!stored || !accepted)
        return {LoginOutcome::Failed, 0, !accepted ? accepted.error().description : QString()};
    const std::optional<data::PendingKeyChange>& p = record.pending;
    // Checked before any hash or sealed key of it is: a cost no record of ours has could hold the login up.
    if (p && asksMoreThanOwnCost(*p)) {
        if (!*accepted) {
            delay.refused();
            return {LoginOutcome::Refused};
        }
        return plainLogin(dataPath, typed, delay, files,
                          setAside(dataPath, record, !stored->isEmpty(), kStaysInForce, {},
                                   QStringLiteral("it asks for far more work to be checked than this program ever "
                                                  "gives its records, which would hold the login up.")));
    }
    // The stored hash tells how far the change went: each set or change stores a hash with a fresh salt, and its
    // end stores the new one's anew, so a record of another state of the folder, or of this change put back after
    // its end, fits neither of its hashes.
    if (p && wellFormed(*p) && *stored == p->oldHash)
        return resumeBegun(dataPath, typed, *accepted, delay, files, record);
    const bool done = p && wellFormed(*p) && *stored == p->newHash;
    // A change stopped after its new hash was stored is finished with the old password as well, as one stopped
    // before: its record, proven by the old password's owner, holds the new key sealed under the old one.
    if (done && !*accepted && p->kind == Kind::Change && common::MatchesAdminHash(p->oldHash, typed)) {
        const QString oldKey = common::adminFileKey(typed);
        const QString newKey = unsealKey(p->newKeyUnderOld, oldKey);
        if (recordProvenBy(record, oldKey) && staged(*p) && !newKey.isEmpty())
            return carryWithOld(dataPath, delay, files, {oldKey, newKey, !record.keyed, *p, true});
        if (recordProvenBy(record, oldKey) && common::MatchesAdminHash(p->newHash, newKey))
            return finish(dataPath, delay, files, {oldKey, newKey, !record.keyed, *p});
    }
    if (!*accepted) {
        if (done)
            return refusedPending(delay, p->kind == Kind::Change
                                             ? QStringLiteral("Enter the old or the new admin password to finish it.")
                                             : QStringLiteral("Enter the new admin password to finish it."));
        delay.refused();
        return {LoginOutcome::Refused};
    }
    // The new password seals what the stage key opens under its own key and ends the change.
    if (done && p->kind == Kind::Change && staged(*p)) {
        const QString key = common::adminFileKey(typed);
        if (const QString oldKey = oldKeyOf(*p, key); !oldKey.isEmpty() && recordProvenBy(record, oldKey))
            return finish(dataPath, delay, files, {oldKey, stageKeyOf(*p, key), !record.keyed, *p, true, key});
    }
    // Every file was keyed before the hash was stored: only the record is left to clear, and nothing is keyed.
    if (done && (p->kind == Kind::Remove || doneChangeProven(record, common::adminFileKey(typed)))) {
        // The stored hash is the one the record names: the login below stores it anew.
        if (!data::writeProtectedKeyRecord(dataPath,
                                           {!stored->isEmpty(), std::nullopt, true, false, !stored->isEmpty()}))
            return {LoginOutcome::Failed};
        return plainLogin(dataPath, typed, delay, files, finishedText(p->kind));
    }
    return plainLogin(dataPath, typed, delay, files, setAside(dataPath, record, !stored->isEmpty(), kStaysInForce));
}

} // namespace

LoginResult ValidateAdminPassword(const QString& dataPath, const QString& typed, RetryDelay& delay,
                                  const ProtectedFiles& files)
{
    if (const int wait = delay.secondsToWait(); wait > 0)
        return {LoginOutcome::Wait, wait};
    const data::ProtectedKeyRecord record = data::readProtectedKeyRecord(dataPath);
    if (record.pending || record.damaged)
        return resumeChange(dataPath, typed, delay, files, record);
    return plainLogin(dataPath, typed, delay, files);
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
    unlockWith(change.endKey());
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
    if (platform::characterCount(hint) > kMaxHintLength)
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
    const QString newKey = common::adminFileKey(change.newPassword);
    // From one admin password to another the files pass through a stage key: the record seals it under the old
    // password, which must reach it to finish a stopped change, and never the new password's key.
    const QString stage = first ? newKey : freshStageKey();
    KeyChange keyChange{first ? files.settingKey : common::adminFileKey(change.oldPassword),
                        stage,
                        first || !data::readProtectedKeyRecord(dataPath).found,
                        {first ? Kind::Set : Kind::Change, *oldHash, newHash, hint},
                        !first,
                        first ? QString() : newKey};
    if (!first && (stage.isEmpty() || !sealKeys(keyChange.pending, keyChange.oldKey, stage, newKey)))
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
    // An old program's check value never keyed the files: there is only the value to clear. The hint goes with
    // the password: left behind, it would be offered for the next one.
    const QString oldKey = oldHash->isEmpty() ? files.settingKey : common::adminFileKey(oldPassword);
    const KeyChange removal{
        oldKey, files.settingKey, false, {data::PendingKeyChange::Kind::Remove, *oldHash, QString(), QString()}};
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

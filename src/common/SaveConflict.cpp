#include "common/SaveConflict.h"

#include "common/KeptAtStop.h"
#include "platform/Prompter.h"
#include "platform/TerminateWatch.h"
#include "platform/dao/DaoTypes.h"

#include <QDateTime>
#include <algorithm>
#include <iterator>

namespace common {

namespace {

// A value as the box quotes it: long texts cut, line breaks shown as spaces.
QString quoted(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("(empty)");
    QString text = value.typeId() == QMetaType::QDateTime
                       ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                       : value.toString();
    text = text.simplified();
    constexpr int kMost = 60;
    if (text.size() > kMost)
        text = text.left(kMost - 1) + QChar(0x2026);
    return QStringLiteral("\"%1\"").arg(text);
}

// A value as the window shows it, when it does; a hidden one as dots of no telling length.
QString shown(const QVariant& value, const QString& text, bool masked)
{
    if (masked)
        return value.isNull() || value.toString().isEmpty() ? QStringLiteral("(empty)")
                                                            : QStringLiteral("\"%1\"").arg(QString(8, QChar(0x2022)));
    return text.isEmpty() ? quoted(value) : quoted(QVariant(text));
}

// Yes keeps the user's values, No takes the other side's; a box closed without a button leaves both for later.
ConflictChoice askKeepMine(const QString& text)
{
    switch (dialogs::message(text, dialogs::Buttons::YesNoCancel | dialogs::Icon::Exclamation)) {
    case dialogs::Answer::Yes:
        return ConflictChoice::KeepMine;
    case dialogs::Answer::No:
        return ConflictChoice::TakeTheirs;
    default:
        return ConflictChoice::Leave;
    }
}

} // namespace

ConflictChoice askSaveConflict(const QList<FieldConflict>& asked, const ConflictRecord& record,
                               const QList<FieldConflict>& alsoTyped)
{
    // A hidden copy of another field is not listed; the choice takes it along.
    QList<FieldConflict> conflicts;
    std::ranges::copy_if(asked, std::back_inserter(conflicts), &FieldConflict::shown);
    if (conflicts.isEmpty())
        conflicts = asked;
    // Nobody answers at a logout: what the user typed is kept in the note, and nothing is written over theirs. The
    // save is left whole, so the other changes it held are kept there too.
    if (platform::TerminateWatch::stopping()) {
        if (!record.database.isEmpty()) {
            QList<KeptValue> kept;
            const auto keep = [&kept](const FieldConflict& c) {
                kept.append(
                    {c.label.isEmpty() ? c.field : c.label, c.mineText.isEmpty() ? c.mine : c.mineText, c.masked});
            };
            std::ranges::for_each(conflicts, keep);
            for (const FieldConflict& c : alsoTyped)
                if (c.shown)
                    keep(c);
            (void)noteUnsavedAtStop(record, QStringLiteral("another user had changed it since it was read"), kept);
        }
        return ConflictChoice::Leave;
    }
    // A hidden field stays hidden in the question unless the user asks to see it, as its box has a way to show it.
    bool reveal = false;
    QStringList hidden;
    for (const FieldConflict& c : conflicts) {
        if (c.masked)
            hidden << (c.label.isEmpty() ? c.field : c.label);
    }
    if (!hidden.isEmpty())
        reveal = dialogs::message(QStringLiteral("Another user changed the record since it was read, among it what "
                                                 "the window hides: %1.\n\nShow your and their values in clear in "
                                                 "the question that follows?")
                                      .arg(hidden.join(QStringLiteral(", "))),
                                  dialogs::Buttons::YesNo | dialogs::Icon::Question | dialogs::DefaultButton::Second) ==
                 dialogs::Answer::Yes;
    QString text = QStringLiteral("The record was changed by another user since it was read:\n");
    for (const FieldConflict& c : conflicts) {
        const bool masked = c.masked && !reveal;
        text += QStringLiteral("\n%1: yours %2, theirs %3")
                    .arg(c.label.isEmpty() ? c.field : c.label, shown(c.mine, c.mineText, masked),
                         shown(c.theirs, c.theirsText, masked));
    }
    text += QStringLiteral("\n\nKeep your changes?\n\nYes writes yours over theirs. No keeps theirs. Cancel saves "
                           "nothing now and keeps your changes on screen.");
    return askKeepMine(text);
}

ConflictChoice askCardConflict(const QString& contact, const QList<FieldConflict>& conflicts)
{
    if (platform::TerminateWatch::stopping())
        return ConflictChoice::Leave; // both keep their values; the next import or save asks
    // Said so that it holds for a link an earlier version made too, where the two never agreed on a state.
    QString text = QStringLiteral("%1 holds different values in this contact book and in the card in the "
                                  "address-book folder:\n")
                       .arg(contact.trimmed().isEmpty() ? QStringLiteral("A contact") : contact.trimmed());
    for (const FieldConflict& c : conflicts)
        text += QStringLiteral("\n%1: here %2, in the card %3")
                    .arg(c.label.isEmpty() ? c.field : c.label, shown(c.mine, c.mineText, false),
                         shown(c.theirs, c.theirsText, false));
    text += QStringLiteral(
        "\n\nKeep the values of this contact book?\n\nYes keeps this book's values and writes them into the card in "
        "the address-book folder. No takes the card's values into this contact book; the card stays as it is. Cancel "
        "changes neither now: the contact and the card keep their values, and you are asked again next time.");
    return askKeepMine(text);
}

DeletedChoice askDeletedElsewhere()
{
    const QString text = QStringLiteral(
        "This record was deleted by another user while you were working on it.\n\nSave it as a new record?\n\n"
        "Yes saves the record as it is on screen, with your changes, as a new record. No drops your changes with the "
        "deleted record. Cancel saves nothing now and keeps your changes on screen.");
    switch (dialogs::message(text, dialogs::Buttons::YesNoCancel | dialogs::Icon::Exclamation)) {
    case dialogs::Answer::Yes:
        return DeletedChoice::SaveAsNew;
    case dialogs::Answer::No:
        return DeletedChoice::Drop;
    default:
        return DeletedChoice::Leave;
    }
}

dao::Error deletedLeft(const QString& source)
{
    return dao::Error{dao::Err::RecordDeleted, source,
                      QStringLiteral("Another user deleted the record; your changes were not saved and are still on "
                                     "screen.")};
}

dao::Error conflictLeft(const QString& source)
{
    return dao::Error{dao::Err::DataChanged, source,
                      QStringLiteral("Another user changed the record since it was read; your changes were not saved "
                                     "and are still on screen.")};
}

} // namespace common

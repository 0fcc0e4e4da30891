#include "books/ProtectedBookForm.h"

#include "common/AdminPassword.h"
#include "common/AdminPrompt.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "platform/Prompter.h"
#include "platform/dao/Engine.h"

#include <QCloseEvent>
#include <QDir>
#include <QScopedValueRollback>

namespace books {

namespace {

QString keyChangedText(const QString& book)
{
    return QStringLiteral("The admin password was set or changed in another copy of the program while this window was "
                          "open, so the %1 is now locked with it. Enter the admin password to go on; what you typed "
                          "stays on the screen.")
        .arg(book);
}

QString passwordRemovedText(const QString& book)
{
    return QStringLiteral("The admin password was removed in another copy of the program while this window was open: "
                          "the %1 is now locked only with the general key, which anyone with a copy of your data "
                          "folder can use.")
        .arg(book);
}

const QString kDropQuestion = QStringLiteral("Without the admin password now in force, what you typed cannot be "
                                             "saved. Close the window and drop it?");

// A row New added that nothing was typed into: taken out once the file opens again in this run. One typed into
// since, here or by another copy of the program, stays.
void dropBlankRowAtUnlock(const ProtectedBook& book, const QString& table, qint64 id)
{
    const data::DatabaseFile file = book.file;
    QString blank = QStringLiteral("DELETE FROM [%1] WHERE [ID] = ?").arg(table);
    for (const QString& field : book.typedFields)
        blank += QStringLiteral(" AND ([%1] IS NULL OR [%1] = '')").arg(field);
    data::deferUntilUnlocked(QStringLiteral("%1 blank row %2").arg(table).arg(id), [file, blank, id] {
        auto db = dao::Engine::instance().openDatabase(data::appGlobals().databasePath(file),
                                                       {.connect = data::databaseFileSpec(file).connect});
        if (!db)
            return;
        if (!db->execute(blank, {id}).ok())
            qWarning("An empty row of an encrypted book could not be taken out");
    });
}

} // namespace

ProtectedBookForm::ProtectedBookForm(const BookDef& def, std::optional<ProtectedBook> book, QWidget* parent)
    : RecordBookForm(def, parent), m_book(std::move(book))
{
}

void ProtectedBookForm::newRecordShown()
{
    m_newId = navigator().currentKey();
}

void ProtectedBookForm::keyLost()
{
    m_keyLost = true;
    // Asked once the command that failed has ended, never inside the navigator's work; a command that deals with
    // it asks itself.
    if (!m_handling)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_keyLost)
                    (void)regainKey();
            },
            Qt::QueuedConnection);
}

void ProtectedBookForm::afterReposition()
{
    // A row that could not be read shows as empty boxes: where the key changed, that is said and the key asked.
    common::DataControl& nav = navigator();
    if (!m_book || m_keyLost || m_reopening || !nav.hasRow() || !nav.storedValue(QStringLiteral("ID")).isNull() ||
        !keyChangedUnderWindow())
        return;
    keyLost();
}

bool ProtectedBookForm::keyChangedUnderWindow() const
{
    if (!m_book)
        return false;
    const data::AppGlobals& g = data::appGlobals();
    return common::protectedFileKey(g.databasePath(m_book->file), {g.DatabasePassword}) == -1;
}

void ProtectedBookForm::reportRefused(const dao::Error& error)
{
    // Letting go of the file under the old key fails as expected.
    if (m_reopening)
        return;
    if (error.number == dao::Err::BadPassword && keyChangedUnderWindow()) {
        keyLost();
        return;
    }
    RecordBookForm::reportRefused(error);
}

bool ProtectedBookForm::regainKey()
{
    const QScopedValueRollback handling(m_handling, true);
    data::AppGlobals& g = data::appGlobals();
    if (common::IsAdminPasswordHashed(g.DataPath).valueOr(true)) {
        dialogs::message(keyChangedText(m_book->name), dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        if (!common::AskAdminAccess(this))
            return false;
    } else {
        dialogs::message(passwordRemovedText(m_book->name), dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        g.DatabasePassword = data::databasePasswordSetting(g.IniPath);
    }
    if (keyChangedUnderWindow()) {
        dialogs::message(
            QStringLiteral("The %1 still does not open with the admin password in force:\n").arg(m_book->name) +
                QDir::toNativeSeparators(g.databasePath(m_book->file)),
            dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return false;
    }
    return reopenKeepingEntry();
}

bool ProtectedBookForm::reopenKeepingEntry()
{
    common::DataControl& nav = navigator();
    binder().collect();
    QList<std::pair<QString, QVariant>> typed;
    for (const QString& field : nav.fieldNames()) {
        if (nav.value(field) != nav.storedValue(field))
            typed.append({field, nav.value(field)});
    }
    const qint64 id = nav.currentKey();
    // Shown as stored and let go of first, so that reading the file again writes nothing under the old key; the
    // drop of an empty new row that closing tries fails under it, unseen.
    nav.cancelUpdate();
    binder().show();
    {
        const QScopedValueRollback reopening(m_reopening, true);
        (void)nav.close();
    }
    nav.setConnect(data::databaseFileSpec(m_book->file).connect);
    if (const dao::Status read = nav.refresh(); !read.ok()) {
        RecordBookForm::reportRefused(read.error());
        return false;
    }
    m_keyLost = false;
    if (id > 0 && nav.moveToKey(id)) {
        // Back in the boxes as typed, not as shown, so that the next write takes them; a field without a box
        // straight into the row's pending edits.
        for (const auto& [field, value] : typed) {
            if (QWidget* box = binder().controlOf(field))
                common::FieldBinder::setControlValue(box, value);
            else
                nav.setValue(field, value);
        }
    } else if (!typed.isEmpty()) {
        // The row is gone from the file (put back from a backup): what was typed becomes a row of its own.
        typed.append({QStringLiteral("UsersName"), data::appGlobals().UserName});
        if (const dao::Status added = nav.addNew(typed); !added.ok()) {
            RecordBookForm::reportRefused(added.error());
            return false;
        }
    }
    AllowInput();
    return true;
}

bool ProtectedBookForm::Save()
{
    if (!m_book)
        return RecordBookForm::Save();
    const QScopedValueRollback handling(m_handling, true);
    if (m_keyLost && !regainKey())
        return false;
    if (RecordBookForm::Save())
        return true;
    return m_keyLost && regainKey() && RecordBookForm::Save();
}

bool ProtectedBookForm::dropEntry()
{
    if (dialogs::message(kDropQuestion, dialogs::Buttons::YesNo | dialogs::Icon::Exclamation |
                                            dialogs::DefaultButton::Second) != dialogs::Answer::Yes)
        return false;
    common::DataControl& nav = navigator();
    nav.cancelUpdate();
    binder().show();
    if (m_newId > 0) {
        dropBlankRowAtUnlock(*m_book, def().table, m_newId);
        if (nav.currentKey() == m_newId)
            data::appGlobals().CurrentRecordID = 0;
    }
    return true;
}

bool ProtectedBookForm::leaveUnsaved(const dao::Error& error)
{
    // A key lost under the window has its own way out: the key asked for, or the entry dropped.
    if (m_book && m_keyLost)
        return false;
    return RecordBookForm::leaveUnsaved(error);
}

bool ProtectedBookForm::closesAsUsual() const
{
    return !m_book || (!m_keyLost && !(blankNewRecord() && keyChangedUnderWindow()));
}

void ProtectedBookForm::done(int result)
{
    const QScopedValueRollback handling(m_handling, true);
    if (closesAsUsual()) {
        RecordBookForm::done(result);
        if (!m_keyLost)
            return;
    }
    m_keyLost = true;
    if (regainKey())
        RecordBookForm::done(result);
    else if (dropEntry())
        QDialog::done(result);
}

void ProtectedBookForm::closeEvent(QCloseEvent* event)
{
    const QScopedValueRollback handling(m_handling, true);
    if (closesAsUsual()) {
        RecordBookForm::closeEvent(event);
        if (!m_keyLost)
            return;
    }
    m_keyLost = true;
    event->ignore();
    if (regainKey()) {
        RecordBookForm::closeEvent(event);
    } else if (dropEntry()) {
        QDialog::done(QDialog::Rejected);
        event->accept();
    }
}

} // namespace books

#include "books/frmPasswords.h"

#include "books/BookForms.h"
#include "books/ColourRamp.h"
#include "books/ProtectedBooks.h"
#include "books/SecretClipboard.h"
#include "common/AdminPassword.h"
#include "common/AdminPrompt.h"
#include "common/FormHelpers.h"
#include "common/RecordForms.h"
#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "data/UnlockCatchUp.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/dao/Engine.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScopedValueRollback>

namespace books {

namespace {

// An eye, drawn so the toggle needs no icon file.
QIcon eyeIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.5));
    p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
    p.setBrush(colour);
    p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    return QIcon(pixmap);
}

const QString kUnlockedNote =
    QStringLiteral("No admin password is set: this vault is locked only with the general key, which anyone with a "
                   "copy of your data folder can use. Set an admin password (Change Admin Password) to lock it.");

const QString kKeyChanged =
    QStringLiteral("The admin password was set or changed in another copy of the program while this window was open, "
                   "so the password vault is now locked with it. Enter the admin password to go on; what you typed "
                   "stays on the screen.");
const QString kPasswordRemoved =
    QStringLiteral("The admin password was removed in another copy of the program while this window was open: the "
                   "password vault is now locked only with the general key, which anyone with a copy of your data "
                   "folder can use.");
const QString kDropQuestion = QStringLiteral("Without the admin password now in force, what you typed cannot be "
                                             "saved. Close the window and drop it?");

// A row New added that nothing was typed into: taken out once the vault opens again in this run. One typed into
// since, here or by another copy of the program, stays.
void dropBlankRowAtUnlock(qint64 id)
{
    data::deferUntilUnlocked(QStringLiteral("vault blank row %1").arg(id), [id] {
        const data::AppGlobals& g = data::appGlobals();
        auto db = dao::Engine::instance().openDatabase(
            g.DataPDBPath, {.connect = data::databaseFileSpec(data::DatabaseFile::Passwords).connect});
        if (!db)
            return;
        QString blank = QStringLiteral("DELETE FROM [PASSWORDS] WHERE [ID] = ?");
        for (const char* field : {"ORGANISATION", "Website", "USERNAME", "PASSWORD", "REGONUMBER", "OTHER"})
            blank += QStringLiteral(" AND ([%1] IS NULL OR [%1] = '')").arg(QLatin1String(field));
        if (!db->execute(blank, {id}).ok())
            qWarning("An empty vault row could not be taken out");
    });
}

} // namespace

frmPasswords::frmPasswords(QWidget* parent) : RecordBookForm(passwordsBook(), parent)
{
    setObjectName(QStringLiteral("frmPasswords"));
    setWindowTitle(def().caption);
    if (auto* password = control<QLineEdit>(QStringLiteral("txtPassword"))) {
        m_showAction = password->addAction(eyeIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
        m_showAction->setObjectName(QStringLiteral("actShowPassword"));
        m_showAction->setCheckable(true);
        m_showAction->setText(QStringLiteral("Show Password"));
        m_showAction->setToolTip(QStringLiteral(" Show or Hide the Password "));
        connect(m_showAction, &QAction::toggled, this, &frmPasswords::showPassword);
        showPassword(false);
        // Copying goes through the secret clipboard, also with Ctrl+C while the text is masked.
        auto* copy = new QAction(QStringLiteral("Copy Password"), password);
        copy->setObjectName(QStringLiteral("actCopyPassword"));
        password->addAction(copy);
        connect(copy, &QAction::triggered, this, &frmPasswords::copyPassword);
        password->setContextMenuPolicy(Qt::ActionsContextMenu);
        password->installEventFilter(this);
    }
    for (QLabel* label : findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Label1"))))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (QWidget* site = control(QStringLiteral("txtWebsite"))) {
        site->setToolTip(QStringLiteral("double click opens the site"));
        site->installEventFilter(this);
    }
    // The setting's key is public: say so while no admin password locks the vault.
    if (!common::IsAdminPasswordHashed(data::appGlobals().DataPath).valueOr(true)) {
        m_unlocked = new QLabel(kUnlockedNote, this);
        m_unlocked->setObjectName(QStringLiteral("lblNotLocked"));
        m_unlocked->setWordWrap(true);
        m_unlocked->setAlignment(Qt::AlignCenter);
        m_unlocked->setAutoFillBackground(true);
        QPalette look = m_unlocked->palette();
        look.setColor(QPalette::Window, QColor(255, 255, 204));
        look.setColor(QPalette::WindowText, Qt::black);
        m_unlocked->setPalette(look);
        resize(width(), height() + reservedBottom());
    }
}

int frmPasswords::reservedBottom() const
{
    return m_unlocked ? m_unlocked->heightForWidth(std::max(width(), 300)) + 8 : 0;
}

void frmPasswords::resizeEvent(QResizeEvent* event)
{
    RecordBookForm::resizeEvent(event);
    if (m_unlocked) {
        const int strip = reservedBottom();
        m_unlocked->setGeometry(0, height() - strip, width(), strip);
    }
}

void frmPasswords::showPassword(bool shown)
{
    if (auto* password = control<QLineEdit>(QStringLiteral("txtPassword")))
        password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    if (m_showAction && m_showAction->isChecked() != shown)
        m_showAction->setChecked(shown);
}

void frmPasswords::GoToWeb()
{
    const auto* site = control<QLineEdit>(QStringLiteral("txtWebsite"));
    if (!site)
        return;
    if (const std::optional<QUrl> url = vaultWebAddress(site->text()))
        (void)platform::launcher().open(url->toString(QUrl::FullyEncoded));
}

void frmPasswords::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintColourRamp(painter, rect(), [](int i) { return QColor(0, 255, i); });
    RecordBookForm::paintEvent(event);
}

void frmPasswords::copyPassword()
{
    const auto* password = control<QLineEdit>(QStringLiteral("txtPassword"));
    if (!password)
        return;
    const QString text = password->hasSelectedText() ? password->selectedText() : password->text();
    if (!text.isEmpty())
        SecretClipboard::instance().copy(text);
}

bool frmPasswords::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        watched == control(QStringLiteral("txtPassword")) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress)
            copyPassword();
        event->accept();
        return event->type() == QEvent::KeyPress;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == control(QStringLiteral("txtWebsite"))) {
        GoToWeb();
        return true;
    }
    return RecordBookForm::eventFilter(watched, event);
}

void frmPasswords::newRecordShown()
{
    m_newId = navigator().currentKey();
}

void frmPasswords::keyLost()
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

void frmPasswords::afterReposition()
{
    // A row that could not be read shows as empty boxes: where the key changed, that is said and the key asked.
    common::DataControl& nav = navigator();
    if (m_keyLost || m_reopening || !nav.hasRow() || !nav.storedValue(QStringLiteral("ID")).isNull() ||
        !keyChangedUnderWindow())
        return;
    keyLost();
}

bool frmPasswords::keyChangedUnderWindow() const
{
    const data::AppGlobals& g = data::appGlobals();
    return common::protectedFileKey(g.DataPDBPath, {g.DatabasePassword}) == -1;
}

void frmPasswords::reportRefused(const dao::Error& error)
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

bool frmPasswords::regainKey()
{
    const QScopedValueRollback handling(m_handling, true);
    data::AppGlobals& g = data::appGlobals();
    if (common::IsAdminPasswordHashed(g.DataPath).valueOr(true)) {
        dialogs::message(kKeyChanged, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        if (!common::AskAdminAccess(this))
            return false;
    } else {
        dialogs::message(kPasswordRemoved, dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        g.DatabasePassword = data::databasePasswordSetting(g.IniPath);
    }
    if (keyChangedUnderWindow()) {
        dialogs::message(QStringLiteral("The password vault still does not open with the admin password in force:\n") +
                             QDir::toNativeSeparators(g.DataPDBPath),
                         dialogs::Buttons::OK | dialogs::Icon::Exclamation);
        return false;
    }
    return reopenKeepingEntry();
}

bool frmPasswords::reopenKeepingEntry()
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
    nav.setConnect(data::databaseFileSpec(data::DatabaseFile::Passwords).connect);
    if (const dao::Status read = nav.refresh(); !read.ok()) {
        RecordBookForm::reportRefused(read.error());
        return false;
    }
    m_keyLost = false;
    if (id > 0 && nav.moveToKey(id)) {
        // Back in the boxes as typed, not as shown, so that the next write takes them.
        for (const auto& [field, value] : typed) {
            if (QWidget* box = binder().controlOf(field))
                common::FieldBinder::setControlValue(box, value);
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

bool frmPasswords::Save()
{
    const QScopedValueRollback handling(m_handling, true);
    if (m_keyLost && !regainKey())
        return false;
    if (RecordBookForm::Save())
        return true;
    return m_keyLost && regainKey() && RecordBookForm::Save();
}

bool frmPasswords::dropEntry()
{
    if (dialogs::message(kDropQuestion, dialogs::Buttons::YesNo | dialogs::Icon::Exclamation |
                                            dialogs::DefaultButton::Second) != dialogs::Answer::Yes)
        return false;
    common::DataControl& nav = navigator();
    nav.cancelUpdate();
    binder().show();
    if (m_newId > 0) {
        dropBlankRowAtUnlock(m_newId);
        if (nav.currentKey() == m_newId)
            data::appGlobals().CurrentRecordID = 0;
    }
    return true;
}

void frmPasswords::done(int result)
{
    const QScopedValueRollback handling(m_handling, true);
    if (!m_keyLost && !(blankNewRecord() && keyChangedUnderWindow())) {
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

void frmPasswords::closeEvent(QCloseEvent* event)
{
    const QScopedValueRollback handling(m_handling, true);
    if (!m_keyLost && !(blankNewRecord() && keyChangedUnderWindow())) {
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

qint64 openPasswords(const common::RecordFormContext& context, qint64 id)
{
    if (!protectedFileOpens(data::DatabaseFile::Passwords, QStringLiteral("password")))
        return data::appGlobals().CurrentRecordID;
    frmPasswords form(context.parent);
    return showBookForm(form, context, id);
}

} // namespace books

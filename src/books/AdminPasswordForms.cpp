/*
 * Asks for the admin password and, from the same prompt, lets the user set, change or remove it.
 * AskAdminPassword clears the program's AdminAccessGranted, runs the prompt modally and returns
 * its verdict; the prompt hands the typed text to ValidateAdminPassword and turns the outcome into
 * the flag, a message and its own closing. The change dialog passes its boxes to
 * ChangeAdminPassword or RemoveAdminPassword and stays open after a refusal, with the focus on the
 * box concerned. Both dialogs use the one adminRetryDelay, so a refusal in either counts towards
 * the wait in the other.
 */
#include "books/AdminPasswordForms.h"

#include "books/AdminLogin.h"
#include "books/ColourRamp.h"
#include "common/FormHelpers.h"
#include "data/Globals.h"
#include "platform/Prompter.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace books {

namespace {

constexpr int kPasswordLength = 50;
// Larger than kMaxHintLength (70), so a hint of 71 to 255 characters reaches ChangeAdminPassword
// whole and can be answered with a message instead of being cut while it is typed.
constexpr int kHintBoxLength = 255;

QString dataPath()
{
    return data::appGlobals().DataPath;
}

QLineEdit* maskedBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(kPasswordLength);
    return box;
}

// Selects a box's whole text when it gets the focus, so a new try overwrites the last.
class SelectOnFocus final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The selection is queued because a mouse click gives the focus first and places the
        // cursor afterwards, which would undo a selection made at once. Returning false lets the
        // box handle the event as usual.
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

frmPasswordAdmin::frmPasswordAdmin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPasswordAdmin"));
    setWindowTitle(QStringLiteral("Administration Password"));
    m_label = new QLabel(QStringLiteral("ENTER ADMINISTRATION PASSWORD"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_password = maskedBox(this, QStringLiteral("txtPassword"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* change = new QPushButton(QStringLiteral("Change Admin Password"), this);
    change->setObjectName(QStringLiteral("cmdChange"));
    // An auto-default button would also be pressed by Enter in the password box, and since
    // returnPressed is connected to ValidatePassword already, one Enter would check the password
    // twice.
    ok->setAutoDefault(false);
    change->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(change);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    setTabOrder(m_password, ok);
    setTabOrder(ok, change);
    setMinimumWidth(dialogs::titleWidth(*this));

    // A hint that cannot be read gives an empty tooltip, which shows nothing; the prompt works
    // without it.
    const dao::Result<QString> hint = common::GetPasswordHint(dataPath());
    m_label->setToolTip(hint.valueOr(QString()));
    m_password->setToolTip(m_label->toolTip());

    // The button's handler calls through this member at the time of the click, so a replacement
    // set after construction takes effect.
    showChangeDialog = [](QWidget& prompt) {
        frmPasswordUpdate dialog(&prompt);
        dialog.exec();
    };
    connect(ok, &QPushButton::clicked, this, &frmPasswordAdmin::ValidatePassword);
    connect(m_password, &QLineEdit::returnPressed, this, &frmPasswordAdmin::ValidatePassword);
    connect(change, &QPushButton::clicked, this, [this] {
        showChangeDialog(*this);
        // The change dialog may have stored another hint, so the tooltips are read again rather
        // than kept from the constructor.
        const dao::Result<QString> fresh = common::GetPasswordHint(dataPath());
        m_label->setToolTip(fresh.valueOr(QString()));
        m_password->setToolTip(m_label->toolTip());
        // Not every desktop gives the prompt back the keyboard when the dialog over it closes.
        activateWindow();
        m_password->setFocus();
    });
    m_password->setFocus();
}

// Every outcome except Wait closes the prompt, so a refused user has to open it again for another
// try; the shared delay still counts from the refusal.
void frmPasswordAdmin::ValidatePassword()
{
    const LoginResult result = ValidateAdminPassword(dataPath(), m_password->text(), adminRetryDelay());
    if (result.outcome == LoginOutcome::Wait) {
        // An early try is not counted; the prompt stays for the next.
        dialogs::message(waitMessage(result.waitSeconds));
        m_password->selectAll();
        return;
    }
    m_granted = result.outcome == LoginOutcome::Granted;
    data::appGlobals().AdminAccessGranted = m_granted;
    // Emptied before a message box opens, so the typed password does not stay in the box behind
    // it.
    m_password->clear();
    // Failed has to be tested before !m_granted, which is true for it as well; otherwise an
    // unreadable database would be reported as a wrong password. The last branch tells a user who
    // was let in about files that need attention.
    if (result.outcome == LoginOutcome::Failed)
        dialogs::message(result.message.isEmpty()
                             ? QStringLiteral("The administration password could not be checked: the settings "
                                              "database could not be read.")
                             : result.message,
                         dialogs::Icon::Exclamation);
    else if (!m_granted)
        dialogs::message(QStringLiteral("Invalid Password\nAccess Denied") +
                         (result.message.isEmpty() ? QString() : QStringLiteral("\n\n") + result.message));
    else if (!result.message.isEmpty())
        dialogs::message(result.message, dialogs::Icon::Exclamation);
    done(m_granted ? QDialog::Accepted : QDialog::Rejected);
}

frmPasswordUpdate::frmPasswordUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPasswordUpdate"));
    setWindowTitle(QStringLiteral("Change Password"));
    m_old = maskedBox(this, QStringLiteral("txtOldPassword"));
    m_new = maskedBox(this, QStringLiteral("txtNewPassword"));
    m_confirm = maskedBox(this, QStringLiteral("txtConfirmPassword"));
    m_hint = new QLineEdit(this);
    m_hint->setObjectName(QStringLiteral("txtPasswordHint"));
    m_hint->setMaxLength(kHintBoxLength);
    common::sayWhenFull(*m_hint); // a key it cannot take is said
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without a default button, Enter does nothing in the old, new and hint boxes; the
    // confirmation box starts the change through its own returnPressed connection.
    m_ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* remove = new QPushButton(QStringLiteral("&Remove Password"), this);
    remove->setObjectName(QStringLiteral("cmdRemove"));
    remove->setAutoDefault(false);
    remove->setToolTip(QStringLiteral(" Removes the admin password; the old password is needed "));

    const QString hintTip = QStringLiteral(" When entering a password hint, its in your best interest NOT to make it "
                                           "odvious. Enter a hint that only you would know the answer ");
    auto* hintLabel = new QLabel(QStringLiteral("Password Hint:"), this);
    hintLabel->setToolTip(hintTip);
    m_hint->setToolTip(hintTip);

    auto* grid = new QGridLayout;
    const auto addRow = [&](int row, const QString& caption, QLineEdit* edit) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    addRow(0, QStringLiteral("&Old password"), m_old);
    addRow(1, QStringLiteral("&New password"), m_new);
    addRow(2, QStringLiteral("&Confirm new password"), m_confirm);
    grid->addWidget(hintLabel, 3, 0);
    grid->addWidget(m_hint, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    // If the setting cannot be read, a password is assumed to be set: the Remove button is offered
    // and the first-password warning is left out.
    const bool passwordSet = common::IsAdminPasswordSet(dataPath()).valueOr(true);
    remove->setVisible(passwordSet);
    // The first password locks the vault and the journal with it; nobody can open them without it.
    if (!passwordSet) {
        auto* warning = new QLabel(
            QStringLiteral("Keep this password safe: a forgotten admin password cannot be recovered, and the "
                           "password vault and the journal, which it locks, would be lost with it. Your hint is "
                           "the way back."),
            this);
        warning->setObjectName(QStringLiteral("lblWarning"));
        warning->setWordWrap(true);
        QFont bold = warning->font();
        bold.setBold(true);
        warning->setFont(bold);
        layout->addWidget(warning);
    }
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Tab goes from the confirmation straight to OK and Cancel, and reaches the hint after them.
    setTabOrder(m_old, m_new);
    setTabOrder(m_new, m_confirm);
    setTabOrder(m_confirm, m_ok);
    setTabOrder(m_ok, cancel);
    setTabOrder(cancel, m_hint);

    auto* select = new SelectOnFocus(this);
    for (QLineEdit* edit : {m_old, m_new, m_confirm})
        edit->installEventFilter(select);
    // The dialog filters these two boxes itself: leaving the old password starts its early check,
    // and entering the hint selects the stored text.
    m_old->installEventFilter(this);
    m_hint->installEventFilter(this);
    connect(m_confirm, &QLineEdit::returnPressed, this, &frmPasswordUpdate::acceptChange);
    connect(m_ok, &QPushButton::clicked, this, &frmPasswordUpdate::acceptChange);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &frmPasswordUpdate::removePassword);
    // Room for a hint of the longest stored length.
    m_hint->setMinimumWidth(m_hint->fontMetrics().averageCharWidth() * 40);
    m_old->setFocus();
}

bool frmPasswordUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_old && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt has already moved the focus when FocusOut is delivered, so focusWidget() names the
        // box or button being entered. Going to Cancel skips the check, so a user who is giving up
        // gets no message about a wrong password.
        const bool toCancel = QApplication::focusWidget() == findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        // Only a move by keyboard or mouse counts. Focus lost because another window became active
        // has a different reason and must not start a check or use up a try. The call is queued so
        // that its message box does not open in the middle of the focus change.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) &&
            !toCancel)
            QMetaObject::invokeMethod(this, &frmPasswordUpdate::oldPasswordLeft, Qt::QueuedConnection);
    }
    // The stored hint shown is selected whenever the box is entered, by a click too, so typing replaces it rather
    // than running on after it; a hint the user typed is edited where the cursor goes. Queued, after the click has
    // placed the cursor.
    if (watched == m_hint && event->type() == QEvent::FocusIn && !m_hint->isModified())
        QMetaObject::invokeMethod(m_hint, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

// Checks the old password before OK is pressed, so a mistake shows early and the stored hint can
// be filled in. During a wait, or when the check itself fails, it returns silently and counts
// nothing. A refusal counts as a full try: after the third in a row the next must wait 4 seconds,
// here and in the prompt.
void frmPasswordUpdate::oldPasswordLeft()
{
    RetryDelay& delay = adminRetryDelay();
    if (delay.secondsToWait() > 0)
        return;
    const dao::Result<bool> accepted = common::CheckAdminPassword(dataPath(), m_old->text());
    if (!accepted)
        return;
    if (*accepted) {
        delay.accepted();
        showStoredHint();
        return;
    }
    delay.refused();
    dialogs::message(QStringLiteral("Incorrect Current Password Entered"));
    // Set by the program, this focus change takes the focus away from another box and not from
    // m_old, so it does not start the check again.
    m_old->setFocus();
}

void frmPasswordUpdate::showStoredHint()
{
    // A hint the user typed already stays as typed.
    if (m_hint->isModified())
        return;
    // setText clears the box's modified mark, so the hint still counts as stored text: a later
    // entry selects it again, and a later accepted check may refresh it.
    m_hint->setText(common::GetPasswordHint(dataPath()).valueOr(QString()).trimmed());
    // The box may have the focus already (a click straight into it): what is typed then replaces the hint shown
    // instead of running on after it.
    if (m_hint->hasFocus())
        m_hint->selectAll();
}

// Takes the ChangeField as an int, since the class's header does not include its declaration.
// None, or a number outside the enum, gives null, and the callers then leave the focus where it
// is.
QLineEdit* frmPasswordUpdate::box(int field) const
{
    switch (static_cast<ChangeField>(field)) {
    case ChangeField::Old:
        return m_old;
    case ChangeField::New:
        return m_new;
    case ChangeField::Confirmation:
        return m_confirm;
    case ChangeField::Hint:
        return m_hint;
    case ChangeField::None:
        break;
    }
    return nullptr;
}

// Passes the boxes on exactly as typed; trimming and checking are left to ChangeAdminPassword.
// Only Updated closes the dialog, so after any other outcome the user can correct the entry and
// press OK again.
void frmPasswordUpdate::acceptChange()
{
    const PasswordChange change{m_old->text(), m_new->text(), m_confirm->text(), m_hint->text()};
    const ChangeResult result = ChangeAdminPassword(dataPath(), change, adminRetryDelay(), adminHashCost());
    const ChangeMessage message = changeMessage(result);
    // Updated is left out because its own branch below beeps; otherwise a success marked critical
    // would beep twice.
    if (message.critical && result.outcome != ChangeOutcome::Updated)
        QApplication::beep();
    const dialogs::Style style = message.critical ? dialogs::Style(dialogs::Icon::Critical) : dialogs::Style();
    if (result.outcome == ChangeOutcome::Updated) {
        QApplication::beep();
        dialogs::message(message.text, dialogs::Icon::Critical, message.title);
        accept();
        return;
    }
    dialogs::message(message.text, style, message.title);
    // Without a Setup row the entries are dropped; after other refusals they stay for correction.
    if (result.outcome == ChangeOutcome::NoSetupRow)
        for (QLineEdit* edit : {m_old, m_new, m_confirm, m_hint})
            edit->clear();
    if (QLineEdit* target = box(static_cast<int>(message.focus)))
        target->setFocus();
}

void frmPasswordUpdate::removePassword()
{
    // The second button, No, is the default, so an Enter pressed by habit removes nothing. Any
    // answer but Yes returns before the password is read.
    if (dialogs::message(removalWarning(),
                         dialogs::Buttons::YesNo | dialogs::Icon::Exclamation | dialogs::DefaultButton::Second,
                         QStringLiteral("Remove Admin Password")) != dialogs::Answer::Yes)
        return;
    // Only the old password's box is used; whatever stands in the other boxes is ignored. A
    // refusal leaves the dialog open, as in acceptChange.
    const ChangeResult result = RemoveAdminPassword(dataPath(), m_old->text(), adminRetryDelay());
    const ChangeMessage message = changeMessage(result);
    dialogs::message(message.text, message.critical ? dialogs::Style(dialogs::Icon::Critical) : dialogs::Style(),
                     message.title);
    if (result.outcome == ChangeOutcome::Removed) {
        accept();
        return;
    }
    if (QLineEdit* target = box(static_cast<int>(message.focus)))
        target->setFocus();
}

void frmPasswordUpdate::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The ramp runs between pure green and white: 0 gives (0, 255, 0), 128 gives (128, 255, 128)
    // and 255 gives (255, 255, 255). Qt paints the child widgets after this, so they lie on top of
    // it.
    paintColourRamp(painter, rect(), [](int i) { return QColor(i, 255, i); });
    QDialog::paintEvent(event);
}

bool AskAdminPassword(QWidget* parent)
{
    // Cleared first because ValidatePassword does not run when the prompt is dismissed with Escape
    // or its close button; a grant from an earlier prompt would then still stand.
    data::appGlobals().AdminAccessGranted = false;
    frmPasswordAdmin prompt(parent);
    prompt.exec();
    // A refused prompt closes, and a user who types the password again would type it, in clear, into whatever box
    // of the window behind had the keyboard (a diary cell): that window takes the keyboard itself instead.
    if (!prompt.granted() && parent)
        parent->window()->setFocus(Qt::OtherFocusReason);
    return prompt.granted();
}

} // namespace books

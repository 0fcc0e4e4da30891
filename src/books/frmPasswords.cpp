/*
 * Dresses the protected-book window for the password vault: it masks the password, sends copies
 * through SecretClipboard, opens the row's site and paints the background. The constructor
 * attaches the actions and installs the window as event filter on two boxes; the filter then turns
 * the copy keys and a double click into calls of copyPassword and GoToWeb. When no admin password
 * is set, a note is placed along the bottom edge, and reservedBottom supplies its height to both
 * the first sizing and each later resize.
 */
#include "books/frmPasswords.h"

#include "books/BookForms.h"
#include "books/ColourRamp.h"
#include "books/ProtectedBooks.h"
#include "books/SecretClipboard.h"
#include "common/AdminPassword.h"
#include "common/FormHelpers.h"
#include "common/RecordForms.h"
#include "data/Globals.h"
#include "platform/Launcher.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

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
    // Outline and pupil share the centre (8, 8) of the 16-pixel square: 1.5 + 13/2 and 4.5 + 7/2
    // here, 5.5 + 5/2 both ways for the pupil.
    p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
    // Set after the outline is drawn, so only the pupil is filled.
    p.setBrush(colour);
    p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    return QIcon(pixmap);
}

const QString kUnlockedNote =
    QStringLiteral("No admin password is set: this vault is locked only with the general key, which anyone with a "
                   "copy of your data folder can use. Set an admin password (Change Admin Password) to lock it.");

} // namespace

frmPasswords::frmPasswords(QWidget* parent)
    : ProtectedBookForm(passwordsBook(),
                        ProtectedBook{data::DatabaseFile::Passwords,
                                      QStringLiteral("password vault"),
                                      {"ORGANISATION", "Website", "USERNAME", "PASSWORD", "REGONUMBER", "OTHER"}},
                        parent)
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
        // A new checkable action is unchecked and sends no toggled signal by itself, so the mask
        // has to be set by a direct call.
        showPassword(false);
        // Copying goes through the secret clipboard, also with Ctrl+C while the text is masked.
        auto* copy = new QAction(QStringLiteral("Copy Password"), password);
        copy->setObjectName(QStringLiteral("actCopyPassword"));
        password->addAction(copy);
        connect(copy, &QAction::triggered, this, &frmPasswords::copyPassword);
        // The box's actions replace its standard menu, whose Copy would go past SecretClipboard.
        // The menu then holds Show Password and Copy Password.
        password->setContextMenuPolicy(Qt::ActionsContextMenu);
        password->installEventFilter(this);
    }
    // The pattern matches the start of the object name, so a name such as Label10 is included too.
    for (QLabel* label : findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Label1"))))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (QWidget* site = control(QStringLiteral("txtWebsite"))) {
        site->setToolTip(QStringLiteral("double click opens the site"));
        site->installEventFilter(this);
    }
    // The setting's key is public: say so while no admin password locks the vault.
    if (!common::IsAdminPasswordHashed(data::appGlobals().DataPath).valueOr(true)) {
        // Reached only when the check clearly answers no. A check that fails counts as a set
        // password through valueOr(true), and no note is shown.
        m_unlocked = new QLabel(kUnlockedNote, this);
        m_unlocked->setObjectName(QStringLiteral("lblNotLocked"));
        m_unlocked->setWordWrap(true);
        m_unlocked->setAlignment(Qt::AlignCenter);
        m_unlocked->setAutoFillBackground(true);
        QPalette look = m_unlocked->palette();
        // Background and text colours are both fixed, so the note stays dark on light under a dark
        // desktop theme as well.
        look.setColor(QPalette::Window, QColor(255, 255, 204));
        look.setColor(QPalette::WindowText, Qt::black);
        m_unlocked->setPalette(look);
        // m_unlocked must be set by now, because reservedBottom gives 0 without it. The window
        // grows by the strip so that the note gets room of its own.
        resize(width(), height() + reservedBottom());
    }
}

int frmPasswords::reservedBottom() const
{
    // The text wraps, so its height depends on the width, taken as at least 300. A wrapped height
    // of 45 gives a strip of 53 with the 8 pixels of margin.
    return m_unlocked ? m_unlocked->heightForWidth(std::max(width(), 300)) + 8 : 0;
}

void frmPasswords::resizeEvent(QResizeEvent* event)
{
    ProtectedBookForm::resizeEvent(event);
    if (m_unlocked) {
        // The height is worked out anew because a narrower window wraps the note onto more lines.
        // With a strip of 53 in a window 400 high, the note starts at 347.
        const int strip = reservedBottom();
        m_unlocked->setGeometry(0, height() - strip, width(), strip);
    }
}

void frmPasswords::showPassword(bool shown)
{
    if (auto* password = control<QLineEdit>(QStringLiteral("txtPassword")))
        password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // Keeps the button in step when this is called directly. setChecked sends toggled, which
    // enters this method once more; the states then agree and the calls end.
    if (m_showAction && m_showAction->isChecked() != shown)
        m_showAction->setChecked(shown);
}

void frmPasswords::GoToWeb()
{
    const auto* site = control<QLineEdit>(QStringLiteral("txtWebsite"));
    if (!site)
        return;
    // Text that vaultWebAddress doesn't accept is passed over without a message.
    if (const std::optional<QUrl> url = vaultWebAddress(site->text()))
        (void)platform::launcher().open(url->toString(QUrl::FullyEncoded));
}

void frmPasswords::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // i has to stay within 0 to 255, the range in which QColor is valid: 0 gives pure green and
    // 255 cyan.
    paintColourRamp(painter, rect(), [](int i) { return QColor(0, 255, i); });
    ProtectedBookForm::paintEvent(event);
}

frmPasswords::~frmPasswords()
{
    SecretClipboard::instance().expire();
}

void frmPasswords::copyPassword()
{
    const auto* password = control<QLineEdit>(QStringLiteral("txtPassword"));
    if (!password)
        return;
    // The text is read directly because QLineEdit's own copy works only in the Normal echo mode. A
    // selection takes precedence over the whole password.
    const QString text = password->hasSelectedText() ? password->selectedText() : password->text();
    // An empty box leaves the present clipboard contents alone.
    if (!text.isEmpty())
        SecretClipboard::instance().copy(text);
}

bool frmPasswords::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before KeyPress. Accepting it keeps a shortcut elsewhere in the
    // window from taking the keys, so the key press reaches this box.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        watched == control(QStringLiteral("txtPassword")) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Copying on the key press alone avoids doing it twice for one stroke.
        if (event->type() == QEvent::KeyPress)
            copyPassword();
        event->accept();
        // True for the key press keeps the line edit from also running its own copy.
        return event->type() == QEvent::KeyPress;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == control(QStringLiteral("txtWebsite"))) {
        GoToWeb();
        return true;
    }
    return ProtectedBookForm::eventFilter(watched, event);
}

qint64 openPasswords(const common::RecordFormContext& context, qint64 id)
{
    // As with the journal, a file that doesn't open ends the call before any window exists, and
    // the current record ID is returned.
    if (!protectedFileOpens(data::DatabaseFile::Passwords, QStringLiteral("password")))
        return data::appGlobals().CurrentRecordID;
    frmPasswords form(context.parent);
    return showBookForm(form, context, id);
}

} // namespace books

#include "platform/ui/UnreadPictures.h"

#include "platform/PictureFile.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace platform {

UnreadPictureNotice::UnreadPictureNotice() : m_gather(new QTimer(this))
{
    // The pictures of one window are read together: they are said together.
    m_gather->setSingleShot(true);
    m_gather->setInterval(300);
    connect(m_gather, &QTimer::timeout, this, &UnreadPictureNotice::show);
    (void)setUnreadPictureTeller([this](const QString& path, const QString& reason) {
        QMetaObject::invokeMethod(
            this, [this, path, reason] { add(path, reason); }, Qt::QueuedConnection);
    });
}

UnreadPictureNotice::~UnreadPictureNotice()
{
    (void)setUnreadPictureTeller({});
    delete m_box;
}

QString UnreadPictureNotice::text() const
{
    if (m_unread.size() == 1)
        return QStringLiteral("The picture %1 could not be read (%2), so it is not shown.")
            .arg(m_unread.first().first, m_unread.first().second);
    QStringList lines;
    for (const auto& [path, why] : m_unread)
        lines << QStringLiteral("%1 (%2)").arg(path, why);
    return QStringLiteral("These pictures could not be read, so they are not shown:\n\n%1").arg(lines.join(u'\n'));
}

QMessageBox* UnreadPictureNotice::box() const
{
    return m_box;
}

void UnreadPictureNotice::add(const QString& path, const QString& reason)
{
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (m_told.contains(shown))
        return;
    m_told.insert(shown);
    m_unread.append({shown, reason});
    m_gather->start();
}

void UnreadPictureNotice::show()
{
    // Said over the window the user looks at: one read while the program starts waits for its window, a while.
    QWidget* over = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!over && window->isVisible() && window != m_box && window->windowType() != Qt::ToolTip &&
            window->windowType() != Qt::SplashScreen)
            over = window;
    }
    if (!m_box && !over && ++m_waitedForWindow < 20) {
        m_gather->start();
        return;
    }
    if (!m_box) {
        m_box =
            new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), {}, QMessageBox::Ok, over);
        m_box->setAttribute(Qt::WA_DeleteOnClose);
        // A program that lives in the tray goes on when this box is closed.
        m_box->setAttribute(Qt::WA_QuitOnClose, false);
        m_box->setWindowModality(Qt::NonModal);
        m_box->setTextFormat(Qt::PlainText);
        // Gone with the window it was over before the user closed it: said again over the next.
        connect(m_box, &QMessageBox::finished, this, [this] { m_answered = true; });
        connect(m_box, &QObject::destroyed, this, [this] {
            if (!m_answered)
                m_gather->start();
        });
        m_answered = false;
        m_box->setInformativeText(
            QStringLiteral("Only a plain picture file is read: never a pipe, a device or a link, nor a file larger "
                           "than any picture. Put the picture back as a plain file, or choose another."));
    }
    m_box->setText(text());
    m_box->show();
}

} // namespace platform

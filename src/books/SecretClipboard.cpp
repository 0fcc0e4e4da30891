/*
 * Keeps one secret at a time in two places, the clipboard and m_secret. copy() fills both and
 * starts the timer, whose timeout runs expire() to compare them and wipe what is left.
 */
#include "books/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace books {

SecretClipboard::SecretClipboard()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kKeepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &SecretClipboard::expire);
}

SecretClipboard& SecretClipboard::instance()
{
    static SecretClipboard clipboard;
    return clipboard;
}

void SecretClipboard::copy(const QString& secret)
{
    auto* data = new QMimeData;
    data->setText(secret);
    // The hint desktop clipboard managers read to leave an entry out of their history.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
    m_secret = secret;
    // Starting a running timer begins its interval again, so a second copy gets the full 30
    // seconds.
    m_timer.start();
}

void SecretClipboard::expire()
{
    m_timer.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Text copied since then differs from m_secret and stays on the clipboard.
    if (!m_secret.isEmpty() && clipboard->text() == m_secret)
        clipboard->clear();
    m_secret.fill(QChar(0));
    m_secret.clear();
}

} // namespace books

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Puts a secret on the clipboard marked so that clipboard managers keep no history of it, and takes it off again
// after a while unless something else has been copied meanwhile.
namespace books {

class SecretClipboard final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kKeepMilliseconds = 30'000;

    static SecretClipboard& instance();

    void copy(const QString& secret);
    // Clears the clipboard when it still holds the secret; the timer calls it.
    void expire();
    [[nodiscard]] bool pending() const { return m_timer.isActive(); }

private:
    SecretClipboard();
    QTimer m_timer;
    QString m_secret;
};

} // namespace books

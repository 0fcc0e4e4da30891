#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <utility>

class QMessageBox;
class QTimer;

namespace platform {

// Says in the program's window which pictures were there but could not be read (a pipe, a device or a link planted
// at a picture's name, a file larger than any picture): each file once a run, those found together in one box that
// does not hold up the program, which goes on without them. Each program's main() holds one for its run.
class UnreadPictureNotice final : public QObject
{
    Q_OBJECT

public:
    UnreadPictureNotice();
    ~UnreadPictureNotice() override;
    UnreadPictureNotice(const UnreadPictureNotice&) = delete;
    UnreadPictureNotice& operator=(const UnreadPictureNotice&) = delete;

    // What the box says of the files told so far.
    [[nodiscard]] QString text() const;
    // The box, while it is shown.
    [[nodiscard]] QMessageBox* box() const;

private:
    void add(const QString& path, const QString& reason);
    void show();

    QSet<QString> m_told;
    QList<std::pair<QString, QString>> m_unread; // each file with why
    int m_waitedForWindow = 0;
    bool m_answered = false; // the box shown was closed by the user
    QTimer* m_gather;
    QPointer<QMessageBox> m_box;
};

} // namespace platform

#pragma once

#include "common/SharePace.h"
#include "platform/dao/Database.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

// The order keys of a contacts book an earlier version left, filled behind its lists: a share at a pass of the
// event loop, each a few milliseconds of one transaction, while the lists read the book by its names
// (data/ContactOrderKeys.h). The end, which makes the order's index (the better part of a second for 100,000
// contacts), runs on a thread of its own, so the window answers meanwhile; the lists read after it go by the keys.
// A share that finds the file busy is tried again a moment later; a file that cannot be written is left by its
// names, and the next reading of a list starts the fill again. One for the program.
namespace common {

class ContactOrderFill : public QObject
{
    Q_OBJECT

public:
    static ContactOrderFill& instance();

    // Fills the keys of the book at `path` from the next passes on; nothing when they are being filled already.
    void start(const QString& path);
    // While `busy` answers true the shares wait: a list of the book reading its rest, or a window over the lists,
    // would have to read again after a share's write. Held as long as `owner` lives.
    void holdWhile(QObject* owner, std::function<bool()> busy);
    [[nodiscard]] bool filling() const { return !m_path.isEmpty(); }
    ~ContactOrderFill() override;

Q_SIGNALS:
    // Every contact of the book has its key, and the lists read from now on go by them.
    void filled(const QString& path);

private:
    ContactOrderFill();
    [[nodiscard]] bool held();
    void turn();
    void finish();
    void stop();

    QString m_path;
    std::optional<dao::Database> m_database;
    qint64 m_lastId = 0;
    int m_failures = 0;
    bool m_waiting = false;
    std::thread m_end; // the fill's end, while it runs
    SharePace m_pace{500, 100, 20000};
    ShareTurns m_turns;
    std::vector<std::pair<QPointer<QObject>, std::function<bool()>>> m_holds;
};

} // namespace common

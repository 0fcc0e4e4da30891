#pragma once

#include "platform/Launcher.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace testsupport {

// Installs itself as the launcher for its scope and records what would have been started or opened,
// so a test needs no desktop, browser or mail program.
class LaunchRecorder final : public platform::Launcher
{
public:
    struct Started
    {
        QString program;
        QStringList arguments;
        QString workingDir;
    };

    LaunchRecorder();
    ~LaunchRecorder() override;
    LaunchRecorder(const LaunchRecorder&) = delete;
    LaunchRecorder& operator=(const LaunchRecorder&) = delete;

    [[nodiscard]] bool start(const QString& program, const QStringList& arguments,
                             const QString& workingDir = {}) override;
    [[nodiscard]] bool open(const QString& fileOrLink) override;
    // Recorded as start; `ended` is told the exit status set with setExitCode, at once, when one is set.
    [[nodiscard]] bool startWatched(const QString& program, const QStringList& arguments,
                                    std::function<void(int exitCode)> ended) override;
    void setExitCode(std::optional<int> exitCode) { m_exitCode = exitCode; }

    // What start/open report from now on: true as if it worked, false as if it could not.
    void setSucceeds(bool succeeds) { m_succeeds = succeeds; }

    const std::vector<Started>& started() const { return m_started; }
    // The arguments given to open(), as given.
    const QStringList& opened() const { return m_opened; }

private:
    std::vector<Started> m_started;
    QStringList m_opened;
    bool m_succeeds = true;
    std::optional<int> m_exitCode;
    platform::Launcher* m_previous = nullptr;
};

} // namespace testsupport

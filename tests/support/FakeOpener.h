#pragma once

#include "platform/Launcher.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// Installs, for its scope, the desktop launcher over a stand-in for the desktop's opener that records its
// argument and ends with `exitCode`, and collects what the launcher tells the user.
class FakeOpener
{
public:
    explicit FakeOpener(int exitCode);
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // Waits until every opener started has ended, then gives what the user was told, oldest first.
    [[nodiscard]] QStringList reports();
    // The argument the opener got last.
    [[nodiscard]] QString seen() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::DesktopLauncher> m_launcher;
    platform::Launcher* m_previous = nullptr;
    platform::OpenFailureReporter m_previousReporter;
    QStringList m_reports;
};

} // namespace testsupport

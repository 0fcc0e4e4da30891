/*
 * Takes the place of the current launcher, keeps each request in a list and answers with the
 * result the test chose, so no process is run. The destructor puts the earlier launcher back, so
 * nested recorders must end in reverse order.
 */
#include "support/LaunchRecorder.h"

namespace testsupport {

LaunchRecorder::LaunchRecorder() : m_previous(platform::setLauncher(this)) {}

LaunchRecorder::~LaunchRecorder()
{
    platform::setLauncher(m_previous);
}

bool LaunchRecorder::start(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    m_started.push_back({program, arguments, workingDir});
    return m_succeeds;
}

bool LaunchRecorder::startWatched(const QString& program, const QStringList& arguments,
                                  std::function<void(int exitCode)> ended)
{
    // There is no folder to record here, so workingDir stays empty. `ended` runs inside this call,
    // before the caller gets the result.
    m_started.push_back({program, arguments, {}});
    if (m_succeeds && m_exitCode && ended)
        ended(*m_exitCode);
    return m_succeeds;
}

bool LaunchRecorder::open(const QString& fileOrLink)
{
    m_opened << fileOrLink;
    return m_succeeds;
}

} // namespace testsupport

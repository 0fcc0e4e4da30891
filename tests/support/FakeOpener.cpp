/*
 * Writes a small shell script into a temporary folder and installs a launcher that runs it, along
 * with a reporter that gathers failure words in m_reports. The script leaves its first argument in
 * a file beside it, which seen() reads back. Each object puts back the launcher and reporter it
 * found, so nested ones must end in reverse order.
 */
#include "support/FakeOpener.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace testsupport {

FakeOpener::FakeOpener(int exitCode)
{
    const QString path = m_dir.filePath(QStringLiteral("opener"));
    QFile script(path);
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/seen\"\nexit " +
                     QByteArray::number(exitCode) + "\n");
        // Closing flushes the text and gives up write access; Linux refuses to run a file still
        // open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_launcher = std::make_unique<platform::DesktopLauncher>(path);
    m_previous = platform::setLauncher(m_launcher.get());
    m_previousReporter = platform::setOpenFailureReporter([this](const QString& words) { m_reports << words; });
}

// Waits for the openers first, because the reporter holds `this` and must not outlive the members.
FakeOpener::~FakeOpener()
{
    (void)reports();
    platform::setOpenFailureReporter(m_previousReporter);
    platform::setLauncher(m_previous);
}

QStringList FakeOpener::reports()
{
    // The limit only stops a broken test from hanging; an opener that ends returns at once.
    for (QProcess* process : QCoreApplication::instance()->findChildren<QProcess*>())
        process->waitForFinished(30000);
    return m_reports;
}

QString FakeOpener::seen() const
{
    QFile file(m_dir.filePath(QStringLiteral("seen")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace testsupport

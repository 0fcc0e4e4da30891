/*
 * Points ZELTO_HOME at a temporary folder before each test and puts the former state back after
 * it. The file helpers resolve names against that same folder, so code under test that looks up
 * the variable finds what the test wrote.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void TempHomeTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // An unset variable and an empty one both read as empty bytes; this flag lets TearDown tell
    // them apart.
    m_hadHome = qEnvironmentVariableIsSet("ZELTO_HOME");
    m_previousHome = qgetenv("ZELTO_HOME");
    qputenv("ZELTO_HOME", m_dir.path().toLocal8Bit());
}

void TempHomeTest::TearDown()
{
    if (m_hadHome)
        qputenv("ZELTO_HOME", m_previousHome);
    else
        qunsetenv("ZELTO_HOME");
}

QString TempHomeTest::homeFile(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

QString TempHomeTest::writeHomeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = homeFile(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
    return path;
}

QByteArray TempHomeTest::readHomeFile(const QString& name) const
{
    QFile f(homeFile(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace testsupport

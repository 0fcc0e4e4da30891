#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// Gives each test a fresh, empty app home through ZELTO_HOME, removed afterwards.
class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir.path(); }
    QString homeFile(const QString& name) const;
    // Writes bytes to a file of the app home; returns its path.
    QString writeHomeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readHomeFile(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    bool m_hadHome = false;
};

} // namespace testsupport

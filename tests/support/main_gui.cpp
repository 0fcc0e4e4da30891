#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::pinEnvironment();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A dialog that no test scripted fails that test instead of waiting for a person.
    testsupport::ScriptedAnswers noUnscriptedDialogs;
    return RUN_ALL_TESTS();
}

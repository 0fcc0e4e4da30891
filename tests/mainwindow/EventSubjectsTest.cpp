/*
 * Checks that the subject list made from the EVENTS table folds stored subjects differing only in
 * case, mixes in the fixed ones, and fails for a database that was not created.
 */
#include "mainwindow/EventSubjects.h"

#include "MainDbFixture.h"

#include <gtest/gtest.h>

namespace {

class EventSubjectsTest : public mainwindowtest::MainDbFixture
{
};

TEST_F(EventSubjectsTest, StoredSubjectsWithTheFixedOnes)
{
    // golf and Golf must come back as one entry.
    for (const char* subject : {"WEDDING", "birthday", "BIRTHDAY", "golf", "Golf", "", "Anniversary", "zoo"})
        insert("EVENTS", {{"SUBJECT", subject}, {"EVENT", "x"}});
    const auto list = mainwindow::GetSubjectList(dataPath());
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), 8);
    EXPECT_EQ(list->count("WEDDING"), 2); // stored and fixed
    EXPECT_EQ(list->filter("BIRTHDAY", Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(list->filter("golf", Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(list->first(), "ANNIVERSARY");
    EXPECT_EQ(list->last(), "zoo");
    EXPECT_FALSE(mainwindow::GetSubjectList(homeFile("moved.mdb")).ok());
}

} // namespace

#include "platform/InstanceLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    {
        platform::InstanceLock first(dir.path(), "zeltoplan.lock");
        ASSERT_TRUE(first.tryAcquire());
        platform::InstanceLock second(dir.path(), "zeltoplan.lock");
        EXPECT_FALSE(second.tryAcquire());
        EXPECT_FALSE(second.isHeld());
    }
    platform::InstanceLock third(dir.path(), "zeltoplan.lock");
    EXPECT_TRUE(third.tryAcquire());
}

} // namespace

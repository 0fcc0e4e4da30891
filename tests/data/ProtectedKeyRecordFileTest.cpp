/*
 * Writes a valid key record for a database path, reads it back, then plants its bytes at the
 * record's path in each form the support code lists. Every one of those reads must report a keyed
 * database with nothing pending.
 */
#include "data/ProtectedKeyRecord.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class ProtectedKeyRecordFileTest : public testsupport::TempHomeTest
{
};

TEST_F(ProtectedKeyRecordFileTest, OnlyARegularFileIsTakenForTheRecord)
{
    const QString dataPath = homeFile("ZELTO.MDB");
    data::ProtectedKeyRecord written;
    written.keyed = false;
    written.pending = data::PendingKeyChange{data::PendingKeyChange::Kind::Remove, "old", {}, {}, {}, {}};
    ASSERT_TRUE(data::writeProtectedKeyRecord(dataPath, written));
    const data::ProtectedKeyRecord read = data::readProtectedKeyRecord(dataPath);
    EXPECT_FALSE(read.keyed);
    ASSERT_TRUE(read.pending);
    const QByteArray record = readHomeFile("ADMINKEY.DAT");

    // Whatever stands there instead neither waits nor is followed: it reads as a record that cannot be read.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(data::protectedKeyRecordPath(dataPath), kind, record);
        const data::ProtectedKeyRecord planted = data::readProtectedKeyRecord(dataPath);
        // The written record had keyed false and a pending removal, so keyed true without a
        // pending change shows that the planted bytes were not taken over.
        EXPECT_TRUE(planted.keyed) << testsupport::plantedName(kind);
        EXPECT_FALSE(planted.pending) << testsupport::plantedName(kind);
    }
}

} // namespace

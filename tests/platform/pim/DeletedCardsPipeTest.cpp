#include "platform/pim/DeletedCards.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class DeletedCardsPipeTest : public testsupport::TempHomeTest
{
};

// The Delete of a linked contact notes its card; a pipe at the list's name is refused, not waited on.
TEST_F(DeletedCardsPipeTest, TheDeletedCardsListRefusesAPlantedPipe)
{
    const QString list = platform::pim::deletedCardsFile(homeFile("CONTACTS.MDB"));
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(list, kind, "x-1\n");
        EXPECT_FALSE(platform::pim::recordDeletedCard(list, "a-1")) << testsupport::plantedName(kind);
        EXPECT_TRUE(platform::pim::readDeletedCards(list).isEmpty()) << testsupport::plantedName(kind);
        testsupport::removePlanted(list);
    }
}

} // namespace

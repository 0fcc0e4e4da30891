// The folder store's contact cards: read, write back and read again.
#include "FuzzTarget.h"
#include "platform/pim/VCard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString error;
    const QList<platform::pim::VCard> cards = platform::pim::readVCards(fuzz::bytesOf(data, size), &error);
    for (const platform::pim::VCard& card : cards) {
        (void)card.formattedName();
        (void)card.uid();
        (void)platform::pim::readVCards(platform::pim::writeVCard(card));
    }
    return 0;
}

// The contacts exchange file of fixed-length records.
#include "FuzzTarget.h"
#include "exchange/ContactsExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)exchange::readContactsFile(fuzz::bytesOf(data, size));
    return 0;
}

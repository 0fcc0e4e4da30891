// The contacts exchange file of fixed-length records.
#include "FuzzTarget.h"
#include "exchange/ContactsExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    exchange::RecordReader file(exchange::contactsLayout(), fuzz::bytesOf(data, size));
    (void)exchange::readContactsFile(file);
    return 0;
}

// The encrypted file container: any bytes must be refused or opened, never read out of bounds.
#include "FuzzTarget.h"
#include "platform/dao/SecureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool fast = [] {
        dao::securefile::useFastKeyDerivationForTests();
        return true;
    }();
    (void)fast;
    (void)dao::securefile::readBytes(fuzz::bytesOf(data, size), QStringLiteral("secret"));
    return 0;
}

// The comma-separated reader under every exchange file.
#include "FuzzTarget.h"
#include "exchange/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const exchange::CsvReadResult result = exchange::CsvReader::read(fuzz::bytesOf(data, size));
    qsizetype previous = 0;
    for (const exchange::CsvRecord& record : result.records) {
        // Line numbers start at 1 and may repeat but never fall: 1, 3, 3 passes, while 3, 2 or a 0
        // traps.
        if (record.line < previous || record.line < 1)
            __builtin_trap();
        previous = record.line;
    }
    return 0;
}

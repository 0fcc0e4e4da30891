// The print-script player: count the pages and draw the first two small.
#include "FuzzTarget.h"
#include "print/ScriptPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureGuiApp();
    printing::ScriptPlayer player(fuzz::bytesOf(data, size), {QString(), QStringLiteral("field")});
    const int last = std::min(player.pageCount(), 2);
    for (int page = 1; page <= last; ++page)
        (void)player.pageImage(page, QSizeF(11906, 16838), 8);
    return 0;
}

// Quoted list-input lines, as in the pop-up feed and the wallpaper list (both read as UTF-8).
#include "FuzzTarget.h"
#include "platform/VbRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString content = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QStringList items = vb::InputItems(content);
    for (const QString& item : items) {
        if (item.size() > content.size())
            __builtin_trap();
    }
    return 0;
}

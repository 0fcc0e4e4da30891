// The settings file: parse, look a key up, change it and write the file back.
#include "FuzzTarget.h"
#include "platform/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::IniDocument doc = platform::IniDocument::fromBytes(fuzz::bytesOf(data, size));
    (void)doc.value(u"Options", u"Wallpaper");
    const bool set = doc.setValue(u"Options", u"Wallpaper", u"True");
    // What was written must read back to the value just set.
    const platform::IniDocument again = platform::IniDocument::fromBytes(doc.toBytes());
    if (set && again.value(u"Options", u"Wallpaper") != QStringLiteral("True"))
        __builtin_trap();
    return 0;
}

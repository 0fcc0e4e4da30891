// The rich-text reader, and the writer over what it read.
#include "FuzzTarget.h"
#include "platform/rtf/RtfText.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureGuiApp();
    QTextDocument document;
    if (rtf::wasRead(rtf::readRtf(fuzz::bytesOf(data, size), document))) {
        QTextDocument again;
        (void)rtf::readRtf(rtf::writeRtf(document), again);
    }
    return 0;
}

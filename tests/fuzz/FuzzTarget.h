#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Each fuzz program defines this entry point; libFuzzer calls it, or the replay driver calls it once per corpus
// file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// The input as bytes, copied so that reading past its end is caught by the sanitizers on the copy's own bounds.
inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A Qt application for the readers that need fonts or paint devices; made once, offscreen.
void ensureGuiApp();
// A Qt core application for the readers that need only the event-less core.
void ensureCoreApp();

} // namespace fuzz

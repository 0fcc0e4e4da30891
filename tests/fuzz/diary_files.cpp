// The appointments and events exchange files.
#include "FuzzTarget.h"
#include "exchange/DiaryExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Both kinds read the same bytes, under date patterns that differ in order and padding: day
    // first, then month first.
    const QByteArray bytes = fuzz::bytesOf(data, size);
    (void)exchange::readDiaryFile(exchange::DiaryKind::Appointments, bytes, QStringLiteral("dd/MM/yyyy"));
    (void)exchange::readDiaryFile(exchange::DiaryKind::Events, bytes, QStringLiteral("M/d/yyyy"));
    return 0;
}

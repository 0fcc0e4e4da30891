// The folder store's appointments and tasks.
#include "FuzzTarget.h"
#include "platform/pim/Events.h"
#include "platform/pim/Tasks.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // A fixed time keeps the written text independent of the clock, so a failing input behaves the
    // same when replayed.
    const QDateTime now(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    for (const platform::pim::Appointment& appointment : platform::pim::readAppointments(bytes))
        (void)platform::pim::readAppointments(platform::pim::writeAppointment(appointment, now));
    // Each entry is written alone; the second reading is not compared, only survived.
    for (const platform::pim::Task& task : platform::pim::readTasks(bytes))
        (void)platform::pim::readTasks(platform::pim::writeTask(task, now));
    return 0;
}

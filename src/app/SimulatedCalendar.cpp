/*
 * Makes UTC now a start instant plus the engine's elapsed real time.
 */
#include "app/SimulatedCalendar.h"

#include "platform/core/Time.h"
#include "platform/io/DateTime.h"

namespace cubeisles {

std::int64_t SimulatedCalendarStart() {
    static const DateTime kStart = *DateTime::FromCivil(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    return kStart.Ticks();
}

void StartSimulatedCalendar() {
    StartSimulatedCalendar(SimulatedCalendarStart());
}

void StartSimulatedCalendar(std::int64_t startTicks) {
    const DateTime start(startTicks, DateTimeKind::Utc);
    // Real time is not rebased here: installed at 5 s, the calendar already reads start plus 5 s.
    DateTime::SetUtcSource([start] { return start.AddSeconds(Time::RealTime()); });
}

}  // namespace cubeisles

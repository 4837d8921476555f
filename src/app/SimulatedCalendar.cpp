#include "app/SimulatedCalendar.h"

#include "platform/core/Time.h"
#include "platform/io/DateTime.h"

namespace cubeisles {

void StartSimulatedCalendar() {
    static const DateTime kStart = *DateTime::FromCivil(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    DateTime::SetUtcSource([] { return kStart.AddSeconds(Time::RealTime()); });
}

}  // namespace cubeisles

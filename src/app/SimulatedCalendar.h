#pragma once
// Headless runs keep a simulated calendar: UTC "now" starts at a fixed instant and moves with the
// simulated real time, so that ad pacing, sessions and stored dates follow the simulation and a run
// repeats exactly on any machine.

#include <cstdint>

namespace cubeisles {

/// Installs the simulated calendar as the source of DateTime::UtcNow.
void StartSimulatedCalendar();
/// The same, starting at `startTicks` (UTC): a recorded window run starts at the wall clock's date and its
/// replay at the same one.
void StartSimulatedCalendar(std::int64_t startTicks);
/// The instant the headless calendar starts at, in UTC ticks.
std::int64_t SimulatedCalendarStart();

}  // namespace cubeisles

#pragma once
// Headless runs keep a simulated calendar: UTC "now" starts at a fixed instant and moves with the
// simulated real time, so that ad pacing, sessions and stored dates follow the simulation and a run
// repeats exactly on any machine.

namespace cubeisles {

/// Installs the simulated calendar as the source of DateTime::UtcNow.
void StartSimulatedCalendar();

}  // namespace cubeisles

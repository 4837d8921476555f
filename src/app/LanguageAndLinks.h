#pragma once
// Two choices of a run made before any screen is built: the language its texts show in (--language,
// else the settings file's "language", else — in a window — the device's), and what opens a web link
// (the system's browser in a window; in a headless run a recorder that writes each link to the event log
// instead, so that a run never starts a browser and a test can see what would have opened).

namespace cubeisles {

struct CommandLine;

/// Points the texts at the content folder's tables and switches to the run's language.
void ChooseTextLanguage(const CommandLine& cl);
/// Installs the run's URL opener.
void InstallUrlOpener(const CommandLine& cl);

}  // namespace cubeisles

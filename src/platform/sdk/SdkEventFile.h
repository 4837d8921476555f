#pragma once
// What the desktop stand-ins of the analytics, attribution, push and rating SDKs received, one JSON line
// per call in "sdk-events.jsonl" of the data directory, so that a developer sees what a real SDK would
// have been told. Each line holds "sdk" (which stand-in), "event" and the call's own fields. Secrets (a
// push token) are never written; the stand-ins write only what a vendor's dashboard would show.

#include <filesystem>
#include <string>

#include "platform/io/JsonValue.h"

namespace cubeisles {

class SdkEventFile {
public:
    static constexpr const char* kFileName = "sdk-events.jsonl";

    /// Appends one line {"sdk": sdk, "event": event, ...fields}; a file that cannot be written is
    /// reported once per run and the event dropped (the game never waits for this file).
    static void Append(const std::string& sdk, const std::string& event, const JsonValue& fields);
    /// The file of the current data directory.
    static std::filesystem::path Path();
};

}  // namespace cubeisles

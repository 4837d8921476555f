#pragma once
// Test fixture for anything that lives in the scene: a fresh engine per test, a captured platform log,
// and helpers to step the simulated clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/Time.h"
#include "platform/io/DataDirectory.h"
#include "support/TempDirectory.h"

namespace cubeisles::test {

struct LogEntry {
    LogKind Kind;
    std::string Text;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing a test saves may land in the user's real data directory.
        DataDirectory::SetOverride(DataDir.Path());
        Engine::Reset();
        PlatformLog::SetSink([this](LogKind kind, std::string_view text) {
            Logged.push_back({kind, std::string(text)});
        });
    }
    void TearDown() override {
        Engine::Reset();
        PlatformLog::SetSink(nullptr);
        DataDirectory::ClearOverride();
    }

    /// Runs frames of 1/60 s each.
    void Frames(int n) { Engine::Loop().RunFrames(n); }
    /// Runs frames of 1/60 s until `seconds` of real time have passed.
    void Seconds(float seconds) { Engine::Loop().RunSeconds(seconds); }

    /// Whether any log entry of that kind contains `text`.
    bool LogContains(LogKind kind, const std::string& text) const {
        for (auto& e : Logged)
            if (e.Kind == kind && e.Text.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<LogEntry> Logged;
    TempDirectory DataDir;
};

}  // namespace cubeisles::test

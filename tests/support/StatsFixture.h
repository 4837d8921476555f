#pragma once
// Fixture for the stats store and the player record: a fresh engine, a temporary data directory holding
// the preference store, the framework's logging switched on, and a way to end the program and start it
// again over the same data.

#include <filesystem>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/QorLog.h"
#include "support/EngineTest.h"
#include "support/TempDirectory.h"

namespace cubeisles::test {

class StatsFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DataDirectory::SetOverride(_dir.Path());
        PreferenceStore::CloseCurrent();
        QorLog::IsDebugModeOn = true;
    }
    void TearDown() override {
        EngineTest::TearDown();
        PlayerStats::Log().DebugLevel = DebugLevels::Info;
        QorLog::IsDebugModeOn = false;
        PreferenceStore::CloseCurrent();
        DataDirectory::ClearOverride();
    }

    /// The store file of this test.
    std::filesystem::path StoreFile() const { return _dir / PreferenceStore::kFileName; }
    /// Another connection to the store, which sees only committed writes.
    PreferenceStore& Reader() {
        if (!_reader) _reader = std::make_unique<PreferenceStore>(StoreFile());
        return *_reader;
    }

    /// Starts the player record the way the start-up order does: tables handed to the stores, then Load.
    void Launch() {
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
    }
    /// Quits (saving as a quit does) and forgets everything in memory, as if the process ended.
    void Quit() {
        PlayerStats::OnAppQuit();
        Engine::Reset();
        _reader.reset();
        PreferenceStore::CloseCurrent();
    }

    TempDirectory _dir;
    std::unique_ptr<PreferenceStore> _reader;
};

}  // namespace cubeisles::test

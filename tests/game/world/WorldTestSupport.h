#pragma once
// Helpers for the world tests: small island templates made in code, and the fixture that steps the real
// physics one fixed step per frame with a fresh cube pool.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/world/CubeBehaviour.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/IslandTemplateFile.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/ShooterParts.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/CoroutineWorker.h"
#include "runtime/QorLog.h"
#include "runtime/QorObjectPoolManager.h"
#include "support/EngineTest.h"

namespace cubeisles::test {

/// A template with `cubes` cubes of 0.7 m in a block 10 wide (X) and 10 deep (Z), bottom layer first.
inline IslandTemplateData SampleIsland(const std::string& name, int cubes, float span = 20.0f) {
    IslandTemplateData data;
    data.Id = name + "-id";
    data.Name = name;
    data.HideDelay = 0.5f;
    data.DisposeDelay = 0.25f;
    data.BoundingBox = {{0, 5, span / 2}, {10, 10, span}};
    data.EntryPoint = {0, 1, 0};
    data.ExitPoint = {0, 1, span};
    data.Camera.LocalPosition = {0, 8, -16};
    data.Camera.Rotation = {12, 0, 0};
    data.Materials = {{"Red", Color::Hex(0xF23A4A)}, {"Blue", Color::Hex(0x3FA7FF)}};
    data.VoxelVolume.LocalPosition = {0, 0, span / 2};
    for (int i = 0; i < cubes; ++i) {
        CubeModel cube;
        const int x = i % 10, z = (i / 10) % 10, y = i / 100;
        cube.LocalPosition = {(static_cast<float>(x) - 4.5f) * 0.7f, 0.35f + 0.7f * static_cast<float>(y),
                              (static_cast<float>(z) - 4.5f) * 0.7f};
        cube.Size = {0.7f, 0.7f, 0.7f};
        cube.Material = static_cast<std::uint16_t>(i % 2);
        data.VoxelVolume.Cubes.push_back(cube);
    }
    return data;
}

class WorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QorLog::IsDebugModeOn = true;
        IslandFactory::ResetBuilders();
    }
    void TearDown() override {
        IslandFactory::ResetBuilders();
        QorLog::IsDebugModeOn = false;
        EngineTest::TearDown();
    }
    /// Runs `n` frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Engine::Loop().RunFrame(Time::FixedDeltaTime());
    }
    static int Pooled() { return QorObjectPoolManager::CountPooled(IslandFactory::CubeTemplate()); }
    static int Spawned() { return QorObjectPoolManager::CountSpawned(IslandFactory::CubeTemplate()); }
};

/// Shots at shipped designs on the real physics: the player record (a blast that throws cubes into a
/// design's key collects it), the real launcher parts, the cube pool, and counts of detonations and misses.
class ShotTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        PreferenceStore::CloseCurrent();
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
        ShooterParts::Install();
        IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
        _tokens[0] =
            ProjectileBehaviour::Detonated.Subscribe([this](ProjectileBehaviour*) { ++Detonations; });
        _tokens[1] = ProjectileBehaviour::Missed.Subscribe([this](ProjectileBehaviour*) { ++Misses; });
    }
    void TearDown() override {
        _tokens[0].Reset();
        _tokens[1].Reset();
        BeforeWorldTearDown();
        WorldTest::TearDown();
        PreferenceStore::CloseCurrent();
    }
    /// What a fixture must let go of before the engine is reset.
    virtual void BeforeWorldTearDown() {}

    /// Shipped design number `type` as content/islands holds it ("NN_Name.json"); none when unreadable.
    static std::optional<IslandTemplateData> LoadShippedDesign(int type) {
        char file[64];
        std::snprintf(file, sizeof file, "%02d_%s.json", type,
                      std::string(IslandTypeName(static_cast<IslandTypes>(type))).c_str());
        return LoadIslandTemplate(std::filesystem::path(CUBEISLES_SOURCE_DIR) / "content" / "islands" / file);
    }
    /// Fires `shooter` at `aim` and runs the physics until the shot detonates or misses, or
    /// `maxSeconds` pass; returns the flight's seconds.
    float Fire(ShooterBehaviour& shooter, float aim, float maxSeconds) {
        shooter.AdjustAim(aim);
        shooter.Shoot();
        const int maxSteps = static_cast<int>(maxSeconds / Time::FixedDeltaTime());
        int steps = 0;
        while (steps < maxSteps && Detonations == 0 && Misses == 0) {
            Steps(1);
            ++steps;
        }
        return static_cast<float>(steps) * Time::FixedDeltaTime();
    }

    int Detonations = 0, Misses = 0;

private:
    Subscription _tokens[2];
};

}  // namespace cubeisles::test

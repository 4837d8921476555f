#pragma once
// Fixture of the session-controller tests: the game scene exactly as the program builds it, headless,
// over a small content folder written for the test (islands of three dozen cubes), offline, so that the
// remote settings come from the stored copy and the game is initialized within a few frames. It records
// the session's events as text and offers the player's shots.
//
// The catalogue, chosen so that stage ids do not collide and no level played here is generated:
//   level 1: Pyramid                  level 2: Obelisk (no volume ends play: only the time-out does)
//   level 3: Tower, House             level 4: Tower, House, Igloo, Barn
//   levels 5-7: Pyramid

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "game/screens/GameOverPopup.h"
#include "game/screens/InGamePanel.h"
#include "game/screens/VictoryPopup.h"
#include "game/session/GameController.h"
#include "game/session/LevelController.h"
#include "game/session/SessionModules.h"
#include "game/world/CameraBlendWatcher.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/PlayerControllerBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/SceneController.h"
#include "game/world/ShooterBehaviour.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/InternetConnectionController.h"
#include "support/AdsFixture.h"
#include "support/EventRecorder.h"
#include "support/TempDirectory.h"

namespace cubeisles::test {

/// Stands in for the live quality tuner and writes down what the session asks of it.
struct RecordingQualityTuner final : IQualityTuner {
    std::vector<std::string> Calls;
    void TakeSnapshot(int seconds) override { Calls.push_back("TakeSnapshot " + std::to_string(seconds)); }
    void ApplyResult() override { Calls.push_back("ApplyResult"); }
};

class GameFixture : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // Offline before anything makes the remote settings (the configuration's remote variables do):
        // they start from the stored copy at once, and the game-master client never starts.
        Reachability::SetOverride([] { return NetworkReachability::NotReachable; });
        InternetConnectionController::SetHasConnection(false);
        SessionModules::QualityTuner = &Tuner;
        WriteContent();
        Listen();
    }
    void TearDown() override {
        SessionModules::QualityTuner = nullptr;
        AdsFixture::TearDown();
        Reachability::SetOverride(nullptr);
        InternetConnectionController::SetHasConnection(true);
    }

    /// The preference store the next launch reads the player record from.
    static PreferenceStore& Prefs() { return PreferenceStore::Current(); }
    /// Stores where the next launch starts: `level` and its `stage`.
    static void StoreProgress(int level, int stage) {
        Prefs().SetInt("Level", level);
        Prefs().SetInt("ClearedStagesCount", stage);
    }

    /// Builds the game scene and runs until the game is initialized and its HUD is open.
    void LaunchGame() {
        BuildScene();
        RunUntilReady();
    }
    /// Builds the game scene, as the program does, over the test's content; runs no frame.
    void BuildScene() {
        if (!StoredRemoteSettings.empty()) Prefs().SetString("settings", StoredRemoteSettings);
        if (!SkinCatalogueJson.empty()) {
            std::filesystem::create_directories(_content / "skins");
            std::ofstream(_content.Path() / "skins" / "skins.json") << SkinCatalogueJson;
        }
        GameSceneOptions options;
        options.ContentDir = ShippedContent ? std::filesystem::path(CUBEISLES_CONTENT_DIR) : _content.Path();
        options.AdNetwork = Behaviour();
        BuildGameScene(options);
        Game = GameController::Find();
        Player = Engine::ActiveScene().FindObjectOfType<PlayerControllerBehaviour>();
        if (auto* watcher = Engine::ActiveScene().FindObjectOfType<CameraBlendWatcher>())
            watcher->onCameraBlendCompleteEvent.SubscribeForever(
                [this](VirtualCamera*, VirtualCamera*) { ++CameraSettled; });
        ASSERT_NE(Game, nullptr);
        ASSERT_NE(Player, nullptr);
    }
    void RunUntilReady() {
        ASSERT_TRUE(RunUntil([] { return GameController::IsInitializationComplete(); }, 0.5f))
            << "offline, the stored remote settings make the game ready within a few frames";
        ASSERT_TRUE(RunUntil([] { return Hud() != nullptr; }, 1));
    }

    /// The open HUD, game-over and victory views; none when another or none is open.
    static InGamePanel* Hud() { return dynamic_cast<InGamePanel*>(Nav::Panel()->ActivePanelView()); }
    static GameOverPopup* GameOver() { return dynamic_cast<GameOverPopup*>(Nav::Popup()->ActivePopupView()); }
    static VictoryPopup* Victory() { return dynamic_cast<VictoryPopup*>(Nav::Popup()->ActivePopupView()); }

    LevelController& Levels() const { return *Game->GetLevelController(); }
    IslandBehaviour* CurrentIsland() const { return Game->GetSceneController()->CurrentIsland(); }
    std::string CurrentIslandName() const { return CurrentIsland()->GetGameObject()->Name(); }
    /// Names of the islands in the scene, the current one first.
    std::vector<std::string> IslandNames() const {
        std::vector<std::string> names;
        for (IslandBehaviour* island : Game->GetSceneController()->Islands())
            names.push_back(island ? island->GetGameObject()->Name() : "(gone)");
        return names;
    }

    /// Waits until the player's launcher can shoot, aims and fires it; returns the projectile.
    ProjectileBehaviour* Shoot(float aim = 0) {
        const bool ready = RunUntil(
            [this] {
                ShooterBehaviour* shooter = Player->shooter.Get();
                return shooter && shooter->CanShoot();
            },
            3);
        EXPECT_TRUE(ready) << "the player was given a launcher that can shoot";
        if (!ready) return nullptr;
        ShooterBehaviour* shooter = Player->shooter.Get();
        EXPECT_EQ(shooter, CurrentIsland()->Shooter<ShooterBehaviour>())
            << "the player holds the current launcher";
        ProjectileBehaviour* projectile = shooter->projectile.Get();
        shooter->AdjustAim(aim);
        shooter->Shoot();
        return projectile;
    }
    /// A shot that leaves play at once: the out-of-play volume's call on a launched projectile.
    void Miss() {
        if (ProjectileBehaviour* projectile = Shoot()) projectile->DisposeProjectile();
    }
    /// Fires straight into the current island and runs until the next stage has started (the stage
    /// clear, the island transition and the camera blend).
    void ClearStage() {
        const int started = Count("StageStarted");
        Shoot();
        ASSERT_TRUE(RunUntil([&] { return Count("StageStarted") > started; }, 8));
    }

    /// The session's events in order: "StageStarted <stage id>", "StageCompleted <island> <level>
    /// <stage> <status>", "LevelUp <cleared> <current>", "Launched", "Detonated", "Missed".
    /// The session's events in order: stage starts, completions, level-ups and the projectile's three.
    test::EventRecorder Session;
    const std::vector<std::string>& SessionEvents = Session.Names();
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : SessionEvents) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    /// The events from index `from` on.
    std::vector<std::string> LogFrom(std::size_t from) const {
        return {SessionEvents.begin() + static_cast<std::ptrdiff_t>(std::min(from, SessionEvents.size())),
                SessionEvents.end()};
    }

    /// Play the shipped content (content/: its islands, levels and sounds) instead of the small one.
    bool ShippedContent = false;
    /// The small content's skin catalogue (content/skins/skins.json); empty: none.
    std::string SkinCatalogueJson;
    /// Blends of the main camera that have completed (each calls OnCameraSnappedToCurrentIsland).
    int CameraSettled = 0;
    GameController* Game = nullptr;
    PlayerControllerBehaviour* Player = nullptr;
    RecordingQualityTuner Tuner;

private:
    void Listen() {
        Session
            .RecordWith(GameController::StageStarted,
                        [] { return "StageStarted " + std::to_string(PlayerData::Instance().StageId()); })
            .RecordWith(GameController::StageCompleted,
                        [](const std::string& name, int level, int stage, ProgressStatus status) {
                            return "StageCompleted " + name + " " + std::to_string(level) + " " +
                                   std::to_string(stage) + " " + ProgressStatusName(status);
                        })
            .RecordWith(GameController::LevelUp,
                        [](int cleared, int current) {
                            return "LevelUp " + std::to_string(cleared) + " " + std::to_string(current);
                        })
            .RecordShots();
    }

    /// An island of 36 cubes in a 3 x 4 x 3 block 16 m ahead of the launcher, straight in the line of
    /// fire. With `playBounds` it has the volumes of the shipped islands (the box whose exit ends play,
    /// the box that takes flying cubes back); without, none: a shot that misses stays in play.
    static std::string IslandJson(const std::string& type, int number, bool playBounds) {
        std::string cubes;
        for (int y = 0; y < 4; ++y)
            for (int z = -1; z <= 1; ++z)
                for (int x = -1; x <= 1; ++x) {
                    if (!cubes.empty()) cubes += ",";
                    cubes += "{\"LocalPosition\": [" + Number(0.7f * static_cast<float>(x)) + ", " +
                             Number(0.35f + 0.7f * static_cast<float>(y)) + ", " +
                             Number(0.7f * static_cast<float>(z)) + "], \"Material\": \"" +
                             ((x + y + z) % 2 ? "Red" : "Blue") + "\"}";
                }
        if (!playBounds) return Island(type, number, "", cubes);
        std::string volumes = R"({"Kind": "Deactivator", "Name": "CubeBounds", "LocalPosition": [0, 20, 20],
             "Size": [60, 60, 80], "Layer": "Volume", "OverrideDefaultBehaviour": false})";
        volumes += R"(, {"Kind": "Trigger", "Name": "PlayBounds", "LocalPosition": [0, 8, 15],
             "Size": [24, 20, 36], "Layer": "Volume", "OnExit": ["DisposeProjectile"]})";
        return Island(type, number, volumes, cubes);
    }
    static std::string Island(const std::string& type, int number, const std::string& volumes,
                              const std::string& cubes) {
        char id[64];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", number);
        return std::string(R"({"Id": ")") + id + R"(", "Name": ")" + type + R"(", "IslandType": ")" + type +
               R"(", "HideDelay": 0.5, "DisposeDelay": 0.25,
  "BoundingBox": {"LocalPosition": [0, 5, 13], "Size": [10, 10, 26]},
  "EntryPoint": [0, 1, 0], "ExitPoint": [0, 1, 24],
  "Shooter": {"LocalPosition": [0, 1, 0]},
  "Camera": {"LocalPosition": [0, 6, -9], "Rotation": [12, 0, 0]},
  "Exploder": {"UpwardsModifier": 1, "ExplosionRadius": 8, "ExplosionForce": 14, "ExplosionDamping": 0.12},
  "Materials": {"Red": {"Color": "#F23A4A"}, "Blue": {"Color": "#3FA7FF"}},
  "Volumes": [)" +
               volumes +
               R"(],
  "VoxelVolume": {"LocalPosition": [0, 0, 16], "CubeSize": [0.7, 0.7, 0.7], "Cubes": [)" +
               cubes + "]}}";
    }
    static std::string Number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
        return text;
    }
    void WriteContent() {
        std::filesystem::create_directories(_content / "islands");
        std::filesystem::create_directories(_content / "levels");
        const char* types[] = {"Tower", "House", "Igloo", "Barn", "Pyramid", "Obelisk"};
        for (int i = 0; i < 6; ++i) {
            std::ofstream file(_content.Path() / "islands" / (std::to_string(i) + "_" + types[i] + ".json"));
            file << IslandJson(types[i], i + 1, std::string(types[i]) != "Obelisk");
        }
        std::ofstream levels(_content.Path() / "levels" / "levels.json");
        levels << R"({"Levels": [{"Islands": ["Pyramid"]}, {"Islands": ["Obelisk"]},
            {"Islands": ["Tower", "House"]}, {"Islands": ["Tower", "House", "Igloo", "Barn"]},
            {"Islands": ["Pyramid"]}, {"Islands": ["Pyramid"]}, {"Islands": ["Pyramid"]}]})";
    }

    TempDirectory _content;
};

}  // namespace cubeisles::test

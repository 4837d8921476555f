#pragma once
// Shared set-up of the level tests: a fresh engine and player record, the shipped island templates
// (read once per run), and small hand-made templates for catalogues built in the test.

#include <memory>
#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/session/LevelsCollection.h"
#include "game/world/KeyRule.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/QorLog.h"
#include "support/EngineTest.h"

namespace cubeisles::test {

/// The templates of content/islands, loaded on first use.
inline const std::vector<IslandTemplateRef>& ShippedIslands() {
    static const std::vector<IslandTemplateRef> islands = [] {
        std::vector<IslandTemplateRef> result;
        for (auto& t : LoadIslandTemplates(std::string(CUBEISLES_SOURCE_DIR) + "/content/islands"))
            result.push_back(std::make_shared<const IslandTemplateData>(std::move(t)));
        return result;
    }();
    return islands;
}

inline std::string ShippedCatalogue() {
    return std::string(CUBEISLES_SOURCE_DIR) + "/content/levels/levels.json";
}

/// A bare template: only what the level code reads.
inline IslandTemplateRef MakeIsland(IslandTypes type, bool key, std::string id = {}) {
    auto data = std::make_shared<IslandTemplateData>();
    data->IslandType = type;
    data->Id = id.empty() ? std::string(IslandTypeName(type)) + (key ? "-key" : "") : std::move(id);
    data->Name = data->Id;
    if (key) data->Key = KeyData{};
    return data;
}

class LevelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QorLog::IsDebugModeOn = true;
        PreferenceStore::CloseCurrent();
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
        KeyRule::SetPrizeMachineAvailability([] { return true; });
    }
    void TearDown() override {
        KeyRule::SetPrizeMachineAvailability(nullptr);
        QorLog::IsDebugModeOn = false;
        EngineTest::TearDown();
    }
    PlayerData& Record() { return PlayerData::Instance(); }
};

}  // namespace cubeisles::test

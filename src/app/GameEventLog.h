#pragma once
// `--events FILE`: every game event as one JSON object per line, with the frame number and the game time,
// so that a run can be checked (and compared byte for byte with another). Each line is in the file as soon
// as its event has happened, so the log can be followed while the game runs and survives a crash. The log
// listens to the game's static events; crystals are followed by their balance, so any credit shows. The
// economy's events (loot boxes, prize machine, skins, spends) carry their ids, amounts and the balance
// after; a spend is logged as CrystalsSpent only, so the balance is the credits less the spends.

#include <cstdio>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/io/JsonValue.h"

namespace cubeisles {

struct GameEventLogSettings {
    std::string File;  ///< where the lines go; set before the component wakes
};

class GameEventLog : public Component, public GameEventLogSettings {
    CUBEISLES_COMPONENT(GameEventLog)
public:
    using Settings = GameEventLogSettings;
    GameEventLog() = default;
    ~GameEventLog() override;

    /// The live log, or none.
    static GameEventLog* Current();
    /// Writes one event line with `fields` (an object) merged after "frame", "time" and "event".
    void Write(const std::string& event, JsonValue fields = JsonValue::MakeObject());
    /// Writes through the live log, if any.
    static void Record(const std::string& event, JsonValue fields = JsonValue::MakeObject());

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void Subscribe();
    void Unsubscribe();
    void SubscribeToPopups();
    void SubscribeToEconomy();
    /// Writes CrystalsCredited when the balance moved since the last line about it.
    void LogCredit();
    /// The same, with the balance taken as `crystals`.
    void LogCredit(int crystals);
    void Close();

    std::FILE* _out = nullptr;
    int _lastCrystals = 0;
    Subscription _stageStarted{}, _stageCompleted{}, _levelUp{}, _launched{}, _detonated{}, _missed{}, _key{};
    Subscription _popupOpened{}, _popupClosed{}, _quality{}, _promotionVisible{}, _bannerVisible{};
    Subscription _lootBoxOffered{}, _lootBoxRevealed{}, _prizeMachineOpened{}, _prizeDrawn{}, _skinUnlocked{},
        _skinSelected{}, _crystalsSpent{};
};

}  // namespace cubeisles

/*
 * Turns game events into lines of JSON in a file. On waking, the component opens the file, takes
 * the current crystal balance as its baseline and subscribes handlers that build a field object
 * and pass it to Write, which formats and flushes one line. Popup events join later, from Update,
 * once their manager exists. Credits have no event here: they are found by comparing the balance
 * with _lastCrystals, each frame and also just before certain economy lines, so that cause and
 * effect stand in order. Without an open file the handlers still run and keep the baseline
 * current, but Write drops the lines.
 */
#include "app/GameEventLog.h"

#include <cinttypes>

#include "ads/QorAd.h"
#include "data/PlayerData.h"
#include "game/economy/EconomyEvents.h"
#include "game/screens/VictoryPopup.h"
#include "game/session/GameController.h"
#include "game/session/LevelController.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/IslandTemplateFile.h"
#include "game/world/KeyBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/QualitySettingsController.h"
#include "game/world/SceneController.h"
#include "gamemaster/QorGmCrossPromotion.h"
#include "gamemaster/QorGmLiveTune.h"
#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Json.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiText.h"

namespace cubeisles {
namespace {

// Function-local static, so the slot is built on first use. Awake fills it and OnDestroy empties
// it; if two logs wake, the later one holds it.
WeakRef<GameEventLog>& CurrentSlot() {
    static WeakRef<GameEventLog> current;
    return current;
}

// Describes the stage at the moment of the call, from whatever exists. With no game or level
// controller only the level and the stored count of cleared stages are given; "stages" and
// "generated" need the level controller, and the island fields need a current island. A reader of
// the log must therefore treat those keys as optional.
JsonValue StageFields() {
    JsonValue fields = JsonValue::MakeObject();
    const PlayerData& record = PlayerData::Instance();
    fields.Set("level", record.Level());
    GameController* game = GameController::Find();
    LevelController* level = game ? game->GetLevelController() : nullptr;
    // The level controller's stage: the stored one may already have been reset (after a miss).
    fields.Set("stage", level ? level->Stage() : record.ClearedStagesCount());
    if (level) {
        fields.Set("stages", level->MaxStages());
        fields.Set("generated", level->RandomLevel().has_value());
    }
    if (IslandBehaviour* island =
            game && game->GetSceneController() ? game->GetSceneController()->CurrentIsland() : nullptr) {
        fields.Set("island", std::string(IslandTypeName(island->GetIslandType())));
        // Whether the design carries a key at all (it may be switched off for this level).
        fields.Set("keyIsland", island->Key() != nullptr);
    }
    return fields;
}

/// The victory popup's reward video, as shown: its label ("CLAIM x3") while the offer is on screen
/// (customizations on); nothing otherwise, so a log without the offer reads as it always did.
void AddVictoryOffer(JsonValue& fields, const PopupManager& popups) {
    // The cast gives null both when no popup is active and when the active one is of another type,
    // so other popups get no "claim" field.
    auto* victory = dynamic_cast<VictoryPopup*>(popups.ActivePopupView());
    if (!victory) return;
    GameObject* offer = victory->_adsContainer.Get();
    UiText* label = victory->_x3ClaimLabel.Get();
    if (offer && offer->ActiveInHierarchy() && label) fields.Set("claim", label->Text());
}

}  // namespace

GameEventLog::~GameEventLog() {
    Close();
}

GameEventLog* GameEventLog::Current() {
    return CurrentSlot().Get();
}

// With no live log the event is dropped without a message, so callers need not check whether
// logging is on.
void GameEventLog::Record(const std::string& event, JsonValue fields) {
    if (GameEventLog* log = Current()) log->Write(event, std::move(fields));
}

void GameEventLog::Awake() {
    CurrentSlot() = WeakRef<GameEventLog>(this);
    if (!File.empty()) {
        // Mode "w" empties a file left by an earlier run. If opening fails, _out stays null and
        // the game carries on without a log.
        _out = std::fopen(File.c_str(), "w");
        if (!_out) std::fprintf(stderr, "cubeisles: the event log %s cannot be written\n", File.c_str());
    }
    // Must be set before the first LogCredit: otherwise the balance the player starts with would
    // be logged as a credit.
    _lastCrystals = PlayerData::Instance().Crystals();
    Subscribe();
}

// Joins two pieces of JSON as text: a head left open after "event", then the fields without their
// opening brace. Nothing checks for repeated keys, so callers must not name a field "frame",
// "time" or "event".
void GameEventLog::Write(const std::string& event, JsonValue fields) {
    if (!_out) return;
    // Fixed decimals: the same run writes the same bytes on every machine.
    char head[96];
    // Frame 120 at 2 seconds gives {"frame":120,"time":2.000,"event": with the brace left open. A
    // 20-digit frame number brings the fixed part to 46 characters, which leaves ample room for
    // the time in 96 bytes.
    std::snprintf(head, sizeof head, "{\"frame\":%" PRIu64 ",\"time\":%.3f,\"event\":", Time::FrameCount(),
                  Time::GameTime());
    std::string line = head;
    line += Json::Write(JsonValue(event));
    if (fields.IsObject()) {
        const std::string rest = Json::Write(fields);
        // An empty object is written as the two characters {} and adds nothing, so the line is
        // just closed. Otherwise {"skin":3} is copied from its second character, giving ,"skin":3}
        // whose own brace closes the line.
        if (rest.size() > 2) {
            line += ',';
            line.append(rest, 1, std::string::npos);
        } else {
            line += '}';
        }
    } else {
        line += '}';
    }
    line += '\n';
    std::fputs(line.c_str(), _out);
    // Out at once: a run that crashes keeps its log, and `tail -f` follows it as it plays. Events come a
    // few a second at most, so this costs nothing worth buffering for.
    std::fflush(_out);
}

void GameEventLog::Subscribe() {
    _stageStarted = GameController::StageStarted.Subscribe([this] {
        JsonValue fields = StageFields();
        fields.Set("stageId", PlayerData::Instance().StageId());
        Write("StageStarted", std::move(fields));
    });
    // The values come from the event's arguments, not from StageFields, so the line does not
    // depend on how far the stored progress has moved on by then.
    _stageCompleted = GameController::StageCompleted.Subscribe(
        [this](const std::string& name, int level, int stage, ProgressStatus status) {
            JsonValue fields = JsonValue::MakeObject();
            fields.Set("name", name);
            fields.Set("level", level);
            fields.Set("stage", stage);
            fields.Set("status", ProgressStatusName(status));
            Write("StageCompleted", std::move(fields));
        });
    _levelUp = GameController::LevelUp.Subscribe([this](int cleared, int current) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("cleared", cleared);
        fields.Set("current", current);
        Write("LevelUp", std::move(fields));
    });
    _launched = ProjectileBehaviour::Launched.Subscribe(
        [this](ProjectileBehaviour*) { Write("Launched", StageFields()); });
    _detonated = ProjectileBehaviour::Detonated.Subscribe(
        [this](ProjectileBehaviour*) { Write("Detonated", StageFields()); });
    _missed = ProjectileBehaviour::Missed.Subscribe(
        [this](ProjectileBehaviour*) { Write("Missed", StageFields()); });
    _key = KeyBehaviour::KeyCollected.Subscribe([this] { Write("KeyCollected", StageFields()); });
    // After the session controller's own handler: the setting's effects are in place when logged.
    _quality = QorGmLiveTune::QualitySettingsApplied.Subscribe([this](int setting) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("setting", setting);
        fields.Set("level", static_cast<int>(QualitySettingsController::QualityLevel()));
        fields.Set("layers", QualitySettingsController::VolumeLayerCount());
        fields.Set("width", Screen::Width());
        fields.Set("height", Screen::Height());
        Write("QualitySettingsApplied", std::move(fields));
    });
    // The promotion card and the banner keep out of each other's way: both show in the log.
    _promotionVisible = QorGmCrossPromotion::CrossPromotionVisibilityChanged.Subscribe([this](bool visible) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("visible", visible);
        Write("CrossPromotionVisible", std::move(fields));
    });
    _bannerVisible = QorAd::BannerVisibilityStateChanged.Subscribe([this](const std::string&, bool visible) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("visible", visible);
        Write("BannerVisible", std::move(fields));
    });
    SubscribeToEconomy();
}

void GameEventLog::SubscribeToEconomy() {
    _lootBoxOffered = EconomyEvents::LootBoxOffered.Subscribe([this](int skin, int coin) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("skin", skin);
        fields.Set("coin", coin);
        Write("LootBoxOffered", std::move(fields));
    });
    _lootBoxRevealed = EconomyEvents::LootBoxRevealed.Subscribe([this](int skin, int coin, int balance) {
        // If the reward is already in the balance, its CrystalsCredited line comes out before this
        // one; if it is added afterwards, the next Update reports it.
        LogCredit();
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("skin", skin);
        fields.Set("coin", coin);
        fields.Set("balance", balance);
        Write("LootBoxRevealed", std::move(fields));
    });
    _prizeMachineOpened = EconomyEvents::PrizeMachineOpened.Subscribe([this](int keys, int skin, int coin) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("keys", keys);
        fields.Set("bestSkin", skin);
        fields.Set("bestCoin", coin);
        Write("PrizeMachineOpened", std::move(fields));
    });
    _prizeDrawn =
        EconomyEvents::PrizeDrawn.Subscribe([this](int box, int skin, int coin, int keys, int balance) {
            LogCredit();
            JsonValue fields = JsonValue::MakeObject();
            fields.Set("box", box);
            fields.Set("skin", skin);
            fields.Set("coin", coin);
            fields.Set("keys", keys);
            fields.Set("balance", balance);
            Write("PrizeDrawn", std::move(fields));
        });
    _skinUnlocked = EconomyEvents::SkinUnlocked.Subscribe([this](int skin, const std::string& source) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("skin", skin);
        fields.Set("source", source);
        Write("SkinUnlocked", std::move(fields));
    });
    _skinSelected = EconomyEvents::SkinSelected.Subscribe([this](int skin) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("skin", skin);
        Write("SkinSelected", std::move(fields));
    });
    // Example: the last logged balance is 100, 50 are credited and 30 spent in one frame, so the
    // event brings amount 30 and balance 120. LogCredit(150) writes a credit of 50, then the spend
    // is written with balance 120.
    _crystalsSpent =
        EconomyEvents::CrystalsSpent.Subscribe([this](int amount, const std::string& on, int balance) {
            // Credits before the spend are logged first, up to the balance the spend started from; the
            // spend itself is not a credit.
            LogCredit(balance + amount);
            // Moves the baseline past the spend; left at 150, the next Update would log a credit
            // of -30.
            _lastCrystals = balance;
            JsonValue fields = JsonValue::MakeObject();
            fields.Set("amount", amount);
            fields.Set("on", on);
            fields.Set("balance", balance);
            Write("CrystalsSpent", std::move(fields));
        });
}

// Does nothing while there is no popup manager, which leaves _popupOpened unset and makes Update
// try again on the next frame. Popups opened before it succeeds are not logged.
void GameEventLog::SubscribeToPopups() {
    PopupManager* popups = Nav::Popup();
    if (!popups) return;
    _popupOpened = popups->Opened.Subscribe([this, popups](const std::string& type) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("popup", type);
        AddVictoryOffer(fields, *popups);
        Write("PopupOpened", std::move(fields));
    });
    _popupClosed = popups->Closed.Subscribe([this](const std::string& type) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("popup", type);
        Write("PopupClosed", std::move(fields));
    });
}

void GameEventLog::Update() {
    // The navigation managers are made with the screens, which may come after the log.
    if (!_popupOpened) SubscribeToPopups();
    LogCredit();
}

void GameEventLog::LogCredit() {
    LogCredit(PlayerData::Instance().Crystals());
}

// Logs the net change since the baseline: credits of 10 and 15 between two calls become one line
// of 25. A balance that falls without a CrystalsSpent event comes out as a negative credit, so new
// ways of spending must raise that event.
void GameEventLog::LogCredit(int crystals) {
    if (crystals == _lastCrystals) return;
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("amount", crystals - _lastCrystals);
    fields.Set("balance", crystals);
    _lastCrystals = crystals;
    Write("CrystalsCredited", std::move(fields));
}

void GameEventLog::Unsubscribe() {
    _stageStarted.Reset();
    _stageCompleted.Reset();
    _levelUp.Reset();
    _launched.Reset();
    _detonated.Reset();
    _missed.Reset();
    _key.Reset();
    _popupOpened.Reset();
    _popupClosed.Reset();
    _promotionVisible.Reset();
    _bannerVisible.Reset();
    _lootBoxOffered.Reset();
    _lootBoxRevealed.Reset();
    _prizeMachineOpened.Reset();
    _prizeDrawn.Reset();
    _skinUnlocked.Reset();
    _skinSelected.Reset();
    _crystalsSpent.Reset();
}

// Clearing _out lets OnDestroy and the destructor both call this without closing the file twice,
// and turns later writes into no-ops.
void GameEventLog::Close() {
    if (!_out) return;
    std::fclose(_out);
    _out = nullptr;
}

// Flushes but keeps the file open, so events raised between the quit and OnDestroy are still
// logged.
void GameEventLog::OnApplicationQuit() {
    if (_out) std::fflush(_out);
}

void GameEventLog::OnDestroy() {
    Unsubscribe();
    Close();
    // Clears the slot only if it still points here, so a log that woke later stays current when an
    // older one is destroyed.
    if (CurrentSlot().Get() == this) CurrentSlot() = WeakRef<GameEventLog>();
}

}  // namespace cubeisles

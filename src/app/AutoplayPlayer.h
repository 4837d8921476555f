#pragma once
// `--autoplay`: a built-in player that plays the game the way a person does, through the pointer. When a
// stage is playable it surveys the island's shots, drags sideways to the chosen aim and releases; on the
// victory and game-over popups it presses their buttons; it reveals (or now and then declines) loot
// boxes, opens prize boxes picked at random and sometimes takes the extra-keys video, all by seeded
// choices. Now and then, at the start of a level, it opens the skin shop from the HUD, spins the roulette
// while it can pay for it (watching a few gift videos towards a price it cannot pay yet), sometimes swipes
// to the prize machine's page and wears a skin it owns there, and goes back. Asked
// for a miss rate, it aims a share of its shots where nothing can be hit (drawn from its own seeded
// generator, so a run repeats exactly), so that game over, continue and restart are played too. A
// promotion of another game that stays on screen a few seconds is tapped half of the time, by its own
// seeded choice. A shot meant to hit that did not detonate is remembered per island design, and the next
// try there aims elsewhere.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/world/AimSurvey.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace cubeisles {

class SeededRandom;

/// How the autoplayer plays, with its defaults; a copy takes this and starts a run of its own.
struct AutoplayPlayerSettings {
    float MissRate = 0;          ///< share of shots aimed to miss
    std::uint64_t Seed = 1;      ///< seed of the miss draws
    float SettleSeconds = 0.6f;  ///< game seconds between a stage becoming playable and the press
    float PopupSeconds = 1.2f;   ///< game seconds a popup is looked at before its button is pressed
    /// Decides and logs its choices but presses nothing: a replay of its run feeds the recorded presses.
    bool HandsOff = false;
};

class AutoplayPlayer : public Component, public AutoplayPlayerSettings {
    CUBEISLES_COMPONENT(AutoplayPlayer)
public:
    using Settings = AutoplayPlayerSettings;

    AutoplayPlayer();
    ~AutoplayPlayer() override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Phase { Waiting, Settling, Dragging, InFlight };
    bool StageIsPlayable() const;
    void BeginShot();
    void Drag();
    bool HandlePopup();
    /// The game's tracking-consent explanation: looked at like a popup, then "Allow", which goes on to
    /// the system's prompt (answered by its own simulated player).
    bool HandleConsentOverlay();
    /// Looks at a promotion on screen for a while, then taps it or lets it be by a seeded choice.
    bool HandlePromotion();
    /// The skin shop: its spins and its back button, and the HUD's button that opens it.
    bool HandleCustomization();
    bool MaybeOpenCustomization();
    void Tap(Vector2 at, const std::string& screen, const std::string& choice);
    void Unsubscribe();
    void Press(Vector2 at);
    void Move(Vector2 at);
    void Release(Vector2 at);

    Phase _phase = Phase::Waiting;
    float _timer = 0;
    int _dragFrame = 0;
    Vector2 _from, _to;
    float _aim = 0;
    bool _aimedToMiss = false;
    std::string _islandId;
    std::map<std::string, std::vector<float>> _failedAims;
    AimSurvey _survey;  ///< kept from shot to shot, so that its buffers are grown once
    std::string _popup;
    float _popupTimer = 0;
    float _consentOverlayTimer = -1;     ///< look time left on the consent explanation; -1 while none shows
    bool _tapped = false;                ///< the open popup's button has been pressed
    std::optional<Vector2> _tapRelease;  ///< a press to let go of on the next frame
    std::unique_ptr<SeededRandom> _random;
    std::unique_ptr<SeededRandom> _choices;           ///< the popups' seeded choices
    std::unique_ptr<SeededRandom> _promotionChoices;  ///< tap or ignore each promotion shown
    std::string _promotionSeen;                       ///< the promotion last decided on
    std::unique_ptr<SeededRandom> _shopChoices;       ///< whether a level starts with a look at the shop
    int _shopConsideredLevel = 0;                     ///< the level whose start was last considered
    float _shopTimer = 0;
    int _shopSpins = 0;         ///< spins of this visit
    int _shopGifts = 0;         ///< gift videos of this visit
    bool _shopBrowsed = false;  ///< the prize page was considered this visit
    bool _shopWore = false;     ///< a prize skin was considered for wearing
    int _swipeFrame = -1;       ///< the frame of a swipe in progress; -1 without
    Vector2 _swipeFrom;
    bool _inShop = false;
    std::vector<const Component*> _pendingBoxes;  ///< the prize boxes that can be opened now
    int _adsOnScreen = 0;                         ///< interstitials and videos started and not yet finished
    Subscription _launched{}, _detonated{}, _missed{}, _adStarted{}, _adFinished{};
};

}  // namespace cubeisles

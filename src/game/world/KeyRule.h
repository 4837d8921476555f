#pragma once
// When a level offers a key, and what follows from it: a key is offered only while the prize machine is
// in use, the player holds fewer keys than it needs, and no key has been collected on this level yet.
// The session and level controllers ask these rules; islands whose key is not offered have it switched off.

#include <functional>

namespace cubeisles {

class KeyBehaviour;

class KeyRule {
public:
    /// The prize machine is in use: customizations and the prize machine both switched on.
    static bool PrizeMachineAvailable();
    /// The level being played offers a key (see the class comment).
    static bool LevelHasKey();
    /// The same with the prize machine's availability given.
    static bool LevelHasKey(bool prizeMachineAvailable);

    /// At game start: remembers whether this level had a key on offer.
    static void OnGameStart();
    /// When an island becomes current: switches its key off unless the level offers one. Returns
    /// whether the key stays.
    static bool ApplyToKey(KeyBehaviour* key);
    /// After KeyCollected: marks the level as the one whose key was taken.
    static void OnKeyCollected();

    /// Overrides PrizeMachineAvailable (for the session controller, which knows whether the prize machine
    /// controller exists, and for tests); none: the configuration's switches.
    static void SetPrizeMachineAvailability(std::function<bool()> query);
};

}  // namespace cubeisles

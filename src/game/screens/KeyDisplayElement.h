#pragma once
// The row of loot-box key slots in the HUD. A slot is shown for every key the player holds; a newly
// collected key grows into its slot, and while a key is flying it is steered towards the slot it will
// fill. Hidden altogether while the prize machine is switched off.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class CameraBrain;
class GameObject;
class UiImage;

/// The slots of a key row.
struct KeyDisplaySettings {
    std::vector<WeakRef<UiImage>> _keyImages;  ///< the slots, left to right
};

/// Its authored values are its KeyDisplaySettings; a copy takes the main camera when it is enabled.
class KeyDisplayElement : public Component, public KeyDisplaySettings {
    CUBEISLES_COMPONENT(KeyDisplayElement)
public:
    using Settings = KeyDisplaySettings;

    static constexpr float kAnimationDuration = 0.3f;  ///< seconds a slot takes to grow or shrink

    /// Shows the first "LootBoxKeys" slots and hides the rest; `count` is ignored, the record decides.
    void DisplayKeys(int count, bool animated);
    /// The slot at `keyIndex`, clamped to the slots there are; none when there are no slots.
    UiImage* GetKey(int keyIndex) const;
    /// Shows or hides one slot, growing it in or shrinking it out when animated.
    void EnableKey(UiImage* keyImage, bool state, bool animated);
    /// A key finished its flight.
    void OnKeyCollected();
    /// A key started flying: moves its target under the slot it is about to fill.
    void OnKeyCollecting(GameObject* collectTargetTransform);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    WeakRef<CameraBrain> _camera;  ///< the main camera, taken when enabled
    Subscription _collectingToken{};
    Subscription _collectedToken{};
};

}  // namespace cubeisles

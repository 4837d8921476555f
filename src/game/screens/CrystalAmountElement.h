#pragma once
// The crystal counter of the screens: a counting number in a pill, plus an invisible proxy rectangle that
// follows the real counter every frame so effects (flying crystals) can aim at it from another canvas
// or layout without fighting the counter's own layout.

#include <memory>

#include "game/screens/QorNumber.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace cubeisles {

class RectNode;
class UiText;

/// The parts a crystal counter is wired to.
struct CrystalAmountElementSettings {
    WeakRef<UiText> _text;                     ///< where the number is written
    WeakRef<RectNode> _originalRectTransform;  ///< the real counter
    WeakRef<RectNode> _fakeRectTransform;      ///< the proxy that follows it
    int _currentCrystals = 0;                  ///< kept for the authored data; nothing reads it
};

/// Its authored values are its CrystalAmountElementSettings; a copy builds its own number display on
/// first use.
class CrystalAmountElement : public Component, public CrystalAmountElementSettings {
    CUBEISLES_COMPONENT(CrystalAmountElement)
public:
    using Settings = CrystalAmountElementSettings;

    static constexpr float kIncreaseTime = 0.2f;  ///< seconds of a rise
    static constexpr float kDecreaseTime = 1.0f;  ///< seconds of a fall
    static constexpr int kUpdateInterval = 1;     ///< write the text every update

    /// The number display, created on first use over `_text`.
    cubeisles::QorNumber& QorNumber();
    /// Jumps the shown amount.
    void SetCurrent(std::int64_t current);
    UiText* GetText() const { return _text.Get(); }

protected:
    void OnEnable() override;
    void Update() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void FollowOriginal();

    std::unique_ptr<cubeisles::QorNumber> _qorNumber;
};

}  // namespace cubeisles

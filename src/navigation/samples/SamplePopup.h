#pragma once
// A sample reward popup: a white card with a big title, the earned crystals counting up once the popup
// has opened, a green CONTINUE pill and a close button.

#include <memory>

#include "navigation/PopupView.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiText.h"

namespace cubeisles {

class SamplePopup : public PopupView {
    CUBEISLES_COMPONENT(SamplePopup)
public:
    /// Crystals the sample shows as earned.
    static constexpr int Reward = 60;
    /// Seconds of game time the count takes.
    static constexpr float CountSeconds = 0.8f;

    SamplePopup() = default;

    /// Builds the popup's layout under `layer`.
    static SamplePopup* Build(RectNode* layer);

    using PopupView::Open;
    void Open(const std::shared_ptr<PopupParams>& popupParams) override;
    void OnOpened() override;
    void Close() override;
    void ClosePopupNow() override;

    /// The crystal count as shown.
    UiText* Count() const { return _count.Get(); }

private:
    void ShowCount(int value);

    WeakRef<UiText> _count;
    Tween _counting;
};

}  // namespace cubeisles

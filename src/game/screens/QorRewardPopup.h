#pragma once
// The popup that shows one merged server reward: a title, a message and, for each (element name, amount)
// the reward lists, the element authored under that name with its amount. Its confirm button closes it,
// and closing claims the reward.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamemaster/RewardData.h"
#include "navigation/PopupView.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class QorRewardPopupParams;
class RectNode;
class UiText;

/// One kind of thing a reward can hold, shown with its amount.
class QorRewardElement : public Component {
    CUBEISLES_COMPONENT(QorRewardElement)
public:
    QorRewardElement() = default;
    QorRewardElement(const QorRewardElement& other) : Component(other) {}
    WeakRef<UiText> _amountText;
};

class QorRewardPopup : public PopupView {
    CUBEISLES_COMPONENT(QorRewardPopup)
public:
    QorRewardPopup() = default;
    QorRewardPopup(const QorRewardPopup& other) : PopupView(other), Log(other.Log) {}

    // --- authored ---
    WeakRef<UiText> _titleText;
    WeakRef<UiText> _messageText;
    std::map<std::string, WeakRef<QorRewardElement>> _elements;
    WeakRef<Button> _confirmButton;

    /// Component "QorRewardPopup", level Info.
    QorLog Log{"QorRewardPopup", DebugLevels::Info};

    /// Builds the popup under `layer`, with an element for crystals.
    static QorRewardPopup* Build(RectNode* layer);

    using PopupView::Open;
    void Open(const std::shared_ptr<PopupParams>& popupParams) override;
    /// Closes the view, then claims the reward and hides its elements.
    void Close() override;
    const std::optional<RewardData>& CurrentReward() const { return _currentReward; }

protected:
    virtual void InitializePopup(const QorRewardPopupParams& parameters);
    virtual void InitializeRewardView(int amount, QorRewardElement& element);
    virtual void DisposeRewardViews();
    virtual std::string GetTitleText(const QorRewardPopupParams& parameters) const;
    virtual std::string GetMessageText(const QorRewardPopupParams& parameters) const;
    virtual std::string GetRewardFormatted(int amount) const;
    void OnDestroy() override;

private:
    std::vector<WeakRef<QorRewardElement>> _activeViews;
    std::optional<RewardData> _currentReward;
    Subscription _confirmToken;
};

}  // namespace cubeisles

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
struct QorRewardElementSettings {
    WeakRef<UiText> _amountText;
};

class QorRewardElement : public Component, public QorRewardElementSettings {
    CUBEISLES_COMPONENT(QorRewardElement)
public:
    using Settings = QorRewardElementSettings;

protected:
    void RemapReferences(const ReferenceMap& copies) override;
};

struct QorRewardPopupSettings {
    WeakRef<UiText> _titleText;
    WeakRef<UiText> _messageText;
    std::map<std::string, WeakRef<QorRewardElement>> _elements;
    WeakRef<Button> _confirmButton;
};

class QorRewardPopup : public PopupView, public QorRewardPopupSettings {
    CUBEISLES_COMPONENT(QorRewardPopup)
public:
    using Settings = QorRewardPopupSettings;
    using SettingsParent = PopupView;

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
    void RemapReferences(const ReferenceMap& copies) override;

private:
    std::vector<WeakRef<QorRewardElement>> _activeViews;
    std::optional<RewardData> _currentReward;
    Subscription _confirmToken;
};

}  // namespace cubeisles

/*
 * Builds the reward popup and carries one reward from opening to claiming. Open fills the texts
 * and switches on the elements whose names the reward lists, before handing over to
 * PopupView::Open. _currentReward and _activeViews hold what Close needs to claim the reward and
 * hide the elements again. The confirm button does nothing but call Close, so closing by another
 * route claims just the same.
 */
#include "game/screens/QorRewardPopup.h"

#include "game/screens/ScreenWidgets.h"
#include "gamemaster/QorRewardPopupParams.h"
#include "gamemaster/QorRewardsController.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"

namespace cubeisles {

void QorRewardElement::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_amountText);
}

// The map keeps its names and has only its references remapped; a reference added to the settings
// needs a line here as well.
void QorRewardPopup::RemapReferences(const ReferenceMap& copies) {
    PopupView::RemapReferences(copies);
    copies.Remap(_titleText);
    copies.Remap(_messageText);
    for (auto& [name, element] : _elements) copies.Remap(element);
    copies.Remap(_confirmButton);
}
namespace {

using W = ScreenWidgets;

}  // namespace

QorRewardPopup* QorRewardPopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(QorRewardPopupParams::ContentTypeName, layer);
    root->Stretch();
    // Switched off before the component is attached, and returned that way.
    root->GetGameObject()->SetActive(false);
    auto* popup = root->GetGameObject()->AddComponent<QorRewardPopup>();

    UiImage* card = Ui::CreateCard("Card", root, {880, 760});
    RectNode* cardNode = W::NodeOf(card);
    // The title and the message start empty because InitializePopup writes both at each opening
    // that has valid parameters.
    UiText* title = W::CardTitle(cardNode, "Title", "", UiStyle::HeadingSize, 740);
    W::NodeOf(title)->SetPosition({0, 250});
    popup->_titleText = title;
    UiText* message = Ui::CreateText("Message", cardNode, "", UiStyle::BodySize, UiStyle::TextDark);
    W::NodeOf(message)->SetSize({740, 80});
    W::NodeOf(message)->SetPosition({0, 130});
    popup->_messageText = message;

    // Crystals, the game's currency, are the one thing a reward of this game can show.
    RectNode* row = Ui::CreateNode("Crystals", cardNode);
    row->SetSize({400, 140});
    row->SetPosition({0, -20});
    W::Gem(row, 110)->SetPosition({-110, 0});
    UiText* amount = Ui::CreateText("Amount", row, "0", UiStyle::HeadingSize, UiStyle::TextDark);
    W::NodeOf(amount)->SetSize({240, 120});
    W::NodeOf(amount)->SetPosition({70, 0});
    auto* element = row->GetGameObject()->AddComponent<QorRewardElement>();
    element->_amountText = amount;
    // Hidden until InitializeRewardView switches it on, so a reward without crystals shows no
    // empty row.
    row->GetGameObject()->SetActive(false);
    // This key has to equal the name the reward uses for the amount, since InitializePopup finds
    // elements by it.
    popup->_elements.emplace("Crystals", element);

    Button* confirm = W::GreenPill(cardNode, "Confirm", Texts::Get("QorRewardPopup/Claim"), {520, 150});
    W::NodeOf(confirm)->SetPosition({0, -250});
    popup->_confirmButton = confirm;
    return popup;
}

void QorRewardPopup::Open(const std::shared_ptr<PopupParams>& popupParams) {
    // Parameters of another type give null here just as a null pointer does; the popup then opens
    // without being filled.
    auto params = std::dynamic_pointer_cast<QorRewardPopupParams>(popupParams);
    if (!params) {
        Log.Error("Reward popup params is NULL!");
        PopupView::Open(popupParams);
        return;
    }
    InitializePopup(*params);
    if (Button* confirm = _confirmButton.Get()) {
        // The handler holds the popup weakly, so a click that arrives after the popup is gone does
        // nothing.
        WeakRef<QorRewardPopup> self(this);
        _confirmToken = confirm->OnClick.Subscribe([self] {
            if (QorRewardPopup* popup = self.Get()) popup->Close();
        });
    }
    PopupView::Open(popupParams);
}

void QorRewardPopup::InitializePopup(const QorRewardPopupParams& parameters) {
    _activeViews.clear();
    _currentReward = parameters.Reward;
    if (UiText* title = _titleText.Get()) title->SetText(GetTitleText(parameters));
    if (UiText* message = _messageText.Get()) message->SetText(GetMessageText(parameters));
    // A reward without a custom part leaves just the title and the message.
    if (!parameters.Reward.CustomReward) return;
    for (const auto& [name, amount] : parameters.Reward.CustomReward->Enumerate()) {
        auto it = _elements.find(name);
        // A name with no element built for it is passed over, and the remaining amounts are still
        // shown.
        if (it == _elements.end()) continue;
        if (QorRewardElement* element = it->second.Get()) InitializeRewardView(amount, *element);
    }
}

// Also records the element in _activeViews, the list by which DisposeRewardViews knows what to
// hide; an override has to keep doing so.
void QorRewardPopup::InitializeRewardView(int amount, QorRewardElement& element) {
    if (UiText* text = element._amountText.Get()) text->SetText(GetRewardFormatted(amount));
    element.GetGameObject()->SetActive(true);
    _activeViews.emplace_back(&element);
}

void QorRewardPopup::DisposeRewardViews() {
    for (auto& view : _activeViews)
        if (QorRewardElement* element = view.Get()) element->GetGameObject()->SetActive(false);
    _activeViews.clear();
}

std::string QorRewardPopup::GetTitleText(const QorRewardPopupParams&) const {
    return "Congratulations";
}

std::string QorRewardPopup::GetMessageText(const QorRewardPopupParams&) const {
    return "You earned the following...";
}

// Plain digits without grouping: 12500 shows as "12500".
std::string QorRewardPopup::GetRewardFormatted(int amount) const {
    return std::to_string(amount);
}

void QorRewardPopup::Close() {
    _confirmToken.Reset();
    PopupView::Close();
    // The id is read before the reward is reset, and the reset makes a second Close claim nothing.
    if (_currentReward) QorRewardsController::ClaimReward(_currentReward->GetId());
    _currentReward.reset();
    DisposeRewardViews();
}

// Destruction without Close drops the subscription but claims nothing here.
void QorRewardPopup::OnDestroy() {
    _confirmToken.Reset();
    PopupView::OnDestroy();
}

}  // namespace cubeisles

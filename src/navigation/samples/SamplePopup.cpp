/*
 * Builds a reward popup and animates its number. The count is reset before the popup is shown,
 * starts running from OnOpened, when the opening animation has ended, and is stopped by either way
 * of closing. The running tween is kept in a member, so those methods can reach it, and writes
 * through ShowCount, as the reset does. Layout is done once in Build; the rest is inherited from
 * PopupView.
 */
#include "navigation/samples/SamplePopup.h"

#include <cmath>
#include <string>

#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "navigation/samples/SampleWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {
// Expects an object with a RectNode; the result is used without a check.
RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}
}  // namespace

SamplePopup* SamplePopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode("SamplePopup", layer);
    root->Stretch();
    auto* popup = root->GetGameObject()->AddComponent<SamplePopup>();

    UiImage* card = Ui::CreateCard("Card", root, {900, 1040});
    RectNode* cardNode = NodeOf(card);
    cardNode->SetPosition({0, 40});

    UiText* title = Ui::CreateText("Title", cardNode, Texts::Get("SamplePopup/Title"), UiStyle::TitleSize,
                                   UiStyle::TextDark);
    UiStyle::OnCard(*title);
    title->SetLineSpacing(0.92f);
    // Sized by its text, so a translation of another length stays centred under the top anchor.
    title->SetFitToText(true, true);
    RectNode* titleNode = NodeOf(title);
    titleNode->SetAnchor({0.5f, 1});
    titleNode->SetPivot({0.5f, 1});
    // With the pivot at the top as well, the title begins 120 below the card's edge and further
    // lines extend downwards.
    titleNode->SetPosition({0, -120});

    // The reward: a gem and the count on a pale plate.
    UiImage* plate = Ui::CreateImage("RewardPlate", cardNode, Color::Hex(0xEEF3FB), {560, 180});
    plate->SetPill();
    RectNode* plateNode = NodeOf(plate);
    plateNode->SetPosition({0, -40});
    auto* row = plateNode->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(24);
    row->SetChildAlignment(UiAlign::Center);
    SampleWidgets::Gem(plateNode, 130);
    UiText* count =
        Ui::CreateText("Count", plateNode, "+" + std::to_string(Reward), 104, Color::Hex(0x2A9DF4));
    count->SetShadow(Color{0.1f, 0.3f, 0.6f, 0.25f}, {0, -6}, 4);
    // The label's width follows its digits, from "+0" to "+60", and the row layout keeps gem and
    // number centred as it grows.
    count->SetFitToText(true, true);
    // Kept for ShowCount, the one place that changes this text after building.
    popup->_count = count;
    UiText* caption = Ui::CreateText("Caption", cardNode, Texts::Get("SamplePopup/CrystalsEarned"),
                                     UiStyle::BodySize, Color::Hex(0x8A90A6));
    caption->SetLetterSpacing(3);
    caption->SetFitToText(true, true);
    NodeOf(caption)->SetPosition({0, -178});

    Button* proceed = Ui::CreatePillButton("ContinueButton", cardNode, Texts::Get("SamplePopup/Continue"),
                                           UiStyle::Green, UiStyle::GreenEdge, {620, 170});
    RectNode* proceedNode = NodeOf(proceed);
    proceedNode->SetAnchor({0.5f, 0});
    proceedNode->SetPivot({0.5f, 0});
    proceedNode->SetPosition({0, 90});
    WeakRef<SamplePopup> self(popup);
    proceed->OnClick.SubscribeForever([self] {
        SamplePopup* p = self.Get();
        PopupManager* popups = Nav::Popup();
        // Names this popup's own type, read at the click, so the request is for this popup and not
        // simply for the one that is open.
        if (p && popups) popups->Close(p->ContentType);
    });

    popup->CloseButton = SampleWidgets::CloseButton(cardNode);
    return popup;
}

// Does nothing when the label is gone, which lets a late tween step call it without checking.
void SamplePopup::ShowCount(int value) {
    if (UiText* count = _count.Get()) count->SetText("+" + std::to_string(value));
}

// Stopping and resetting come before the base Open shows the content; otherwise a reopened popup
// would show the previous total, or the first opening the built "+60", until the count began.
void SamplePopup::Open(const std::shared_ptr<PopupParams>& popupParams) {
    _counting.Kill();
    ShowCount(0);
    PopupView::Open(popupParams);
}

void SamplePopup::OnOpened() {
    PopupView::OnOpened();
    // The crystals count up rather than appear.
    WeakRef<SamplePopup> self(this);
    // Stored so that closing or reopening can stop it.
    _counting = Tweens::Value(0, static_cast<float>(Reward), CountSeconds, [self](float v) {
                    // Rounded to the nearest whole: 59.6 shows as 60, where a plain cast would
                    // give 59.
                    if (SamplePopup* p = self.Get()) p->ShowCount(static_cast<int>(std::lround(v)));
                }).SetEase(Ease::OutCubic);
}

// Stopped first, so the number holds still while the popup shrinks.
void SamplePopup::Close() {
    _counting.Kill();
    PopupView::Close();
}

// Needs its own stop, because the immediate close does not pass through Close.
void SamplePopup::ClosePopupNow() {
    _counting.Kill();
    PopupView::ClosePopupNow();
}

}  // namespace cubeisles

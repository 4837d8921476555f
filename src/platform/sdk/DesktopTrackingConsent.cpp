/*
 * Answers a consent request either from the stored status or by putting up a prompt and waiting
 * for a button or a simulated answer. `RequestAuthorization` decides which: a known answer goes
 * back through a zero-second timer, an open question queues the callback in `_waiting` and calls
 * `Show`. Both buttons and the simulated player end in `Answer`, which stores the status, closes
 * the prompt and then calls whoever waits. `_root` tells whether a prompt is up, and `_showing`
 * ties a delayed simulated answer to the prompt it was set for.
 */
#include "platform/sdk/DesktopTrackingConsent.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/io/Json.h"
#include "platform/io/PreferenceStore.h"
#include "platform/sdk/SdkEventFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"

namespace cubeisles {
namespace {

constexpr const char* kSdk = "trackingConsent";

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

const char* NameOf(TrackingConsentStatus status) {
    switch (status) {
        case TrackingConsentStatus::NotDetermined:
            return "NotDetermined";
        case TrackingConsentStatus::Restricted:
            return "Restricted";
        case TrackingConsentStatus::Denied:
            return "Denied";
        case TrackingConsentStatus::Authorized:
            return "Authorized";
    }
    // Catches a value that matches none of the cases, so the event file still gets a name.
    return "NotDetermined";
}

}  // namespace

DesktopTrackingConsent::DesktopTrackingConsent(DesktopTrackingConsentSettings settings)
    : _settings(std::move(settings)) {}

DesktopTrackingConsent::~DesktopTrackingConsent() {
    // The canvas is marked to outlive scene loads and its buttons call back into this object, so
    // it has to go together with its owner. Callbacks still waiting are dropped without an answer.
    Close();
}

bool DesktopTrackingConsent::IsConsentNeeded() const {
    return _settings.Needed;
}

TrackingConsentStatus DesktopTrackingConsent::Status() const {
    // A number the store holds that is no answer (a hand-edited file) counts as never asked.
    const std::int32_t stored = PreferenceStore::Current().GetInt(kStatusKey, 0);
    // The range check comes before the cast and relies on Authorized being the highest status
    // number: a stored -1, or one above Authorized, reads as NotDetermined.
    if (stored < 0 || stored > static_cast<int>(TrackingConsentStatus::Authorized))
        return TrackingConsentStatus::NotDetermined;
    return static_cast<TrackingConsentStatus>(stored);
}

bool DesktopTrackingConsent::IsPromptShown() const {
    return _root.Get() != nullptr;
}
Button* DesktopTrackingConsent::AllowButton() const {
    return _allow.Get();
}
Button* DesktopTrackingConsent::DenyButton() const {
    return _deny.Get();
}

void DesktopTrackingConsent::RequestAuthorization(const TrackingConsentPromptTexts& texts,
                                                  std::function<void(TrackingConsentStatus)> answer) {
    const TrackingConsentStatus status = Status();
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("needed", _settings.Needed);
    fields.Set("status", NameOf(status));
    SdkEventFile::Append(kSdk, "RequestAuthorization", fields);
    // The system answers what it holds without asking again (and a device that never asks holds nothing).
    if (!_settings.Needed || status != TrackingConsentStatus::NotDetermined) {
        // Even a known answer is delivered in a later frame, so the caller never hears back before
        // this call has returned. The status is the one read above, not read again when the timer
        // runs.
        if (answer) _timers.After(0, [answer, status] { answer(status); });
        return;
    }
    // Queued before `Show`, which returns early when a prompt is already up: a second request then
    // shares that prompt and its answer, and its own texts are not used.
    if (answer) _waiting.push_back(std::move(answer));
    Show(texts);
}

void DesktopTrackingConsent::Show(const TrackingConsentPromptTexts& texts) {
    if (IsPromptShown()) return;
    Canvas* canvas = Ui::CreateCanvas("DesktopTrackingConsent", kSortingOrder);
    // Keeps the prompt up across a scene load; `Close` is what takes it down.
    canvas->GetGameObject()->DontDestroyOnLoad();
    _root = canvas;
    RectNode* root = canvas->Node();
    Ui::CreateBlocker("Backdrop", root, UiStyle::Dim);

    UiImage* card = Ui::CreateCard("Card", root, {900, 1100});
    RectNode* body = NodeOf(card);
    // The system's prompt carries no art but the app's; a badge in the game's sky colour with an eye
    // stands for what is asked.
    UiImage* badge = Ui::CreateImage("Badge", body, UiStyle::Sky, {150, 150}, 40);
    badge->SetBottomEdge(8, UiStyle::SkyEdge);
    RectNode* badgeNode = NodeOf(badge);
    badgeNode->SetPosition({0, 420});
    UiImage* eye = Ui::CreateImage("Eye", badgeNode, UiStyle::CardWhite, {104, 60}, 30);
    NodeOf(eye)->SetPosition({0, 4});
    UiImage* pupil = Ui::CreateImage("Pupil", NodeOf(eye), UiStyle::SkyEdge, {40, 40}, 20);
    NodeOf(pupil)->SetPosition({0, 0});
    UiText* title = Ui::CreateText("Title", body, texts.Title, UiStyle::BodySize * 1.15f, UiStyle::TextDark);
    RectNode* titleNode = NodeOf(title);
    titleNode->SetSize({800, 250});
    titleNode->SetPosition({0, 195});
    title->SetWrap(true);
    title->SetBestFit(true);
    UiText* description = Ui::CreateText("Description", body, texts.Description, UiStyle::BodySize * 0.85f,
                                         Color::Hex(0x5A6078));
    RectNode* descriptionNode = NodeOf(description);
    descriptionNode->SetSize({760, 150});
    descriptionNode->SetPosition({0, -10});
    description->SetWrap(true);
    description->SetBestFit(true);
    Button* deny = Ui::CreatePillButton("AskNotToTrack", body, texts.DenyButton, UiStyle::Grey,
                                        UiStyle::GreyEdge, {720, 130});
    NodeOf(deny)->SetPosition({0, -235});
    Button* allow = Ui::CreatePillButton("Allow", body, texts.AllowButton, UiStyle::Green, UiStyle::GreenEdge,
                                         {720, 130});
    // The two buttons sit 170 apart and are 130 high, which leaves a gap of 40 between them.
    NodeOf(allow)->SetPosition({0, -405});
    _allow = allow;
    _deny = deny;
    allow->OnClick.SubscribeForever([this] { Answer(true); });
    deny->OnClick.SubscribeForever([this] { Answer(false); });
    // A fresh token for this prompt; `_showing` holds the only strong reference, so resetting it
    // in `Close` expires the weak copies.
    _showing = std::make_shared<int>(0);

    JsonValue fields = JsonValue::MakeObject();
    fields.Set("title", texts.Title);
    SdkEventFile::Append(kSdk, "Shown", fields);

    if (!_settings.SimulatedAnswer.empty()) {
        // If the player clicks after 1 second and the simulated answer is due after 3, the token
        // is gone by then and the timer does nothing, even if another prompt is up.
        std::weak_ptr<int> showing = _showing;
        // Any non-empty setting other than "allow" counts as a refusal.
        const bool allowIt = _settings.SimulatedAnswer == "allow";
        _timers.After(_settings.SimulatedAnswerSeconds, [this, showing, allowIt] {
            if (!showing.expired()) Answer(allowIt);
        });
    }
}

void DesktopTrackingConsent::Answer(bool allow) {
    if (!IsPromptShown()) return;
    const TrackingConsentStatus status =
        allow ? TrackingConsentStatus::Authorized : TrackingConsentStatus::Denied;
    // Stored before the callbacks run, so one that asks again finds the answer in `Status` and
    // gets it by timer instead of a new prompt.
    PreferenceStore::Current().SetInt(kStatusKey, static_cast<int>(status));
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("answer", allow ? "allow" : "deny");
    fields.Set("status", NameOf(status));
    SdkEventFile::Append(kSdk, "Answered", fields);
    // Closing first means the callbacks already see `IsPromptShown` return false.
    Close();
    // Whoever waits may ask again from its callback: hand over a list of its own.
    std::vector<std::function<void(TrackingConsentStatus)>> waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& answer : waiting) answer(status);
}

void DesktopTrackingConsent::Close() {
    _showing.reset();
    if (Canvas* canvas = _root.Get()) GameObject::Destroy(canvas->GetGameObject());
    // Cleared here as well, so the prompt counts as gone at once, whenever the destroyed object
    // itself disappears.
    _root = WeakRef<Canvas>();
    _allow = WeakRef<Button>();
    _deny = WeakRef<Button>();
}

}  // namespace cubeisles

/*
 * Shows a rating card, takes one answer from a button or from a timed simulated player, and opens
 * the rating page on "rate". Configure supplies the texts and address, Show builds the canvas and
 * both buttons, and each way of answering ends in Answer, which logs, closes and then acts. The
 * weak reference to the canvas doubles as the "is shown" state, so there is no separate flag to
 * keep in step.
 */
#include "platform/sdk/DesktopRatingDialog.h"

#include "platform/core/GameObject.h"
#include "platform/io/UrlOpener.h"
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

constexpr const char* kSdk = "ratingDialog";

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

}  // namespace

DesktopRatingDialog::DesktopRatingDialog(DesktopRatingDialogSettings settings)
    : _settings(std::move(settings)) {}

DesktopRatingDialog::~DesktopRatingDialog() {
    // Takes a dialog still on screen down with its owner, because the button handlers hold a
    // pointer to this object. No answer is logged.
    Close();
}

bool DesktopRatingDialog::IsShown() const {
    return _root.Get() != nullptr;
}
Button* DesktopRatingDialog::RateButton() const {
    return _rate.Get();
}
Button* DesktopRatingDialog::PostponeButton() const {
    return _postpone.Get();
}

void DesktopRatingDialog::Configure(const RatingDialogConfiguration& configuration) {
    // The texts are read in Show but the address only in Answer, so configuring while the dialog
    // is open changes the address and not the visible texts. RequireInternetConnection is merely
    // logged.
    _configuration = configuration;
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("rateUrl", configuration.RateUrl);
    fields.Set("title", configuration.Title);
    fields.Set("requireInternetConnection", configuration.RequireInternetConnection);
    SdkEventFile::Append(kSdk, "Configure", fields);
}

void DesktopRatingDialog::Show() {
    // A repeated call while the dialog is up is ignored: no second canvas, log entry or timer.
    if (IsShown()) return;
    Canvas* canvas = Ui::CreateCanvas("DesktopRatingDialog", kSortingOrder);
    canvas->GetGameObject()->DontDestroyOnLoad();
    _root = canvas;
    RectNode* root = canvas->Node();
    Ui::CreateBlocker("Backdrop", root, UiStyle::Dim);

    UiImage* card = Ui::CreateCard("Card", root, {900, 940});
    RectNode* body = NodeOf(card);
    UiText* title =
        Ui::CreateText("Title", body, _configuration.Title, UiStyle::HeadingSize, UiStyle::TextDark);
    RectNode* titleNode = NodeOf(title);
    titleNode->SetSize({800, 180});
    titleNode->SetPosition({0, 350});
    title->SetBestFit(true);
    UiText* description =
        Ui::CreateText("Description", body, _configuration.Description, UiStyle::BodySize, UiStyle::TextDark);
    RectNode* descriptionNode = NodeOf(description);
    descriptionNode->SetSize({760, 190});
    descriptionNode->SetPosition({0, 170});
    description->SetWrap(true);
    description->SetBestFit(true);
    for (int i = 0; i < 5; ++i) {
        UiImage* star = Ui::CreateImage("Star", body, UiStyle::Gold, {70, 70}, 16);
        star->SetBottomEdge(6, UiStyle::GoldEdge);
        RectNode* n = NodeOf(star);
        n->SetRotation(45);
        // Five stars centred on the third, at x = -240, -120, 0, 120 and 240. They are decoration
        // and take no press.
        n->SetPosition({(static_cast<float>(i) - 2) * 120, 0});
    }
    Button* rate = Ui::CreatePillButton("Rate", body, _configuration.RateButton, UiStyle::Green,
                                        UiStyle::GreenEdge, {620, 150});
    NodeOf(rate)->SetPosition({0, -165});
    Button* later = Ui::CreatePillButton("Postpone", body, _configuration.PostponeButton, UiStyle::Grey,
                                         UiStyle::GreyEdge, {620, 130});
    NodeOf(later)->SetPosition({0, -340});
    _rate = rate;
    _postpone = later;
    rate->OnClick.SubscribeForever([this] { Answer("rate"); });
    later->OnClick.SubscribeForever([this] { Answer("later"); });
    // A fresh token for each showing, released by Close. The simulated answer keeps only a weak
    // reference to it and can so tell its own dialog from a later one.
    _showing = std::make_shared<int>(0);

    JsonValue fields = JsonValue::MakeObject();
    fields.Set("title", _configuration.Title);
    SdkEventFile::Append(kSdk, "Shown", fields);

    if (!_settings.SimulatedAnswer.empty()) {
        std::weak_ptr<int> showing = _showing;
        const std::string answer = _settings.SimulatedAnswer;
        _timers.After(_settings.SimulatedAnswerSeconds, [this, showing, answer] {
            // Without this check an old timer could answer a new dialog: shown at 0 s, answered by
            // hand at 1 s, shown again at 1.5 s, and the first timer still fires at 2 s.
            if (showing.expired()) return;
            // Any text other than "rate" counts as "later".
            Answer(answer == "rate" ? "rate" : "later");
        });
    }
}

void DesktopRatingDialog::Answer(const char* answer) {
    // Only the first answer counts; once Close has run, a further press is neither logged nor
    // acted on.
    if (!IsShown()) return;
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("answer", answer);
    SdkEventFile::Append(kSdk, "Answered", fields);
    const bool rate = std::string(answer) == "rate";
    const std::string url = _configuration.RateUrl;
    // The dialog is closed before the address is opened, so it is already gone when the player
    // comes back.
    Close();
    if (rate) {
        if (url.empty())
            SdkEventFile::Append(kSdk, "NoRateUrl", JsonValue::MakeObject());
        else
            IUrlOpener::Current().OpenUrl(url);
    }
}

// Works with no dialog open too, as the destructor may call it then. The references are cleared by
// hand so that IsShown turns false at once, whenever the canvas object itself goes away.
void DesktopRatingDialog::Close() {
    _showing.reset();
    if (Canvas* canvas = _root.Get()) GameObject::Destroy(canvas->GetGameObject());
    _root = WeakRef<Canvas>();
    _rate = WeakRef<Button>();
    _postpone = WeakRef<Button>();
}

}  // namespace cubeisles

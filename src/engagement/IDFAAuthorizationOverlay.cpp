/*
 * Builds and runs the card that explains the tracking request before the system asks. Build
 * creates the nodes and wires the buttons; OpenOverlay counts the showing, subscribes to status
 * changes, hides the banner and fills the texts. Update pulses the glow, keeps the banner hidden
 * and closes the card when a request ended without a status change. "Allow" passes on to
 * HalGmIDFAController and waits for its answer, while "Later" closes the card and ends the consent
 * step itself. `_watching` is true from opening to closing, and Close restores the banner and the
 * glow only while it is set.
 */
#include "engagement/IDFAAuthorizationOverlay.h"

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "engagement/EngagementServices.h"
#include "engagement/FacebookController.h"
#include "engagement/HalGMAppsFlyerController.h"
#include "engagement/HalGmIDFAController.h"
#include "engagement/IDFAAuthorizationOverlayParams.h"
#include "navigation/ContentAnimations.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Time.h"
#include "platform/io/PreferenceStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {

// One set of texts shared by all overlays. FillTexts reads it at each opening, so texts set while
// a card is up show from the next opening on.
IDFAAuthorizationOverlay::RemoteTexts& Remote() {
    static IDFAAuthorizationOverlay::RemoteTexts texts;
    return texts;
}

// Callers use the result without a check, so the component's object must carry a RectNode.
RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

/// The preview's "Allow": the system's button blue.
constexpr Color kSystemBlue = Color::Hex(0x1E7CF2);
constexpr Color kMuted = Color::Hex(0x5C6178);

/// Removes "<b>", "</b>", "<color=…>", "</color>" and the like; a lone "<" that opens no tag stays.
std::string StripTags(const std::string& text) {
    // Copies the text character by character and jumps over whole tags: "<b>Hi</b> 1 < 2" becomes
    // "Hi 1 < 2", the last "<" staying because no ">" follows it.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const std::size_t end = text.find('>', i);
            std::size_t name = i + 1;
            if (name < text.size() && text[name] == '/') ++name;
            // A tag needs a closing ">", a letter right after "<" or "</", and no further "<"
            // before its end. In "a <b <i>x" the first "<" therefore stays as text and only "<i>"
            // goes.
            const bool tag = end != std::string::npos && name < end &&
                             std::isalpha(static_cast<unsigned char>(text[name])) &&
                             text.find('<', i + 1) > end;
            if (tag) {
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string Trim(std::string text) {
    // Only these three characters count as space; a carriage return, for one, is kept.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.erase(text.begin());
    while (!text.empty() && space(text.back())) text.pop_back();
    return text;
}

/// "#RRGGBB" or "#RRGGBBAA"; anything else is the game's green.
Color ParseColour(const std::string& value) {
    const std::string hex = value.size() > 1 && value[0] == '#' ? value.substr(1) : std::string();
    if ((hex.size() != 6 && hex.size() != 8) ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return UiStyle::Green;
    // The checks above leave six or eight hex digits, so the conversion can neither fail nor
    // overflow.
    const unsigned long number = std::stoul(hex, nullptr, 16);
    if (hex.size() == 6) return Color::Hex(static_cast<unsigned>(number));
    // With eight digits the last two are the opacity: "#02CE5580" gives the colour 0x02CE55 and
    // 0x80 = 128, and 128 / 255 is about 0.5.
    return Color::Hex(static_cast<unsigned>(number >> 8), static_cast<float>(number & 0xFF) / 255.0f);
}

}  // namespace

QorLog& IDFAAuthorizationOverlay::Log() {
    static QorLog log("IDFAAuthorizationOverlay", DebugLevels::Debug, QorLog::Errors::AlwaysWrite);
    return log;
}

void IDFAAuthorizationOverlay::SetRemoteTexts(RemoteTexts texts) {
    Remote() = std::move(texts);
}

// `<color=#FF0000>Allow now</color>, so you keep it` gives the highlight "Allow now," in red and
// the rest "so you keep it".
IDFAAuthorizationOverlay::Header IDFAAuthorizationOverlay::SplitHeader(const std::string& markup) {
    // The answer for markup without a coloured lead: no highlight, and the whole text without its
    // tags as the rest. The early returns below hand it back unchanged.
    Header header{"", UiStyle::Green, Trim(StripTags(markup))};
    // Each search starts from the result of the one before, and a miss is passed along, so testing
    // `close` alone covers all three.
    const std::size_t open = markup.find("<color=");
    const std::size_t openEnd = open == std::string::npos ? open : markup.find('>', open);
    const std::size_t close = openEnd == std::string::npos ? openEnd : markup.find("</color>", openEnd);
    // Only a coloured lead is set apart; colour in the middle of a sentence reads as plain text.
    if (close == std::string::npos || !Trim(StripTags(markup.substr(0, open))).empty()) return header;
    std::string highlight = Trim(StripTags(markup.substr(openEnd + 1, close - openEnd - 1)));
    // 8 is the length of "</color>", as 7 below is that of "<color=".
    std::string rest = Trim(StripTags(markup.substr(close + 8)));
    if (highlight.empty()) return header;
    // The punctuation that ends the lead stays with it: "Allow now," over "so you will not …".
    while (!rest.empty() && (rest.front() == ',' || rest.front() == '.' || rest.front() == '!' ||
                             rest.front() == ':' || rest.front() == ';')) {
        highlight += rest.front();
        // Trimmed after each sign, so a run such as "! :" moves over whole. The loop ends at the
        // first other character or when nothing is left.
        rest = Trim(rest.substr(1));
    }
    header.Highlight = std::move(highlight);
    header.HighlightColor = ParseColour(markup.substr(open + 7, openEnd - open - 7));
    header.Rest = std::move(rest);
    return header;
}

IDFAAuthorizationOverlay* IDFAAuthorizationOverlay::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(IDFAAuthorizationOverlayParams::ContentTypeName, layer);
    root->Stretch();
    // Switched off before the component is added, so a card that is only built does not show.
    root->GetGameObject()->SetActive(false);
    auto* overlay = root->GetGameObject()->AddComponent<IDFAAuthorizationOverlay>();

    UiImage* card = Ui::CreateCard("Card", root, {940, 1360});
    RectNode* body = NodeOf(card);

    // A green badge with an eye over a soft halo: what is asked is being seen.
    UiImage* halo = Ui::CreateImage("Halo", body, Color::Hex(0x02CE55, 0.18f), {250, 250}, 125);
    // Halo and badge share the centre (0, 540); the halo stands out by (250 - 180) / 2 = 35 units
    // all round. Move them together.
    NodeOf(halo)->SetPosition({0, 540});
    UiImage* badge = Ui::CreateImage("Badge", body, UiStyle::Green, {180, 180}, 90);
    badge->SetBottomEdge(9, UiStyle::GreenEdge);
    RectNode* badgeNode = NodeOf(badge);
    badgeNode->SetPosition({0, 540});
    UiImage* eye = Ui::CreateImage("Eye", badgeNode, UiStyle::CardWhite, {122, 72}, 36);
    NodeOf(eye)->SetPosition({0, 4});
    UiImage* pupil = Ui::CreateImage("Pupil", NodeOf(eye), UiStyle::GreenEdge, {46, 46}, 23);
    NodeOf(pupil)->SetPosition({0, 0});
    UiImage* shine = Ui::CreateImage("Shine", NodeOf(pupil), UiStyle::CardWhite, {14, 14}, 7);
    NodeOf(shine)->SetPosition({9, 9});

    UiText* highlight = Ui::CreateText("HeaderHighlight", body, "", UiStyle::HeadingSize, UiStyle::Green);
    RectNode* highlightNode = NodeOf(highlight);
    highlightNode->SetSize({840, 110});
    highlightNode->SetPosition({0, 370});
    // The texts can come from remote settings or translations, so their length is not known here;
    // best fit makes them suit their fixed boxes.
    highlight->SetBestFit(true);
    UiText* header = Ui::CreateText("Header", body, "", UiStyle::BodySize * 1.15f, UiStyle::TextDark);
    RectNode* headerNode = NodeOf(header);
    // FillTexts sets this size and position again whenever there is a lead, so a change here has
    // to be made there too.
    headerNode->SetSize({840, 150});
    headerNode->SetPosition({0, 245});
    header->SetWrap(true);
    header->SetBestFit(true);
    UiText* description = Ui::CreateText("Description", body, "", UiStyle::BodySize * 0.85f, kMuted);
    RectNode* descriptionNode = NodeOf(description);
    descriptionNode->SetSize({800, 104});
    descriptionNode->SetPosition({0, 88});
    description->SetWrap(true);
    description->SetBestFit(true);

    // What the system will ask next, in its own look: two choices, the allowing one lit by the glow.
    UiImage* preview = Ui::CreateImage("Preview", body, Color::Hex(0xF1F3F8), {720, 250}, 34);
    RectNode* previewNode = NodeOf(preview);
    previewNode->SetPosition({0, -120});
    UiText* notTrack = Ui::CreateText("NotTrack", previewNode, "", UiStyle::BodySize * 0.8f, kSystemBlue);
    RectNode* notTrackNode = NodeOf(notTrack);
    notTrackNode->SetSize({660, 90});
    notTrackNode->SetPosition({0, 62});
    notTrack->SetBestFit(true);
    UiImage* divider = Ui::CreateImage("Divider", previewNode, Color::Hex(0xD5D9E3), {720, 4});
    NodeOf(divider)->SetPosition({0, 0});
    UiImage* glow = Ui::CreateImage("Glow", previewNode, Color::Hex(0x02CE55, 0.30f), {680, 104}, 52);
    // The glow, the allowing line and the pointer share the height -62 inside the preview; they
    // have to move together for the marker to stay at its line.
    NodeOf(glow)->SetPosition({0, -62});
    UiText* allowLine = Ui::CreateText("AllowLine", previewNode, "", UiStyle::BodySize * 0.95f, kSystemBlue);
    RectNode* allowLineNode = NodeOf(allowLine);
    allowLineNode->SetSize({660, 90});
    allowLineNode->SetPosition({0, -62});
    allowLine->SetBestFit(true);
    // A gold marker with a chevron pointing at the line to press.
    UiImage* pointer = Ui::CreateImage("Pointer", previewNode, UiStyle::Gold, {64, 64}, 32);
    pointer->SetBottomEdge(6, UiStyle::GoldEdge);
    RectNode* pointerNode = NodeOf(pointer);
    pointerNode->SetPosition({290, -62});
    // Two bars tilted opposite ways form the chevron. Each is 28 long and at 45 degrees spans
    // about 20 units of height, so with centres 8 above and 8 below the middle their ends meet
    // there.
    for (const float turn : {45.0f, -45.0f}) {
        UiImage* arm = Ui::CreateImage("Chevron", pointerNode, UiStyle::CardWhite, {28, 9}, 4.5f);
        RectNode* armNode = NodeOf(arm);
        armNode->SetRotation(turn);
        armNode->SetPosition({2, turn > 0 ? 8.0f : -8.0f});
    }

    Button* allow = Ui::CreatePillButton("Allow", body, "", UiStyle::Green, UiStyle::GreenEdge, {760, 150});
    NodeOf(allow)->SetPosition({0, -400});
    Button* later = Ui::CreatePillButton("Later", body, "", UiStyle::Grey, UiStyle::GreyEdge, {520, 116});
    NodeOf(later)->SetPosition({0, -570});

    overlay->_headerHighlightText = highlight;
    overlay->_headerText = header;
    overlay->_descriptionText = description;
    overlay->_notTrackText = notTrack;
    overlay->_allowText = allowLine;
    overlay->_allowButton = allow;
    overlay->_laterButton = later;
    overlay->_glowImage = glow;
    // The colour at full strength is kept, because Update writes the dimmed one into the image;
    // StopGlow goes back to this value.
    overlay->_glowColor = glow->GetColor();
    // The click handlers are subscribed for good, so they hold a weak reference: a click after the
    // overlay is gone finds nothing and does nothing.
    WeakRef<IDFAAuthorizationOverlay> self(overlay);
    allow->OnClick.SubscribeForever([self] {
        if (IDFAAuthorizationOverlay* o = self.Get()) o->OnAllowClicked();
    });
    later->OnClick.SubscribeForever([self] {
        if (IDFAAuthorizationOverlay* o = self.Get()) o->OnLaterClicked();
    });
    return overlay;
}

// Points the stored references at the nodes of a copied tree. A new reference field needs its line
// here, or the copy would go on using the node of the tree it was made from.
void IDFAAuthorizationOverlay::RemapReferences(const ReferenceMap& copies) {
    OverlayView::RemapReferences(copies);
    copies.Remap(_headerHighlightText);
    copies.Remap(_headerText);
    copies.Remap(_descriptionText);
    copies.Remap(_notTrackText);
    copies.Remap(_allowText);
    copies.Remap(_laterButton);
    copies.Remap(_allowButton);
    copies.Remap(_glowImage);
}

void IDFAAuthorizationOverlay::FillTexts() {
    const RemoteTexts& remote = Remote();
    // An unset switch means not localized; the remote header and description are then used, with
    // the built-in defaults where they are unset.
    const bool localized = remote.LocalizationEnabled && remote.LocalizationEnabled();
    std::string header, description, notTrack, allowLine, later, allowButton;
    if (localized) {
        const int percent =
            remote.DescriptionPercent ? remote.DescriptionPercent() : kDefaultDescriptionPercent;
        header = Texts::Get("IDFAAuthorization/Header");
        description = Texts::Get("IDFAAuthorization/Description", {{"percent", std::to_string(percent)}});
        notTrack = Texts::Get("IDFAAuthorization/NotTrack");
        // The preview's line and the card's own button get the same word, so the player presses
        // here what is to be pressed in the system's prompt.
        allowLine = allowButton = Texts::Get("IDFAAuthorization/NativeAllow");
        later = Texts::Get("IDFAAuthorization/Later");
    } else {
        header = remote.Header ? remote.Header() : std::string(kDefaultHeader);
        description = remote.Description ? remote.Description() : std::string(kDefaultDescription);
        notTrack = "Ask App Not to Track";
        allowLine = allowButton = "Allow";
        later = "Later";
    }
    const Header split = SplitHeader(header);
    if (UiText* text = _headerHighlightText.Get()) {
        text->SetText(split.Highlight);
        text->SetColor(split.HighlightColor);
        // Set on each fill, in both directions, as the next opening may bring a header with a lead
        // after one without.
        text->GetGameObject()->SetActive(!split.Highlight.empty());
    }
    if (UiText* text = _headerText.Get()) {
        text->SetText(split.Rest);
        // Without a lead the sentence takes the lead's room too.
        RectNode* node = NodeOf(text);
        // Both layouts keep the bottom edge at 170: 245 - 150 / 2 and 300 - 260 / 2. The taller
        // box reaches up to 430 and so covers the room of the hidden lead.
        node->SetSize({840, split.Highlight.empty() ? 260.0f : 150.0f});
        node->SetPosition({0, split.Highlight.empty() ? 300.0f : 245.0f});
    }
    if (UiText* text = _descriptionText.Get()) text->SetText(description);
    if (UiText* text = _notTrackText.Get()) text->SetText(notTrack);
    if (UiText* text = _allowText.Get()) text->SetText(allowLine);
    if (Button* button = _allowButton.Get()) Ui::ButtonLabel(*button)->SetText(allowButton);
    if (Button* button = _laterButton.Get()) Ui::ButtonLabel(*button)->SetText(later);
}

void IDFAAuthorizationOverlay::OpenOverlay(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams) {
    // Null parameters or ones of another type leave both flags false; the card opens all the same.
    const auto* params = dynamic_cast<const IDFAAuthorizationOverlayParams*>(overlayParams.get());
    _openedAtStart = params && params->OpenedAtStart;
    _isInitial = params && params->IsInitial;
    PreferenceStore& store = PreferenceStore::Current();
    // The count is kept across runs and includes this showing, so the first one is reported as 1.
    _showCount = store.GetInt(kShowCountKey, 0) + 1;
    store.SetInt(kShowCountKey, _showCount);
    // Drops the subscriptions of an earlier opening that was not closed, so that no handler is
    // registered twice.
    EndWatching();
    _watching = true;
    WeakRef<IDFAAuthorizationOverlay> self(this);
    // A changed status means the player has answered, here or elsewhere, so the card has done its
    // work.
    _statusToken = HalGmIDFAController::AuthorizationStatusChanged.Subscribe([self](IDFAAuthorizationStatus) {
        if (IDFAAuthorizationOverlay* o = self.Get()) o->CloseSelf();
    });
    _hidingBanner = true;
    // Records whether the banner has to come back: Close shows it again only if it was visible at
    // the opening or appeared while the card was up.
    _bannerWasVisible = false;
    _bannerShownSinceTick = false;
    _bannerTimer = 0;
    if (IBannerVisibility* banner = EngagementServices::Banner) {
        // With the banner already visible no watcher is set; should it come back during the card,
        // the timed check in Update hides it.
        if (banner->IsBannerVisible()) {
            _bannerWasVisible = true;
            HideBannerNow();
        } else {
            // One that arrives while the card shows is hidden from the next frame on (not inside the ad
            // manager's own event) and comes back with the game.
            _bannerToken = banner->WatchBannerShown([self] {
                if (IDFAAuthorizationOverlay* o = self.Get(); o && o->_hidingBanner) {
                    o->_bannerWasVisible = true;
                    o->_bannerShownSinceTick = true;
                }
            });
        }
    }
    _awaitingAnswer = false;
    // The last answer left the buttons disabled, so a card opened again has to enable them.
    SetButtonsEnabled(true);
    FillTexts();
    _glowing = true;
    _glowTime = 0;
    Log().Debug("Opened; shown " + std::to_string(_showCount) + " times");
    // The base opens the view last, when texts, buttons and banner are already in order.
    OverlayView::OpenOverlay(overlayParams);
}

void IDFAAuthorizationOverlay::SetButtonsEnabled(bool enabled) {
    if (Button* button = _allowButton.Get()) button->SetInteractable(enabled);
    if (Button* button = _laterButton.Get()) button->SetInteractable(enabled);
}

void IDFAAuthorizationOverlay::HideBannerNow() {
    IBannerVisibility* banner = EngagementServices::Banner;
    if (banner && banner->IsBannerVisible()) banner->SetBannerVisible(false);
}

void IDFAAuthorizationOverlay::Update() {
    // Unscaled time keeps the glow and the banner check going while the game's time scale is 0.
    const float dt = Time::UnscaledDeltaTime();
    if (_glowing) {
        // Kept within one full pulse of twice `kGlowSeconds`. The strength is 1 at 0, one half at
        // half of `kGlowSeconds`, 0 at `kGlowSeconds` and 1 again at the end, so the wrap causes
        // no jump.
        _glowTime = std::fmod(_glowTime + dt, 2 * kGlowSeconds);
        if (UiImage* glow = _glowImage.Get()) {
            Color colour = _glowColor;
            colour.a *= 0.5f + 0.5f * std::cos(std::numbers::pi_v<float> * _glowTime / kGlowSeconds);
            glow->SetColor(colour);
        }
    }
    if (_hidingBanner) {
        _bannerTimer += dt;
        // A banner reported by the watcher is hidden on the next update; the timer also catches
        // one that appeared without a report.
        if (_bannerShownSinceTick || _bannerTimer >= kBannerHideSeconds) {
            _bannerTimer = 0;
            _bannerShownSinceTick = false;
            if (IBannerVisibility* banner = EngagementServices::Banner; banner && banner->IsBannerVisible()) {
                // Noted before hiding, so that Close gives this banner back too.
                _bannerWasVisible = true;
                banner->SetBannerVisible(false);
            }
        }
    }
    // The system's request ended without a change of status (answered as it already was, or never made):
    // nothing else would take the card away.
    if (_awaitingAnswer && !HalGmIDFAController::IsRequestPending()) CloseSelf();
}

void IDFAAuthorizationOverlay::StopGlow() {
    _glowing = false;
    // The pulse may stop at its darkest point, where the glow cannot be seen, so the full colour
    // is put back.
    if (UiImage* glow = _glowImage.Get()) glow->SetColor(_glowColor);
}

void IDFAAuthorizationOverlay::OnAllowClicked() {
    // Ignores clicks on a card that is not open, and a second click while the system's answer is
    // awaited.
    if (!_watching || _awaitingAnswer) return;
    StopGlow();
    SetButtonsEnabled(false);
    Report("Allow");
    // Set before the request, because the answer can arrive inside the call; CloseSelf then clears
    // the flag, and the check below leaves the card alone.
    _awaitingAnswer = true;
    HalGmIDFAController::RequestAuthorization(_openedAtStart, _isInitial);
    // Still waiting with no request pending means that none was made, or that it was answered at
    // once with the old status; no event would close the card then.
    if (_awaitingAnswer && !HalGmIDFAController::IsRequestPending()) CloseSelf();
}

void IDFAAuthorizationOverlay::OnLaterClicked() {
    if (!_watching || _awaitingAnswer) return;
    SetButtonsEnabled(false);
    Report("Later");
    CloseSelf();
    // Runs after closing, so that the next step finds this card gone. The system was not asked and
    // the requested mark is not written, so a later try can show the card again.
    HalGmIDFAController::ExecuteCallback();
}

void IDFAAuthorizationOverlay::CloseSelf() {
    // Cleared first, so that Update does not ask for closing again in the following frames.
    _awaitingAnswer = false;
    OverlayManager* overlays = Nav::Overlay();
    // As the active view it is closed through the manager, which then knows that its view has
    // gone. Otherwise it closes itself, and only if still open, so a repeated call does nothing.
    if (overlays && overlays->ActiveView.Get() == this)
        overlays->Close();
    else if (_watching)
        Close();
}

// Used when opening, closing and destroying; running it twice changes nothing.
void IDFAAuthorizationOverlay::EndWatching() {
    _statusToken.Reset();
    _bannerToken.Reset();
    _watching = false;
}

void IDFAAuthorizationOverlay::Close() {
    // A second Close skips this part, so the banner is not shown again after others may have
    // hidden it; the base is called either way.
    if (_watching) {
        EndWatching();
        // Hiding has to stop before the banner is shown again, or Update would take it away once
        // more.
        _hidingBanner = false;
        if (_bannerWasVisible) {
            _bannerWasVisible = false;
            if (IBannerVisibility* banner = EngagementServices::Banner) banner->SetBannerVisible(true);
        }
        StopGlow();
        _awaitingAnswer = false;
    }
    OverlayView::Close();
}

void IDFAAuthorizationOverlay::OnDestroy() {
    EndWatching();
    OverlayView::OnDestroy();
}

// Copies the values instead of capturing `this`: the game master may become ready only after the
// card was closed or destroyed, and a new opening would change the fields.
void IDFAAuthorizationOverlay::Report(const std::string& result) const {
    const bool atStart = _openedAtStart, initial = _isInitial;
    const int count = _showCount;
    EngagementServices::DoAfterGameMasterInitialized([result, atStart, initial, count] {
        const JsonValue& session = EngagementServices::GameMaster->Parameters();
        auto number = [&](const char* key) -> std::int64_t {
            const JsonValue* v = session.Find(key);
            // A key that is missing or not a number is reported as 0.
            return v && v->IsNumber() ? v->AsInteger() : 0;
        };
        const std::int64_t abTestId = number("abTestId"), abTestGroup = number("abTestGroup");
        JsonValue parameters = JsonValue::MakeObject();
        parameters.Set("AbTestId", abTestId);
        parameters.Set("AbTestGroup", abTestGroup);
        parameters.Set("Result", result);
        parameters.Set("AtStart", QorLog::Bool(atStart));
        parameters.Set("IsInitial", QorLog::Bool(initial));
        parameters.Set("Count", count);
        // There is no value to sum. Ids and count go out as numbers here, while the attribution
        // SDK below takes only text: a count of 2 is 2 here and "2" there.
        FacebookController::Report("ATTCustomOverlay", std::nullopt, parameters);
        const std::string details =
            "\nAbTestId: " + std::to_string(abTestId) + "\nAbTestGroup: " + std::to_string(abTestGroup) +
            "\nResult: " + result + "\nAtStart: " + QorLog::Bool(atStart) +
            "\nIsInitial: " + QorLog::Bool(initial) + "\nShowCount: " + std::to_string(count);
        Log().Debug("Facebook - ATTCustomOverlay event Reported!" + details);
        HalGMAppsFlyerController::Report("ATTCustomOverlay", {{"AbTestId", std::to_string(abTestId)},
                                                              {"AbTestGroup", std::to_string(abTestGroup)},
                                                              {"Result", result},
                                                              {"AtStart", QorLog::Bool(atStart)},
                                                              {"IsInitial", QorLog::Bool(initial)},
                                                              {"Count", std::to_string(count)}});
        Log().Debug("AppsFlyer - ATTCustomOverlay event Reported!" + details);
    });
}

}  // namespace cubeisles

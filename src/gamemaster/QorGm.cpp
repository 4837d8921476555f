/*
 * Signs the client in with the game-master server and keeps the answer for the other modules.
 * Initialize creates the modules and runs one routine that posts a form about player and device,
 * checks the whole answer, stores it and raises Initialized; a failure raises InitializationFailed
 * and schedules another attempt. The answer and the modules live in one QorGmState, built at first
 * use and dropped by the engine's reset hook, while the replaceable parts in Seams survive a
 * reset. A nonzero PlayerId is what counts as initialized. Code that needs the server's values
 * goes through DoAfterInitialized.
 */
#include "gamemaster/QorGm.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "gamemaster/ILoadingOverlay.h"
#include "gamemaster/IQorGmPlayerRecord.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGmCrossPromotion.h"
#include "gamemaster/QorGmHelper.h"
#include "gamemaster/QorGmLiveTune.h"
#include "gamemaster/QorGmPlayerDataRecord.h"
#include "gamemaster/QorGmPlayerProgress.h"
#include "gamemaster/QorGmPlayerStats.h"
#include "gamemaster/QorGmRemoteSettings.h"
#include "gamemaster/QorGmReporting.h"
#include "gamemaster/QorGmRewards.h"
#include "gamemaster/QorGmValueText.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/Time.h"
#include "platform/io/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Json.h"
#include "platform/io/JsonSerializer.h"
#include "platform/routines/RoutineRunner.h"
#include "runtime/CoroutineController.h"
#include "runtime/CoroutineWorker.h"
#include "runtime/DateTimeExtensions.h"

namespace cubeisles {
namespace {

// Everything that belongs to one client between two resets. It is replaced as a whole, so a
// reference into it must not be kept across a wait during which a reset may happen.
struct QorGmState {
    // Module slots, in construction order.
    std::shared_ptr<QorGmReporting> Reporting;
    std::shared_ptr<QorGmLiveTune> LiveTune;
    std::shared_ptr<QorGmPlayerStats> RemoteStats;
    std::shared_ptr<QorGmCrossPromotion> CrossPromotion;
    std::shared_ptr<QorGmPlayerProgress> PlayerProgress;
    std::shared_ptr<QorGmRewards> Rewards;
    bool Created = false;

    std::shared_ptr<QorGmRemoteSettings> RemoteSettings;
    // 0 means not initialized; IsInitialized tests nothing else.
    std::int64_t PlayerId = 0;
    // Stays set until a reset. Later attempts then use the other timeout and no longer open the
    // loading overlay.
    bool FailedOnce = false;
    /// The running attempt; cleared when its answer is handled.
    Routine Attempt;
    // Keeps at most one delayed retry scheduled, however many attempts fail in the meantime.
    bool RetryPending = false;
    JsonValue Parameters = JsonValue::MakeObject();
    QorGmGameSettings GameSettings;
    // Client clock minus server clock, so it is positive when the client runs ahead.
    TimeSpan ServerClientTimeDiff;
    DateTime ServerTime;
    // Read from the settings when the state is built; a changed server address counts only after a
    // reset.
    std::string TrackerUrl = QorGameConfig::QorReportingServerUrl() + "/tracker";
    /// Kept between attempts: the client retries every few seconds while no server answers.
    FormFields InitializationForm;
    /// The platform's device facts, which cannot change while the game runs; read at the first attempt.
    std::optional<QorGmDeviceFacts> PlatformFacts;
    // Filled at the first attempt and reused by the later ones.
    std::string InitializeUrl;
};

// Replaceable collaborators. The pointers are not owned, so whoever sets one keeps it alive or
// sets it back to null. Without a player record the built-in one is used, without an overlay none
// is shown, and without device facts the platform's are read.
struct Seams {
    IQorGmPlayerRecord* Player = nullptr;
    ILoadingOverlay* Overlay = nullptr;
    std::optional<QorGmDeviceFacts> DeviceFacts;
    QorGmTimeouts Timeouts;
};

Seams& TheSeams() {
    static Seams seams;
    return seams;
}

std::unique_ptr<QorGmState>& StatePointer() {
    static std::unique_ptr<QorGmState> state;
    return state;
}

/// Bumped at every reset, so actions scheduled for an earlier client do nothing.
std::uint64_t& Generation() {
    static std::uint64_t generation = 0;
    return generation;
}

// The modules are released while the state is still in place, so a destructor that calls back into
// QorGm reaches this state; after state.reset() such a call would build a new one.
void ResetState() {
    auto& state = StatePointer();
    if (state) {
        // Modules go in the reverse of their construction order.
        state->Rewards.reset();
        state->PlayerProgress.reset();
        state->CrossPromotion.reset();
        state->RemoteStats.reset();
        state->LiveTune.reset();
        state->Reporting.reset();
        state->RemoteSettings.reset();
    }
    state.reset();
    // Listeners of the old client are dropped, among them actions that still wait in
    // DoAfterInitialized; those never run.
    QorGm::Initialized.Clear();
    QorGm::InitializationFailed.Clear();
    ++Generation();
}

QorGmState& State() {
    // The static initializer registers the reset hook once, at first use, however many states are
    // built afterwards.
    static bool hooked = [] {
        Engine::AddResetHook(&ResetState);
        return true;
    }();
    (void)hooked;
    auto& state = StatePointer();
    if (!state) state = std::make_unique<QorGmState>();
    return *state;
}

IQorGmPlayerRecord& Player() {
    // The seam is looked up at each call, so a record installed later takes over at once. The
    // built-in record is constructed only when it is first needed.
    if (IQorGmPlayerRecord* player = TheSeams().Player) return *player;
    static QorGmPlayerDataRecord playerData;
    return playerData;
}

/// Reads "gameSettings" (JSON text in a JSON string; an object as it is reads the same) into a record.
bool ReadGameSettings(const JsonValue& parameters, QorGmGameSettings& out, std::string& why) {
    const JsonValue* value = parameters.Find("gameSettings");
    if (!value) {
        why = "\"gameSettings\" is missing";
        return false;
    }
    JsonValue object;
    if (value->IsString()) {
        std::string error;
        if (!Json::TryParse(value->AsString(), object, &error)) {
            why = "\"gameSettings\" is not JSON text (" + error + ")";
            return false;
        }
    } else {
        object = *value;
    }
    if (!object.IsObject()) {
        why = "\"gameSettings\" is not a JSON object";
        return false;
    }
    QorGmGameSettings settings;
    std::string error;
    if (!JsonSerializer::FromValue(object, settings, &error)) {
        why = "\"gameSettings\" cannot be read: " + error;
        return false;
    }
    // The caller's record is written only here, so a failed read leaves it as it was. On success
    // `why` stays empty, which InitializeRoutine takes as the sign to go on.
    out = std::move(settings);
    return true;
}

/// Stores a result in the player record; a record that refuses is logged, and the initialization goes on.
template <class Write>
void Keep(Write write, const char* what) {
    // PlayerId is already stored when this runs. An exception let through would end the routine
    // with the client initialized but Initialized never raised.
    try {
        write();
    } catch (const std::exception& failure) {
        QorGm::Log().Error(std::string("The ") + what + " CANNOT be stored: " + failure.what());
    }
}

std::string Describe(const HttpResponse& response) {
    return "Initialization FAILED!\nresponseCode: " + std::to_string(response.Status) +
           "\nerror: " + response.Error + "\ntext: " + response.Text();
}

/// The failure path of an attempt: remember it, retry later, tell the listeners.
void Fail() {
    QorGmState& state = State();
    state.FailedOnce = true;
    // A failure while a retry is already scheduled adds no second one, so attempts started by hand
    // do not multiply the timers.
    if (!state.RetryPending) {
        state.RetryPending = true;
        const std::uint64_t generation = Generation();
        CoroutineController::DoAfterGivenTime(QorGm::kRetryDelaySeconds, [generation] {
            if (generation != Generation()) return;
            // Cleared before Initialize, so that the new attempt can schedule the next retry if it
            // fails too.
            State().RetryPending = false;
            QorGm::Initialize();
        });
    }
    QorGm::InitializationFailed.Raise();
}

}  // namespace

QorLog& QorGm::Log() {
    static QorLog log("QorGm", DebugLevels::Debug);
    return log;
}

void QorGm::Create() {
    QorGmState& state = State();
    if (state.Created) return;
    // Set before the modules are built, so a constructor that calls Create again returns at once.
    state.Created = true;
    // In this order, which is the order their after-initialized work runs in. A slot whose module does
    // not exist yet stays empty.
    state.Reporting = std::make_shared<QorGmReporting>();
    state.LiveTune = std::make_shared<QorGmLiveTune>();
    state.RemoteStats = std::make_shared<QorGmPlayerStats>();
    state.CrossPromotion = std::make_shared<QorGmCrossPromotion>();
    state.PlayerProgress = std::make_shared<QorGmPlayerProgress>();
    state.Rewards = std::make_shared<QorGmRewards>();
}

void QorGm::Initialize() {
    Create();
    Log().Debug("Initialization is started");
    QorGmState& state = State();
    if (state.Attempt && RoutineRunner::Instance().IsRunning(state.Attempt)) {
        // Two attempts at once would race for the same player and double every later retry.
        Log().Warning("Initialization is ALREADY in progress!", "Initialize");
        return;
    }
    // Stored before the start because the routine clears this field itself; storing it afterwards
    // could bring back an attempt that has already ended.
    state.Attempt = InitializeRoutine();
    RoutineRunner::Instance().Start(state.Attempt, CoroutineWorker::Instance());
}

// Builds into an empty form, apart from the one the attempts reuse.
FormFields QorGm::BuildInitializationForm() {
    FormFields form;
    FillInitializationForm(form);
    return form;
}

void QorGm::FillInitializationForm(FormFields& form) {
    IQorGmPlayerRecord& player = Player();
    // Facts set through SetDeviceFacts win and are looked up at each fill. Otherwise the platform
    // is asked once and its answer is kept in the state.
    const QorGmDeviceFacts* device = TheSeams().DeviceFacts ? &*TheSeams().DeviceFacts : nullptr;
    if (!device) {
        std::optional<QorGmDeviceFacts>& facts = State().PlatformFacts;
        if (!facts) facts = QorGmDeviceFacts::FromPlatform();
        device = &*facts;
    }
    std::size_t count = 0;
    // Overwrites the next field in place, so a refill reuses the strings of the last one.
    auto put = [&form, &count](std::string_view name, std::string_view value) {
        if (count == form.size()) form.emplace_back();
        FormField& field = form[count++];
        field.Name.assign(name);
        field.Value.assign(value);
    };
    // One buffer serves every number, so each view must be copied by put before number is called
    // again. The longest 64-bit value, -9223372036854775808, takes 20 characters and the
    // terminator, which fits in 24.
    char digits[24];
    auto number = [&digits](std::int64_t value) {
        const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
        return std::string_view(digits, static_cast<std::size_t>(length));
    };
    put("gameId", number(QorGameConfig::Current().GameId()));
    put("platform", number(QorGameConfig::PlatformId()));
    put("environment", number(QorGameConfig::Environment()));
    put("deviceId", player.DeviceId());
    put("userAge", number(player.UserAge()));
    put("lang", device->Language);
    put("deviceModel", device->DeviceModel);
    put("deviceOs", device->DeviceOs);
    put("clientVersion", QorGmValueText::FloatText(QorGameConfig::ClientVersion()));
    put("cltApiVersion", kClientApiVersion);
    // An empty id is left out rather than sent as an empty field; InitializeRoutine later looks
    // for this field to know whether an id was sent.
    if (const std::string advertisingId = player.AdvertisingId(); !advertisingId.empty())
        put("advertiserId", advertisingId);
    // The source goes along only with an id, but then it is sent even when it is empty.
    if (const std::string crossPromotionId = player.CrossPromotionId(); !crossPromotionId.empty()) {
        put("crossPromotionId", crossPromotionId);
        put("crossPromotionSource", player.CrossPromotionSource());
    }
    put("refSource", player.NonEmptyRefSource());
    auto optional = [&put](const char* name, const std::string& value) {
        if (!value.empty()) put(name, value);
    };
    optional("adjustId", player.AdjustId());
    optional("refCampaign", player.RefCampaign());
    optional("refAdGroup", player.RefAdGroup());
    optional("refCreative", player.RefCreative());
    // Drops what a longer earlier fill left behind. With only advertiserId added, a form has 12
    // fields and refSource is the last; a refill without that id writes 11, and the old twelfth
    // would send refSource twice.
    form.resize(count);
}

// One attempt from form to answer. Each failing path clears Attempt and then calls Fail, which
// schedules the next attempt; success ends with Initialized.
Routine QorGm::InitializeRoutine() {
    if (IsInitialized()) {
        Log().Error("Already initialized!", "InitializeRoutine");
        co_return;
    }
    // Taken before the first wait, to be compared after the answer: a different number then means
    // that a reset came in between.
    const std::uint64_t generation = Generation();

    if (DeviceInfo::Platform() == DevicePlatform::IPhone) {
        // The advertising id belongs in the form; give its request a few seconds to answer.
        float remaining = 5;
        const Wait nextFrame = Wait::NextFrame();
        while (remaining > 0 && !Player().IsAdvertisingIdReceived()) {
            co_yield nextFrame;
            remaining -= Time::UnscaledDeltaTime();
        }
    }

    FormFields& form = State().InitializationForm;
    try {
        FillInitializationForm(form);
    } catch (const std::exception& failure) {
        // The player record cannot be read yet (its store is not ready): nothing to send this time.
        Log().Error(std::string("Initialization form CANNOT be built: ") + failure.what());
        // Cleared before Fail raises its event, so a listener that calls Initialize at once is not
        // refused as already in progress.
        State().Attempt = nullptr;
        Fail();
        co_return;
    }
    auto value = [&form](const char* name) -> std::string {
        for (const auto& field : form)
            if (field.Name == name) return field.Value;
        return {};
    };
    // Spelt out only when it is written: the attempt repeats while no server answers.
    if (Log().WritesDebug())
        Log().Debug("Initialize: \nGameId:" + value("gameId") + "\nPlatform: " + value("platform") +
                    "\nDeviceId: " + value("deviceId") + "\nAdvertisingId: " + value("advertiserId") +
                    "\nAdjustId: " + value("adjustId") + "\nRefSource: " + value("refSource") +
                    "\nRefCampaign: " + value("refCampaign") + "\nRefAdGroup: " + value("refAdGroup") +
                    "\nRefCreative: " + value("refCreative") + " \nUserAge: " + value("userAge") +
                    "\nLang: " + value("lang") + "\nDeviceModel: " + value("deviceModel") +
                    "\nDeviceOs: " + value("deviceOs") + "\nCrossPromotionId: " + value("crossPromotionId") +
                    "\nCrossPromotionSource: " + value("crossPromotionSource"));
    // Decided before the request is awaited: the form is shared state that a later attempt refills
    // and a reset destroys.
    const bool advertiserIdSent = std::any_of(form.begin(), form.end(), [](const FormField& f) {
        return f.Name == "advertiserId" && !f.Value.empty();
    });

    const bool firstTry = !State().FailedOnce;
    // The choice depends on any earlier failure of this client, not only on the attempt just
    // before.
    const float timeout = firstTry ? TheSeams().Timeouts.FirstAttempt : TheSeams().Timeouts.LaterAttempts;
    std::string& url = State().InitializeUrl;
    if (url.empty()) url = QorGmTrackerUrl() + "/initialize";
    std::shared_ptr<HttpOperation> request = HttpClient::Instance().PostForm(url, form, timeout);
    Log().Debug("Sending INITIALIZATION request");
    if (firstTry) {
        // A weak pointer, so the delayed action does not keep the finished request alive; failing
        // to lock it means that the attempt is over.
        std::weak_ptr<HttpOperation> pending = request;
        CoroutineController::DoAfterGivenTime(kLoadingOverlayDelaySeconds, [generation, pending] {
            if (generation != Generation()) return;
            // Only while this attempt still waits: an answer that came (even one that left the client
            // uninitialized) must not leave an overlay behind that nothing will close.
            auto stillPending = pending.lock();
            if (!stillPending || stillPending->IsDone()) return;
            // Another attempt may have failed or succeeded during the delay, and then no overlay
            // is wanted.
            if (State().FailedOnce || IsInitialized()) return;
            if (ILoadingOverlay* overlay = TheSeams().Overlay) overlay->Open();
        });
    }

    // Built outside the co_yield: GCC 12 destroys non-trivial temporaries of a co_yield expression twice.
    const Wait answered = Wait::Until([request] { return request->IsDone(); });
    co_yield answered;
    // The state now belongs to a newer client, so this answer must touch neither it nor the
    // overlay.
    if (generation != Generation()) co_return;
    QorGmState& state = State();
    state.Attempt = nullptr;

    // Closed before the answer is judged, so success and failure both take the overlay away.
    if (ILoadingOverlay* overlay = TheSeams().Overlay; overlay && overlay->IsActive()) overlay->Close();
    Log().Debug("Received initialization response.");

    const HttpResponse& response = request->Response();
    std::optional<JsonValue> result;
    // The body is parsed only for status 200; a 204 counts as a failure here. The code below
    // dereferences `result`, so GetServerResult must have filled it whenever it returns true.
    if (!(response.TransportSucceeded() && response.Status == 200 &&
          QorGmHelper::GetServerResult(response.Text(), result))) {
        // Composed only when written: the attempt repeats while no server answers.
        if (Log().Writes(DebugLevels::Error)) Log().Error(Describe(response));
        Fail();
        co_return;
    }

    // Everything is checked before anything is taken, so a malformed answer leaves no half-initialized
    // client behind and takes the failure path, retries included.
    const JsonValue& parameters = *result;
    const JsonValue* playerId = parameters.Find("playerId");
    QorGmGameSettings gameSettings;
    std::string why;
    if (!playerId || !playerId->IsInteger()) {
        why = "\"playerId\" is missing or not an integer";
    } else {
        ReadGameSettings(parameters, gameSettings, why);
    }
    // `why` collects the first problem only; gameSettings is not even read when playerId is bad.
    if (!why.empty()) {
        Log().Error("Initialization response is MALFORMED: " + why);
        Log().Error(Describe(response));
        Fail();
        co_return;
    }

    state.Parameters = parameters;
    // From here on IsInitialized is true for a nonzero id. That has to come before SetServerTime,
    // because ServerTimeNow ignores the time difference until then.
    state.PlayerId = playerId->AsInteger();

    // An answer without abTestId skips this silently. An id whose group is missing or unreadable
    // changes nothing, so the stored pair never mixes an old value with a new one.
    if (const JsonValue* abTestId = parameters.Find("abTestId")) {
        const JsonValue* abTestGroup = parameters.Find("abTestGroup");
        auto id = QorGmValueText::ReadInt(QorGmValueText::TextOf(*abTestId));
        auto group =
            abTestGroup ? QorGmValueText::ReadInt(QorGmValueText::TextOf(*abTestGroup)) : std::nullopt;
        if (id && group)
            Keep([&] { Player().SetAbTest(*id, *group); }, "A/B test");
        else
            Log().Error(
                "\"abTestId\" and \"abTestGroup\" must both be 32-bit integers; the A/B values are kept.");
    }
    // Marked only when the form just answered really carried the id; otherwise the record would
    // claim that the server knows it.
    if (advertiserIdSent) Keep([] { Player().SetAdvertisingIdUpdated(); }, "advertising-id flag");
    state.GameSettings = gameSettings;
    if (const JsonValue* serverTime = parameters.Find("serverTime")) {
        // The integer reading must equal the number itself: 12.5 equals no integer and is refused.
        // A refused time is logged and does not stop the initialization.
        if (serverTime->IsNumber() && serverTime->AsInteger(-1) == serverTime->AsNumber())
            SetServerTime(DateTimeExtensions::FromUnixTimestamp(std::int64_t{serverTime->AsInteger()}));
        else
            Log().Error("\"serverTime\" is not an integer: " + QorGmValueText::TextOf(*serverTime));
    }

    // The handlers get copies: one of them may start a new attempt that replaces the stored ones.
    const JsonValue parametersCopy = state.Parameters;
    const QorGmGameSettings settingsCopy = state.GameSettings;
    // Copied for the log line below, since a handler may replace or drop the state.
    const std::int64_t id = state.PlayerId;
    Initialized.Raise(parametersCopy, settingsCopy);
    PlatformLog::Write(LogKind::Info, "Initialization to the GM completed! PlayerId: " + std::to_string(id));
}

// Runs the action exactly once at most: immediately when the answer is already there, otherwise at
// the next Initialized. Failed attempts do not use it up; it goes on waiting through the retries.
void QorGm::DoAfterInitialized(InitializedAction action) {
    if (IsInitialized()) {
        action(Parameters(), GameSettings());
        return;
    }
    // The subscription is shared with its own handler, so that the handler can end it. It must be
    // held somewhere until then, and the handler's copy of the token does that.
    auto token = std::make_shared<Subscription>();
    *token = Initialized.Subscribe(
        [token, action = std::move(action)](const JsonValue&, const QorGmGameSettings&) {
            // Unsubscribed before the action runs, so an action that leads to another Initialized
            // is not called a second time.
            token->Reset();
            action(Parameters(), GameSettings());
        });
}

void QorGm::DoAfterInitialized(std::function<void()> action) {
    DoAfterInitialized(
        [action = std::move(action)](const JsonValue&, const QorGmGameSettings&) { action(); });
}

// Built on first request, independently of Create, so it can be asked for before any
// initialization. A holder of the shared pointer may keep the object beyond a reset, while the
// state then makes a new one.
std::shared_ptr<QorRemoteSettingsProvider> QorGm::RemoteSettingsShared() {
    QorGmState& state = State();
    if (!state.RemoteSettings) state.RemoteSettings = std::make_shared<QorGmRemoteSettings>();
    return state.RemoteSettings;
}

QorRemoteSettingsProvider& QorGm::RemoteSettings() {
    return *RemoteSettingsShared();
}

bool QorGm::IsInitialized() {
    return State().PlayerId != 0;
}
std::int64_t QorGm::PlayerId() {
    return State().PlayerId;
}
const JsonValue& QorGm::Parameters() {
    return State().Parameters;
}
const QorGmGameSettings& QorGm::GameSettings() {
    return State().GameSettings;
}

// With the client at 12:00:10 and the server at 12:00:00 the difference is 10 seconds; when the
// client later reads 12:05:10, ServerTimeNow gives 12:05:00.
void QorGm::SetServerTime(DateTime serverTime) {
    QorGmState& state = State();
    state.ServerTime = serverTime;
    state.ServerClientTimeDiff = DateTime::UtcNow() - serverTime;
    Log().Info("Server Time is set to " + ServerTimeNow().ToInvariantString() + ", Time Difference is " +
               QorGmValueText::DoubleText(state.ServerClientTimeDiff.TotalSeconds()));
}

// The moment last set, which does not advance; ServerTimeNow gives the running clock.
DateTime QorGm::ServerTime() {
    return State().ServerTime;
}

DateTime QorGm::ServerTimeNow() {
    const DateTime now = DateTime::UtcNow();
    // Before initialization the client's own UTC time stands in for the server's.
    if (!IsInitialized()) return now;
    return DateTime(now.Ticks() - State().ServerClientTimeDiff.Ticks, DateTimeKind::Utc);
}

// The reference points into the state and ends with it at a reset.
const std::string& QorGm::QorGmTrackerUrl() {
    return State().TrackerUrl;
}

// Null until Create has run and again after a reset, as with the module getters below. The state
// owns the module, so callers should ask again rather than keep the pointer.
QorGmReporting* QorGm::Reporting() {
    return State().Reporting.get();
}
QorGmLiveTune* QorGm::LiveTune() {
    return State().LiveTune.get();
}
QorGmPlayerStats* QorGm::RemoteStats() {
    return State().RemoteStats.get();
}
QorGmCrossPromotion* QorGm::CrossPromotion() {
    return State().CrossPromotion.get();
}
QorGmPlayerProgress* QorGm::PlayerProgress() {
    return State().PlayerProgress.get();
}
QorGmRewards* QorGm::Rewards() {
    return State().Rewards.get();
}

// Null brings back the built-in record. These setters write to Seams, so their values also hold
// for the client built after a reset.
void QorGm::SetPlayerRecord(IQorGmPlayerRecord* record) {
    TheSeams().Player = record;
}
void QorGm::SetLoadingOverlay(ILoadingOverlay* overlay) {
    TheSeams().Overlay = overlay;
}
void QorGm::SetDeviceFacts(std::optional<QorGmDeviceFacts> facts) {
    TheSeams().DeviceFacts = std::move(facts);
}
// Reads the platform anew at each call when no facts are set, without using the copy that the form
// keeps.
QorGmDeviceFacts QorGm::DeviceFacts() {
    return TheSeams().DeviceFacts ? *TheSeams().DeviceFacts : QorGmDeviceFacts::FromPlatform();
}
// Read when a request is sent, so a request already on its way keeps the timeout it started with.
void QorGm::SetTimeouts(QorGmTimeouts timeouts) {
    TheSeams().Timeouts = timeouts;
}
QorGmTimeouts QorGm::Timeouts() {
    return TheSeams().Timeouts;
}

}  // namespace cubeisles

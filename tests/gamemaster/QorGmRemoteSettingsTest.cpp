// Remote settings: where the table comes from (the server, the stored copy, nothing), when the provider
// says so, and how the typed reads and remote variables take its values.

#include <gtest/gtest.h>

#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmRemoteSettings.h"
#include "gamemaster/RemoteBool.h"
#include "gamemaster/RemoteFloat.h"
#include "gamemaster/RemoteInt.h"
#include "gamemaster/RemoteString.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

// These tests follow a settings table from its source to the variables that read it. The source is
// fixed by the connection state, the stored text and the server's answer, which a test arranges
// before it asks for the provider or initializes the client. The provider first reports the table
// as received and, some frames later, itself as initialized; variables already hold the new values
// at that second point. The reading tests skip the server and work offline over a stored table.
constexpr const char* kInitialize = "/tracker/initialize";

class QorGmRemoteSettingsTest : public GameMasterTest {
protected:
    void SetUp() override {
        GameMasterTest::SetUp();
        // One test calls TearDown and SetUp again on the same fixture object, so the list is not
        // empty by construction.
        Events.clear();
    }
    /// Subscribes to the provider's two events, noting each with its flag.
    QorRemoteSettingsProvider& Watch() {
        // Offline, the provider takes its table inside this call, before the subscriptions below
        // exist; such tests therefore see "initialized" but not "received".
        QorRemoteSettingsProvider& provider = QorGm::RemoteSettings();
        _watching.push_back(provider.RemoteSettingsReceived.Subscribe(
            [this](bool ok) { Events.push_back(std::string("received ") + (ok ? "true" : "false")); }));
        _watching.push_back(provider.Initialized.Subscribe(
            [this](bool ok) { Events.push_back(std::string("initialized ") + (ok ? "true" : "false")); }));
        return provider;
    }
    // Without a value the envelope carries no settings table, which differs from sending an empty
    // one.
    static std::string Envelope(std::optional<std::string> settings) {
        return GameMasterServer::InitializeEnvelope(42, GameMasterServer::FullGameSettings(),
                                                    std::move(settings));
    }
    static void Store(const std::string& text) { PreferenceStore::Current().SetString("settings", text); }
    static std::optional<std::string> Stored() { return PreferenceStore::Current().TryGetString("settings"); }

    std::vector<std::string> Events;
    // Declared after Events and so destroyed before it, because the handlers write into that list.
    std::vector<Subscription> _watching;
};

TEST_F(QorGmRemoteSettingsTest, TheServersTableIsStoredAsSentAndVariablesHoldItBeforeInitialized) {
    // The space after the comma and the quoted number are there on purpose: comparing the stored
    // text with this one shows that it was kept as sent and not parsed and written again.
    const std::string table = R"({"cffEnabled":true, "rouletteBasePrice":"300"})";
    Server.SetDefault(kInitialize, GmReply::Json(Envelope(table)));
    QorRemoteSettingsProvider& provider = Watch();
    RemoteBool cff("cffEnabled", false);
    RemoteInt price("rouletteBasePrice", 250);
    bool cffAtInitialized = false;
    // Reads the variable at the moment the callback runs, which proves the order: variables are
    // updated first, then the waiting code is called.
    provider.DoAfterInitialized([&] { cffAtInitialized = cff; });
    EXPECT_FALSE(cff);
    EXPECT_EQ(price.Value, 250);
    EXPECT_FALSE(Logs("RemoteVariable"));  // waiting for a table is silent

    QorGm::Initialize();
    ASSERT_TRUE(StepUntil([&] { return provider.IsRemoteSettingsReceived(); }));
    EXPECT_EQ(Events, (std::vector<std::string>{"received true"}));
    // Received and initialized are separate stages; code that waits for the second must not run
    // yet.
    EXPECT_FALSE(provider.IsInitialized());
    EXPECT_TRUE(cff);
    EXPECT_EQ(price.Value, 300);
    EXPECT_EQ(Stored(), table);

    // One physics-step interval of game time later (the scheduler adds its frame).
    StepSettled(4);
    EXPECT_TRUE(provider.IsInitialized());
    EXPECT_EQ(Events, (std::vector<std::string>{"received true", "initialized true"}));
    EXPECT_TRUE(cffAtInitialized);
}

TEST_F(QorGmRemoteSettingsTest, AFailureUsesTheStoredCopyAndALaterSuccessDeliversTheServersTable) {
    // Each source has its own price, so the value tells where it came from: 250 is the local
    // default, 111 the stored copy and 300 the server.
    Store(R"({"rouletteBasePrice":111})");
    Server.Reply(kInitialize, GmReply::Text("down", 503));
    Server.SetDefault(kInitialize, GmReply::Json(Envelope(R"({"rouletteBasePrice":300})")));
    QorRemoteSettingsProvider& provider = Watch();
    RemoteInt price("rouletteBasePrice", 250);

    QorGm::Initialize();
    StepSettled(5);
    // Falling back to the stored copy counts as a full success for listeners: both events come
    // with true although the request failed.
    EXPECT_EQ(price.Value, 111);
    EXPECT_TRUE(provider.IsInitialized());
    EXPECT_EQ(Events, (std::vector<std::string>{"received true", "initialized true"}));

    // Enough time for the client's retry. Both events then fire a second time, so a listener must
    // cope with being called more than once in a run.
    SecondsSettled(10.2f);
    EXPECT_EQ(price.Value, 300);
    EXPECT_EQ(Events, (std::vector<std::string>{"received true", "initialized true", "received true",
                                                "initialized true"}));
    EXPECT_EQ(Stored(), R"({"rouletteBasePrice":300})");
}

TEST_F(QorGmRemoteSettingsTest, WithoutAConnectionAtStartTheStoredCopyServesTheWholeRun) {
    Store(R"({"pmEnabled":"TRUE"})");
    // The connection has to be off before Watch asks for the provider, as that is when it settles
    // on the stored copy.
    SetOnline(false);
    QorRemoteSettingsProvider& provider = Watch();
    EXPECT_TRUE(LogContains(
        LogKind::Warning,
        "[QorGmRemoteSettings] : There is NO internet connection, the stored remote settings are used."));
    RemoteBool pm("pmEnabled", false);
    // No frame has run since the variable was made: with a table already present it takes its
    // value on construction. "TRUE" in capitals reads as true.
    EXPECT_TRUE(pm);
    Frames(4);
    EXPECT_TRUE(provider.IsInitialized());

    // The connection comes back and the client initializes: the provider no longer listens.
    SetOnline(true);
    Server.SetDefault(kInitialize, GmReply::Json(Envelope(R"({"pmEnabled":false})")));
    QorGm::Initialize();
    StepSettled(6);
    EXPECT_TRUE(QorGm::IsInitialized());
    // The server's false reaches neither the variable nor the store, so the settings do not change
    // in the middle of a run.
    EXPECT_TRUE(pm);
    EXPECT_EQ(Stored(), R"({"pmEnabled":"TRUE"})");
    EXPECT_EQ(Events,
              (std::vector<std::string>{"initialized true"}));  // "received" came before Watch() returned
}

TEST_F(QorGmRemoteSettingsTest, NoConnectionAndNoStoredCopyStillInitializesWithEveryDefault) {
    SetOnline(false);
    QorRemoteSettingsProvider& provider = Watch();
    RemoteInt interval("lootboxInterval", 3);
    RemoteBool lootboxes("lootboxesEnabled", false);
    Frames(4);
    EXPECT_TRUE(provider.IsInitialized());
    // The flag is false because no table was found, yet the event still comes, so code waiting for
    // it is not stuck.
    EXPECT_EQ(Events, (std::vector<std::string>{"initialized false"}));
    EXPECT_EQ(interval.Value, 3);
    EXPECT_FALSE(lootboxes);
    // Variables keep their local values silently when there is no table at all; a missing key is
    // only reported against a table that exists.
    EXPECT_FALSE(Logs("does not exist"));

    // A direct read gives back the caller's own default, 9, and not the 3 of the variable with the
    // same key. Unlike the variables, it logs an error.
    EXPECT_EQ(provider.GetInt("lootboxInterval", 9), 9);
    EXPECT_FALSE(provider.HasKey("lootboxInterval"));
    EXPECT_TRUE(LogContains(LogKind::Error, "[QorGmRemoteSettings] : QorRemoteSettings did NOT received!"));
    int ran = 0;
    // Registered after initialization, the callback runs at once, without waiting for a frame.
    provider.DoAfterInitialized([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

TEST_F(QorGmRemoteSettingsTest, ASuccessWithoutATableOrWithABrokenOneFallsBackToTheStoredCopy) {
    struct Case {
        const char* Name;
        std::optional<std::string> Settings;
        const char* Log;
    };
    const std::vector<Case> cases{
        {"no settings", std::nullopt, nullptr},  // its debug line is below the logger's level
        {"not an object", std::string("[1,2]"),
         "[QorGmRemoteSettings] : Remote settings are NOT a JSON object, the stored settings are used: "
         "[1,2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already called SetUp, so each round closes the open state before
        // starting afresh; the last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        Store(R"({"minEarnedCoin":50})");
        Server.SetDefault(kInitialize, GmReply::Json(Envelope(c.Settings)));
        QorRemoteSettingsProvider& provider = Watch();
        RemoteInt coins("minEarnedCoin", 45);
        QorGm::Initialize();
        StepSettled(6);
        EXPECT_TRUE(QorGm::IsInitialized());
        if (c.Log) {
            EXPECT_TRUE(Logs(c.Log));
        }
        EXPECT_TRUE(provider.IsInitialized());
        EXPECT_EQ(coins.Value, 50);
        // An answer without a usable table must leave the stored copy alone, or the next offline
        // start would have nothing to fall back on.
        EXPECT_EQ(Stored(), R"({"minEarnedCoin":50})");
    }
}

class RemoteReadingTest : public QorGmRemoteSettingsTest {
protected:
    /// A provider offline over this stored table.
    QorRemoteSettingsProvider& Over(const std::string& table) {
        // Order matters: the text must be stored and the connection off before the provider is
        // asked for, because it reads its table in that call.
        Store(table);
        SetOnline(false);
        return QorGm::RemoteSettings();
    }
};

TEST_F(RemoteReadingTest, ValuesReadFromTheirTextWhateverTheirJsonKind) {
    QorRemoteSettingsProvider& p = Over(
        R"({"asText":"300","asNumber":300,"asWhole":300.0,"fraction":2.5,"padded":" 42 ","huge":"9999999999",)"
        R"("one":1,"trueText":"True","oddCase":"tRuE","jsonTrue":true,"yes":"yes",)"
        R"("quarter":"0.25","tenth":0.1,"word":"abc","exp":"1e2","inf":"inf"})");
    struct IntCase {
        const char* Key;
        std::int32_t Expected;
    };
    // The default -7 is returned for a missing key alone; a key that is present but unreadable
    // gives 0. So 2.5 is not cut to 2, and 9999999999, above the limit of 2147483647, is not
    // wrapped.
    for (auto c : {IntCase{"asText", 300},
                   {"asNumber", 300},
                   {"asWhole", 300},
                   {"padded", 42},
                   {"fraction", 0},
                   {"huge", 0},
                   {"word", 0},
                   {"missing", -7}}) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(p.GetInt(c.Key, -7), c.Expected);
    }
    struct BoolCase {
        const char* Key;
        bool Expected;
    };
    // With true as the default, each false must come from the value itself: the number 1 and the
    // text "yes" do not count as true, while the word "true" does in any mix of capitals.
    for (auto c : {BoolCase{"one", false},
                   {"trueText", true},
                   {"oddCase", true},
                   {"jsonTrue", true},
                   {"yes", false},
                   {"missing", true}}) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(p.GetBool(c.Key, true), c.Expected);
    }
    struct FloatCase {
        const char* Key;
        float Expected;
    };
    // "inf" gives 0 like a word does, so an infinite value cannot enter through the table. The
    // comparison is exact, so 0.1 must become the nearest float.
    for (auto c : {FloatCase{"quarter", 0.25f},
                   {"tenth", 0.1f},
                   {"asNumber", 300.0f},
                   {"exp", 100.0f},
                   {"word", 0.0f},
                   {"inf", 0.0f},
                   {"missing", 9.5f}}) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(p.GetFloat(c.Key, 9.5f), c.Expected);
    }
    // Numbers and booleans are turned into text: 300.0 loses its fraction and true becomes "True"
    // with a capital.
    EXPECT_EQ(p.GetString("asNumber", "d"), "300");
    EXPECT_EQ(p.GetString("asWhole", "d"), "300");
    EXPECT_EQ(p.GetString("jsonTrue", "d"), "True");
    EXPECT_EQ(p.GetString("word", "d"), "abc");
    EXPECT_EQ(p.GetString("missing", "d"), "d");
    EXPECT_TRUE(p.HasKey("word"));
    EXPECT_FALSE(p.HasKey("missing"));
}

TEST_F(RemoteReadingTest, RemoteVariablesTakeTheTableAndKeepTheirValueForMissingKeys) {
    // The values are sent in mixed JSON kinds, so each variable has to convert: a text for the
    // float, a number for the string and an unreadable word for the last integer.
    Over(
        R"({"rouletteBasePrice":300,"cffEnabled":"True","rateUsProbability":"0.5","idfaAuthorizationHeader":7,)"
        R"("lootboxInterval":"often"})");
    RemoteInt price("rouletteBasePrice", 250);
    RemoteBool cff("cffEnabled", false);
    RemoteFloat probability("rateUsProbability", 0.1f);
    RemoteString header("idfaAuthorizationHeader", "Allow tracking?");
    RemoteInt interval("lootboxInterval", 3);
    RemoteInt missing("minEarnedCoin", 45);
    RemoteInt fixed("", 5);

    EXPECT_EQ(price.Value, 300);
    EXPECT_TRUE(cff);
    EXPECT_EQ(probability.Value, 0.5f);
    // The cast asks for the variable's conversion to a string, which the comparison inside
    // EXPECT_EQ would not apply by itself.
    EXPECT_EQ(static_cast<const std::string&>(header), "7");
    EXPECT_EQ(interval.Value, 0);  // unreadable: 0, not the local default
    // A missing key keeps the local 45 and logs an error, in contrast to the unreadable value
    // above, which replaced the local 3 with 0.
    EXPECT_EQ(missing.Value, 45);
    EXPECT_TRUE(LogContains(LogKind::Error,
                            "[RemoteVariable] : Key: 'minEarnedCoin' does not exist in QorRemoteSettings."));
    EXPECT_EQ(fixed.Value, 5);
    EXPECT_FALSE(Logs("Key: ''"));

    EXPECT_EQ(price.ToString(), "300");
    EXPECT_EQ(cff.ToString(), "True");
    EXPECT_EQ(probability.ToString(), "0.5");
    EXPECT_EQ(header.ToString(), "7");
    EXPECT_EQ(RemoteFloat("", 0.1f).ToString(), "0.1");
    // Taking the table's 300 changes Value only; the local default stays readable beside it.
    EXPECT_EQ(price.DefaultValue, 250);
}

TEST_F(RemoteReadingTest, AVariableOutlivingItsProviderIsHarmless) {
    Over(R"({"rouletteBasePrice":300})");
    // Held by pointer so that the test chooses when it is destroyed: after the engine reset, when
    // its destructor can no longer rely on the provider.
    auto price = std::make_unique<RemoteInt>("rouletteBasePrice", 250);
    Engine::Reset();  // the provider goes; the variable stays
    // The value is kept in the variable itself, so reading it does not go back to the provider.
    EXPECT_EQ(price->Value, 300);
    price.reset();
}

}  // namespace

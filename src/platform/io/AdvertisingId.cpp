#include "platform/io/AdvertisingId.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/io/Settings.h"

namespace cubeisles {
namespace {

// Answers collected from the source are handed out during the frame's network stage, so that every
// answer, however quick, reaches its caller on a later frame.
struct Dispatch {
    struct Answer {
        AdvertisingIdCallback Callback;
        std::string Id;
        bool TrackingEnabled;
        std::string Error;
    };
    std::vector<Answer> Ready;
    IAdvertisingIdSource* Source = nullptr;
    std::uint64_t Generation = 0;  ///< bumped by a reset, so late answers of a previous run are dropped

    Dispatch() {
        Engine::Loop().NetworkStage.SubscribeForever([this] { Deliver(); });
        Engine::AddResetHook([this] {
            Ready.clear();
            ++Generation;
        });
    }

    void Deliver() {
        if (Ready.empty()) return;
        std::vector<Answer> answers;
        answers.swap(Ready);
        for (auto& answer : answers) answer.Callback(answer.Id, answer.TrackingEnabled, answer.Error);
    }
};

Dispatch& State() {
    static Dispatch dispatch;
    return dispatch;
}

class DesktopSource final : public IAdvertisingIdSource {
public:
    bool Request(AdvertisingIdCallback answer) override {
        // A desktop has no identifier of its own; the setting lends it one, with tracking allowed, so that
        // what a phone does with a real identifier can run here too.
        const std::string lent = Settings::Current().GetString(AdvertisingId::kDesktopIdSetting);
        if (lent.empty() || lent == AdvertisingId::kZeroId)
            answer(AdvertisingId::kZeroId, false, "");
        else
            answer(lent, true, "");
        return true;
    }
};

}  // namespace

bool AdvertisingId::Request(AdvertisingIdCallback callback) {
    static DesktopSource desktop;
    Dispatch& state = State();
    IAdvertisingIdSource& source = state.Source ? *state.Source : desktop;
    const std::uint64_t generation = state.Generation;
    return source.Request([callback = std::move(callback), generation](const std::string& id, bool tracking,
                                                                       const std::string& error) {
        Dispatch& s = State();
        if (s.Generation != generation || !callback) return;
        s.Ready.push_back({callback, id, tracking, error});
    });
}

void AdvertisingId::SetSource(IAdvertisingIdSource* source) {
    State().Source = source;
}

}  // namespace cubeisles

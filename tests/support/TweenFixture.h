#pragma once
// Shared by the tween tests: a clean TweenManager per test, the platform log captured, the manager
// driven with exact deltas, and a float property that counts its writes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/PlatformLog.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace cubeisles::tweentest {

/// A float property behind a getter and a setter.
struct Probe {
    float Value = 0;
    int Writes = 0;
    std::function<float()> Get() {
        return [this] { return Value; };
    }
    std::function<void(float)> Set() {
        return [this](float v) {
            Value = v;
            ++Writes;
        };
    }
    /// A linear tween of this property.
    Tween To(float end, float duration) {
        return Tweens::To(Get(), Set(), end, duration).SetEase(Ease::Linear);
    }
};

/// Counts every callback of a tween.
struct Calls {
    int Start = 0, Update = 0, Step = 0, Complete = 0, Kill = 0;
    template <class Handle>
    Handle& Attach(Handle& tween) {
        return tween.OnStart([this] { ++Start; })
            .OnUpdate([this] { ++Update; })
            .OnStepComplete([this] { ++Step; })
            .OnComplete([this] { ++Complete; })
            .OnKill([this] { ++Kill; });
    }
};

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TweenManager::Instance().KillAll();
        PlatformLog::SetSink([this](LogKind kind, std::string_view text) {
            if (kind != LogKind::Info) Logged.emplace_back(text);
        });
    }
    void TearDown() override {
        TweenManager::Instance().KillAll();
        PlatformLog::SetSink(nullptr);
    }

    /// `frames` updates of `seconds` each, game and real time alike.
    static void Step(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) TweenManager::Instance().Update(seconds, seconds);
    }
    bool Logs(const std::string& text) const {
        for (const std::string& line : Logged)
            if (line == text) return true;
        return false;
    }

    std::vector<std::string> Logged;  ///< warnings and errors, exact text
};

}  // namespace cubeisles::tweentest

// The UI's cost per frame on a screen of 200 nodes (100 rounded cards with shadows and 100 text
// labels): laid out and walked only (the baseline), drawn through the null backend (the batcher's own
// work, with its draw calls), drawn with one text changing every frame (a counter ticking), drawn by
// GL ES 3 into an offscreen framebuffer when a display is there (GPU work finished each frame), and
// a press routed through the whole screen.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/OffscreenGlSurface.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "support/AllocationCounter.h"

using namespace cubeisles;

namespace {

constexpr int kCards = 100;  // 100 images and 100 texts

struct Screen200 {
    UiText* Ticker = nullptr;
};

/// Ten rows of ten cards, each a white rounded rectangle with a shadow and a dark label.
Screen200 BuildScreen() {
    Engine::Reset();
    Screen200 s;
    Canvas* canvas = Ui::CreateCanvas("Bench");
    for (int i = 0; i < kCards; ++i) {
        UiImage* card = Ui::CreateImage("Card", canvas->Node(), UiStyle::CardWhite, {96, 150}, 18);
        card->SetShadow(Color{0, 0, 0, 0.3f}, {0, -6}, 10);
        RectNode* node = card->GetGameObject()->GetComponent<RectNode>();
        node->SetAnchor({0, 1});
        node->SetPosition({60 + 104.0f * (i % 10), -110 - 170.0f * (i / 10)});
        UiText* label = Ui::CreateText("Label", node, "ITEM " + std::to_string(i), 22, UiStyle::TextDark);
        if (i == 0) s.Ticker = label;
    }
    return s;
}

void Counters(benchmark::State& state, std::uint64_t allocations) {
    const auto& stats = UiRenderer::Instance().LastFrame();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["draws"] = stats.Draws;
    state.counters["quads"] = stats.Quads;
    state.counters["nodes"] = stats.Nodes;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Baseline: every node placed (anchors, pivots, transforms, alpha) as drawing does, but no quads.
void BM_UiLayoutOnly(benchmark::State& state) {
    BuildScreen();
    UiRenderer::Instance().LayoutOnly();
    for (auto _ : state) benchmark::DoNotOptimize(UiRenderer::Instance().LayoutOnly());
    state.counters["nodes"] = UiRenderer::Instance().LastFrame().Nodes;
    Engine::Reset();
}
BENCHMARK(BM_UiLayoutOnly)->Unit(benchmark::kMicrosecond);

// The same screen drawn through the null backend: walking, quads, batching.
void BM_UiDrawNull(benchmark::State& state) {
    BuildScreen();
    auto backend = std::make_unique<NullUiBackend>();
    NullUiBackend& null = *backend;
    UiRenderer::Instance().SetBackend(std::move(backend));
    UiRenderer::Instance().Draw();  // warm: glyph cells made, lists at their working size
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) UiRenderer::Instance().Draw();
    Counters(state, bench::AllocationCount() - before);
    benchmark::DoNotOptimize(null.Frames());
    UiRenderer::Instance().SetBackend(nullptr);
    Engine::Reset();
}
BENCHMARK(BM_UiDrawNull)->Unit(benchmark::kMicrosecond);

// As above with one label changing every frame, as a counting number does.
void BM_UiDrawNullTicking(benchmark::State& state) {
    Screen200 s = BuildScreen();
    UiRenderer::Instance().SetBackend(std::make_unique<NullUiBackend>());
    UiRenderer::Instance().Draw();
    int n = 0;
    std::string text;
    text.reserve(32);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        text = "ITEM ";
        text += static_cast<char>('0' + n++ % 10);
        s.Ticker->SetText(text);
        UiRenderer::Instance().Draw();
    }
    Counters(state, bench::AllocationCount() - before);
    UiRenderer::Instance().SetBackend(nullptr);
    Engine::Reset();
}
BENCHMARK(BM_UiDrawNullTicking)->Unit(benchmark::kMicrosecond);

// The same screen drawn by GL ES 3 in a hidden window's offscreen framebuffer, finished every frame.
void BM_UiDrawGl(benchmark::State& state) {
    std::string why;
    auto surface = OffscreenGlSurface::Create(540, 960, &why);
    if (!surface) {
        state.SkipWithError(("no GL ES 3 surface: " + why).c_str());
        return;
    }
    BuildScreen();
    UiRenderer::Instance().SetBackend(std::make_unique<GlUiBackend>());
    surface->Clear(Color{0, 0, 0, 1});
    UiRenderer::Instance().Draw();
    surface->Finish();
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        surface->Clear(Color{0.5f, 0.8f, 0.95f, 1});
        UiRenderer::Instance().Draw();
        surface->Finish();
    }
    Counters(state, bench::AllocationCount() - before);
    state.SetLabel(surface->Description());
    Engine::Reset();
    UiRenderer::Instance().SetBackend(nullptr);  // its GL objects go while the context is current
}
BENCHMARK(BM_UiDrawGl)->Unit(benchmark::kMicrosecond);

// Baseline for the GL figure: clearing and finishing the same framebuffer with no UI in it.
void BM_UiGlClearOnly(benchmark::State& state) {
    std::string why;
    auto surface = OffscreenGlSurface::Create(540, 960, &why);
    if (!surface) {
        state.SkipWithError(("no GL ES 3 surface: " + why).c_str());
        return;
    }
    for (auto _ : state) {
        surface->Clear(Color{0.5f, 0.8f, 0.95f, 1});
        surface->Finish();
    }
}
BENCHMARK(BM_UiGlClearOnly)->Unit(benchmark::kMicrosecond);

// A press and release routed through the 200 nodes to the card drawn on top at that point.
void BM_UiPressRouting(benchmark::State& state) {
    BuildScreen();
    Button* last = nullptr;
    for (GameObject* root : Engine::ActiveScene().Roots())
        for (GameObject* c = root->FirstChild(); c; c = c->NextSibling()) last = c->AddComponent<Button>();
    int clicks = 0;
    last->OnClick.SubscribeForever([&clicks] { ++clicks; });
    const Vector2 at = last->GetGameObject()->GetComponent<RectNode>()->ScreenPoint();
    for (auto _ : state) {
        UiInput::PointerDown(at);
        UiInput::PointerUp(at);
    }
    if (clicks != static_cast<int>(state.iterations())) state.SkipWithError("a press missed the card");
    Engine::Reset();
}
BENCHMARK(BM_UiPressRouting)->Unit(benchmark::kMicrosecond);

}  // namespace

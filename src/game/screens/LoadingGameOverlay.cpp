/*
 * Builds a full-screen loading cover in code and turns its ring of dots every frame. Create makes
 * a canvas and has Build fill it, then hides the canvas object; Build can also fill a node of
 * another canvas. Build stores the ring in a weak reference, which Update and Spinner read, so a
 * destroyed ring is skipped.
 */
#include "game/screens/LoadingGameOverlay.h"

#include <cmath>

#include "game/screens/ScreenWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {
using W = ScreenWidgets;
constexpr int kDots = 12;
constexpr float kRingRadius = 70;
}  // namespace

LoadingGameOverlay* LoadingGameOverlay::Create() {
    // The canvas is hidden only after Build has finished, and hiding it hides the component too,
    // since Build puts the component on the canvas object.
    Canvas* canvas = Ui::CreateCanvas("LoadingGameOverlay", SortingOrder);
    LoadingGameOverlay* overlay = Build(canvas->Node());
    canvas->GetGameObject()->SetActive(false);
    return overlay;
}

LoadingGameOverlay* LoadingGameOverlay::Build(RectNode* parent) {
    RectNode* root = Ui::CreateNode("LoadingGameCover", parent);
    root->Stretch();
    // The view is the canvas object when there is one, so that showing it shows the whole cover.
    GameObject* host = parent->OwnCanvas() ? parent->GetGameObject() : root->GetGameObject();
    auto* overlay = host->AddComponent<LoadingGameOverlay>();

    UiImage* sky = root->GetGameObject()->AddComponent<UiImage>();
    sky->SetGradient(Color::Hex(0x8FDDF6), Color::Hex(0xFFF1D6));
    root->GetGameObject()->AddComponent<InputBlocker>();

    // A small stack of cubes in the game's palette.
    const unsigned palette[] = {0xFF5B6E, 0xFF9F43, 0xFFD93D, 0x4CD787, 0x3FA7FF, 0x9B6BFF};
    RectNode* stack = Ui::CreateNode("Cubes", root);
    stack->SetPosition({0, 300});
    const int rows[] = {3, 2, 1};
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < rows[row]; ++col, ++n) {
            // Steps through the palette in jumps so neighbours differ: the six cubes take entries
            // 0, 4, 2, then 1, 5, then 4.
            const Color c = Color::Hex(palette[(n * 4 + row) % 6]);
            UiImage* cube = Ui::CreateImage("Cube", stack, c, {104, 104}, 14);
            cube->SetBottomEdge(12, Color{c.r * 0.62f, c.g * 0.62f, c.b * 0.62f, 1});
            // Centres each row around x = 0 with a step of 114, leaving 10 units between cubes 104
            // wide. The bottom row sits at -114, 0 and 114, the middle one at -57 and 57, the top
            // one at 0.
            W::NodeOf(cube)->SetPosition(
                {-57.0f * static_cast<float>(rows[row] - 1) + 114.0f * static_cast<float>(col),
                 -114.0f + 118.0f * static_cast<float>(row)});
        }
    UiText* name = W::WorldText(root, "Title", Texts::Get("LoadingGameOverlay/Title"), 150);
    name->SetLetterSpacing(6);
    W::NodeOf(name)->SetPosition({0, 0});

    RectNode* spinner = Ui::CreateNode("Spinner", root);
    spinner->SetSize({2 * kRingRadius + 30, 2 * kRingRadius + 30});
    spinner->SetPosition({0, -420});
    for (int i = 0; i < kDots; ++i) {
        // Dots are 30 degrees apart, counter-clockwise from the top: dot 0 is at (0, 70) and dot 3
        // at (-70, 0).
        const float angle = 6.2831853f * static_cast<float>(i) / kDots;
        // Runs from 0.15 for dot 0 to exactly 1 for dot 11; dividing by kDots - 1 makes the last
        // dot fully opaque.
        const float alpha = 0.15f + 0.85f * static_cast<float>(i) / (kDots - 1);
        UiImage* dot = Ui::CreateImage("Dot", spinner, Color{1, 1, 1, alpha}, {26, 26});
        dot->SetPill();
        dot->SetShadow(Color{0.05f, 0.1f, 0.25f, 0.25f * alpha}, {0, -3}, 4);
        W::NodeOf(dot)->SetPosition({-kRingRadius * std::sin(angle), kRingRadius * std::cos(angle)});
    }
    overlay->_spinner = spinner;
    UiText* label = W::WorldText(root, "Label", Texts::Get("LoadingGameOverlay/Loading"), 56);
    label->SetLetterSpacing(6);
    W::NodeOf(label)->SetPosition({0, -580});
    return overlay;
}

RectNode* LoadingGameOverlay::Spinner() const {
    return _spinner.Get();
}

void LoadingGameOverlay::Update() {
    // Subtracting turns the ring clockwise, 324 degrees a second, or 5.4 in a frame of 1/60
    // second. The fmod keeps the angle from growing without limit and losing float precision.
    if (RectNode* spinner = _spinner.Get())
        spinner->SetRotation(
            std::fmod(spinner->Rotation() - 360.0f * TurnsPerSecond * Time::UnscaledDeltaTime(), 360.0f));
}

}  // namespace cubeisles

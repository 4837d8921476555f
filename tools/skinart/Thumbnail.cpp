#include "Thumbnail.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/CameraView.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"

namespace cubeisles::skinart {
namespace {

// Drawn four times larger and averaged down: render targets have no multisampling, and a thumbnail's
// rim must be smooth over any background.
constexpr int kOversample = 4;

/// Averages blocks of `factor` x `factor` pixels; colour is weighted by coverage, so the rim keeps
/// the ball's colour and only its alpha fades.
Image Shrink(const Image& big, int factor) {
    Image small(big.Width() / factor, big.Height() / factor);
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const Rgba8 p = big.At(x * factor + sx, y * factor + sy);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            if (a == 0) continue;
            auto channel = [a](unsigned sum) { return static_cast<std::uint8_t>((sum + a / 2) / a); };
            const unsigned n = static_cast<unsigned>(factor * factor);
            small.Set(x, y, {channel(r), channel(g), channel(b), static_cast<std::uint8_t>((a + n / 2) / n)});
        }
    return small;
}

}  // namespace

struct ThumbnailRenderer::Window {
    DesktopWindow Desktop;
};

std::unique_ptr<ThumbnailRenderer> ThumbnailRenderer::Create() {
    std::unique_ptr<ThumbnailRenderer> thumbnails(new ThumbnailRenderer());
    thumbnails->_window = std::make_unique<Window>();
    WindowSettings settings;
    settings.Title = "skinart";
    settings.Width = kThumbnailSize;
    settings.Height = kThumbnailSize;
    settings.Hidden = true;
    settings.VSync = false;
    if (!thumbnails->_window->Desktop.Open(settings)) return nullptr;
    auto backend = GlRenderBackend::Create();
    if (!backend) return nullptr;
    Renderer::Instance().SetBackend(std::move(backend));
    return thumbnails;
}

ThumbnailRenderer::~ThumbnailRenderer() {
    Engine::Reset();
    // The GL names belong to the window's context: let go of them while it still exists.
    Renderer::Instance().SetBackend(nullptr);
}

std::optional<Image> ThumbnailRenderer::Render(const Image& texture, const Material& ball) {
    Engine::Reset();
    Renderer& renderer = Renderer::Instance();
    renderer.Settings().Transparent = true;
    Material skinned = ball;
    skinned.Albedo = Color{1, 1, 1, 1};
    skinned.Texture = renderer.CreateTexture(texture);

    // The ball turned a little, so that its pattern shows its roundness, and seen slightly from above
    // with the game's sun over the viewer's right shoulder.
    GameObject* object = GameObject::Create("Ball");
    object->SetRotation(Quaternion::Euler({-12.0f, 18.0f, 8.0f}));
    object->AddComponent<SphereRenderer>(renderer.CreateMaterial(skinned));
    Engine::Loop().RunFrames(1);

    CameraView view;
    view.Pose.FieldOfView = 30.0f;
    const Quaternion look = Quaternion::Euler({14.0f, 0.0f, 0.0f});
    view.Pose.Rotation = look;
    view.Pose.Position = look * Vector3{0, 0, -2.2f};
    view.NearClip = 0.5f;
    view.FarClip = 10.0f;
    RenderTexture target(kThumbnailSize * kOversample, kThumbnailSize * kOversample);
    target.Render(view);
    Image big;
    const bool read = target.ReadPixels(big);
    Engine::Reset();
    if (!read) return std::nullopt;
    return Shrink(big, kOversample);
}

}  // namespace cubeisles::skinart

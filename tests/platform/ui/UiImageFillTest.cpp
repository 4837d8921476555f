// The two extra ways an image fills its rectangle, on the null backend: a sprite cut in nine slices
// (corners keep their size, edges and middle stretch, corners shrink alike when the image is smaller),
// and a render texture's picture, which a preview camera keeps drawing only while it is enabled.

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/PreviewCamera.h"
#include "platform/ui/Sprite.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

constexpr Vector2 kCentre{540, 960};

class UiImageFillTest : public UiTest {};

/// The screen rectangle of every quad of the list.
std::vector<UiRect> QuadRects(const UiDrawList& list) {
    std::vector<UiRect> rects;
    for (std::uint32_t q = 0; q < list.QuadCount(); ++q) {
        UiRect b{1e9f, 1e9f, -1e9f, -1e9f};
        for (int i = 0; i < 4; ++i) {
            const UiVertex& v = list.Vertices[q * 4 + i];
            b = {std::min(b.XMin, v.X), std::min(b.YMin, v.Y), std::max(b.XMax, v.X), std::max(b.YMax, v.Y)};
        }
        rects.push_back(b);
    }
    return rects;
}

TEST_F(UiImageFillTest, NineSlicesKeepTheirCornersAndStretchTheRest) {
    // A 40 x 20 sprite cut 10 in from the left, 4 from the bottom, 6 from the right, 8 from the top.
    const auto sprite = Sprite::FromImage(Image(40, 20));
    const UiBorder cut{10, 4, 6, 8};
    const struct {
        Vector2 Size;
        float Scale;
        bool Fill;
        std::vector<float> Columns, Rows;  ///< widths left to right, heights bottom to top
        std::size_t Quads;
    } cases[] = {
        {{200, 100}, 1, true, {10, 184, 6}, {4, 88, 8}, 9},
        {{200, 100}, 2, true, {20, 168, 12}, {8, 76, 16}, 9},
        {{200, 100}, 1, false, {10, 184, 6}, {4, 88, 8}, 8},  // a frame: no middle
        {{8, 6}, 1, true, {5, 0, 3}, {2, 0, 4}, 4},           // too small: corners shrink, nothing between
    };
    for (const auto& c : cases) {
        Engine::Reset();
        Canvas* canvas = Ui::CreateCanvas("Ui");
        UiImage* image = Ui::CreateSlicedImage("Panel", canvas->Node(), sprite, cut, c.Size, c.Scale);
        image->SetFillCenter(c.Fill);
        const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
        ASSERT_EQ(list.QuadCount(), c.Quads) << c.Size.x << " scale " << c.Scale;
        EXPECT_EQ(list.Commands.size(), 1u);  // one sprite: one draw call

        std::set<float> xs{kCentre.x - c.Size.x / 2}, ys{kCentre.y - c.Size.y / 2};
        for (float w : c.Columns) xs.insert(*xs.rbegin() + w);
        for (float h : c.Rows) ys.insert(*ys.rbegin() + h);
        std::set<float> seenX, seenY;
        for (const UiRect& r : QuadRects(list)) {
            seenX.insert({r.XMin, r.XMax});
            seenY.insert({r.YMin, r.YMax});
        }
        EXPECT_EQ(seenX, xs) << c.Size.x << " scale " << c.Scale;
        EXPECT_EQ(seenY, ys) << c.Size.x << " scale " << c.Scale;

        // The bottom left corner shows the sprite's bottom left corner (sprite rows run top down).
        const UiVertex& corner = list.Vertices[0];
        EXPECT_EQ(corner.Mode, static_cast<float>(UiQuadMode::Sprite));
        EXPECT_FLOAT_EQ(corner.X, kCentre.x - c.Size.x / 2);
        EXPECT_FLOAT_EQ(corner.U, 0);
        EXPECT_FLOAT_EQ(corner.V, 1);
        EXPECT_FLOAT_EQ(list.Vertices[1].U, 10.0f / 40);
        EXPECT_FLOAT_EQ(list.Vertices[2].V, 1 - 4.0f / 20);
    }
}

TEST_F(UiImageFillTest, AnImageShowsARenderTextureInItsOwnDrawCall) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    auto picture = std::make_shared<RenderTexture>(128, 64);
    UiImage* preview = Ui::CreateImage("Preview", canvas->Node(), Color{1, 1, 1, 1}, {256, 128});
    preview->SetSprite(Sprite::FromImage(Image(4, 4)));  // the picture wins over a sprite
    preview->SetRenderTexture(picture);
    Ui::CreateImage("Plate", canvas->Node(), Color{1, 0, 0, 1}, {50, 50});  // a shape joins anything
    UiImage* icon = Ui::CreateImage("Icon", canvas->Node(), Color{1, 1, 1, 1}, {50, 50});
    icon->SetSprite(Sprite::FromImage(Image(8, 8)));

    EXPECT_EQ(preview->PreferredSize(), (Vector2{128, 64}));
    const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
    ASSERT_EQ(list.Commands.size(), 2u);
    EXPECT_EQ(list.Commands[0].Picture, picture.get());
    EXPECT_EQ(list.Commands[0].SpriteTexture, nullptr);
    EXPECT_EQ(list.Commands[0].QuadCount, 2u);
    EXPECT_EQ(list.Commands[1].Picture, nullptr);
    // A rendered picture's rows run bottom up: the image's bottom edge samples v = 0.
    const UiVertex& bottomLeft = list.Vertices[0];
    EXPECT_LT(bottomLeft.Y, kCentre.y);
    EXPECT_LT(bottomLeft.V, 0.5f);

    preview->SetRenderTexture(nullptr);  // back to its sprite
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().Commands[0].Picture, nullptr);
}

TEST_F(UiImageFillTest, APreviewCameraDrawsEveryFrameOnlyWhileItIsOnAndShowsItsPicture) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    UiImage* image = Ui::CreateImage("Preview", canvas->Node(), Color{1, 1, 1, 1}, {256, 256});
    GameObject* eye = GameObject::Create("PreviewCamera");
    auto* camera = eye->AddComponent<PreviewCamera>();
    camera->SetTextureSize(200, 100);
    camera->SetTargetImage(image);
    ASSERT_NE(image->GetRenderTexture(), nullptr);
    EXPECT_EQ(image->GetRenderTexture(), camera->TargetTexture());
    EXPECT_EQ(image->GetRenderTexture()->Width(), 200);

    Frames(3);
    EXPECT_EQ(camera->RenderCount(), 3);
    camera->SetEnabled(false);
    Frames(3);
    eye->SetActive(false);
    camera->SetEnabled(true);  // on, but on an inactive object
    Frames(3);
    EXPECT_EQ(camera->RenderCount(), 3);
    eye->SetActive(true);
    Frames(2);
    EXPECT_EQ(camera->RenderCount(), 5);
}

}  // namespace
}  // namespace cubeisles::test

/*
 * Builds ready-made UI objects in code: canvases, images, texts, buttons, cards, input blockers,
 * pagers and the nine-slice art for tiles. Most builders start with CreateNode, which puts a
 * RectNode on a new object, and then add and set up the components that work on that node. Some
 * children are found again by name, so the names given here are part of how ButtonLabel and
 * PagerPage work. TileBorder and TileSprite share one border rule and must be given the same
 * radius.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"

namespace cubeisles {

Canvas* Ui::CreateCanvas(const std::string& name, int sortingOrder) {
    GameObject* o = GameObject::Create(name);
    // The node goes on before the components that need it: a RectMask, for one, looks for it when
    // enabled and clips nothing without it.
    o->AddComponent<RectNode>();
    Canvas* canvas = o->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

RectNode* Ui::CreateNode(const std::string& name, RectNode* parent) {
    GameObject* o = GameObject::Create(name, parent ? parent->GetGameObject() : nullptr);
    return o->AddComponent<RectNode>();
}

RectNode* Ui::CreateSafeArea(Canvas* canvas) {
    RectNode* node = CreateNode("SafeArea", canvas->Node());
    const float m = UiStyle::SafeMargin;
    node->Stretch(m, m, m, m);
    return node;
}

UiImage* Ui::CreateImage(const std::string& name, RectNode* parent, Color color, Vector2 size,
                         float cornerRadius) {
    RectNode* node = CreateNode(name, parent);
    // A new node has both anchors at the parent's centre, so this is its whole size whatever the
    // parent's.
    node->SetSize(size);
    UiImage* image = node->GetGameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    image->SetCornerRadius(cornerRadius);
    return image;
}

UiText* Ui::CreateText(const std::string& name, RectNode* parent, const std::string& text, float size,
                       Color color, UiAlign align) {
    RectNode* node = CreateNode(name, parent);
    UiText* t = node->GetGameObject()->AddComponent<UiText>();
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    t->SetText(text);
    // Measured last, once font size and text are set. The node is sized this one time; a later
    // change of text does not come back through here.
    const Vector2 pref = t->PreferredSize();
    node->SetSize({pref.x, pref.y});
    return t;
}

Button* Ui::CreatePillButton(const std::string& name, RectNode* parent, const std::string& label, Color face,
                             Color edge, Vector2 size) {
    UiImage* image = CreateImage(name, parent, face, size);
    image->SetPill();
    // A lighter top gives the face some roundness; the lip under it is what makes it read as a button.
    const Color top{std::min(1.0f, face.r * 1.12f + 0.04f), std::min(1.0f, face.g * 1.12f + 0.04f),
                    std::min(1.0f, face.b * 1.12f + 0.04f), face.a};
    image->SetGradient(top, face);
    // The proportions follow the height: a button 100 high gets an edge of 9, a shadow 12 below
    // it, label type of 42 and side margins of 30.
    image->SetBottomEdge(size.y * 0.09f, edge);
    image->SetShadow(Color{0.05f, 0.07f, 0.16f, 0.28f}, {0, -size.y * 0.12f}, size.y * 0.12f);
    RectNode* node = image->GetGameObject()->GetComponent<RectNode>();
    Button* button = node->GetGameObject()->AddComponent<Button>();

    // ButtonLabel looks the child up under this very name.
    UiText* text = CreateText("Label", node, label, size.y * 0.42f, UiStyle::TextWhite);
    // Replaces the measured size from CreateText with the button's own area, less the side
    // margins.
    text->GetGameObject()->GetComponent<RectNode>()->Stretch(size.y * 0.3f, 0, size.y * 0.3f, 0);
    text->SetBestFit(true);
    text->SetShadow(Color{edge.r * 0.55f, edge.g * 0.55f, edge.b * 0.55f, 0.75f}, {0, -size.y * 0.035f},
                    size.y * 0.02f);
    return button;
}

UiImage* Ui::CreateCard(const std::string& name, RectNode* parent, Vector2 size) {
    UiImage* card = CreateImage(name, parent, UiStyle::CardWhite, size, 56);
    card->SetShadow(Color{0.04f, 0.05f, 0.14f, 0.35f}, {0, -18}, 40);
    return card;
}

InputBlocker* Ui::CreateBlocker(const std::string& name, RectNode* parent, Color dim) {
    RectNode* node = CreateNode(name, parent);
    node->Stretch();
    // A fully clear dim needs no image: the blocker catches presses whether or not the node has a
    // graphic.
    if (dim.a > 0) node->GetGameObject()->AddComponent<UiImage>()->SetColor(dim);
    return node->GetGameObject()->AddComponent<InputBlocker>();
}

UiText* Ui::ButtonLabel(const Button& button) {
    GameObject* label = button.GetGameObject()->FindChild("Label");
    return label ? label->GetComponent<UiText>() : nullptr;
}

PagedScrollView* Ui::CreatePager(const std::string& name, RectNode* parent, Vector2 size, int pages) {
    RectNode* view = CreateNode(name, parent);
    view->SetSize(size);
    view->GetGameObject()->AddComponent<RectMask>();
    RectNode* content = CreateNode("Content", view);
    content->Stretch();
    auto* pager = view->GetGameObject()->AddComponent<PagedScrollView>();
    pager->SetContent(content);
    // The first page is made outside the loop, so a pager has one page even when asked for 0 or
    // fewer.
    pager->SetPageCount(1);
    MakePage(*content, 0);
    for (int i = 1; i < pages; ++i) AddPagerPage(*pager);
    return pager;
}

RectNode* Ui::AddPagerPage(PagedScrollView& pager) {
    RectNode* content = pager.Content();
    if (!content) return nullptr;
    // A pager can count a page that was never made. If Page1 is missing, the new page becomes the
    // first and the count is set to 1; with three pages made, the new one gets index 3, the name
    // Page4 and a count of 4.
    const int index = PagerPage(pager, 0) ? pager.PageCount() : 0;
    RectNode* page = MakePage(*content, index);
    pager.SetPageCount(index + 1);
    return page;
}

RectNode* Ui::MakePage(RectNode& content, int index) {
    RectNode* page = CreateNode("Page" + std::to_string(index + 1), &content);
    // Anchored one whole width further right each: the pages follow the view's size.
    page->SetAnchors({static_cast<float>(index), 0}, {static_cast<float>(index + 1), 1});
    // The anchors already span the full page, so the default delta of 100 would make it too large.
    page->SetSizeDelta({0, 0});
    return page;
}

RectNode* Ui::PagerPage(const PagedScrollView& pager, int page) {
    RectNode* content = pager.Content();
    if (!content || page < 0) return nullptr;
    // Indices start at 0 and names at 1, as MakePage writes them.
    GameObject* node = content->GetGameObject()->FindChild("Page" + std::to_string(page + 1));
    return node ? node->GetComponent<RectNode>() : nullptr;
}

UiBorder Ui::TileBorder(int radius) {
    // Must match the border in TileSprite, or the slices would cut through the drawn corners.
    return UiBorder::All(static_cast<float>(std::max(1, radius) + 2));
}

std::shared_ptr<Sprite> Ui::TileSprite(Color face, Color rim, int radius) {
    radius = std::max(1, radius);
    // The four extra pixels are the middle that stretches: radius 20 gives a border of 22 and a
    // picture 48 pixels square.
    const int border = radius + 2, size = 2 * border + 4;
    const float half = size * 0.5f, r = static_cast<float>(radius);
    // The bands grow with the radius but have a least width, so small tiles keep them. Radius 20
    // gives a rim of 3.2, a lip of 8 and a light band of 5; radius 5 falls back to 2, 3 and 2.
    const float rimWidth = std::max(2.0f, r * 0.16f), lip = std::max(3.0f, r * 0.4f),
                band = std::max(2.0f, r * 0.25f);
    const auto mix = [](Color a, Color b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t};
    };
    const Color light = mix(face, Color{1, 1, 1, face.a}, 0.35f);
    const Color dark = mix(face, Color{0, 0, 0, face.a}, 0.22f);
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Signed distance to the rounded edge (negative inside), at the pixel's centre.
            const float px = std::fabs(x + 0.5f - half) - (half - 1 - r);
            // Measured from the centre of the corner's arc. The shape stops one pixel short of the
            // picture's edge: with radius 20 the arc centres lie 3 from the middle, and 3 + 20 is
            // 23 of the 24 available.
            const float py = std::fabs(y + 0.5f - half) - (half - 1 - r);
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
            const float d = outside + std::min(std::max(px, py), 0.0f) - r;
            // Fades over one pixel across the edge. On the middle row at radius 20, column 0 has d
            // = 0.5 and no coverage, while column 1 has d = -0.5 and is full; in-between values
            // appear round the corners.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            // Rows from the top (as images are stored): the light band under the top rim, the lip
            // above the bottom rim.
            const float fromTop = y + 0.5f - 1, fromBottom = size - 1 - (y + 0.5f);
            Color c = face;
            // The lip is tested before the light band, so it wins where a tiny tile makes them
            // meet, as on row 4 of the 10 at radius 1.
            if (fromBottom < rimWidth + lip)
                c = dark;
            else if (fromTop < rimWidth + band)
                c = light;
            // Comes last so that the rim runs unbroken over the lip and the band.
            if (d > -rimWidth) c = rim;
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
            };
            // Coverage goes into alpha alone; the colour keeps its full strength at the edge.
            img.Set(x, y, Rgba8{byte(c.r), byte(c.g), byte(c.b), byte(c.a * coverage)});
        }
    return Sprite::FromImage(std::move(img));
}

UiImage* Ui::CreateSlicedImage(const std::string& name, RectNode* parent, std::shared_ptr<Sprite> sprite,
                               UiBorder border, Vector2 size, float scale) {
    // For a picture from TileSprite, the border to pass is the one TileBorder gives for the same
    // radius.
    UiImage* image = CreateImage(name, parent, Color{1, 1, 1, 1}, size);
    image->SetSprite(std::move(sprite));
    image->SetNineSlice(border, scale);
    return image;
}

}  // namespace cubeisles

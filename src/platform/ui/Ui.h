#pragma once
// Short ways to build UI trees in code (the part a scene editor plays elsewhere): a canvas, nodes,
// images, texts, pill buttons, cards, a full-screen blocker. Each returns the component it made; the
// usual RectNode settings then adjust placement.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/UiAlign.h"

namespace cubeisles {

class Button;
class Canvas;
class InputBlocker;
class PagedScrollView;
class RectNode;
class Sprite;
class UiImage;
class UiText;

class Ui {
public:
    /// A root canvas with the 1080 x 1920 reference resolution.
    static Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0);
    /// A node under `parent` (none: a root object), centred, 100 x 100.
    static RectNode* CreateNode(const std::string& name, RectNode* parent);
    /// A node filling its canvas inset by the safe margin.
    static RectNode* CreateSafeArea(Canvas* canvas);
    static UiImage* CreateImage(const std::string& name, RectNode* parent, Color color, Vector2 size,
                                float cornerRadius = 0);
    static UiText* CreateText(const std::string& name, RectNode* parent, const std::string& text, float size,
                              Color color, UiAlign align = UiAlign::Center);
    /// A large rounded pill: face colour with a lighter top, a darker bottom edge, a soft shadow and a
    /// white label with a dark shadow. The label is the button node's first child.
    static Button* CreatePillButton(const std::string& name, RectNode* parent, const std::string& label,
                                    Color face, Color edge, Vector2 size);
    /// A white rounded card with a soft shadow.
    static UiImage* CreateCard(const std::string& name, RectNode* parent, Vector2 size);
    /// A node covering its whole parent that swallows every press, dimmed by `dim` (transparent: an
    /// invisible blocker).
    static InputBlocker* CreateBlocker(const std::string& name, RectNode* parent, Color dim);
    /// The label text of a pill button.
    static UiText* ButtonLabel(const Button& button);

    /// A pager of `size` with `pages` pages: a masked viewport, its content, and under the content one
    /// node per page ("Page1", "Page2", ...), each filling the viewport, page i one width right of page 0.
    static PagedScrollView* CreatePager(const std::string& name, RectNode* parent, Vector2 size, int pages);
    /// Page `page` (0-based) of a pager made by CreatePager; none past its pages.
    static RectNode* PagerPage(const PagedScrollView& pager, int page);
    /// One more page after the last of a pager made by CreatePager; returns its node.
    static RectNode* AddPagerPage(PagedScrollView& pager);

    /// A small picture of a rounded tile for nine-slice images, made in code: a face in `face` with a
    /// light band along its top, a darker lip along its bottom and a rim in `rim`, with corners of
    /// `radius` pixels. Cut it at TileBorder(radius).
    static std::shared_ptr<Sprite> TileSprite(Color face, Color rim, int radius);
    static UiBorder TileBorder(int radius);
    /// A nine-slice image of `sprite` cut at `border` (sprite pixels, drawn `scale` canvas units each).
    static UiImage* CreateSlicedImage(const std::string& name, RectNode* parent,
                                      std::shared_ptr<Sprite> sprite, UiBorder border, Vector2 size,
                                      float scale = 1);

private:
    static RectNode* MakePage(RectNode& content, int index);
};

}  // namespace cubeisles

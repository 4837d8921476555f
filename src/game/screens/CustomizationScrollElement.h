#pragma once
// The customization panel's two pages (the roulette, then the prize machine's skins) on a pager: two
// dots tell which page is shown or being turned to, the header of the page a drag heads for pops (to 1.2
// over 0.2 s, back to 1 over 0.1 s), and a cover keeps presses off the tiles from the release of a
// drag until the page has snapped.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace cubeisles {

class GameObject;
class PagedScrollView;
class RectNode;

/// The authored pager, headers, dots and cover.
struct CustomizationScrollElementSettings {
    WeakRef<PagedScrollView> _scrollRect;
    std::array<WeakRef<RectNode>, 2> _headers;  ///< the roulette's, the prize collection's
    WeakRef<GameObject> _leftPoint;             ///< lit on the first page
    WeakRef<GameObject> _rightPoint;            ///< lit on the second
    WeakRef<GameObject> _inputBlocker;          ///< over the pages while they snap after a drag
};

class CustomizationScrollElement : public Component, public CustomizationScrollElementSettings {
    CUBEISLES_COMPONENT(CustomizationScrollElement)
public:
    using Settings = CustomizationScrollElementSettings;

    static constexpr float HeaderPopScale = 1.2f;
    static constexpr float HeaderGrowSeconds = 0.2f;
    static constexpr float HeaderSettleSeconds = 0.1f;

    CustomizationScrollElement() = default;

    /// Puts `page` (0: the roulette, 1: the prize collection) on screen at once, its header at full size.
    void ShowPage(int page);
    /// The page shown or being snapped to.
    int Page() const;
    PagedScrollView* Pager() const { return _scrollRect.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void SetPoints(int page);
    /// Pops a page's header from nothing unless it is at full size or popping already.
    void PopHeader(int page);
    void StopHeaders();
    void SetBlocker(bool on);

    std::array<Tween, 2> _headerTweens;
    Subscription _dragged{}, _dragEnded{}, _snapStarted{}, _snapped{};
};

}  // namespace cubeisles

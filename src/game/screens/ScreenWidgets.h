#pragma once
// The building blocks every game screen is made of, so that the HUD and the popups read as one game:
// the crystal gem, the green continue pill, the magenta rewarded-video pill with its play triangle, the
// crystal counter, titles on cards and over the world, and the flying-crystals effect template.

#include <string>

#include "platform/core/Math.h"

namespace cubeisles {

class Button;
class Component;
class CrystalAmountElement;
class GameObject;
class RectNode;
class UiImage;
class UiText;

struct ScreenWidgets {
    /// Crystals that fly in one effect.
    static constexpr int FlightCrystals = 8;

    /// The node of a component's object.
    static RectNode* NodeOf(const Component* component);
    /// A cut crystal (a turned rounded square with a shine), `size` across; the returned node is the slot.
    static RectNode* Gem(RectNode* parent, float size, const std::string& name = "Gem");
    /// A green continue pill.
    static Button* GreenPill(RectNode* parent, const std::string& name, const std::string& label,
                             Vector2 size);
    /// A magenta rewarded-video pill with a white play triangle in front of its label.
    static Button* RewardedPill(RectNode* parent, const std::string& name, const std::string& label,
                                Vector2 size);
    /// A crystal counter: a pill with a gem (named "Gem") at its left and the count beside it. Over the
    /// world the pill is translucent dark and the count white; on a card pale and dark.
    static CrystalAmountElement* CrystalCounter(RectNode* parent, const std::string& name, Vector2 size,
                                                bool onCard);
    /// The gem of a counter made by CrystalCounter.
    static GameObject* CounterGem(const CrystalAmountElement& counter);
    /// A dark heading on a card, wrapping at `width`.
    static UiText* CardTitle(RectNode* card, const std::string& name, const std::string& text, float size,
                             float width);
    /// White text with a dark outline, for over the world.
    static UiText* WorldText(RectNode* parent, const std::string& name, const std::string& text, float size);
    /// A round badge riding on the top edge of a card.
    static UiImage* Badge(RectNode* card, Color face, Color edge, float size);
    /// A round light button with a dark cross in the top right corner of `card`.
    static Button* CloseButton(RectNode* card);
    /// A gold key lying at 45 degrees in an invisible 84 x 84 slot at `at`; the slot is returned.
    static UiImage* KeyIcon(RectNode* parent, const std::string& name, Vector2 at);
    /// A wrapped present (magenta box, lighter lid, gold ribbon and bow), 420 across at scale 1.
    static RectNode* GiftBox(RectNode* parent, const std::string& name, float scale);
    /// The flying-crystals effect as a template (MovingCrystalAnimator, its crystals and its target).
    static GameObject* CrystalFlightTemplate(const std::string& name);
};

}  // namespace cubeisles

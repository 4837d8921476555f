#pragma once
// The close button of a popup or overlay: shown with its decorations while the view may be closed by
// the player, and bound to its click only while shown, so a hidden button can never close anything.

#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace cubeisles {

struct CloseButtonSwitch {
    /// Shows or hides `button` and `elements`; while shown, a click calls `onClick` (bound once).
    static void Switch(Button* button, const std::vector<WeakRef<GameObject>>& elements, Subscription& token,
                       bool shown, const std::function<void()>& onClick) {
        if (!button) return;
        for (auto& element : elements)
            if (GameObject* o = element.Get()) o->SetActive(shown);
        button->GetGameObject()->SetActive(shown);
        if (shown) {
            if (!token) token = button->OnClick.Subscribe(onClick);
        } else {
            Unbind(button, token);
        }
    }
    static void Unbind(Button* button, Subscription& token) {
        if (button && token) token.Reset();
        token = {};
    }
};

}  // namespace cubeisles

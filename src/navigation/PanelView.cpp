/*
 * Opens and closes a panel through chains of steps. OpenPanel and ClosePanel read the transition
 * from the kept record, a builder appends one step that ends by calling a completion, and Run
 * executes the chain. Slides move the panel's root object, while fades change only the cover's
 * alpha, so FadeOut covers the screen and FadeIn uncovers it. Steps and tween callbacks hold the
 * panel weakly because they can outlive it. Finishing an opening also sets ShouldOpenPopup, which
 * PopupManager checks before opening a waiting popup.
 */
#include "navigation/PanelView.h"

#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {
namespace {
/// Runs an optional action.
void Invoke(const std::function<void()>& action) {
    if (action) action();
}
}  // namespace

void PanelView::Open(const std::shared_ptr<PanelParams>& panelParams) {
    ContentBase::Open(panelParams);
}

void PanelView::OpenPanel(const std::shared_ptr<PanelParams>& panelParams) {
    _panelParams = panelParams;
    // A panel that slid out is still moving after it reported its close, and a panel opened without a
    // slide must come back to its place rather than wherever that movement left it.
    GameObject* object = GetGameObject();
    // Only tweens that target the panel's root stop here. A fade targets the cover's object, so
    // one begun by the previous panel goes on.
    Tweens::KillTweensOf(object);
    // Read before Open, so a ChangeTransition call made while the panel fills itself affects how
    // it closes, not this opening.
    const PanelTransitionType type = panelParams ? panelParams->TransitionType : PanelTransitionType::None;
    if (type != PanelTransitionType::Slide) object->SetLocalPosition(Vector3{0, 0, 0});
    // The next panel is not known yet; a type left over from an earlier change would pick the wrong exit.
    NextTransitionType = PanelTransitionType::None;
    Open(panelParams);
    WeakRef<PanelView> self(this);
    BuildOpeningTransition(type, [self] {
        if (PanelView* view = self.Get()) view->OnOpened();
    });
    Run(_openingTransition);
}

void PanelView::ClosePanel() {
    // Read at closing time, so the latest ChangeTransition counts. Close is virtual and runs from
    // the completion: at the start of a slide, or once the cover is opaque in a crossfade.
    const PanelTransitionType own = _panelParams ? _panelParams->TransitionType : PanelTransitionType::None;
    WeakRef<PanelView> self(this);
    BuildClosingTransition(own, NextTransitionType, [self] {
        if (PanelView* view = self.Get()) view->Close();
    });
    Run(_closingTransition);
}

void PanelView::Close() {
    ContentBase::Close();
    OnClosed();
}

std::shared_ptr<PanelParams> PanelView::GetParameters() const {
    // Writing to the copy leaves the panel's own record alone; ChangeTransition is the way to
    // alter what ClosePanel will read.
    return _panelParams ? _panelParams->CreateShallowCopy() : nullptr;
}

void PanelView::ChangeTransition(PanelTransitionType transitionType) {
    if (_panelParams) _panelParams->TransitionType = transitionType;
}

void PanelView::AllowPopups() {
    if (PopupManager* popups = Nav::Popup()) popups->ShouldOpenPopup = true;
}

void PanelView::Run(const std::vector<std::function<void()>>& chain) {
    // A copy: a step may complete at once and clear the chain it came from.
    const std::vector<std::function<void()>> steps = chain;
    for (const auto& step : steps) Invoke(step);
}

void PanelView::BuildOpeningTransition(PanelTransitionType type, std::function<void()> completion) {
    WeakRef<PanelView> self(this);
    // The completion runs before popups are allowed, except in the None step, which allows them
    // first. AllowPopups needs no panel, so it runs even if the panel is gone. Clearing the chain
    // keeps the next OpenPanel from running this step again beside its own.
    auto done = [self, completion] {
        Invoke(completion);
        AllowPopups();
        if (PanelView* view = self.Get()) {
            view->_openingTransition.clear();
            view->Log.Debug("Cleanup OpeningTransition");
        }
    };
    switch (type) {
        case PanelTransitionType::Slide:
            // Opened as soon as the slide starts: the panel is usable while it settles.
            _openingTransition.push_back([self, done] {
                if (PanelView* view = self.Get()) view->SlideIn(done);
            });
            break;
        case PanelTransitionType::Crossfade:
            _openingTransition.push_back([self, done] {
                PanelView* view = self.Get();
                if (!view) return;
                UiImage* cover = view->_panelParams ? view->_panelParams->TransitionImage.Get() : nullptr;
                // With the cover already up, one fade of 0.3 s is enough. Otherwise covering and
                // uncovering take 0.6 s together, and the panel reports opened only after the
                // second fade.
                if (cover && cover->GetGameObject()->ActiveSelf()) {
                    // The panel before faded out into the cover: uncover this one.
                    view->FadeIn(done);
                } else {
                    view->FadeOut([self, done] {
                        if (PanelView* v = self.Get()) v->FadeIn(done);
                    });
                }
            });
            break;
        case PanelTransitionType::None:
        default:
            _openingTransition.push_back([self, done] {
                if (PanelView* view = self.Get()) view->Log.Debug("None Transition");
                AllowPopups();
                done();
            });
            break;
    }
}

// A crossfading successor outranks this panel's own type: with own Slide and next Crossfade, the
// panel stays in place, is covered, and closes when the fade ends. Other successor types are
// ignored, so own None with next Slide closes at once.
void PanelView::BuildClosingTransition(PanelTransitionType own, PanelTransitionType next,
                                       std::function<void()> completion) {
    WeakRef<PanelView> self(this);
    auto done = [self, completion] {
        Invoke(completion);
        if (PanelView* view = self.Get()) {
            view->_closingTransition.clear();
            view->Log.Debug("Cleanup ClosingTransition");
        }
    };
    if (next == PanelTransitionType::Crossfade) {
        // The next panel's opening fade in uncovers whatever is under the cover.
        _closingTransition.push_back([self, done] {
            if (PanelView* view = self.Get()) view->FadeOut(done);
        });
    } else if (own == PanelTransitionType::Slide) {
        _closingTransition.push_back([self, done] {
            if (PanelView* view = self.Get()) view->SlideOut(done);
        });
    } else if (own == PanelTransitionType::Crossfade) {
        _closingTransition.push_back([self, done] {
            PanelView* view = self.Get();
            if (!view) return;
            // The panel closes behind the opaque cover and then lifts the cover itself, since no
            // crossfading successor will. It is looked up again because done has run Close in
            // between.
            view->FadeOut([self, done] {
                done();
                if (PanelView* v = self.Get()) v->FadeIn(nullptr);
            });
        });
    } else {
        _closingTransition.push_back([self, done] {
            if (PanelView* view = self.Get()) view->Log.Debug("None Transition");
            done();
        });
    }
}

void PanelView::SlideIn(std::function<void()> completion) {
    Log.Debug("Slide In Transition");
    GameObject* object = GetGameObject();
    // Placed before the tween is created, so the path is 1200 to 0 wherever the panel stood.
    object->SetLocalPosition(Vector3{0, SlideOffset, 0});
    TransformTweens::LocalMoveY(object, 0, SlideDuration)
        .SetEase(Ease::OutExpo)
        .SetRealTime()
        .OnStart([completion] { Invoke(completion); });
}

void PanelView::SlideOut(std::function<void()> completion) {
    Log.Debug("Slide Out Transition");
    GameObject* object = GetGameObject();
    WeakRef<GameObject> target(object);
    // The completion runs as the slide starts and leads to Close, so the object is held weakly and
    // checked again before its rotation is reset.
    TransformTweens::LocalMoveY(object, SlideOffset, SlideDuration)
        .SetEase(Ease::OutExpo)
        .SetRealTime()
        .OnStart([target, completion] {
            Invoke(completion);
            if (GameObject* o = target.Get()) o->SetLocalRotation(Quaternion::Identity());
        });
}

// Ends by deactivating the cover, which is how the next crossfade knows that it has to cover the
// screen first. Without a cover the completion runs inside this call.
void PanelView::FadeIn(std::function<void()> completion) {
    Log.Debug("Fade In Transition");
    UiImage* cover = _panelParams ? _panelParams->TransitionImage.Get() : nullptr;
    RectNode* node = cover ? cover->GetGameObject()->GetComponent<RectNode>() : nullptr;
    if (!node) {
        Invoke(completion);
        return;
    }
    WeakRef<RectNode> n(node);
    Tweens::To([n] { return n ? n->Alpha() : 0.0f; },
               [n](float a) {
                   if (RectNode* c = n.Get()) c->SetAlpha(a);
               },
               0.0f, FadeDuration)
        .SetEase(Ease::InBack)
        .SetRealTime()
        .SetTarget(node->GetGameObject())
        .OnComplete([n, completion] {
            if (RectNode* c = n.Get()) c->GetGameObject()->SetActive(false);
            Invoke(completion);
        });
}

void PanelView::FadeOut(std::function<void()> completion) {
    Log.Debug("Fade Out Transition");
    UiImage* cover = _panelParams ? _panelParams->TransitionImage.Get() : nullptr;
    RectNode* node = cover ? cover->GetGameObject()->GetComponent<RectNode>() : nullptr;
    if (!node) {
        Invoke(completion);
        return;
    }
    // Alpha is zeroed before activation so the cover does not flash at a leftover value. Unlike
    // FadeIn, this leaves the cover active and opaque at the end, so a FadeIn has to follow, from
    // this panel or the next.
    node->SetAlpha(0);
    node->GetGameObject()->SetActive(true);
    WeakRef<RectNode> n(node);
    Tweens::To([n] { return n ? n->Alpha() : 1.0f; },
               [n](float a) {
                   if (RectNode* c = n.Get()) c->SetAlpha(a);
               },
               1.0f, FadeDuration)
        .SetEase(Ease::InBack)
        .SetRealTime()
        .SetTarget(node->GetGameObject())
        .OnComplete([completion] { Invoke(completion); });
}

}  // namespace cubeisles

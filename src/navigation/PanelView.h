#pragma once
// A full-screen panel. It comes in and goes out with the transition of its record: a slide from above,
// a crossfade through the panel manager's cover image, or none; how it goes out also depends on the
// panel that replaces it (NextTransitionType). Panel transitions run on real time, so they play on while
// the game is paused.
//
// A panel's root sits at local position 0 in its layer (it fills the layer); the slide starts from and
// returns to there, and a panel opened without a slide is put back there, so a panel that slid out is
// never left displaced. Opening a panel stops the tweens whose target is its root object.
//
// A concrete panel overrides Open(panelParams) to fill itself (calling this class's Open, which shows
// it) and Close() to release what it holds (calling this class's Close(), which hides it and reports the
// close).

#include <functional>
#include <memory>
#include <vector>

#include "navigation/ContentBase.h"
#include "navigation/NavigationType.h"
#include "navigation/PanelParams.h"
#include "runtime/QorLog.h"

namespace cubeisles {

/// What a panel is given when it is authored; a copy takes this and starts with no record and no
/// transitions in flight.
struct PanelViewSettings {
    /// The transition of the panel that replaces this one; set by the panel manager before a change.
    PanelTransitionType NextTransitionType = PanelTransitionType::None;
    QorLog Log{"PanelView", DebugLevels::Info};
};

class PanelView : public ContentBase, public PanelViewSettings {
    CUBEISLES_COMPONENT(PanelView)
public:
    using Settings = PanelViewSettings;
    using SettingsParent = ContentBase;

    /// Where a slide starts from and goes to: this far above the panel's place, canvas units.
    static constexpr float SlideOffset = 1200;
    /// Seconds of real time.
    static constexpr float SlideDuration = 0.7f;
    static constexpr float FadeDuration = 0.3f;

    PanelView() = default;

    using ContentBase::Open;
    /// Fills and shows the panel (ContentBase::Open).
    virtual void Open(const std::shared_ptr<PanelParams>& panelParams);
    /// Keeps the record, opens the panel and runs its opening transition; the panel reports opened when
    /// the transition says so.
    void OpenPanel(const std::shared_ptr<PanelParams>& panelParams);
    /// Runs the closing transition, which ends in Close().
    void ClosePanel();
    /// Hides the panel and reports the close.
    void Close() override;

    /// The kept record.
    const std::shared_ptr<PanelParams>& Parameters() const { return _panelParams; }
    /// A shallow copy of the kept record.
    std::shared_ptr<PanelParams> GetParameters() const;
    /// Changes the kept record's transition.
    void ChangeTransition(PanelTransitionType transitionType);

protected:
    // The four transitions; each runs `completion` at the moment the tables of the two builders say.
    void SlideIn(std::function<void()> completion);
    void SlideOut(std::function<void()> completion);
    void FadeIn(std::function<void()> completion);
    void FadeOut(std::function<void()> completion);

    std::shared_ptr<PanelParams> _panelParams;
    // Multicast: building a transition adds a step to what is there; the clean-up clears the chain.
    std::vector<std::function<void()>> _openingTransition;
    std::vector<std::function<void()>> _closingTransition;

private:
    void BuildOpeningTransition(PanelTransitionType type, std::function<void()> completion);
    void BuildClosingTransition(PanelTransitionType own, PanelTransitionType next,
                                std::function<void()> completion);
    static void Run(const std::vector<std::function<void()>>& chain);
    static void AllowPopups();
};

}  // namespace cubeisles

#pragma once
// What the panel, popup and overlay managers share: the definition tables per UI variation, the active
// content (its record and its view), the notifications of opening and closing, and closing the active
// content before doing something else. Each manager is a component of the navigation scene (see
// QorNavigation) and builds its views on its own content layer.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "navigation/ContentBase.h"
#include "navigation/ContentDefinition.h"
#include "navigation/ContentParams.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class RectNode;

/// What a content manager is given when it is authored. A copy takes this with its references pointed at
/// the copy's own parts; of the definitions it keeps the ready-made views inside the copied tree and the
/// build functions (a copy builds its own views), and none of the active state or subscribers.
struct ContentManagerBaseSettings {
    /// Definition tables per variation name; starts with one empty "Default" table.
    std::map<std::string, ContentDefinitionDictionary> Variations;
    QorLog Log{"ContentManagerBase", DebugLevels::Info};  ///< level Info
    /// Node the views are built under; none: the manager's own node.
    WeakRef<RectNode> ContentLayer;
};

class ContentManagerBase : public Component, public ContentManagerBaseSettings {
    CUBEISLES_COMPONENT(ContentManagerBase)
public:
    using Settings = ContentManagerBaseSettings;

    /// The variation that always exists and that every fallback uses.
    static constexpr const char* DefaultVariation = "Default";

    ContentManagerBase();

    /// Where the selected UI variation comes from (the game configuration's `UiVariation`); none means
    /// "Default". The navigation layer cannot see the configuration, so the game installs this.
    static void SetUiVariationSource(std::function<std::string()> source);

    /// Record of the active content; none when nothing is active.
    std::shared_ptr<ContentParams> ActiveParams;
    /// The active view; none when nothing is active.
    WeakRef<ContentBase> ActiveView;
    /// Notifications with the content type.
    Event<const std::string&> Opening;
    Event<const std::string&> Opened;
    Event<const std::string&> Closing;
    Event<const std::string&> Closed;
    Event<const std::string&> ActiveViewChanged;

    /// The definition table of the selected UI variation (falls back to "Default", with an error).
    ContentDefinitionDictionary& Definitions();
    /// Registers a ready-made view under a key of a variation (hidden until opened).
    void AddDefinition(const std::string& contentType, ContentBase* content,
                       const std::string& variation = DefaultVariation);
    /// Registers the function that builds the view of a key; the view is built when first needed.
    template <class TView>
    void AddDefinition(const std::string& contentType, std::function<TView*(RectNode* layer)> build,
                       const std::string& variation = DefaultVariation) {
        ContentDefinition definition;
        definition.ViewType = typeid(TView);
        definition.Factory = [build = std::move(build)](RectNode* layer) -> ContentBase* {
            return build(layer);
        };
        AddDefinition(contentType, std::move(definition), variation);
    }

    /// Makes the keyed view active and listens to it; none (with an error) without a record or a view.
    virtual ContentBase* Initialize(const std::shared_ptr<ContentParams>& contentParams);
    /// Raises Closing; the managers also start closing the view.
    virtual void Close();
    /// The active view has finished opening.
    virtual void ContentOpened();
    /// The active view has closed.
    virtual void ContentClosed(bool isSuccess);

    /// Closes the active content and runs `onClosed` one physics step after it has closed (at once when
    /// nothing is active).
    void CloseAndDo(std::function<void()> onClosed);
    /// Whether a view is active and has that content type.
    bool CompareActiveContentType(const std::string& contentType) const;
    /// The view of a content type in the selected variation, built on first use; none when undefined.
    ContentBase* GetView(const std::string& contentType);
    /// The view whose class is T (known once the manager has started); none when there is none.
    template <class T>
    T* GetDefinition() {
        auto it = _typeDictionary.find(typeid(T));
        return it == _typeDictionary.end() ? nullptr : dynamic_cast<T*>(GetView(it->second));
    }

protected:
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

    /// View class → content type, from the definitions selected when the manager started.
    std::map<std::type_index, std::string> _typeDictionary;
    /// Pending action of CloseAndDo.
    std::function<void()> _doAfterCloseAction;

private:
    void AddDefinition(const std::string& contentType, ContentDefinition definition,
                       const std::string& variation);
    ContentBase* Resolve(ContentDefinition& definition);
    void OnPreviousContentClosed(const std::string& closedContentType);
    /// Drops the subscriptions to the view that was active.
    void DetachFromView();

    WeakRef<ContentBase> _listenedView;
    Subscription _openedToken;
    Subscription _closedToken;
    Subscription _closeAndDoToken;
};

}  // namespace cubeisles

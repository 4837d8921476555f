/*
 * Keeps content definitions in one table per UI variation and tracks the single active view.
 * Initialize finds the record's view, building it on first need, makes it active and listens for
 * its opening and closing. ContentOpened and ContentClosed turn those reports into the manager's
 * own events, which carry the content type. CloseAndDo relies on the manager's Closed event to run
 * an action once the active view has gone.
 */
#include "navigation/ContentManagerBase.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/RectNode.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {
// One source serves every manager. Definitions asks it at each lookup, so a changed variation
// takes effect on the next one, while a view already active stays as it is.
std::function<std::string()>& VariationSource() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

ContentManagerBase::ContentManagerBase() {
    // Indexing creates the empty default table, so that using the default variation is not
    // reported as a missing one.
    Variations[DefaultVariation];
}

void ContentManagerBase::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(ContentLayer);
    for (auto& [variation, table] : Variations) {
        for (auto it = table.begin(); it != table.end();) {
            ContentDefinition& definition = it->second;
            auto* copy = dynamic_cast<ContentBase*>(copies.CopyOf(definition.View.Get()));
            if (copy) {
                definition.View = WeakRef<ContentBase>(copy);
            } else if (definition.Factory) {
                // A view built outside the copied tree stays the original's; the copy builds its own.
                definition.View = {};
            } else {
                // A ready-made view outside the tree cannot be shared, and there is nothing to build.
                it = table.erase(it);
                // The erase has already moved the iterator to the next entry, so the increment
                // below must be skipped or that entry would be passed over.
                continue;
            }
            ++it;
        }
    }
}

void ContentManagerBase::SetUiVariationSource(std::function<std::string()> source) {
    VariationSource() = std::move(source);
}

ContentDefinitionDictionary& ContentManagerBase::Definitions() {
    const auto& source = VariationSource();
    std::string name = source ? source() : std::string(DefaultVariation);
    if (name.empty()) {
        Log.Error("Selected variation string is null or empty. Fallback to Default.");
        name = DefaultVariation;
    } else if (!Variations.count(name)) {
        Log.Error("Variation " + name + " definitions does not exist. Fallback to Default.");
        name = DefaultVariation;
    }
    return Variations[name];
}

void ContentManagerBase::AddDefinition(const std::string& contentType, ContentBase* content,
                                       const std::string& variation) {
    ContentDefinition definition;
    if (content) {
        // Applied to the object rather than the pointer, typeid gives the concrete view class,
        // which Start later uses as a key.
        definition.ViewType = typeid(*content);
        definition.View = content;
        // Every view is hidden until it is opened.
        content->GetGameObject()->SetActive(false);
    }
    AddDefinition(contentType, std::move(definition), variation);
}

void ContentManagerBase::AddDefinition(const std::string& contentType, ContentDefinition definition,
                                       const std::string& variation) {
    if (!Variations.count(variation)) {
        Log.Warning("Variation " + variation + " does not exist. Adding new.");
        Variations[variation];
    }
    auto& table = Variations[variation];
    // The first definition of a key stays: a second one is an authoring mistake, not a replacement.
    if (table.count(contentType)) {
        Log.Error("Content Definition " + contentType + " ALREADY exists in variation " + variation + "!");
        return;
    }
    table.emplace(contentType, std::move(definition));
}

ContentBase* ContentManagerBase::Resolve(ContentDefinition& definition) {
    // The weak reference is empty both before the first build and after the view was destroyed. In
    // either case the factory builds a new one, while a ready-made view without a factory gives
    // null.
    if (ContentBase* built = definition.View.Get()) return built;
    if (!definition.Factory) return nullptr;
    RectNode* layer = ContentLayer.Get();
    if (!layer) layer = GetGameObject()->GetComponent<RectNode>();
    ContentBase* view = definition.Factory(layer);
    if (!view) return nullptr;
    view->GetGameObject()->SetActive(false);
    definition.View = view;
    return view;
}

ContentBase* ContentManagerBase::GetView(const std::string& contentType) {
    auto& table = Definitions();
    auto it = table.find(contentType);
    return it == table.end() ? nullptr : Resolve(it->second);
}

void ContentManagerBase::Start() {
    // Covers just the variation selected when Start runs. The class comes from the definition, so
    // no view has to be built for it.
    for (auto& [type, definition] : Definitions()) _typeDictionary.emplace(definition.ViewType, type);
}

void ContentManagerBase::OnDestroy() {
    DetachFromView();
}

ContentBase* ContentManagerBase::Initialize(const std::shared_ptr<ContentParams>& contentParams) {
    if (!contentParams) {
        Log.Error("Content Params could NOT be found!");
        return nullptr;
    }
    ContentBase* view = GetView(contentParams->ContentType);
    if (!view) {
        Log.Error("Content Definition could NOT be found!");
        return nullptr;
    }
    const std::string contentType = contentParams->ContentType;
    // Listeners here still see the previous ActiveParams and ActiveView; those of
    // ActiveViewChanged see the new ones.
    Opening.Raise(contentType);
    ActiveParams = contentParams;
    // A view that was replaced without closing must not report into the new one's state.
    DetachFromView();
    ActiveView = view;
    ActiveViewChanged.Raise(contentType);
    _listenedView = view;
    _openedToken = view->Opened.Subscribe([this] { ContentOpened(); });
    _closedToken = view->Closed.Subscribe([this](bool isSuccess) { ContentClosed(isSuccess); });
    return view;
}

void ContentManagerBase::DetachFromView() {
    _openedToken.Reset();
    _closedToken.Reset();
    _listenedView.Reset();
}

void ContentManagerBase::ContentOpened() {
    ContentBase* view = ActiveView.Get();
    if (!view) {
        Log.Error("ActiveView is NULL!");
        return;
    }
    // Each open is reported once; the Closed subscription stays for the end of the view's life on
    // screen.
    _openedToken.Reset();
    const std::string contentType = view->ContentType;
    Opened.Raise(contentType);
    Log.Info("Content Opened: " + contentType);
}

void ContentManagerBase::ContentClosed(bool /*isSuccess*/) {
    ContentBase* view = ActiveView.Get();
    if (!view) {
        Log.Error("ActiveView is NULL!");
        return;
    }
    const std::string contentType = view->ContentType;
    // A view closed before it finished opening must not report an opening later.
    DetachFromView();
    // The active state is cleared before Closed is raised, so a listener may open the next content
    // at once without having it wiped afterwards.
    ActiveParams.reset();
    ActiveView.Reset();
    Closed.Raise(contentType);
}

void ContentManagerBase::Close() {
    // This only announces the request. The view stays active until it raises its own Closed, which
    // leads to ContentClosed.
    if (ContentBase* view = ActiveView.Get(); view && Closing.Count() > 0) Closing.Raise(view->ContentType);
}

void ContentManagerBase::CloseAndDo(std::function<void()> onClosed) {
    if (!ActiveView) {
        if (onClosed) onClosed();
        return;
    }
    // A later call made before the action has run replaces it, and an empty one leaves it in
    // place: with A and then B, only B runs.
    if (onClosed) _doAfterCloseAction = std::move(onClosed);
    if (!_closeAndDoToken)
        _closeAndDoToken =
            Closed.Subscribe([this](const std::string& type) { OnPreviousContentClosed(type); });
    Close();
}

void ContentManagerBase::OnPreviousContentClosed(const std::string& /*closedContentType*/) {
    _closeAndDoToken.Reset();
    WeakRef<ContentManagerBase> self(this);
    // Deferring the action lets the other Closed listeners finish before it opens something else.
    // The manager may be destroyed in the meantime, hence the weak reference.
    CoroutineController::DoAfterFixedUpdate([self] {
        ContentManagerBase* manager = self.Get();
        if (!manager) return;
        // Taken out and cleared before the call, so that an action which itself calls CloseAndDo
        // can store a new one without losing it.
        auto action = std::move(manager->_doAfterCloseAction);
        manager->_doAfterCloseAction = nullptr;
        if (action) action();
    });
}

bool ContentManagerBase::CompareActiveContentType(const std::string& contentType) const {
    ContentBase* view = ActiveView.Get();
    return view && view->ContentType == contentType;
}

}  // namespace cubeisles

#pragma once
// A live 3D preview that exists only while a given screen is open: its object (a small stage with its
// camera) is switched on when content of that type opens as the active panel, popup or overlay, and off
// when it closes, so a closed screen's preview costs nothing.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class PreviewCamera;

struct ObjectPreview3DSettings {
    std::string _activeWithContent;  ///< the content type it shows with
    WeakRef<PreviewCamera> _previewCamera;
};

class ObjectPreview3DBehaviour : public Component, public ObjectPreview3DSettings {
    CUBEISLES_COMPONENT(ObjectPreview3DBehaviour)
public:
    using Settings = ObjectPreview3DSettings;

    ObjectPreview3DBehaviour() = default;

    /// Whether the active panel, popup or overlay is of the preview's content type.
    bool IsContentActive() const;

protected:
    // Awake and OnDestroy, not OnEnable and OnDisable: it switches its own object and must keep listening.
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    Subscription _tokens[6]{};
};

}  // namespace cubeisles

#pragma once
// A soft round shadow on the ground below its object: a dark disc that fades out from the centre,
// lying flat at a fixed ground height and following the object across the ground.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/FreshOnCopy.h"

namespace cubeisles {

class BlobShadow : public Component {
    CUBEISLES_COMPONENT(BlobShadow)
public:
    float GroundHeight = 0.0f;   ///< world Y of the surface the shadow lies on
    Vector2 Radius{4.0f, 4.0f};  ///< half extents along world X and Z
    float Opacity = 0.28f;
    Color ShadowColor = Color::Hex(0x3A3F6B);

    BlobShadow() = default;
    BlobShadow(const BlobShadow&) = default;

    // --- for the renderer ---
    BillboardData Decal() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;

    struct State {
        std::int32_t RenderSlot = -1;
    };
    FreshOnCopy<State> _state;
};

}  // namespace cubeisles

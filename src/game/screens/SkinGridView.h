#pragma once
// A 3 x 3 grid of skin tiles, the way the customization panel shows both the roulette and the prize
// machine's skins: it hands the i-th skin to the i-th tile and hides the tiles past the last skin. A tap
// on an owned skin that is not worn runs that skin's select action; any other tap does nothing.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class GameCustomizationItemElement;
class RectNode;

/// The authored tiles of a grid.
struct SkinGridViewSettings {
    std::vector<WeakRef<GameCustomizationItemElement>> _tiles;
};

class SkinGridView : public Component, public SkinGridViewSettings {
    CUBEISLES_COMPONENT(SkinGridView)
public:
    using Settings = SkinGridViewSettings;

    static constexpr int Columns = 3;
    static constexpr int Rows = 3;
    static constexpr float TileSize = 240;
    static constexpr float TileGap = 26;

    /// One skin as a tile shows it.
    struct Entry {
        int Id = -1;
        bool Selected = false;
        bool Unlocked = false;
        bool Highlighted = false;
        std::function<void()> Select;  ///< wears the skin
    };

    SkinGridView() = default;

    /// A grid of Columns x Rows tiles centred on `parent`.
    static SkinGridView* Build(RectNode* parent, const std::string& name);

    void Show(std::vector<Entry> entries);
    /// Forgets the skins (their actions too); the tiles keep their look until the next Show.
    void Clear();

    const std::vector<Entry>& Entries() const { return _entries; }
    GameCustomizationItemElement* Tile(int index) const;
    int TileCount() const { return static_cast<int>(_tiles.size()); }
    /// Times Show ran: how a test tells that a closed panel's grid was left alone.
    int ShowCount() const { return _shows; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void OnTileClicked(GameCustomizationItemElement* tile);

    std::vector<Entry> _entries;
    std::vector<Subscription> _clicks;
    int _shows = 0;
};

}  // namespace cubeisles

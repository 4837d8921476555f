/*
 * Builds a block of skin tiles and pairs it by index with a list of entries. Build creates the
 * nodes and wires each tile's element; Show then stores the entries and pushes entry i into tile
 * i. Taps come back through the tiles' Clicked events, subscribed while the grid is enabled, and
 * are answered from the stored entries, so the select actions stay in the grid. After Clear a tap
 * finds no entry and does nothing until the next Show.
 */
#include "game/screens/SkinGridView.h"

#include <string>

#include "game/screens/GameCustomizationItemElement.h"
#include "game/screens/ScreenWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"

namespace cubeisles {
namespace {

using W = ScreenWidgets;

constexpr Color kTileFace = Color::Hex(0xF4F1FF);
constexpr Color kTileEdge = Color::Hex(0xC9BEEA);
constexpr Color kLockFace = Color::Hex(0x9A8FC4);
constexpr Color kHighlightFace = Color::Hex(0xFFC93C);

/// A padlock: a ring for the shackle over a rounded body with a keyhole.
RectNode* Padlock(RectNode* parent, const std::string& name, Color body) {
    RectNode* lock = Ui::CreateNode(name, parent);
    lock->SetSize({120, 140});
    UiImage* shackle = Ui::CreateImage("Shackle", lock, body, {78, 90});
    shackle->SetPill();
    shackle->SetBorder(16);
    W::NodeOf(shackle)->SetPosition({0, 28});
    UiImage* box = Ui::CreateImage("Body", lock, body, {112, 88}, 20);
    box->SetBottomEdge(8, Color{0, 0, 0, 0.18f});
    // The body spans y -66 to 22 and the ring -17 to 73, so the body, created later, covers the
    // ring's lower part and leaves an arch.
    W::NodeOf(box)->SetPosition({0, -22});
    UiImage* hole = Ui::CreateImage("Keyhole", W::NodeOf(box), Color::Hex(0x2B2F45), {20, 30}, 10);
    W::NodeOf(hole)->SetPosition({0, 2});
    return lock;
}

}  // namespace

void SkinGridView::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_tiles);
}

SkinGridView* SkinGridView::Build(RectNode* parent, const std::string& name) {
    RectNode* root = Ui::CreateNode(name, parent);
    // Gaps lie only between tiles: 3 * 240 + 2 * 26 = 772 across, and the same down.
    const float span = TileSize * Columns + TileGap * (Columns - 1);
    root->SetSize({span, TileSize * Rows + TileGap * (Rows - 1)});
    auto* grid = root->GetGameObject()->AddComponent<SkinGridView>();
    for (int i = 0; i < Columns * Rows; ++i) {
        // Columns 0, 1, 2 land at x = -266, 0, 266, and row 0 is the top one at y = 266. The 1 in
        // both formulas is the middle index of three, so it has to change with Columns or Rows.
        const float x = (static_cast<float>(i % Columns) - 1) * (TileSize + TileGap);
        const float y = (1 - static_cast<float>(i / Columns)) * (TileSize + TileGap);
        RectNode* tile = Ui::CreateNode("Tile" + std::to_string(i + 1), root);
        tile->SetSize({TileSize, TileSize});
        tile->SetPosition({x, y});
        RectNode* container = Ui::CreateNode("ItemContainer", tile);
        container->SetSize({TileSize, TileSize});
        // 20 units larger than the face, so it stands out by 10 on each side, the width of its
        // border.
        UiImage* outline =
            Ui::CreateImage("SelectOutline", container, UiStyle::Green, {TileSize + 20, TileSize + 20}, 46);
        outline->SetBorder(10);
        UiImage* face = Ui::CreateImage("Face", container, kTileFace, {TileSize, TileSize}, 38);
        face->SetBottomEdge(12, kTileEdge);
        face->SetShadow(Color{0.1f, 0.05f, 0.3f, 0.18f}, {0, -10}, 14);
        RectNode* thumbs = Ui::CreateNode("ThumbnailContainer", container);
        thumbs->SetSize({TileSize, TileSize});
        UiImage* thumbnail = Ui::CreateImage("Thumbnail", thumbs, UiStyle::Grey, {176, 176});
        thumbnail->SetPill();
        thumbnail->SetShadow(Color{0.1f, 0.05f, 0.3f, 0.25f}, {0, -8}, 10);
        RectNode* lock = Padlock(container, "Lock", kLockFace);
        // The lit tile of the roulette's hop: a gold face under a white lock.
        RectNode* bright = Ui::CreateNode("HighlightLock", container);
        bright->SetSize({TileSize, TileSize});
        UiImage* glow = Ui::CreateImage("Glow", bright, kHighlightFace, {TileSize, TileSize}, 38);
        glow->SetBottomEdge(12, UiStyle::GoldEdge);
        Padlock(bright, "Lock", UiStyle::TextWhite);
        auto* element = tile->GetGameObject()->AddComponent<GameCustomizationItemElement>();
        element->_itemContainer = container;
        element->_thumbnailContainer = thumbs;
        element->_thumbnailView = thumbnail;
        element->_selectImageView = outline;
        element->_lockView = lock->GetGameObject();
        element->_highlightLockView = bright->GetGameObject();
        // The same state as a default Entry, so a tile has a defined look before the first Show.
        element->UpdateView(-1, false, false, false);
        grid->_tiles.emplace_back(element);
    }
    return grid;
}

// Null for an index out of range and also for a tile that no longer exists, so callers check the
// result.
GameCustomizationItemElement* SkinGridView::Tile(int index) const {
    if (index < 0 || index >= TileCount()) return nullptr;
    return _tiles[static_cast<std::size_t>(index)].Get();
}

// With 5 entries tiles 0 to 4 are shown and 5 to 8 hidden. Entries beyond the last tile are stored
// but have no tile to appear on.
void SkinGridView::Show(std::vector<Entry> entries) {
    ++_shows;
    _entries = std::move(entries);
    for (int i = 0; i < TileCount(); ++i) {
        GameCustomizationItemElement* tile = Tile(i);
        if (!tile) continue;
        if (i >= static_cast<int>(_entries.size())) {
            tile->Hide();
            continue;
        }
        const Entry& e = _entries[static_cast<std::size_t>(i)];
        tile->Show();
        tile->UpdateView(e.Id, e.Selected, e.Unlocked, e.Highlighted);
    }
}

void SkinGridView::Clear() {
    _entries.clear();
}

void SkinGridView::OnEnable() {
    // Dropping earlier subscriptions first keeps one per tile, so a single tap cannot run a select
    // action twice.
    _clicks.clear();
    WeakRef<SkinGridView> self(this);
    for (auto& weak : _tiles)
        if (GameCustomizationItemElement* tile = weak.Get())
            _clicks.push_back(tile->Clicked.Subscribe([self](GameCustomizationItemElement* t) {
                if (SkinGridView* grid = self.Get()) grid->OnTileClicked(t);
            }));
}

void SkinGridView::OnDisable() {
    _clicks.clear();
}

void SkinGridView::OnTileClicked(GameCustomizationItemElement* tile) {
    // Stops at the shorter of the two lists, since there may be fewer entries than tiles.
    for (int i = 0; i < TileCount() && i < static_cast<int>(_entries.size()); ++i) {
        if (Tile(i) != tile) continue;
        // A copy: selecting rebuilds the models, and with them this grid's entries.
        const Entry e = _entries[static_cast<std::size_t>(i)];
        if (e.Unlocked && !e.Selected && e.Select) e.Select();
        return;
    }
}

}  // namespace cubeisles

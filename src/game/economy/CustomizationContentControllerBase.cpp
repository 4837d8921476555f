/*
 * Keeps a fixed item list divided by ownership. The constructor subscribes to the repository's
 * change event and does the first split itself; later changes repeat it, and the getters hand out
 * the current lists with their sizes.
 */
#include "game/economy/CustomizationContentControllerBase.h"

#include <utility>

namespace cubeisles {

CustomizationContentControllerBase::CustomizationContentControllerBase(
    std::vector<const CustomizationItem*> items, ICustomizationRepository& repository)
    : _items(std::move(items)), _repository(repository) {
    _unlockedToken = _repository.UnlockedItemsChanged.Subscribe([this] { PopulateItemCollections(); });
    PopulateItemCollections();
}

// Rebuilds both lists from scratch, so a repeated event adds no duplicates. With items 1, 2, 3 and
// only 2 unlocked, the unlocked list becomes {2} and the locked one {1, 3}. Entries must not be
// null.
void CustomizationContentControllerBase::PopulateItemCollections() {
    const ObservableList<int>& unlocked = _repository.GetUnlockedItemIds();
    _lockedItems.clear();
    _unlockedItems.clear();
    for (const CustomizationItem* item : _items)
        (unlocked.Contains(item->Id()) ? _unlockedItems : _lockedItems).push_back(item);
}

EnumerableResult<const CustomizationItem*> CustomizationContentControllerBase::GetItems() const {
    return {_items, static_cast<int>(_items.size())};
}
EnumerableResult<const CustomizationItem*> CustomizationContentControllerBase::GetLockedItems() const {
    return {_lockedItems, static_cast<int>(_lockedItems.size())};
}
EnumerableResult<const CustomizationItem*> CustomizationContentControllerBase::GetUnlockedItems() const {
    return {_unlockedItems, static_cast<int>(_unlockedItems.size())};
}

}  // namespace cubeisles

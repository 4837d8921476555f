#pragma once
// The game-wide skin controller: which skin is selected and which are unlocked, over the whole catalogue
// (the roulette's skins, then the prize machine's). Screens and the ball ask it; the roulette, prize
// machine and loot boxes tell it what was won. Selection notifications may repeat the same item.

#include <algorithm>
#include <utility>
#include <vector>

#include "game/economy/ICustomizationRepository.h"
#include "platform/core/Event.h"

namespace cubeisles {

template <class T>
class CustomizationController {
public:
    /// Raised when a skin becomes the selected one (none when the stored id is not in the catalogue).
    Event<const T*> ItemSelected;
    /// Raised by UnlockItem when the skin was not owned yet.
    Event<const T*> ItemUnlocked;

    CustomizationController(std::vector<const T*> items, ICustomizationRepository& repository)
        : _items(std::move(items)), _repository(repository) {
        SyncUnlockedAndLockedItems();
        _unlockedToken = _repository.UnlockedItemsChanged.Subscribe([this] { SyncUnlockedAndLockedItems(); });
        _selectedToken =
            _repository.SelectedItemChanged.Subscribe([this] { ItemSelected.Raise(GetSelectedItem()); });
    }
    CustomizationController(const CustomizationController&) = delete;
    CustomizationController& operator=(const CustomizationController&) = delete;

    /// The first catalogue item with `id`, or none.
    const T* GetItem(int id) const {
        for (const T* item : _items)
            if (item && item->Id() == id) return item;
        return nullptr;
    }
    const T* GetSelectedItem() const { return GetItem(_repository.ReadSelectedItemId()); }
    bool IsSelected(const T& item) const { return item.Id() == _repository.ReadSelectedItemId(); }
    bool IsUnlocked(const T& item) const { return _repository.GetUnlockedItemIds().Contains(item.Id()); }
    /// Stores the selection, then raises ItemSelected.
    void SelectItem(const T& item) {
        _repository.WriteSelectedItem(item.Id());
        ItemSelected.Raise(&item);
    }
    /// Unlocks the skin unless it is owned already; ItemUnlocked only for a new one.
    bool UnlockItem(const T& item) {
        if (!_repository.UnlockId(item.Id())) return false;
        ItemUnlocked.Raise(&item);
        return true;
    }

    const std::vector<const T*>& Items() const { return _items; }
    const std::vector<const T*>& LockedItems() const { return _lockedItems; }
    const std::vector<const T*>& UnlockedItems() const { return _unlockedItems; }
    ICustomizationRepository& Repository() const { return _repository; }

private:
    void SyncUnlockedAndLockedItems() {
        const ObservableList<int>& unlocked = _repository.GetUnlockedItemIds();
        _lockedItems.clear();
        _unlockedItems.clear();
        for (const T* item : _items)
            (unlocked.Contains(item->Id()) ? _unlockedItems : _lockedItems).push_back(item);
    }

    std::vector<const T*> _items;
    std::vector<const T*> _lockedItems;
    std::vector<const T*> _unlockedItems;
    ICustomizationRepository& _repository;
    Subscription _unlockedToken{}, _selectedToken{};
};

}  // namespace cubeisles

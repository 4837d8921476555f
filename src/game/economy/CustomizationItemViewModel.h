#pragma once
// What a screen shows for one catalogue entry (its id, thumbnail, whether it is selected and owned), and
// the factories that build them: plain for lists, with a highlight and a select action for the
// roulette, with a select action for the prize collection.

#include <functional>
#include <memory>
#include <string>

#include "game/economy/CustomizationItem.h"

namespace cubeisles {

class CustomizationItemViewModel {
public:
    CustomizationItemViewModel(int id, std::string thumbnail, bool selected, bool unlocked)
        : Id(id), Thumbnail(std::move(thumbnail)), Selected(selected), Unlocked(unlocked) {}
    virtual ~CustomizationItemViewModel() = default;

    int Id = 0;
    std::string Thumbnail;
    bool Selected = false;
    bool Unlocked = false;
    void SetSelected(bool selected) { Selected = selected; }
};

class RouletteItemViewModel : public CustomizationItemViewModel {
public:
    using CustomizationItemViewModel::CustomizationItemViewModel;
    bool Highlighted = false;
    std::function<void()> SelectAction;
};

class LootableItemViewModel : public CustomizationItemViewModel {
public:
    using CustomizationItemViewModel::CustomizationItemViewModel;
    std::function<void()> SelectAction;
};

template <class T>
class ICustomizationViewModelFactory {
public:
    virtual ~ICustomizationViewModelFactory() = default;
    virtual std::shared_ptr<T> Create(const ICustomizationItemModel& itemModel, bool selected,
                                      bool unlocked) const = 0;
};

template <class T>
class ItemViewModelFactory : public ICustomizationViewModelFactory<T> {
public:
    std::shared_ptr<T> Create(const ICustomizationItemModel& itemModel, bool selected,
                              bool unlocked) const override {
        return std::make_shared<T>(itemModel.Id(), itemModel.Thumbnail(), selected, unlocked);
    }
};

using RouletteItemViewModelFactory = ItemViewModelFactory<RouletteItemViewModel>;
using LootableItemViewModelFactory = ItemViewModelFactory<LootableItemViewModel>;

}  // namespace cubeisles

#pragma once
// Base of a feature's skin controller (the roulette's, the prize machine's): the feature's part of the
// catalogue, split into locked and unlocked items (catalogue order kept in both), kept current on every
// change of the unlocked ids.

#include <vector>

#include "data/EnumerableResult.h"
#include "game/economy/CustomizationItem.h"
#include "game/economy/ICustomizationRepository.h"
#include "platform/core/Event.h"

namespace cubeisles {

class CustomizationContentControllerBase {
public:
    CustomizationContentControllerBase(std::vector<const CustomizationItem*> items,
                                       ICustomizationRepository& repository);
    virtual ~CustomizationContentControllerBase() = default;
    CustomizationContentControllerBase(const CustomizationContentControllerBase&) = delete;
    CustomizationContentControllerBase& operator=(const CustomizationContentControllerBase&) = delete;

    EnumerableResult<const CustomizationItem*> GetItems() const;
    EnumerableResult<const CustomizationItem*> GetLockedItems() const;
    EnumerableResult<const CustomizationItem*> GetUnlockedItems() const;

    const std::vector<const CustomizationItem*>& Items() const { return _items; }
    const std::vector<const CustomizationItem*>& LockedItems() const { return _lockedItems; }
    const std::vector<const CustomizationItem*>& UnlockedItems() const { return _unlockedItems; }
    ICustomizationRepository& Repository() const { return _repository; }

protected:
    void PopulateItemCollections();

private:
    std::vector<const CustomizationItem*> _items;
    std::vector<const CustomizationItem*> _lockedItems;
    std::vector<const CustomizationItem*> _unlockedItems;
    ICustomizationRepository& _repository;
    Subscription _unlockedToken{};
};

}  // namespace cubeisles

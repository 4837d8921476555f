#pragma once
// Which skins the player owns and which one is selected, as the controllers and screens see it.

#include "data/ObservableList.h"
#include "platform/core/Event.h"

namespace cubeisles {

class ICustomizationRepository {
public:
    virtual ~ICustomizationRepository() = default;
    /// The set of unlocked ids changed.
    Event<> UnlockedItemsChanged;
    /// The effective selected id may have changed.
    Event<> SelectedItemChanged;

    virtual void WriteSelectedItem(int id) = 0;
    /// The prize machine's previewed skin while one is shown, else the stored selection.
    virtual int ReadSelectedItemId() const = 0;
    /// The live list of unlocked ids.
    virtual ObservableList<int>& GetUnlockedItemIds() = 0;
    /// Adds `id` to the unlocked ids unless it is there already; whether it was added. Every unlock goes
    /// through here, so that the list never holds an id twice.
    bool UnlockId(int id) {
        ObservableList<int>& ids = GetUnlockedItemIds();
        if (ids.Contains(id)) return false;
        ids.Add(id);
        return true;
    }
};

}  // namespace cubeisles

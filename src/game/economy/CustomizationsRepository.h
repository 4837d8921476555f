#pragma once
// The ownership store over the player record: the unlocked ids are "UnlockedSkins", the selection
// "SelectedItem", and the prize machine's preview (which overrides the selection while set) the
// temporary "PrizeMachinePreviewData". On a first start it unlocks and selects the default skin.

#include "game/economy/ICustomizationRepository.h"
#include "platform/core/Event.h"

namespace cubeisles {

class CustomizationsRepository : public ICustomizationRepository {
public:
    explicit CustomizationsRepository(int defaultSkinId);
    ~CustomizationsRepository() override;
    CustomizationsRepository(const CustomizationsRepository&) = delete;
    CustomizationsRepository& operator=(const CustomizationsRepository&) = delete;

    void WriteSelectedItem(int id) override;
    int ReadSelectedItemId() const override;
    ObservableList<int>& GetUnlockedItemIds() override;
    /// Removes the three handlers from the player record (the destructor does it too).
    void Dispose();

private:
    Subscription _selectedToken{}, _previewToken{}, _unlockedToken{};
};

}  // namespace cubeisles

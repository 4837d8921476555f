/*
 * Turns the state of the economy into the roulette's view model and runs the paid spin. The class
 * keeps no state of its own: skins come from Customizations, crystals from PlayerData, and the
 * routine key alone tells whether a spin is running. UnlockAction leads to StartSpin, which checks
 * and fixes the price, then to Spin, which picks the reward before the first hop, so the
 * highlights are only for show. Selecting a skin and finishing a spin both rebuild the whole model
 * and push it into the observable.
 */
#include "game/screens/RouletteSpin.h"

#include <algorithm>
#include <vector>

#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/economy/Customizations.h"
#include "game/economy/EconomyEvents.h"
#include "game/economy/WeightedRandomHelper.h"
#include "game/screens/CoinsOperationsHelper.h"
#include "platform/core/SharedRandom.h"
#include "runtime/CoroutineController.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

QorLog& Log() {
    static QorLog log("RouletteSpin", DebugLevels::Info, QorLog::Errors::AlwaysWrite);
    return log;
}

}  // namespace

// Without a roulette controller this counts no owned skins. The result changes once a skin is
// unlocked, which is why Spin is handed its price instead of asking again.
int RouletteSpin::CurrentPrice() {
    Customizations* economy = Customizations::Current();
    RouletteController* roulette = economy ? economy->Roulette() : nullptr;
    const int owned = roulette ? static_cast<int>(roulette->UnlockedItems().size()) : 0;
    return CoinsOperationsHelper::GetPrice(GameConfig::Instance().RouletteBasePrice, owned);
}

RouletteViewModel RouletteSpin::BuildModel(std::shared_ptr<ObservableModel<RouletteViewModel>> observable) {
    RouletteViewModel model;
    Customizations* economy = Customizations::Current();
    Customizations::Controller* controller = economy ? economy->GetController() : nullptr;
    RouletteController* roulette = economy ? economy->Roulette() : nullptr;
    if (!controller || !roulette) return model;
    // The model lives in the observable: its actions hold it weakly, or the two would keep each other.
    std::weak_ptr<ObservableModel<RouletteViewModel>> weak = observable;
    RouletteItemViewModelFactory factory;
    std::vector<std::shared_ptr<RouletteItemViewModel>> items;
    for (const CustomizationItem* item : roulette->Items()) {
        auto view = factory.Create(*item, controller->IsSelected(*item), controller->IsUnlocked(*item));
        // The action keeps the id, not the item, and looks the item up when it runs, because the
        // catalogue may have changed since the model was built.
        const int id = item->Id();
        view->SelectAction = [id, weak] {
            Customizations* e = Customizations::Current();
            Customizations::Controller* c = e ? e->GetController() : nullptr;
            const CustomizationItem* chosen = c ? c->GetItem(id) : nullptr;
            // Checked again at the click: the model on screen may be older than the current
            // selection and unlocks.
            if (!chosen || c->IsSelected(*chosen) || !c->IsUnlocked(*chosen)) return;
            c->SelectItem(*chosen);
            EconomyEvents::SkinSelected.Raise(id);
            if (auto target = weak.lock()) target->SetData(BuildModel(target));
        };
        items.push_back(std::move(view));
    }
    // Counted before the vector is moved into the model.
    const int count = static_cast<int>(items.size());
    model.Items = {std::move(items), count};
    model.Price = CurrentPrice();
    // Only a picture of the moment the model was built; StartSpin compares the balance again.
    model.HasEnoughCoin = PlayerData::Instance().Crystals() >= model.Price;
    model.UnlockButtonVisible = !roulette->LockedItems().empty();
    model.Busy = false;
    // If the observable is gone, lock() gives null; StartSpin accepts that and the spin runs
    // without a display.
    model.UnlockAction = [weak] { StartSpin(weak.lock()); };
    return model;
}

bool RouletteSpin::IsSpinning() {
    return CoroutineController::IsCoroutineRunning(kRoutineKey);
}

bool RouletteSpin::StartSpin(std::shared_ptr<ObservableModel<RouletteViewModel>> observable) {
    Customizations* economy = Customizations::Current();
    if (!economy || !economy->Roulette() || !economy->GetController()) return false;
    // One spin at a time: its price was checked against a balance that only it may lower.
    if (IsSpinning()) return false;
    const int price = CurrentPrice();
    if (PlayerData::Instance().Crystals() < price) return false;
    if (economy->Roulette()->LockedItems().empty()) {
        Log().Error("A spin was asked for with no roulette skin left to win.");
        return false;
    }
    // IsSpinning looks for this same key; under another one, a second spin would pass the check
    // above.
    CoroutineController::StartCoroutine(Spin(std::move(observable), price), kRoutineKey, true);
    return true;
}

// The observable is taken by value so that the coroutine holds it across its waits; a reference
// could dangle after StartSpin returns.
Routine RouletteSpin::Spin(std::shared_ptr<ObservableModel<RouletteViewModel>> observable, int price) {
    Customizations* economy = Customizations::Current();
    const CustomizationItem* reward =
        economy && economy->Roulette() ? economy->Roulette()->GetRouletteReward() : nullptr;
    // Leaves before anything is charged.
    if (!reward) co_return;
    // Kept for the lookup after the waits, when the pointer may no longer be valid.
    const int rewardId = reward->Id();
    RouletteViewModel model = BuildModel(observable);
    model.Busy = true;
    std::vector<std::shared_ptr<RouletteItemViewModel>> highlights;
    std::shared_ptr<RouletteItemViewModel> rewardView;
    for (const auto& item : model.Items) {
        item->Selected = false;
        if (item->Id == reward->Id())
            rewardView = item;
        else if (!item->Unlocked)
            highlights.push_back(item);
    }
    // The reward joins the hops only when too few other locked skins remain. With three locked,
    // the two others hop and the reward stays dark; with two, the other and the reward alternate;
    // with one, the list holds the reward alone and the hops are skipped.
    if (highlights.size() <= 1 && rewardView) highlights.push_back(rewardView);
    if (observable) observable->SetData(model);
    if (highlights.size() >= 2) {
        std::shared_ptr<RouletteItemViewModel> previous;
        for (int i = 0; i < kHighlightSteps; ++i) {
            const int n = static_cast<int>(highlights.size());
            // Drawn from the size before the previous skin goes back on the end, so the same skin
            // never lights twice running. With A and B: A is lit and removed, n is then 1 and k is
            // 0, A returns at index 1, and B is lit.
            const int k = SharedRandom::Range(0, n);
            if (previous) {
                previous->Highlighted = false;
                highlights.push_back(previous);
            }
            const std::shared_ptr<RouletteItemViewModel> current = highlights[static_cast<std::size_t>(k)];
            current->Highlighted = true;
            highlights.erase(highlights.begin() + k);
            previous = current;
            if (observable) observable->SetData(model);
            const Wait hop = Wait::GameSeconds(i < 3 ? kFastStep : kSlowStep);
            co_yield hop;
        }
    }
    PlayerData& record = PlayerData::Instance();
    const int balance = record.Crystals();
    if (balance < price)
        Log().Error("The balance fell below the spin's price during the spin; it is charged what it holds.");
    // Price 200 with balance 150 charges 150; a negative balance charges 0, so it is not raised
    // either.
    const int charged = std::min(price, std::max(0, balance));
    record.SetCrystals(balance - charged);
    if (charged > 0) EconomyEvents::CrystalsSpent.Raise(charged, "Roulette", record.Crystals());
    economy = Customizations::Current();
    Customizations::Controller* controller = economy ? economy->GetController() : nullptr;
    // Looked up again: the catalogue may have gone with the session while the spin ran.
    if (const CustomizationItem* won = controller ? controller->GetItem(rewardId) : nullptr) {
        // The unlock event depends on UnlockItem returning true, while the selection and its event
        // follow either way.
        if (controller->UnlockItem(*won)) EconomyEvents::SkinUnlocked.Raise(rewardId, "Roulette");
        controller->SelectItem(*won);
        EconomyEvents::SkinSelected.Raise(rewardId);
    }
    // One push ends Busy and brings in the new price, balance and selection.
    if (observable) observable->SetData(BuildModel(observable));
}

}  // namespace cubeisles

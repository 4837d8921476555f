#pragma once
// The cross-promotion videos in the file cache and their index in the preference store, so that a
// promotion can be shown again without a connection and its video is fetched only once. A video is
// named after its promotion's id; a replaced or deleted one goes to a recycle folder that the next start
// empties. Entries of promotions the server has stopped sending are pruned with their files.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gamemaster/CrossPromotionData.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

/// The index as stored under InfoKey.
struct CrossPromotionCacheInfo {
    std::vector<CrossPromotionData> Promotions;
};

class CrossPromoCacheManager {
public:
    static constexpr const char* InfoKey = "CachedCrossPromotions";
    static constexpr const char* CacheFolderName = "QorCrossPromo";
    static constexpr const char* RecycleFolderName = "Recycle";

    /// Empties the recycle folder and loads the index (an empty one when absent or unreadable).
    static void Initialize();
    /// Finds the promotion in the index (adding it when new) and downloads its video when it is new or
    /// its link changed; then calls `onComplete` with the stored entry.
    static Routine CacheCrossPromotion(CrossPromotionData promo,
                                       std::function<void(const CrossPromotionData&)> onComplete);
    static std::optional<CrossPromotionData> GetCachedPromo(const std::string& id);
    /// Moves the entry's video to the recycle folder, drops the entry and saves the index.
    static void DeleteCachedPromotion(const std::string& id);
    /// Drops every entry (and its video) whose id is not in `keep`; saves the index when any went.
    static void Prune(const std::set<std::string>& keep);
    /// Moves a file of the cache folder to the recycle folder under a fresh name.
    static void MoveToTrash(const std::string& fileName);
    static const CrossPromotionCacheInfo& GetInfo();
    static void SaveInfo();

    /// Component "CrossPromoCacheManager", level Debug.
    static QorLog& Log();

private:
    static Routine DownloadAndCacheCrossPromoVideo(std::string id);
};

}  // namespace cubeisles

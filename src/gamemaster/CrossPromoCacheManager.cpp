/*
 * Holds the known promotions in one in-memory list, mirrors that list as JSON in the preference
 * store and keeps the videos as files through QorCache. Initialize has to come first, because it
 * replaces the list with the stored one. CacheCrossPromotion decides whether a video must be
 * fetched and hands that to DownloadAndCacheCrossPromoVideo, which waits for the answer, writes
 * the file and saves the index. The list can change during those waits, so both routines look
 * their entry up by id again afterwards instead of keeping a pointer.
 */
#include "gamemaster/CrossPromoCacheManager.h"

#include <algorithm>
#include <chrono>

#include "gamemaster/QorCache.h"
#include "platform/core/Engine.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Json.h"
#include "platform/io/PreferenceStore.h"

namespace cubeisles {
namespace {

// The initializer of `hooked` runs once, so a single reset hook is registered however often this
// is called. The hook clears only the list in memory; the stored index stays as it is.
CrossPromotionCacheInfo& Info() {
    static bool hooked = [] {
        Engine::AddResetHook([] { Info().Promotions.clear(); });
        return true;
    }();
    (void)hooked;
    static CrossPromotionCacheInfo info;
    return info;
}

// Linear search by id, null when unknown. The pointer leads into the vector, so a push_back or
// erase can invalidate it: never keep it across a co_yield.
CrossPromotionData* Entry(const std::string& id) {
    auto& list = Info().Promotions;
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.Id == id; });
    return found == list.end() ? nullptr : &*found;
}

/// A fresh name for a file in the recycle folder: only its uniqueness matters.
std::string FreshName() {
    static unsigned long counter = 0;
    static const char* digits = "0123456789abcdef";
    std::string name;
    unsigned long value = ++counter;
    const unsigned long stamp = static_cast<unsigned long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    // Writes each number as 16 hex digits, lowest digit first: a counter of 26 (0x1a) becomes "a1"
    // and fourteen zeros. The counter keeps names apart within a run, even when two calls read the
    // same clock value.
    for (unsigned long part : {stamp, value})
        for (int i = 0; i < 16; ++i, part >>= 4) name.push_back(digits[part & 15]);
    return name;
}

}  // namespace

QorLog& CrossPromoCacheManager::Log() {
    static QorLog log("CrossPromoCacheManager", DebugLevels::Debug);
    return log;
}

void CrossPromoCacheManager::Initialize() {
    QorCache::Instance().DeleteDirectory(RecycleFolderName);
    Log().Info("Cleared unused cross promotion cache directory");
    // Cleared before the stored text is read, so an absent or unreadable index leaves an empty
    // list and a second call doesn't add to the first one's entries.
    Info().Promotions.clear();
    const std::string text = PreferenceStore::Current().GetString(InfoKey);
    JsonValue stored;
    if (!text.empty() && Json::TryParse(text, stored)) {
        // Entries without a usable id are skipped, and the first of several with the same id wins:
        // ids 5, 7, 5 load as 5, 7. Entry relies on an id occurring once.
        if (const JsonValue* list = stored.Find("Promotions"))
            for (const JsonValue& entry : list->Items())
                if (auto data = CrossPromotionData::FromIndexEntry(entry); data && !Entry(data->Id))
                    Info().Promotions.push_back(std::move(*data));
    }
    Log().Info("Cross Promotion Cache Manager initialized!");
}

const CrossPromotionCacheInfo& CrossPromoCacheManager::GetInfo() {
    return Info();
}

// Rewrites the whole stored index from memory. Called before Initialize has loaded the list, it
// would replace the stored entries with whatever the list holds at that moment.
void CrossPromoCacheManager::SaveInfo() {
    JsonValue list = JsonValue::MakeArray();
    for (const auto& promotion : Info().Promotions) list.Push(promotion.ToIndexEntry());
    JsonValue root = JsonValue::MakeObject();
    root.Set("Promotions", std::move(list));
    PreferenceStore::Current().SetString(InfoKey, Json::Write(root));
}

std::optional<CrossPromotionData> CrossPromoCacheManager::GetCachedPromo(const std::string& id) {
    if (const CrossPromotionData* entry = Entry(id)) return *entry;
    return std::nullopt;
}

void CrossPromoCacheManager::MoveToTrash(const std::string& fileName) {
    QorCache::Instance().MoveFile(CacheFolderName, fileName, RecycleFolderName, FreshName());
}

void CrossPromoCacheManager::DeleteCachedPromotion(const std::string& id) {
    const CrossPromotionData* entry = Entry(id);
    if (!entry) return;
    // The file goes before the entry, since its name is derived from the entry that the erase
    // below destroys. An empty name means that no file could have been written for this id.
    const std::string file = entry->VideoFileName();
    if (!file.empty() && QorCache::Instance().DoesFileExist(CacheFolderName, file)) MoveToTrash(file);
    auto& list = Info().Promotions;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.Id == id; }), list.end());
    SaveInfo();
}

void CrossPromoCacheManager::Prune(const std::set<std::string>& keep) {
    // The ids are copied out first, because DeleteCachedPromotion erases from the very list this
    // loop walks. With entries 1, 3, 4 and `keep` holding 3, `gone` becomes 1, 4. An empty `keep`
    // removes every entry.
    std::vector<std::string> gone;
    for (const auto& promotion : Info().Promotions)
        if (!keep.count(promotion.Id)) gone.push_back(promotion.Id);
    for (const std::string& id : gone) {
        Log().Info("Removed cross promotion " + id + " that the server no longer sends");
        DeleteCachedPromotion(id);
    }
}

// `promo` and `onComplete` are taken by value so that they live in the coroutine's frame while it
// is suspended. `cached` is used only up to the first wait.
Routine CrossPromoCacheManager::CacheCrossPromotion(CrossPromotionData promo,
                                                    std::function<void(const CrossPromotionData&)> onComplete) {
    Log().Debug("Search cache for cross promotion with id " + promo.Id + " (Video URL: " + promo.VideoUrl + ")",
                "CacheCrossPromotion");
    if (CrossPromotionData* cached = Entry(promo.Id); !cached) {
        // The entry has to be in the list before the download starts: the download finds its link
        // by id and ends at once when there is no entry.
        Info().Promotions.push_back(promo);
        Log().Debug("Caching for the first time:\n\rid: " + promo.Id + "\n\rgameId: " + promo.GameId +
                    "\n\rgameName: " + promo.GameName + "\n\rimpressionUrl: " + promo.ImpressionUrl +
                    "\n\rstoreUrl: " + promo.StoreUrl + "\n\radjustUrl: " + promo.AdjustUrl +
                    "\n\rurlScheme: " + promo.UrlScheme + "\n\rcachedVideoLocalPath: " +
                    promo.CachedVideoLocalPath + "\n\rvideoUrl: " + promo.VideoUrl);
        const Routine download = DownloadAndCacheCrossPromoVideo(promo.Id);  // named: see the waits below
        co_yield download;
    } else if (cached->VideoUrl != promo.VideoUrl) {
        Log().Debug("Updating cached video for promotion " + promo.Id + " from " + cached->VideoUrl + " to " +
                    promo.VideoUrl);
        // For a known id only the video link is taken over from `promo`; the other stored fields
        // keep their values.
        cached->VideoUrl = promo.VideoUrl;
        const Routine download = DownloadAndCacheCrossPromoVideo(promo.Id);
        co_yield download;
    } else if (cached->CachedVideoLocalPath.empty() ||
               !QorCache::Instance().DoesFileExist(CacheFolderName, cached->VideoFileName())) {
        // Indexed but without its file (a cache the system cleared): fetched again rather than failing
        // to play.
        const Routine download = DownloadAndCacheCrossPromoVideo(promo.Id);
        co_yield download;
    }
    // Looked up again because the entry may have been deleted during the download, in which case
    // the handler isn't called. After a failed download it is called with an empty
    // CachedVideoLocalPath, so it has to check that field.
    if (onComplete)
        if (const CrossPromotionData* stored = Entry(promo.Id)) onComplete(*stored);
}

Routine CrossPromoCacheManager::DownloadAndCacheCrossPromoVideo(std::string id) {
    const CrossPromotionData* entry = Entry(id);
    if (!entry) co_return;
    auto operation = HttpClient::Instance().Send(HttpRequest::Get(entry->VideoUrl));
    // Built outside the co_yield: GCC 12 destroys non-trivial temporaries of a co_yield expression twice.
    const Wait answered = Wait::Until([operation] { return operation->IsDone(); });
    co_yield answered;
    CrossPromotionData* data = Entry(id);  // the index may have changed while the video came
    if (!data) co_return;
    const HttpResponse& response = operation->Response();
    // Any status but 200 counts as a failure, a 204 as much as a 404. Clearing the path makes the
    // next CacheCrossPromotion for this id fetch the video again.
    if (!response.TransportSucceeded() || response.Status != 200) {
        Log().Warning("Status: " + std::to_string(response.Status) + " - " + response.Error);
        data->CachedVideoLocalPath.clear();
        co_return;
    }
    QorCache& cache = QorCache::Instance();
    cache.CreateCacheIfNotExist(CacheFolderName);
    const std::string file = data->VideoFileName();
    if (file.empty()) {
        Log().Error("Refused cross promotion id \"" + data->Id + "\": it cannot name a cache file");
        data->CachedVideoLocalPath.clear();
        co_return;
    }
    // The old file leaves before the new one is written, so the new video takes a free name.
    if (cache.DoesFileExist(CacheFolderName, file)) MoveToTrash(file);
    // A failed write gives an empty path, which is saved too and leads to another download the
    // next time the promotion is cached.
    data->CachedVideoLocalPath = cache.WriteFile(CacheFolderName, file, response.Body).value_or("");
    SaveInfo();
}

}  // namespace cubeisles

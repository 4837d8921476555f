#pragma once
// Downloads a list of files one after the other, retrying a failing file, and turns each into a typed
// result by the media type its server declares ("application/json": text, "image/png": a decoded
// picture; parameters such as "; charset=utf-8" do not matter). It tells each finished file, the whole
// list, and a file that failed its last try (the queue then waits for ContinueDownloadAndCache, which
// fetches that file again with fresh tries before the rest). One list at a time: a second list while
// one is on its way is refused. Progress counts every file of the list, so it never passes 1.

#include <memory>
#include <utility>
#include <vector>

#include "gamemaster/QorDownloadRequest.h"
#include "gamemaster/QorDownloadedFile.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

struct HttpResponse;

struct QorDownloadManagerSettings {
    /// Longest a single download may take, in seconds of wall time, before it counts as failed.
    double TimeoutDuration = 30;
    /// Further tries of a failing file before it is given up.
    int MaxTryCount = 3;
};

using QorDownloadedFilePtr = std::shared_ptr<QorDownloadedFile>;
/// Results of a list, in the order the files finished; a file given up has none.
using QorDownloadResults = std::vector<std::pair<QorDownloadRequestPtr, QorDownloadedFilePtr>>;

class QorDownloadManager : public Component, public QorDownloadManagerSettings {
    CUBEISLES_COMPONENT(QorDownloadManager)
public:
    using Settings = QorDownloadManagerSettings;
    QorDownloadManager() = default;

    /// One file finished (with its result, or none when it failed its last try or was silenced).
    Event<const QorDownloadRequestPtr&, const QorDownloadedFilePtr&> DownloadCompleted;
    /// The whole list is done.
    Event<const QorDownloadResults&> AllDownloadsAreCompleted;
    /// A file failed its last try.
    Event<> ConnectionLost;

    /// Starts a list; false (with "Download system is LOCKED!") while another list is on its way.
    bool DownloadFiles(const std::vector<QorDownloadRequestPtr>& list);
    /// Queues one file unless the same request object is queued already.
    void DownloadFile(const QorDownloadRequestPtr& request);
    /// After a file was given up: fetches it again with fresh tries, then goes on with the queue.
    void ContinueDownloadAndCache();

    /// Sum of the expected sizes of the list's files; -1 when any is unknown or there is no list.
    int GetTotalDownloadSize() const;
    /// Bytes of the list done: the finished files plus the current one's share; -1 when unknown.
    int GetDownloadedFileSize() const;
    /// Downloaded / total, 0 to 1; -1 when either is unknown.
    float GetTotalDownloadProgress() const;

    bool IsLocked() const { return _isLocked; }
    /// A file was given up and the queue waits for ContinueDownloadAndCache.
    bool IsStalled() const { return _stalled != nullptr; }
    std::size_t QueuedCount() const { return _downloadQueue.size(); }
    const QorDownloadRequestPtr& CurrentDownloadRequest() const { return _current; }

    /// The typed result of a finished response (none, logged, when the type is unknown or broken).
    static QorDownloadedFilePtr MakeResult(const HttpResponse& response);
    /// The media type of a Content-Type value: lower case, without parameters or spaces.
    static std::string MediaType(std::string_view contentType);

    /// Component "QorDownloadManager", level Error.
    static QorLog& Log();

protected:
    void OnDestroy() override;

private:
    void StartStep();
    Routine DownloadAndCache();
    /// One try of the file at the head of the queue.
    Routine DownloadHead();
    void HandleDownloadCompletion(const QorDownloadRequestPtr& request, const QorDownloadedFilePtr& file);
    void Respond();

    std::vector<QorDownloadRequestPtr> _downloadQueue;  ///< front first
    std::vector<QorDownloadRequestPtr> _listRequests;   ///< every file of the current list
    std::vector<QorDownloadRequestPtr> _finished;       ///< files of the list done, given up included
    QorDownloadResults _downloadedFiles;
    QorDownloadRequestPtr _current;
    QorDownloadRequestPtr _stalled;
    Routine _step;
    bool _isLocked = false;
    bool _listActive = false;
    bool _willRetry = false;
    int _tryCount = 0;
};

}  // namespace cubeisles

#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace vevizor {

class APIService;
class AnimationCellViewModel;
class AnimationDownload;
class Storage;

// The bounds of one animation's fetch when the build settings name none: the clips are a few MB at
// most; the probe and the download each get two minutes.
inline constexpr double defaultAnimationDownloadMaximumBytes = 64.0 * 1024 * 1024;
inline constexpr double defaultAnimationDownloadTimeout = 120;
// The session configuration of a fetch: the build settings' bounds, or those defaults.
foundation::URLSessionConfiguration animationDownloadConfiguration();

// The preview of one animation: makes sure its video is in the caches (downloading it on first use),
// then offers to set it. The outputs that the download feeds keep their last value, so a screen that
// subscribes after the initialiser still sees what happened.
class AnimationPreviewViewModel final : public BaseViewModel {
public:
    // Starts the fetch of the cell's animation (the one thing of the three it reads). `reachable`:
    // whether the network can be reached, now and on every change (the app's monitor).
    static std::shared_ptr<AnimationPreviewViewModel> make(std::shared_ptr<Storage> storage,
                                                           const std::shared_ptr<AnimationCellViewModel>& cellViewModel,
                                                           std::shared_ptr<APIService> apiService,
                                                           rx::Observable<bool> reachable = defaultReachability());
    static rx::Observable<bool> defaultReachability();
    AnimationPreviewViewModel(std::shared_ptr<Storage> storage, Animation animation, std::shared_ptr<APIService> apiService,
                              rx::Observable<bool> reachable);
    ~AnimationPreviewViewModel() override;

    struct Input {
        rx::AnyObserver<rx::Unit> closeTap;
        rx::AnyObserver<rx::Unit> getStartedTap;
    };
    // Every stream is delivered on the main thread.
    struct Output {
        rx::Observable<rx::Unit> close;
        // Each set tap, 100 ms later.
        rx::Observable<rx::Unit> showTutorial;
        rx::Observable<std::string> setAnimationButtonTitle;
        // 0 to 1; 0 while the server announced no length.
        rx::Observable<float> progress;
        // The cached video, once it is there complete.
        rx::Observable<foundation::URL> videoURL;
        rx::Observable<bool> showLoading;
        rx::Observable<rx::Unit> showInternetConnectionPopup;
        rx::Observable<rx::Unit> showDownloadErrorPopup;
        Animation animation;
    };
    Input input;
    Output output;

    // One value per "view loaded" signal.
    rx::Observable<rx::Unit> viewEvent() const { return viewObservable(); }
    // The set taps as they come (the tutorial follows 100 ms later).
    rx::Observable<rx::Unit> setTaps() const { return getStartedTap_; }

private:
    void loadVideo();
    void download();

    const std::shared_ptr<Storage> storage_;
    const std::shared_ptr<APIService> apiService_;
    const Animation animation_;
    const rx::Observable<bool> reachable_;
    const rx::PublishSubject<rx::Unit> closeTap_, getStartedTap_;
    std::shared_ptr<AnimationDownload> download_;
};

// One animation's download, the session's delegate. The session keeps it until the transfer ends, so
// leaving the preview never stops a video from reaching the cache. Its subjects feed the preview.
class AnimationDownload final : public foundation::URLSessionDownloadDelegate,
                                public std::enable_shared_from_this<AnimationDownload> {
public:
    explicit AnimationDownload(Animation animation) : animation(animation) {}
    const Animation animation;
    const rx::ReplaySubject<float> progress{1};
    const rx::ReplaySubject<foundation::URL> videoURL{1};
    const rx::ReplaySubject<bool> showLoading{1};
    const rx::ReplaySubject<rx::Unit> showInternetConnectionPopup{1};
    const rx::ReplaySubject<rx::Unit> showDownloadErrorPopup{1};

    // Probes the remote file, then downloads it. Main thread.
    void start();
    // The network went away: the probe is cancelled (which it then reports as a failure).
    void cancelProbe();

    void didWriteData(foundation::URLSession&, foundation::URLSessionDownloadTask&, int64_t bytesWritten,
                      int64_t totalBytesWritten, int64_t totalBytesExpectedToWrite) override;
    // Moves a complete body of the announced length, answered with a 2xx status, that opens as a clip
    // with a video track, into the cache under the task's description (a task without one keeps
    // nothing).
    void didFinishDownloadingTo(foundation::URLSession&, foundation::URLSessionDownloadTask& task,
                                const std::filesystem::path& location) override;
    void didCompleteWithError(foundation::URLSession&, foundation::URLSessionTask&,
                              const std::optional<foundation::URLError>& error) override;

private:
    void probed(const std::shared_ptr<foundation::URLSession>& session, bool succeeded);
    void fail();
    std::mutex mutex_;
    std::shared_ptr<foundation::URLSessionDataTask> probe_;
    // The cached video, once the body is in place.
    std::optional<foundation::URL> saved_;
};

}  // namespace vevizor

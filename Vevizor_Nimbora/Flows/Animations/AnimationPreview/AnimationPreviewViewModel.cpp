#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewViewModel.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsViewModel.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Reachabilit.hpp"

namespace vevizor {

namespace fs = std::filesystem;

std::shared_ptr<AnimationPreviewViewModel> AnimationPreviewViewModel::make(std::shared_ptr<Storage> storage,
                                                                           const std::shared_ptr<AnimationCellViewModel>& cellViewModel,
                                                                           std::shared_ptr<APIService> apiService,
                                                                           rx::Observable<bool> reachable) {
    auto model = std::make_shared<AnimationPreviewViewModel>(std::move(storage), cellViewModel->animation,
                                                             std::move(apiService), std::move(reachable));
    model->loadVideo();
    return model;
}

rx::Observable<bool> AnimationPreviewViewModel::defaultReachability() { return Reachabilit::shared()->didBecomeReachable(); }

AnimationPreviewViewModel::AnimationPreviewViewModel(std::shared_ptr<Storage> storage, Animation animation,
                                                     std::shared_ptr<APIService> apiService, rx::Observable<bool> reachable)
    : storage_(std::move(storage)),
      apiService_(std::move(apiService)),
      animation_(animation),
      reachable_(std::move(reachable)),
      download_(std::make_shared<AnimationDownload>(animation)) {
    input = Input{closeTap_.asObserver(), getStartedTap_.asObserver()};
    auto main = rx::MainScheduler::instance();
    output.close = closeTap_;
    output.showTutorial = getStartedTap_.delay(0.1, main);
    output.setAnimationButtonTitle = rx::Observable<std::string>::just(L10n::Animations::Preview::setAnimation());
    output.progress = download_->progress.observeOn(main);
    output.videoURL = download_->videoURL.observeOn(main);
    output.showLoading = download_->showLoading.observeOn(main);
    output.showInternetConnectionPopup = download_->showInternetConnectionPopup.observeOn(main);
    output.showDownloadErrorPopup = download_->showDownloadErrorPopup.observeOn(main);
    output.animation = animation;
}

AnimationPreviewViewModel::~AnimationPreviewViewModel() = default;

void AnimationPreviewViewModel::loadVideo() {
    if (hasCachedVideo(animation_)) return download_->videoURL.onNext(localVideoURL(animation_));
    download();
}

void AnimationPreviewViewModel::download() {
    download_->showLoading.onNext(true);
    // The probe first, so that an "offline" the monitor gives at once finds it to cancel.
    download_->start();
    std::weak_ptr<AnimationDownload> weak = download_;
    // For as long as the preview lives, each loss of the network raises the pop-up again.
    reachable_.filter([](const bool& reachable) { return !reachable; })
        .subscribe([weak](const bool&) {
            if (auto download = weak.lock()) {
                download->cancelProbe();
                download->showInternetConnectionPopup.onNext({});
            }
        })
        .disposed(disposeBag);
}

foundation::URLSessionConfiguration animationDownloadConfiguration() {
    auto settings = net::BuildSettings::shared();
    auto configuration = foundation::URLSessionConfiguration::defaultConfiguration();
    // The probe holds the whole body in memory and the download writes it to a file: one bound for
    // both, and one deadline each, so neither an endless nor a trickling answer holds the preview.
    const auto bytes = static_cast<int64_t>(
        std::min(settings->positiveNumber(SettingKey::animationDownloadMaximumBytes, defaultAnimationDownloadMaximumBytes), 0x1p62));
    configuration.maximumDataTaskBodyBytes = bytes;
    configuration.maximumDownloadBytes = bytes;
    configuration.timeoutIntervalForResource =
        settings->positiveNumber(SettingKey::animationDownloadTimeout, defaultAnimationDownloadTimeout);
    return configuration;
}

void AnimationDownload::start() {
    const auto url = remoteURL(animation);
    auto session = foundation::URLSession::make(animationDownloadConfiguration(), shared_from_this());
    std::weak_ptr<AnimationDownload> weak = weak_from_this();
    // The probe: only its outcome counts. The completion holds the session, so the download still
    // starts when the preview is gone.
    auto probe = session->dataTask(foundation::URLRequest(url),
                                   [weak, session](std::optional<foundation::Data>, std::shared_ptr<foundation::URLResponse> response,
                                                   std::optional<foundation::URLError> error) {
                                       auto http = std::dynamic_pointer_cast<foundation::HTTPURLResponse>(response);
                                       const bool succeeded = !error && http && http->statusCode() / 100 == 2;
                                       if (auto self = weak.lock()) self->probed(session, succeeded);
                                       else session->invalidateAndCancel();
                                   });
    {
        std::lock_guard lock(mutex_);
        probe_ = probe;
    }
    probe->resume();
}

void AnimationDownload::cancelProbe() {
    std::shared_ptr<foundation::URLSessionDataTask> probe;
    {
        std::lock_guard lock(mutex_);
        probe = probe_;
    }
    if (probe) probe->cancel();
}

void AnimationDownload::probed(const std::shared_ptr<foundation::URLSession>& session, bool succeeded) {
    {
        std::lock_guard lock(mutex_);
        probe_.reset();
    }
    if (!succeeded) {
        session->invalidateAndCancel();
        return fail();
    }
    auto task = session->downloadTask(foundation::URLRequest(remoteURL(animation)));
    task->setTaskDescription(capitalizedName(animation));
    task->resume();
    session->finishTasksAndInvalidate();
}

void AnimationDownload::didWriteData(foundation::URLSession&, foundation::URLSessionDownloadTask&, int64_t,
                                     int64_t totalBytesWritten, int64_t totalBytesExpectedToWrite) {
    // Without an announced length the bar stays empty until the end.
    float fraction = totalBytesExpectedToWrite > 0
                         ? static_cast<float>(static_cast<double>(totalBytesWritten) / static_cast<double>(totalBytesExpectedToWrite))
                         : 0.0f;
    progress.onNext(std::clamp(fraction, 0.0f, 1.0f));
}

void AnimationDownload::didFinishDownloadingTo(foundation::URLSession&, foundation::URLSessionDownloadTask& task,
                                               const fs::path& location) {
    auto http = std::dynamic_pointer_cast<foundation::HTTPURLResponse>(task.response());
    std::error_code error;
    const auto size = fs::file_size(location, error);
    if (!http || http->statusCode() / 100 != 2 || error || size == 0 ||
        (http->expectedContentLength() >= 0 && static_cast<int64_t>(size) != http->expectedContentLength())) {
        foundation::debugPrint("The animation " + capitalizedName(animation) + " was not cached: the answer was incomplete or an error");
        return;
    }
    // A page, or a body cut to a wrong announced length, is no clip: it would show an empty player and
    // count as downloaded for good.
    if (!isPlayableClip(location)) {
        foundation::debugPrint("The animation " + capitalizedName(animation) + " was not cached: the answer is not a video");
        return;
    }
    // The cache name is the one the task was given (the catalogue's), never the server's. The body is
    // moved into place in one rename, so the cache never holds part of a video; across volumes it is
    // copied beside its final name first (a temporary that the next launch removes if this one is
    // killed meanwhile).
    const std::string name = task.taskDescription();
    if (name.empty()) return;
    const auto cached = localVideoURL(name);
    const fs::path target = cached.path();
    const fs::path partial = foundation::fileio::temporaryPathFor(target);
    // Into the caches folder of the device only, made or opened without following a link.
    const auto folder = foundation::fileio::OpenFolder::openOwn(foundation::environment().deviceFolder, target.parent_path(),
                                                                true, "The charging animations");
    if (!folder) return;
    const auto fileName = target.filename().string();
    if (::renameat(AT_FDCWD, location.c_str(), folder->fd(), fileName.c_str()) != 0)
        error = std::error_code(errno, std::generic_category());
    if (error == std::errc::cross_device_link) {
        error.clear();
        const auto partialName = partial.filename().string();
        if (fs::copy_file(location, folder->path() / partialName, fs::copy_options::overwrite_existing, error) &&
            ::renameat(folder->fd(), partialName.c_str(), folder->fd(), fileName.c_str()) != 0)
            error = std::error_code(errno, std::generic_category());
    }
    if (error) {
        foundation::debugPrint("The animation " + capitalizedName(animation) + " could not be cached: " + error.message());
        try {
            folder->removeEntry(partial.filename().string());
        } catch (const foundation::Error&) {
            // a leftover the next launch removes
        }
        return;
    }
    std::lock_guard lock(mutex_);
    saved_ = cached;
}

void AnimationDownload::didCompleteWithError(foundation::URLSession&, foundation::URLSessionTask&,
                                             const std::optional<foundation::URLError>&) {
    std::optional<foundation::URL> saved;
    {
        std::lock_guard lock(mutex_);
        saved = saved_;
    }
    if (!saved) return fail();
    progress.onNext(1.0f);
    showLoading.onNext(false);
    videoURL.onNext(*saved);
}

void AnimationDownload::fail() {
    showDownloadErrorPopup.onNext({});
    showLoading.onNext(false);
}

}  // namespace vevizor

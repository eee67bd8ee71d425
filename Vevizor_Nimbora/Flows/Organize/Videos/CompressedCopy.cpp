/*
 * Carries a finished compression's file into the photo library and clears the file away
 * afterwards. The constructor compares the two file sizes once, save() either refuses or runs the
 * library change, and replaceOriginal() chains the deletion onto save(), so the original is
 * touched only after a confirmed save. The saved_ flag links these steps: it turns a later save
 * into an immediate success and tells the destructor whether the file is still its to remove.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/CompressedCopy.hpp"

#include <filesystem>
#include <system_error>

#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/ChangeRequest.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/VideoCompressor/VideoCompressorSettings.hpp"

namespace vevizor {

namespace {

class VideoNotSaved : public foundation::Error {
public:
    VideoNotSaved() : foundation::Error("Vevizor.Compression", 2, "The compressed video could not be saved to the library.") {}
};

void removeFile(const foundation::URL& url) { removeCompressedFile(url); }

}  // namespace

// The library change starts on subscription, so subscribing twice to one returned stream would add
// the video twice.
rx::Observable<rx::Unit> saveVideoToLibrary(const foundation::URL& url, std::optional<foundation::Date> creationDate) {
    return rx::Observable<rx::Unit>::create([url, creationDate](rx::AnyObserver<rx::Unit> observer) {
        photos::Library::shared()->performChanges(
            [url, creationDate] {
                auto request = photos::AssetChangeRequest::creationRequestForAssetFromVideo(url);
                if (creationDate) request->setCreationDate(creationDate);
            },
            [observer](bool success, std::exception_ptr error) {
                if (success) {
                    observer.onNext(rx::Unit{});
                    observer.onCompleted();
                } else {
                    // A refusal can arrive without an error object; VideoNotSaved then stands in,
                    // so that subscribers get a real exception.
                    observer.onError(error ? error : std::make_exception_ptr(VideoNotSaved()));
                }
            });
        // Disposing does not cancel a change that has been handed to the library.
        return rx::Disposable();
    });
}

std::shared_ptr<CompressedCopy> CompressedCopy::make(foundation::URL url, photos::AssetPtr original, std::shared_ptr<MediaFetcher> fetcher) {
    return std::shared_ptr<CompressedCopy>(new CompressedCopy(std::move(url), std::move(original), std::move(fetcher)));
}

CompressedCopy::CompressedCopy(foundation::URL url, photos::AssetPtr original, std::shared_ptr<MediaFetcher> fetcher)
    : url_(std::move(url)), original_(std::move(original)), fetcher_(std::move(fetcher)) {
    std::error_code missing;
    const auto bytes = std::filesystem::file_size(url_.path(), missing);
    const std::optional<int64_t> originalBytes = original_ ? fileSize(*original_) : std::nullopt;
    // Both sizes must be known, and equal counts as not smaller: 5,000,000 bytes against 5,000,000
    // is refused, 4,999,999 may be saved.
    notSmaller_ = !missing && originalBytes && static_cast<int64_t>(bytes) >= *originalBytes;
}

CompressedCopy::~CompressedCopy() {
    // A copy the user left without saving takes its file with it; a saved one was removed already.
    if (!saved_) removeFile(url_);
}

void CompressedCopy::discard() { removeFile(url_); }

rx::Observable<rx::Unit> CompressedCopy::save() {
    if (saved_) return rx::Observable<rx::Unit>::just(rx::Unit{});
    if (notSmaller_) return rx::Observable<rx::Unit>::error(std::make_exception_ptr(CopyNotSmaller()));
    auto weak = weakAs<CompressedCopy>();
    // The callback may outlive this object, so the URL and the subject are captured by value and
    // only the flag goes through the weak pointer.
    const foundation::URL url = url_;
    auto confirmed = saves;
    std::optional<foundation::Date> date = original_ ? original_->creationDate() : std::nullopt;
    return saveVideoToLibrary(url, date)
        .observeOn(rx::MainScheduler::instance())
        .doOn({.onNext = [weak, url, confirmed](const rx::Unit&) {
            if (auto self = weak.lock()) self->saved_ = true;
            removeFile(url);  // the library holds its own copy now
            confirmed.onNext(rx::Unit{});
        }});
}

rx::Observable<rx::Unit> CompressedCopy::replaceOriginal() {
    std::weak_ptr<MediaFetcher> fetcher = fetcher_;
    auto original = original_;
    // An error from save() bypasses this step, so the original stays. After a refused deletion
    // saved_ is already set, so a second attempt goes straight to deleting and adds no second
    // copy.
    return save().flatMapLatest([fetcher, original](const rx::Unit&) {
        auto f = fetcher.lock();
        return f ? f->deleteAsset(original) : rx::Observable<rx::Unit>::empty();
    });
}

}  // namespace vevizor

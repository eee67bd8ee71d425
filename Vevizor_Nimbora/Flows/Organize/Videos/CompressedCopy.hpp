#pragma once

#include <memory>
#include <optional>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Rx/Rx.hpp"

namespace photos {
class Asset;
using AssetPtr = std::shared_ptr<const Asset>;
}  // namespace photos

namespace vevizor {

class MediaFetcher;

// A finished compression's file and what may become of it, for both generations of result screens:
// saved to the library (dated as the original), the original replaced, or discarded. The original is
// deleted only after the copy is saved, and the file goes once the library holds its own copy or it
// is discarded; a copy never saved goes with this object. A copy known to be no smaller than the
// original is never saved: it would only take more room than the video it stands for. Main thread.
class CompressedCopy final : public foundation::Object {
public:
    static std::shared_ptr<CompressedCopy> make(foundation::URL url, photos::AssetPtr original, std::shared_ptr<MediaFetcher> fetcher);
    ~CompressedCopy() override;

    // Saves once: one value on the main thread after the library took it (and `saves` got one), an
    // error when it did not (`CopyNotSmaller` at once for a copy that is not smaller); after a
    // success, one value at once.
    rx::Observable<rx::Unit> save();
    // Saves, then deletes the original; a refused deletion fails, with the copy saved (`isSaved`).
    rx::Observable<rx::Unit> replaceOriginal();
    // Removes the file without saving.
    void discard();
    bool isSaved() const { return saved_; }
    // Whether the file is known to be no smaller than the original (both sizes known).
    bool notSmaller() const { return notSmaller_; }
    const foundation::URL& url() const { return url_; }

    // One value per save the library confirmed.
    rx::PublishSubject<rx::Unit> saves;

private:
    CompressedCopy(foundation::URL url, photos::AssetPtr original, std::shared_ptr<MediaFetcher> fetcher);
    foundation::URL url_;
    photos::AssetPtr original_;
    std::shared_ptr<MediaFetcher> fetcher_;
    bool saved_ = false;
    bool notSmaller_ = false;
};

// The compressed file is not smaller than its original: nothing was added to the library.
class CopyNotSmaller : public foundation::Error {
public:
    CopyNotSmaller() : foundation::Error("Vevizor.Compression", 3, "The video could not be made smaller.") {}
};

// Adds the file at `url` to the library as a video dated `creationDate`; one value on success, an
// error otherwise (a refusal included).
rx::Observable<rx::Unit> saveVideoToLibrary(const foundation::URL& url, std::optional<foundation::Date> creationDate);

}  // namespace vevizor

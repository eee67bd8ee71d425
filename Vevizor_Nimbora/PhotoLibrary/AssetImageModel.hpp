#pragma once

#include <memory>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/PublishSubject.hpp"
#include "Platform/Rx/Rx.hpp"

namespace ui {
class Image;
}

namespace vevizor {

// The newest picture of the library for a declarative view. `objectWillChange` fires before every
// assignment of `assetImage`, as the view expects of an observable model.
class AssetImageModel final : public foundation::Object {
public:
    static std::shared_ptr<AssetImageModel> make() { return std::make_shared<AssetImageModel>(); }

    std::shared_ptr<ui::Image> assetImage() const { return assetImage_; }
    void setAssetImage(std::shared_ptr<ui::Image> image);

    // Synchronously, on the caller's thread: with full library access, the still image of the newest
    // asset of any kind at 360 x 170; without it, or in an empty library, nothing changes.
    void loadLastImage();

    rx::PublishSubject<rx::Unit> objectWillChange;

private:
    std::shared_ptr<ui::Image> assetImage_;
};

}  // namespace vevizor

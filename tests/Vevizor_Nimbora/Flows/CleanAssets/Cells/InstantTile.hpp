/*
 * Stands in for a real tile in cell tests, answering each request for a picture or live photo with
 * one ready-made value and noting the size. Nothing is fetched from a photo library, so what a
 * cell shows depends only on the cell itself.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Rx/Observable.hpp"
#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor::testing {

// A tile whose picture (and live photo) arrive at once, remembering the sizes asked for.
class InstantTile final : public CleanAssetsPreviewModel {
public:
  InstantTile(std::string id, CleanAssetsSectionItem section, int64_t size = 0, double duration = 0,
              Marks marks = {})
      : CleanAssetsPreviewModel(asset(std::move(id), size, duration), section, MediaContentManager::make(),
                                marks) {}

  // Made once per tile and handed out unchanged, so tests can compare a view's image with it by
  // identity.
  std::shared_ptr<ui::Image> picture = ui::Image::named("icon12PxBestResult");
  std::shared_ptr<photos::LivePhoto> live =
      std::make_shared<photos::LivePhoto>(nullptr, foundation::URL::fileURL("/tmp/live.mov"));
  std::vector<foundation::CGSize> imageSizes, liveSizes;
  int loads = 0;

  // Counts the call and loads nothing.
  void loadAssetIfNeeded() override { ++loads; }

  rx::Observable<std::shared_ptr<ui::Image>> image(foundation::CGSize targetSize) override {
      // Noted when the method is called, not when the result is subscribed to, so a request that
      // nobody observes still counts.
      imageSizes.push_back(targetSize);
      return rx::Observable<std::shared_ptr<ui::Image>>::just(picture);
    }
    rx::Observable<std::shared_ptr<photos::LivePhoto>> livePhoto(foundation::CGSize targetSize) override {
        liveSizes.push_back(targetSize);
        return rx::Observable<std::shared_ptr<photos::LivePhoto>>::just(live);
    }

private:
    // Static because it runs while the base class's arguments are being built, before this
    // object's own members exist.
    static GalleryAsset asset(std::string id, int64_t size, double duration) {
        GalleryAsset asset;
        asset.id = std::move(id);
        asset.size = size;
        asset.duration = duration;
        return asset;
    }
};

}  // namespace vevizor::testing

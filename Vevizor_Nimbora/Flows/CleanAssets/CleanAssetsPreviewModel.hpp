#pragma once

#include <cstdint>
#include <memory>
#include <atomic>

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Rx/PublishSubject.hpp"
#include "Platform/Rx/ReplaySubject.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsItemModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/GridCellPresentable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"

namespace photos {
class LivePhoto;
}
namespace ui {
class Image;
}

namespace vevizor {

class ContentManager;

// What the engine decides when it makes a tile: its group's best shot, and whether it starts selected.
struct TileMarks {
    bool isBestResult = false;
    bool isSelected = false;
};

// The tile of one library asset, shared by every screen that shows it. What the engine decides is fixed
// when it makes the tile (its record and the best-shot mark): an engine that changes its mind publishes a
// new tile (`markedBest`), it never writes to one it has published. The user's selection and the focus
// belong to the screens: written on the main thread only, each assignment published (also of an
// unchanged value). The library asset is fetched once, off the main thread, when a view first asks for
// a picture; results arrive on library threads and consumers that drive views move them to main.
class CleanAssetsPreviewModel : public CleanAssetsItemModel,
                                public GridCellPresentable,
                                public GalleryAssetIdentifiable,
                                public MediaAssetFetchable {
public:
  using Marks = TileMarks;
  // From the classic engine's record; the sliced record is a placeholder.
  CleanAssetsPreviewModel(GalleryAsset galleryAsset, CleanAssetsSectionItem type,
                          std::shared_ptr<ContentManager> contentManager, Marks marks = {});
  // From the sliced engine's record; the classic record is a placeholder.
  CleanAssetsPreviewModel(MediaAsset mediaAsset, CleanAssetsSectionItem type,
                          std::shared_ptr<ContentManager> contentManager, Marks marks = {});
  ~CleanAssetsPreviewModel() override;
  // A new tile of the same asset marked (or no longer marked) as its group's best shot, for an engine
  // to publish in this one's place: the best shot starts unselected, another shot selected.
  std::shared_ptr<CleanAssetsPreviewModel> markedBest(bool best) const;

  std::string id() const override { return CleanAssetsItemModel::id(); }
  foundation::Date date() const override { return CleanAssetsItemModel::date(); }
  int64_t size() const override { return size_; }
  foundation::Date createdAt() const { return createdAt_; }
  const GalleryAsset& galleryAsset() const override { return galleryAsset_; }
  const MediaAsset& mediaAsset() const override { return mediaAsset_; }
  int8_t variance() const override { return galleryAsset_.variance; }
  // A video's length in seconds, once: the classic record's; the sliced record carries none, so a tile
  // made from it reads its library asset's once fetched (on a library thread).
  rx::Observable<double> duration();

  bool isBestResult() const override { return isBestResult_; }
  bool isSelected() const override { return isSelected_; }
  // Main thread only: traps elsewhere.
  void setIsSelected(bool value) override;
  bool isFocused() const { return isFocused_; }
  void setIsFocused(bool value);

  rx::PublishSubject<bool> selectedSubject() const { return streams().selected; }
  rx::PublishSubject<bool> isFocusedSubject() const { return streams().focused; }
  // The selection when the stream was made, then every later assignment.
  rx::Observable<bool> isSelectedObservable() const;

  const std::shared_ptr<ContentManager>& contentManager() const { return contentManager_; }
  rx::ReplaySubject<photos::AssetPtr> assetSubject() const { return streams().asset; }
  rx::Observable<photos::AssetPtr> assetObservable() const override { return streams().asset; }
  bool assetLoaded() const { return assetLoaded_; }

  // Starts the one fetch of the library asset; later calls do nothing. An identifier the library no
  // longer holds yields nothing, and is not retried.
  virtual void loadAssetIfNeeded();
  // Every image the library delivers at that size, degraded ones first; a failed request is null.
  virtual rx::Observable<std::shared_ptr<ui::Image>> image(foundation::CGSize targetSize);
  // The same without degraded deliveries.
  virtual rx::Observable<std::shared_ptr<ui::Image>> highQualityImage(foundation::CGSize targetSize);
  // The live photo in high quality through the tile's content manager; an error fails the stream.
  // The stream does not keep the tile alive.
  virtual rx::Observable<std::shared_ptr<photos::LivePhoto>> livePhoto(foundation::CGSize targetSize);

  static MediaAsset placeholderMediaAsset();
  static GalleryAsset placeholderGalleryAsset();

private:
    // A library holds a tile per grouped photo and few are ever shown: the streams are made on first use.
    struct Streams {
        rx::PublishSubject<bool> selected;
        rx::PublishSubject<bool> focused;
        rx::ReplaySubject<photos::AssetPtr> asset{1};
    };
    Streams& streams() const;
    // Null until a stream is asked for; nobody can have subscribed before.
    Streams* madeStreams() const { return streams_.load(std::memory_order_acquire); }
    rx::Observable<std::shared_ptr<ui::Image>> requestImage(foundation::CGSize targetSize, bool finalOnly);

    CleanAssetsPreviewModel(const CleanAssetsPreviewModel& other, Marks marks);

    const GalleryAsset galleryAsset_;
    const MediaAsset mediaAsset_;
    const int64_t size_;
    const foundation::Date createdAt_;
    const bool fromSlicedRecord_;
    const bool isBestResult_;
    bool isSelected_;
    bool isFocused_ = false;
    const std::shared_ptr<ContentManager> contentManager_;
    mutable std::atomic<Streams*> streams_{nullptr};
    bool assetLoaded_ = false;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::CleanAssetsPreviewModel> {
    size_t operator()(const vevizor::CleanAssetsPreviewModel& tile) const noexcept {
        return std::hash<std::string>{}(tile.id());
    }
};

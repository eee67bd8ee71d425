#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

class CleanAssetsItemModel;
class CleanAssetsPreviewModel;

// The full-screen pager over one group or section of a cleaning grid. It keeps which tile is shown
// (the focus) and reports check-box taps; the grid's view model does the selecting.
class AssetsPreviewViewModel final : public BaseViewModel, public BackInputPresentable {
public:
    using Tile = std::shared_ptr<CleanAssetsPreviewModel>;

    struct Input {
        ViewModelInput<std::shared_ptr<CleanAssetsItemModel>> onToggleCellSelection;
        ViewModelInput<foundation::IndexPath> onPreviewCellFocus;  // a page reached by swiping
        ViewModelInput<foundation::IndexPath> onCellTap;           // a thumbnail tapped
        ViewModelInput<rx::Unit> onDoneTap;
    };
    struct Output {
        rx::Driver<std::vector<Tile>> dataSource;
        rx::Observable<std::shared_ptr<CleanAssetsItemModel>> onToggleCellSelection;
        rx::Observable<int> scrollToIndex;
        rx::Observable<std::string> currentPage;  // "4/10"
        rx::Observable<rx::Unit> onDoneTap;
    };

    // `selected` is the tapped tile, matched in `dataSource` by id. `current` gives the grid's tiles
    // as its list holds them (main thread): a page whose photo got a new tile there (a new best shot)
    // shows and ticks that tile.
    static std::shared_ptr<AssetsPreviewViewModel> make(std::vector<Tile> dataSource, Tile selected,
                                                        rx::Observable<std::vector<Tile>> current =
                                                            rx::Observable<std::vector<Tile>>::never());

    const Input& input() const { return input_; }
    const Output& output() const { return output_; }
    rx::AnyObserver<rx::Unit> backTap() const override { return backSubject_.asObserver(); }
    rx::Observable<rx::Unit> backObservable() const { return backSubject_; }
    // The section text ("similar_photos"...) of each tapped thumbnail's tile.
    rx::Observable<std::string> cellTapPhotoType() const;

private:
    AssetsPreviewViewModel();
    void bind(Tile selected, rx::Observable<std::vector<Tile>> current);
    // The pages with the grid's tile of each photo it lists, the focus carried over.
    void follow(const std::vector<Tile>& current);
    void focusOnOpen(const Tile& tapped, const std::vector<Tile>& list);
    void focusOnIndex(int64_t index, const std::vector<Tile>& list);

    rx::ReplaySubject<std::vector<Tile>> dataSourceSubject_{1};
    std::vector<Tile> pages_;
    rx::ReplaySubject<std::string> currentPageSubject_{1};
    rx::ReplaySubject<int> scrollToIndexSubject_{1};
    rx::PublishSubject<rx::Unit> backSubject_;
    Input input_;
    Output output_;
};

// "4/10": the position of the page at `index` among `count`.
std::string assetsPreviewPosition(size_t index, size_t count);

}  // namespace vevizor

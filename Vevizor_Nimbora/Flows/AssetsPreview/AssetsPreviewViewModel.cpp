/*
 * Tracks which tile of a list is focused and publishes the list, the position text and the opening
 * scroll index through subjects that replay their last value, so a screen that subscribes late
 * still gets them. make stores the list before binding, and the bindings read the latest list with
 * each event. Taps and swipes end in focusOnIndex, while follow swaps in new tiles from the grid
 * without changing the order or number of pages.
 */
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewViewModel.hpp"

#include <unordered_map>

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"

namespace vevizor {

namespace {

// Takes the focus off the first focused tile: at most one is focused at a time.
void unfocusFirst(const std::vector<AssetsPreviewViewModel::Tile>& list) {
    // Stopping at the first match is enough as long as every focus change clears the old tile
    // before marking the new one.
    for (const auto& tile : list) {
        if (!tile->isFocused()) continue;
        tile->setIsFocused(false);
        return;
    }
}

}  // namespace

// The index counts from zero and the text from one: index 3 of 10 gives "4/10".
std::string assetsPreviewPosition(size_t index, size_t count) {
    return std::to_string(index + 1) + "/" + std::to_string(count);
}

std::shared_ptr<AssetsPreviewViewModel> AssetsPreviewViewModel::make(std::vector<Tile> dataSource, Tile selected,
                                                                     rx::Observable<std::vector<Tile>> current) {
    auto model = std::shared_ptr<AssetsPreviewViewModel>(new AssetsPreviewViewModel());
    model->pages_ = dataSource;
    // Has to precede bind: withLatestFrom drops an event that finds no list yet, and the opening
    // focus would be lost.
    model->dataSourceSubject_.onNext(std::move(dataSource));
    model->bind(std::move(selected), std::move(current));
    return model;
}

// output_ is declared last in the class, so the subjects and inputs it is built from already
// exist. The check-box and done inputs pass straight through as outputs.
AssetsPreviewViewModel::AssetsPreviewViewModel()
    : output_{rx::Observable<std::vector<Tile>>(dataSourceSubject_).asDriver({}), input_.onToggleCellSelection,
              scrollToIndexSubject_, currentPageSubject_, input_.onDoneTap} {}

void AssetsPreviewViewModel::bind(Tile selected, rx::Observable<std::vector<Tile>> current) {
    std::weak_ptr<AssetsPreviewViewModel> weak = weakAs<AssetsPreviewViewModel>();
    current
        .subscribe([weak](const std::vector<Tile>& tiles) {
            if (auto self = weak.lock()) self->follow(tiles);
        })
        .disposed(disposeBag);
    rx::Observable<std::vector<Tile>> list = dataSourceSubject_;
    // The list is already replayed: the open focus is set before any screen subscribes.
    rx::Observable<Tile>::just(selected)
        .withLatestFrom(list, [](const Tile& tapped, const std::vector<Tile>& tiles) { return std::make_pair(tapped, tiles); })
        .subscribe([weak](const std::pair<Tile, std::vector<Tile>>& opened) {
            if (auto self = weak.lock()) self->focusOnOpen(opened.first, opened.second);
        })
        .disposed(disposeBag);
    rx::merge(rx::Observable<foundation::IndexPath>(input_.onCellTap), rx::Observable<foundation::IndexPath>(input_.onPreviewCellFocus))
        .map([](const foundation::IndexPath& path) { return path.item; })
        .withLatestFrom(list, [](int64_t index, const std::vector<Tile>& tiles) { return std::make_pair(index, tiles); })
        .subscribe([weak](const std::pair<int64_t, std::vector<Tile>>& focus) {
            if (auto self = weak.lock()) self->focusOnIndex(focus.first, focus.second);
        })
        .disposed(disposeBag);
}

// Matches pages to the grid's tiles by id and replaces a page where the grid now holds a different
// object. Photos missing from the grid's list keep their old tile.
void AssetsPreviewViewModel::follow(const std::vector<Tile>& current) {
    std::unordered_map<std::string, Tile> listed;
    // emplace keeps the first tile if an id occurs twice.
    for (const auto& tile : current) listed.emplace(tile->id(), tile);
    bool changed = false;
    for (auto& page : pages_) {
        auto found = listed.find(page->id());
        if (found == listed.end() || found->second == page) continue;
        // The flag sits on the tile object, so it must move to the replacement or the focus would
        // vanish with the old tile.
        if (page->isFocused()) {
            page->setIsFocused(false);
            found->second->setIsFocused(true);
        }
        page = found->second;
        changed = true;
    }
    // Published just on a real change, as each new list reloads both strips.
    if (changed) dataSourceSubject_.onNext(pages_);
}

// A null tile clears the focus and publishes nothing. The tile is looked up by id, not by pointer;
// at index 3 of 10 it publishes "4/10" and scroll index 3.
void AssetsPreviewViewModel::focusOnOpen(const Tile& tapped, const std::vector<Tile>& list) {
    unfocusFirst(list);
    if (!tapped) return;
    tapped->setIsFocused(true);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->id() != tapped->id()) continue;
        currentPageSubject_.onNext(assetsPreviewPosition(i, list.size()));
        scrollToIndexSubject_.onNext(static_cast<int>(i));
        return;
    }
}

// Does not publish a scroll index: the controller has already scrolled its strips before reporting
// the focus.
void AssetsPreviewViewModel::focusOnIndex(int64_t index, const std::vector<Tile>& list) {
    // A page the list does not hold (it cannot shrink while shown, but a stale index must not reach it).
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    unfocusFirst(list);
    list[static_cast<size_t>(index)]->setIsFocused(true);
    currentPageSubject_.onNext(assetsPreviewPosition(static_cast<size_t>(index), list.size()));
}

rx::Observable<std::string> AssetsPreviewViewModel::cellTapPhotoType() const {
    return rx::Observable<foundation::IndexPath>(input_.onCellTap)
        .withLatestFrom(rx::Observable<std::vector<Tile>>(dataSourceSubject_),
                        [](const foundation::IndexPath& path, const std::vector<Tile>& tiles) -> std::optional<std::string> {
                            // An index outside the current list gives no value, which filterNil
                            // drops, so the stream carries real section texts only.
                            if (path.item < 0 || static_cast<size_t>(path.item) >= tiles.size()) return std::nullopt;
                            return rawValue(tiles[static_cast<size_t>(path.item)]->sectionType());
                        })
        .filterNil();
}

}  // namespace vevizor

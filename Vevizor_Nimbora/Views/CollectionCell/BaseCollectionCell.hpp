#pragma once

#include "Platform/Rx/Disposable.hpp"
#include "Platform/UI/CollectionViewCell.hpp"

namespace vevizor {

// The base of the app's collection cells. The bag is replaced on every reuse, so the bindings made
// for the previous item end. Register with registerCell<T>(collectionView), which runs setupView().
class BaseCollectionCell : public ui::CollectionViewCell {
public:
    explicit BaseCollectionCell(const foundation::CGRect& frame = foundation::CGRect());

    rx::DisposeBag disposeBag;

    // Builds the cell's content; empty here.
    virtual void setupView() {}
    void prepareForReuse() override;

    std::string className() const override { return "BaseCollectionCell"; }
};

}  // namespace vevizor

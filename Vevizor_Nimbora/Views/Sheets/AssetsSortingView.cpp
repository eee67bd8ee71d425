#include "Vevizor_Nimbora/Views/Sheets/AssetsSortingView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

std::string rowTitle(AssetsSortType type) {
    switch (type) {
        case AssetsSortType::largest: return L10n::Sort::largest();
        case AssetsSortType::oldest: return L10n::Sort::oldest();
        case AssetsSortType::newest: break;
    }
    return L10n::Sort::newest();
}

}  // namespace

std::vector<AssetsSortType> AssetsSortingView::offeredOrders(DeletedAssetsType category) {
    if (category == DeletedAssetsType::videos) return {SortType::largest, SortType::newest, SortType::oldest};
    return {SortType::newest, SortType::oldest};
}

std::shared_ptr<AssetsSortingView> AssetsSortingView::make(DeletedAssetsType category,
                                                           std::shared_ptr<SortingStorage> storage) {
    auto view = std::make_shared<AssetsSortingView>();
    view->build(category, storage);
    return view;
}

void AssetsSortingView::build(DeletedAssetsType category, const std::shared_ptr<SortingStorage>& storage) {
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(L10n::Sort::title());
    addSubview(titleLabel);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.top.equalToSuperview().inset(32);
    });
    std::shared_ptr<ui::View> previous = titleLabel;
    std::weak_ptr<AssetsSortingView> weak = std::static_pointer_cast<AssetsSortingView>(shared_from_this());
    const auto stored = storedSortType(*storage, category);
    for (auto order : offeredOrders(category)) {
        auto row = std::make_shared<ui::Button>();
        row->setTitle(rowTitle(order));
        row->accessibilityValue = "not selected";
        addSubview(row);
        ui::layout(row).make([&](ui::ConstraintMaker& make) {
            (make.leading + make.trailing).equalToSuperview().inset(24);
            make.top.equalTo(previous->bottomAnchor()).offset(previous == titleLabel ? 24 : 8);
            make.height.equalTo(56);
        });
        if (stored == order) {
            sortOptionSubject.onNext(order);
            row->accessibilityValue = "selected";
            row->setSelected(true);
        }
        std::weak_ptr<ui::Button> tapped = row;
        ui::reactive::tap(row)
            .subscribe([weak, tapped, order, category, storage](const rx::Unit&) {
                auto self = weak.lock();
                auto button = tapped.lock();
                if (!self || !button) return;
                for (const auto& other : self->rows) {
                    other->accessibilityValue = "not selected";
                    other->setSelected(false);
                }
                self->sortOptionSubject.onNext(order);
                storeSortType(*storage, category, order);
                button->accessibilityValue = "selected";
                button->setSelected(true);
            })
            .disposed(disposeBag);
        rows.push_back(row);
        previous = row;
    }
    applyButton = std::make_shared<ui::Button>();
    applyButton->setTitle(L10n::Reusable::apply());
    addSubview(applyButton);
    ui::layout(applyButton).make([&](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.top.equalTo(previous->bottomAnchor()).offset(24);
        make.height.equalTo(48);
        make.bottom.equalToSuperview().inset(48);
    });
    ui::reactive::tap(applyButton)
        .withLatestFrom(sortOptionSubject.asObservable())
        .subscribe([apply = applySortSubject](AssetsSortType order) { apply.onNext(order); })
        .disposed(disposeBag);
}

}  // namespace vevizor

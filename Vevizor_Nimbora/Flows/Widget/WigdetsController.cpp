#include "Vevizor_Nimbora/Flows/Widget/WigdetsController.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WidgetCollectionCell.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WidgetsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

const std::shared_ptr<ui::CollectionView>& WigdetsController::collectionView() {
    if (!collectionView_) collectionView_ = makeCollectionView();
    return collectionView_;
}

std::shared_ptr<ui::CollectionView> WigdetsController::makeCollectionView() {
    auto width = view()->bounds().size.width;
    if (width <= 0) width = ui::Screen::main().bounds().size.width;
    auto layout = ui::FlowLayout::make();
    layout->setItemSize({width - 32, cardHeight});
    layout->setSectionInset({24, 0, 0, 0});
    auto collection = ui::CollectionView::make(layout);
    collection->showsVerticalScrollIndicator = false;
    collection->showsHorizontalScrollIndicator = false;
    collection->setBackgroundColor(ui::Color::clear());
    collection->accessibilityIdentifier = "widgetsGallery";
    registerCell<WidgetCollectionCell>(*collection);
    return collection;
}

void WigdetsController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    navigationItem()->title = L10n::widgetTab();
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    auto root = view();
    root->addSubview(collectionView());
    ui::layout(collectionView()).make([&](ui::ConstraintMaker& make) { make.edges.equalTo(root->safeAreaLayoutGuide()); });
}

void WigdetsController::viewDidLoad() {
    ViewController::viewDidLoad();
    bindViewModel();
    std::weak_ptr<ui::CollectionView> weakCollection = collectionView();
    bottomInsetsSubject
        .subscribe([weakCollection](double inset) {
            auto collection = weakCollection.lock();
            if (!collection) return;
            auto insets = collection->contentInset();
            insets.bottom = inset;
            collection->setContentInset(insets);
        })
        .disposed(disposeBag);
}

void WigdetsController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    navigationItem()->largeTitleDisplayMode = ui::LargeTitleDisplayMode::never;
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void WigdetsController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    viewModel->onView().onNext(rx::Unit{});
}

void WigdetsController::bindViewModel() {
    bindAlert(viewModel);
    using DataSource = ui::reactive::CollectionViewSectionedReloadDataSource<WidgetSection>;
    auto dataSource = std::make_shared<DataSource>(
        [](DataSource&, ui::CollectionView& view, const ui::IndexPath& path, const WidgetContent& item) {
            auto cell = dequeueReusableCell<WidgetCollectionCell>(view, path);
            cell->configure(WidgetContentViewModel(item));
            cell->accessibilityIdentifier = "widget." + item.type.styleRawValue();
            cell->accessibilityLabel = item.type.title();
            return std::static_pointer_cast<ui::CollectionViewCell>(cell);
        });
    ui::reactive::items(collectionView(), dataSource)(viewModel->output().blocksObservable).disposed(disposeBag);
    auto onDetail = viewModel->input().onDetail;
    ui::reactive::modelSelected<WidgetContent>(collectionView())
        .subscribe([onDetail](const WidgetContent& content) { onDetail.onNext({content, DetailType::more}); })
        .disposed(disposeBag);
}

}  // namespace vevizor

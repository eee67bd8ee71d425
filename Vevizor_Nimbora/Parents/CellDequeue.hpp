#pragma once

#include <memory>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Parents/TypeName.hpp"

namespace vevizor {

// Cells are registered and dequeued under their class name; a cell that cannot be had as the
// requested class is a programming error and stops the app.

[[noreturn]] void failDequeue(const std::string& name);

// Registers T under its name, made through its constructor and then its set-up hook.
template <class T>
void registerCell(ui::CollectionView& collectionView) {
    collectionView.registerCell(typeName<T>(), [](const foundation::CGRect& frame) {
        auto cell = std::make_shared<T>(frame);
        if constexpr (requires { cell->setupView(); }) cell->setupView();
        return cell;
    });
}

template <class T>
void registerSectionHeader(ui::CollectionView& collectionView) {
    collectionView.registerSupplementaryView(ui::CollectionView::elementKindSectionHeader, typeName<T>(),
                                             [](const foundation::CGRect& frame) {
                                                 auto view = std::make_shared<T>(frame);
                                                 if constexpr (requires { view->setupView(); }) view->setupView();
                                                 return view;
                                             });
}

template <class T>
void registerCell(ui::TableView& tableView) {
    tableView.registerCell(typeName<T>(), [] {
        auto cell = std::make_shared<T>(ui::TableViewCellStyle::defaultStyle, typeName<T>());
        if constexpr (requires { cell->setupView(); }) cell->setupView();
        return cell;
    });
}

// Nothing registered under T's name is the same programming error as another class made under it.
template <class T>
std::shared_ptr<T> dequeueReusableCell(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    if (!collectionView.isRegistered({}, typeName<T>())) failDequeue(typeName<T>());
    auto cell = std::dynamic_pointer_cast<T>(collectionView.dequeueReusableCell(typeName<T>(), indexPath));
    if (!cell) failDequeue(typeName<T>());
    return cell;
}

template <class T>
std::shared_ptr<T> dequeueReusableCell(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (!tableView.isRegistered({}, typeName<T>())) failDequeue(typeName<T>());
    auto cell = std::dynamic_pointer_cast<T>(tableView.dequeueReusableCell(typeName<T>(), indexPath));
    if (!cell) failDequeue(typeName<T>());
    return cell;
}

template <class T>
std::shared_ptr<T> dequeueSectionHeader(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    const auto& kind = ui::CollectionView::elementKindSectionHeader;
    if (!collectionView.isRegistered(kind, typeName<T>())) failDequeue(typeName<T>());
    auto view = std::dynamic_pointer_cast<T>(collectionView.dequeueReusableSupplementaryView(kind, typeName<T>(), indexPath));
    if (!view) failDequeue(typeName<T>());
    return view;
}

// The visible cell at the middle of the visible area when it is a T.
std::shared_ptr<ui::CollectionViewCell> centeredCellAnyClass(ui::CollectionView& collectionView);
template <class T>
std::shared_ptr<T> centeredCell(ui::CollectionView& collectionView) {
    return std::dynamic_pointer_cast<T>(centeredCellAnyClass(collectionView));
}

}  // namespace vevizor

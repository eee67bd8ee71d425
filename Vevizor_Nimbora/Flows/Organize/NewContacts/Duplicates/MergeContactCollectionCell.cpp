/*
 * Shows one group of duplicate contacts as a card in a table row, with a collection inside it. The
 * constructor builds the views once; configure then ties them to a group's model and sends taps
 * back to that model's inputs, so no tick is kept here. The closures hold the group weakly, and
 * each binding lives in the bag of the view it serves: the cell, a member or the header. height()
 * and the constraints use the same constants and must change together.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactCollectionCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/ContactCollectionCell.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CheckBox.hpp"
#include "Vevizor_Nimbora/Views/Layouts/FlowLayout.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CollectionSectionHeader.hpp"

namespace vevizor {

namespace {

const std::string memberCellIdentifier = "ContactCollectionCell";
const std::string groupHeaderIdentifier = "CollectionDuplicateContactsSectionHeader";

// The members as list rows, 16 points inside each side of the card.
std::shared_ptr<ui::FlowLayout> groupLayout() {
    // The heights and the spacing are the ones height() counts with; another value here would cut
    // off rows or leave a gap, as the collection cannot scroll.
    auto layout = ListFlowLayout::make(MergeContactCollectionCell::itemHeight);
    layout->setMinimumLineSpacing(MergeContactCollectionCell::lineSpacing);
    layout->setHeaderReferenceSize({300, MergeContactCollectionCell::headerHeight});
    return layout;
}

}  // namespace

// Adds up what the constraints stack: 16 above the card, 50 for the header, 72 a member, 12
// between two members and 16 under the last. Three members give 16 + 50 + 216 + 24 + 16 = 322, one
// gives 154. The test on `members` keeps the spacing from going negative for an empty group, which
// gives 82.
foundation::CGFloat MergeContactCollectionCell::height(size_t members) {
    auto count = static_cast<foundation::CGFloat>(members);
    return cardInset + headerHeight + count * itemHeight + (members > 1 ? (count - 1) * lineSpacing : 0) + bottomSpacing;
}

MergeContactCollectionCell::MergeContactCollectionCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      containerView(std::make_shared<ui::View>()),
      collectionView(ui::CollectionView::make(groupLayout())) {
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    setBackgroundColor(ui::Color::clear());
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->setScrollEnabled(false);
    collectionView->showsVerticalScrollIndicator = false;
    collectionView->registerCell(memberCellIdentifier, [](const foundation::CGRect& frame) {
        auto cell = std::make_shared<ContactCollectionCell>(frame);
        cell->setupView();
        return std::static_pointer_cast<ui::CollectionViewCell>(cell);
    });
    collectionView->registerSupplementaryView(ui::CollectionView::elementKindSectionHeader, groupHeaderIdentifier,
                                              [](const foundation::CGRect& frame) {
                                                  return std::static_pointer_cast<ui::CollectionReusableView>(
                                                      CollectionDuplicateContactsSectionHeader::make(frame));
                                              });
    containerView->setBackgroundColor(UIColor::named("darkTwo"));
    containerView->layer()->setCornerRadius(16);
    containerView->setClipsToBounds(true);
    contentView()->addSubview(containerView);
    containerView->addSubview(collectionView);
    // The top inset is the 16 that height() adds once. The card ends flush with the row, so the
    // gap between two cards is the lower one's inset.
    ui::layout(containerView).make([](ui::ConstraintMaker& make) {
        (make.top + make.leading + make.trailing).equalToSuperview().inset(cardInset);
        make.bottom.equalToSuperview();
    });
    ui::layout(collectionView).make([](ui::ConstraintMaker& make) {
        (make.top + make.leading + make.trailing).equalToSuperview();
        make.bottom.equalToSuperview().inset(bottomSpacing);
    });
}

void MergeContactCollectionCell::configure(const std::shared_ptr<MergeContactDublicatesCellViewModel>& group, int64_t index) {
    using DataSource = ui::reactive::CollectionViewSectionedReloadDataSource<ContactRowSection>;
    // The closures below outlive this call; a strong pointer in them would keep the group alive
    // for as long as the cell stays bound to it.
    std::weak_ptr<MergeContactDublicatesCellViewModel> weakGroup = group;
    const auto place = std::to_string(index);
    auto dataSource = std::make_shared<DataSource>(
        [weakGroup, place](DataSource&, ui::CollectionView& view, const ui::IndexPath& path,
                           const std::shared_ptr<ContactCellViewModel>& item) {
            auto cell = view.dequeueReusableCell(memberCellIdentifier, path);
            auto member = std::dynamic_pointer_cast<ContactCollectionCell>(cell);
            if (!member) return cell;
            member->configure(item);
            // For group 2 the first member gets "member.2.0" and its check box "tick.2.0".
            const auto where = place + "." + std::to_string(path.item);
            member->accessibilityIdentifier = "member." + where;
            member->checkBox->accessibilityIdentifier = "tick." + where;
            const auto itemPath = path;
            member->checkBox->checkBoxSelectedSubject
                .subscribe([weakGroup, itemPath](const bool&) {
                    // The emitted value is ignored: the model toggles the row itself, so its state
                    // decides, not that of the check box.
                    if (auto strong = weakGroup.lock()) strong->input.onSelectCheckBoxIndexPath.onNext(itemPath);
                })
                .disposed(member->disposeBag);
            return cell;
        },
        [weakGroup, place](DataSource& source, ui::CollectionView& view, const std::string& kind, const ui::IndexPath& path) {
            auto reusable = view.dequeueReusableSupplementaryView(kind, groupHeaderIdentifier, path);
            auto header = std::dynamic_pointer_cast<CollectionDuplicateContactsSectionHeader>(reusable);
            if (!header) return reusable;
            // A dequeued header may still carry the subscription of an earlier use; a new bag ends
            // it before the button is bound again. didSelectButton needs no such step, as the
            // assignment below replaces it.
            header->disposeBag = rx::DisposeBag();
            header->titleLabel->setText(std::to_string(source.sectionModels().at(static_cast<size_t>(path.section)).items.size()) + " " +
                                        L10n::Optimize::Button::Title::dublicates());
            header->selectAllButton->accessibilityIdentifier = "selectGroup." + place;
            header->selectAllButton->setHidden(path.section == 1);
            header->didSelectButton = [weakGroup](bool selected) {
                if (auto strong = weakGroup.lock()) strong->input.onSelectAll.onNext({selected, true});
            };
            std::weak_ptr<ui::Button> button = header->selectAllButton;
            if (auto strong = weakGroup.lock()) {
                // A behaviour subject stands behind this output, so the current state arrives at
                // once and sets the title before the first tap.
                strong->output.isSectionSelected
                    .subscribe([button](const bool& selected) {
                        auto shown = button.lock();
                        if (!shown) return;
                        shown->setSelected(selected);
                        shown->setTitle(selected ? L10n::CleanPhotos::deselectAll() : L10n::Optimize::Button::Title::selectAll());
                    })
                    .disposed(header->disposeBag);
            }
            return reusable;
        });
    // Done here and not in the constructor, where no shared pointer owns the cell yet.
    collectionView->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(sharedAs<MergeContactCollectionCell>()));
    // This and the tap binding below are added to the cell's bag, which has to be emptied before
    // the cell takes another group.
    ui::reactive::items(collectionView, dataSource)(group->output.dataSource).disposed(disposeBag);
    // A tap on a member outside its check box opens the member's card.
    ui::reactive::itemSelected(collectionView)
        .subscribe([weakGroup](const ui::IndexPath& path) {
            if (path.section != 0) return;
            if (auto strong = weakGroup.lock()) strong->input.onSelectIndexPath.onNext(path);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor

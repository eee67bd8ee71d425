#pragma once

#include <functional>
#include <memory>

#include "Platform/Rx/Disposable.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionViewCell.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

// A plain title header of a collection section; the data source sets the title.
class CollectionSectionHeader : public ui::CollectionReusableView {
public:
    explicit CollectionSectionHeader(const foundation::CGRect& frame = foundation::CGRect());
    static std::shared_ptr<CollectionSectionHeader> make(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<MediumLabel> titleLabel = MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h4));
    std::string className() const override { return "CollectionSectionHeader"; }

private:
    void setup();
};

// The header of one group of duplicate contacts: a title and a "Select All" button whose toggled
// state goes to the owner.
class CollectionDuplicateContactsSectionHeader : public ui::CollectionReusableView {
public:
    explicit CollectionDuplicateContactsSectionHeader(const foundation::CGRect& frame = foundation::CGRect());
    static std::shared_ptr<CollectionDuplicateContactsSectionHeader> make(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<SystemLabel> titleLabel = SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    const std::shared_ptr<ui::Button> selectAllButton = ui::Button::make();
    rx::DisposeBag disposeBag;
    std::function<void(bool)> didSelectButton;

    virtual void setup();
    // Flips the button's selected state and tells the owner the new one.
    virtual void selectAllTapped();

    std::string className() const override { return "CollectionDuplicateContactsSectionHeader"; }
};

}  // namespace vevizor

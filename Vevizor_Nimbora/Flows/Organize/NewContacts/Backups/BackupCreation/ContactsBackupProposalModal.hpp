#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Button;
}

namespace vevizor {

class VerticalStack;

// Asks, just before a change that cannot be undone, whether to back the address book up first:
// "Create Backup" sends true, "No, thanks" false. It never hides itself; whoever shows it does.
class ContactsBackupProposalModal final : public BaseDisposableView {
public:
    ContactsBackupProposalModal();
    void setupView() override;
    std::string className() const override { return "ContactsBackupProposalModal"; }

    const rx::PublishSubject<bool> createBackupObservableSubject;
    const std::shared_ptr<BoldLabel> title;
    const std::shared_ptr<SystemLabel> subTitle;
    const std::shared_ptr<ui::Button> createBackupButton;
    const std::shared_ptr<ui::Button> dismissBackupButton;
    const std::shared_ptr<VerticalStack> stackContainer;
};

}  // namespace vevizor

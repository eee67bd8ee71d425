#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Label;
}

namespace vevizor {

// Temporary: a home tile with its title, size and count, and its taps, until the cleaning screens'
// category tiles land; their previews are not shown here.
class TemporaryCategoryTile final : public BaseDisposableView {
public:
    static std::shared_ptr<TemporaryCategoryTile> make(std::string title, std::string identifier);

    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> sizeLabel;
    const std::shared_ptr<ui::Label> countLabel;
    const rx::PublishSubject<rx::Unit> tapSubject;

    void configure(const rx::Observable<std::string>& size, const rx::Observable<std::string>& count);
    void setupView() override;
    std::string className() const override { return "TemporaryCategoryTile"; }

    TemporaryCategoryTile();
};

}  // namespace vevizor

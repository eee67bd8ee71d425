#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Platform/UI/View.hpp"

namespace ui {

enum class StackDistribution { fill, fillEqually, fillProportionally, equalSpacing, equalCentering };
enum class StackAlignment { fill, leading, top = leading, firstBaseline, center, trailing, bottom = trailing, lastBaseline };

// Lines its arranged subviews up along an axis with constraints of its own, remade whenever the
// arrangement changes. Hidden arranged views collapse, and so does the spacing after them.
class StackView : public View {
public:
    explicit StackView(std::vector<std::shared_ptr<View>> arranged = {});
    static std::shared_ptr<StackView> make(std::vector<std::shared_ptr<View>> arranged = {}) {
        return std::make_shared<StackView>(std::move(arranged));
    }

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(const std::shared_ptr<View>& view);
    void insertArrangedSubview(const std::shared_ptr<View>& view, size_t index);
    // Stops arranging `view`; it stays a subview until removed from the superview.
    void removeArrangedSubview(const std::shared_ptr<View>& view);

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    StackDistribution distribution() const { return distribution_; }
    void setDistribution(StackDistribution distribution);
    StackAlignment alignment() const { return alignment_; }
    void setAlignment(StackAlignment alignment);
    void setCustomSpacing(double spacing, const std::shared_ptr<View>& after);
    // The spacing set after `view`, or none.
    std::optional<double> customSpacing(const View* after) const;
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool relative);

    std::string className() const override { return "StackView"; }
    void layoutSubviews() override;

protected:
    void willRemoveSubview(View* subview) override;
    void hiddenStateOfSubviewChanged(View* subview) override;
    void didMoveToSuperview() override;

private:
    void rebuild();
    bool pendingRebuild_ = false;
    std::vector<std::shared_ptr<View>> arranged_;
    LayoutAxis axis_ = LayoutAxis::horizontal;
    double spacing_ = 0;
    StackDistribution distribution_ = StackDistribution::fill;
    StackAlignment alignment_ = StackAlignment::fill;
    std::map<const View*, double> custom_;
    bool marginsRelative_ = false;
    std::vector<std::shared_ptr<LayoutConstraint>> own_;
    std::vector<std::shared_ptr<LayoutGuide>> spacers_;
};

}  // namespace ui

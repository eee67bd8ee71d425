#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/StackView.hpp"

namespace vevizor {

// Stacks placed with constraints at once; the two subclasses fix the axis.
class StackView : public ui::StackView {
public:
    explicit StackView(std::vector<std::shared_ptr<ui::View>> arrangedSubviews = {});

    virtual void setup() {}
    // Takes every arranged view out of the stack and out of the view tree.
    virtual void removeAllArrangedSubviews();

    std::string className() const override { return "StackView"; }
};

class VerticalStack : public StackView {
public:
    explicit VerticalStack(std::vector<std::shared_ptr<ui::View>> arrangedSubviews = {});
    static std::shared_ptr<VerticalStack> make(std::vector<std::shared_ptr<ui::View>> arrangedSubviews = {}) {
        return std::make_shared<VerticalStack>(std::move(arrangedSubviews));
    }
    void setup() override;
    std::string className() const override { return "VerticalStack"; }
};

class HorizontalStack : public StackView {
public:
    explicit HorizontalStack(std::vector<std::shared_ptr<ui::View>> arrangedSubviews = {});
    static std::shared_ptr<HorizontalStack> make(std::vector<std::shared_ptr<ui::View>> arrangedSubviews = {}) {
        return std::make_shared<HorizontalStack>(std::move(arrangedSubviews));
    }
    void setup() override;
    std::string className() const override { return "HorizontalStack"; }
};

}  // namespace vevizor

#pragma once

#include <memory>

#include "Platform/UI/Switch.hpp"

namespace vevizor {

// A progress bar whose ends are semicircles at any height.
class GradientProgressVeiw : public ui::ProgressView {
public:
    static std::shared_ptr<GradientProgressVeiw> make() { return std::make_shared<GradientProgressVeiw>(); }
    void layoutSubviews() override;
    std::string className() const override { return "GradientProgressVeiw"; }
};

}  // namespace vevizor

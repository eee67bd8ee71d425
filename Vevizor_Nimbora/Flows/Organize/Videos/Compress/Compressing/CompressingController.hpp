#pragma once

#include <memory>

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressingViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/GradientProgressVeiw.hpp"

namespace vevizor {

// The earlier compressing screen: an animation, what is happening, and the progress. Back asks
// whether to abort.
class CompressingController final : public ViewController {
public:
    CompressingController();
    void viewDidLoad() override;
    std::string className() const override { return "CompressingController"; }

    std::shared_ptr<CompressingViewModel> viewModel;  // set before the view loads
    std::shared_ptr<ui::AnimationView> lottieContainer;
    std::shared_ptr<GradientProgressVeiw> progressView;
    std::shared_ptr<ui::Label> descriptionLabel;
};

}  // namespace vevizor

#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/ViewController.hpp"

namespace ui {

// Side-by-side columns of controllers, the primary first; each column is a child controller whose
// view fills an equal share of the width.
class SplitViewController : public ViewController {
public:
    static std::shared_ptr<SplitViewController> make(std::vector<std::shared_ptr<ViewController>> controllers = {});

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return columns_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);

    std::string className() const override { return "SplitViewController"; }
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void placeColumns();
    std::vector<std::shared_ptr<ViewController>> columns_;
};

}  // namespace ui

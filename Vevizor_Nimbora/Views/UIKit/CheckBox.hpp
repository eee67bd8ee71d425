#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// An image button that flips between checked and unchecked on each tap and reports every tap
// with the state it had before. It shows the plan image until updateImage() first runs; the owner
// calls updateImage() after setting isChecked itself.
class CheckBox : public ImageButton {
public:
    static std::shared_ptr<CheckBox> make(bool isChecked) { return makeView<CheckBox>(isChecked); }
    explicit CheckBox(bool isChecked);

    bool isChecked = false;
    rx::PublishSubject<bool> checkBoxSelectedSubject;

    void setupView() override;
    void updateImage();

    std::string className() const override { return "CheckBox"; }

private:
    bool initialState_;
};

}  // namespace vevizor

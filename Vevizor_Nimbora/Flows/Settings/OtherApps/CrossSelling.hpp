#pragma once

namespace vevizor {

// The other-apps control of the tab screens: its badge shows until the control is first tapped
// ("isMoreAppsButtonPressed", false when absent; never reset).
class CrossSelling {
public:
    virtual ~CrossSelling() = default;
    virtual bool isMoreAppsButtonPressed() const = 0;
    virtual void setIsMoreAppsButtonPressed(bool value) = 0;
};

}  // namespace vevizor

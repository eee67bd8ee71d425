#pragma once

// Temporary: the shared selection protocol of list-item models, until the UI foundation's own lands;
// then this file goes and its users include that one.

namespace vevizor {

class Selectable {
public:
    virtual ~Selectable() = default;
    virtual bool isSelected() const = 0;
    virtual void setIsSelected(bool value) = 0;
    // Through the conformer's own setter, so that its change publication runs.
    void toggleSelection() { setIsSelected(!isSelected()); }
};

}  // namespace vevizor

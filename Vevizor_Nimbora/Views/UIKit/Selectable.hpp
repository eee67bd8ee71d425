#pragma once

namespace vevizor {

// A list-item model that can be selected for a bulk action.
class Selectable {
public:
    virtual ~Selectable() = default;
    virtual bool isSelected() const = 0;
    virtual void setIsSelected(bool selected) = 0;
    // Flips the selection through the model's own accessors, so its change publication runs.
    void toggleSelection() { setIsSelected(!isSelected()); }
};

}  // namespace vevizor

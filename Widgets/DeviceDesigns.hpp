#pragma once

#include "Platform/Declarative/View.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The five device designs in each family. Every body builds a fresh DeviceSystemModel (which turns
// battery monitoring on), hands it to one component with the design's colours and sizes, pads the
// result and lays it on a colour of the catalogue. The designs that hold no entry draw the same
// whatever date was saved.
struct SUBasicOneSmallView {
    WidgetContent entry;
    declarative::View body() const;
};
struct SUBasicOneMediumView {
    WidgetContent entry;
    declarative::View body() const;
};
struct SUBasicOneLargeView {
    WidgetContent entry;
    declarative::View body() const;
};
struct SUBasicTwoSmallView {
    declarative::View body() const;
};
struct SUBasicTwoMediumView {
    declarative::View body() const;
};
struct SUBasicTwoLargeView {
    declarative::View body() const;
};
struct SUBasicThreeSmallView {
    WidgetContent entry;
    declarative::View body() const;
};
struct SUBasicThreeMediumView {
    WidgetContent entry;
    declarative::View body() const;
};
struct SUBasicThreeLargeView {
    WidgetContent entry;
    declarative::View body() const;
};
struct SUBasicFourSmallView {
    declarative::View body() const;
};
struct SUBasicFourMediumView {
    declarative::View body() const;
};
struct SUBasicFourLargeView {
    WidgetContent entry;
    declarative::View body() const;
};
struct SUBasicFiveSmallView {
    declarative::View body() const;
};
struct SUBasicFiveMediumView {
    declarative::View body() const;
};
struct SUBasicFiveLargeView {
    declarative::View body() const;
};

// The design view of a device style in a family, built from `content` where the design holds it.
declarative::View deviceDesignView(DeviceWidgetType type, WidgetSize size, const WidgetContent& content);

}  // namespace vevizor

/*
 * Checks that a view clips itself with a shape mask, rebuilt at each layout from its current
 * bounds, radius and corners.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;

TEST(RoundedView, masksItsBoundsWithTheChosenCornersAtEachLayout) {
    auto view = RoundedView::make();
    view->setFrame(CGRect(0, 0, 200, 80));
    view->layoutSubviews();
    auto mask = std::dynamic_pointer_cast<ui::ShapeLayer>(view->layer()->mask());
    // Both the mask and its path are dereferenced next, so a missing one has to stop the test
    // here.
    ASSERT_TRUE(mask && mask->path);
    EXPECT_EQ(*mask->path, ui::BezierPath::roundedRect(CGRect(0, 0, 200, 80), 16, ui::allCorners));

    view->corners = ui::topLeft | ui::topRight;
    view->radius = 24;
    view->setFrame(CGRect(0, 0, 300, 90));
    view->layoutSubviews();
    // The mask is fetched again, so the check holds whether layout replaces the mask layer or
    // updates it.
    mask = std::dynamic_pointer_cast<ui::ShapeLayer>(view->layer()->mask());
    EXPECT_EQ(*mask->path, ui::BezierPath::roundedRect(CGRect(0, 0, 300, 90), 24, ui::topLeft | ui::topRight));
}

}  // namespace

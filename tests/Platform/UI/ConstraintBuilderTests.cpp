/*
 * Builds constraints through the block syntax, runs a layout pass on a root view of 390 by 844 and
 * compares the resulting frames. The table covers single make calls. The separate tests follow
 * constraints through update and remake, and pin views to a sibling and a layout guide. Each view
 * is added to its parent before its block runs, because the blocks refer to the superview.
 */
#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"

namespace {

using namespace ui;

struct BuilderCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    ConstraintBuilder::Block block;
    CGRect expected;
};

class BuilderTable : public testing::TestWithParam<BuilderCase> {};

TEST_P(BuilderTable, buildsTheLines) {
    auto root = View::make(CGRect(0, 0, 390, 844));
    auto view = View::make();
    root->addSubview(view);
    layout(view).make(GetParam().block);
    // The builder switches this off itself; otherwise the view's empty starting frame would turn
    // into constraints that compete with those of the block.
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), GetParam().expected) << view->frame().description();
}

// Insets are given as top, left, bottom, right, so edgesInset leaves 390 - 16 - 16 = 358 across
// and 844 - 10 - 20 = 814 down.
INSTANTIATE_TEST_SUITE_P(
    Lines, BuilderTable,
    testing::Values(
        BuilderCase{"edgesInset", [](ConstraintMaker& make) { make.edges.equalToSuperview().inset(EdgeInsets{10, 16, 20, 16}); },
                    CGRect(16, 10, 358, 814)},
        BuilderCase{"offsetsAndSize",
                    [](ConstraintMaker& make) {
                        make.top.equalToSuperview().offset(8);
                        // A bare number on an edge counts from the same edge of the superview,
                        // which gives x = 24.
                        make.leading.equalTo(24);
                        make.size.equalTo(CGSize{100, 40});
                    },
                    CGRect(24, 8, 100, 40)},
        BuilderCase{"centreAndHalfWidthWithPriority",
                    [](ConstraintMaker& make) {
                        make.center.equalToSuperview();
                        make.width.equalToSuperview().multipliedBy(0.5);
                        // The weak wish for 100 gives way to the limit of 60 but still pulls the
                        // height up to it. The centred frame then starts at (844 - 60) / 2 = 392
                        // and, at half the width, at (390 - 195) / 2 = 97.5.
                        make.height.equalTo(100).priority(250);
                        make.height.lessThanOrEqualTo(60);
                    },
                    CGRect(97.5, 392, 195, 60)}),
    [](const testing::TestParamInfo<BuilderCase>& info) { return std::string(info.param.name); });

TEST(ConstraintBuilder, updateChangesConstantsAndRemakeStartsOver) {
    auto root = View::make(CGRect(0, 0, 390, 844));
    auto view = View::make();
    root->addSubview(view);
    layout(view).make([](ConstraintMaker& make) {
        (make.top + make.leading).equalToSuperview();
        make.height.equalTo(50);
        make.width.equalTo(100);
    });
    // Holding the constraints here keeps them available after remake, so their state can still be
    // checked.
    auto before = layout(view).constraints();
    // Names only the height; top, leading and width keep their constraints and values.
    layout(view).update([](ConstraintMaker& make) { make.height.equalTo(80); });
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), CGRect(0, 0, 100, 80));
    EXPECT_EQ(layout(view).constraints(), before);  // the same constraint, a new constant

    layout(view).remake([](ConstraintMaker& make) { make.edges.equalToSuperview().inset(20); });
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), CGRect(20, 20, 350, 804));
    // Four edges and nothing else: the earlier four constraints must have left the list as well as
    // been switched off.
    EXPECT_EQ(layout(view).constraints().size(), 4u);
    for (const auto& old : before) EXPECT_FALSE(old->isActive());
}

TEST(ConstraintBuilder, pinsToOtherViewsAndGuides) {
    auto root = View::make(CGRect(0, 0, 390, 844));
    auto header = View::make(), body = View::make();
    root->addSubview(header);
    root->addSubview(body);
    layout(header).make([&](ConstraintMaker& make) {
        // The root is in no window and has no safe area insets, so the guide's top is 0.
        make.top.equalTo(root->safeAreaLayoutGuide());
        make.horizontalEdges.equalToSuperview();
        make.height.equalTo(60);
    });
    layout(body).make([&](ConstraintMaker& make) {
        // The header ends at 60, so the body starts at 72 and has 844 - 72 = 772 left down to the
        // bottom.
        make.top.equalTo(header->bottomAnchor()).offset(12);
        (make.leading + make.trailing).equalTo(header);
        make.bottom.equalToSuperview();
    });
    root->layoutIfNeeded();
    EXPECT_EQ(body->frame(), CGRect(0, 72, 390, 772));
}

}  // namespace

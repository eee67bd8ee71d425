/*
 * Checks that building a section from an existing one plus new items swaps the items and carries
 * over the header, and the footer where the section has one.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Views/SectionModel.hpp"

namespace {

using namespace vevizor;

TEST(SectionModel, rebuildingKeepsHeaderAndFooterAndTakesTheNewItems) {
    const SectionModel<int> section("Recent", {1, 2, 3});
    const SectionModel<int> rebuilt(section, {7, 8});
    EXPECT_EQ(rebuilt.header, "Recent");
    EXPECT_EQ(rebuilt.items, (std::vector<int>{7, 8}));

    const SectionFooterModel<int, std::string> withFooter("Recent", {1, 2, 3}, "3 items");
    const SectionFooterModel<int, std::string> rebuiltWithFooter(withFooter, {9});
    EXPECT_EQ(rebuiltWithFooter, (SectionFooterModel<int, std::string>("Recent", {9}, "3 items")));
}

}  // namespace

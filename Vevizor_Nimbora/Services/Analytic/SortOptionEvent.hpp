#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class SortOptionEventCase { view, apply };

// The sort-options sheet of the cleaning grids, logged by the grid coordinators themselves.
class SortOptionEvent final : public CaseEvent<SortOptionEventCase> {
public:
    static SortOptionEvent view(std::string screenTitle) { return {Case::view, std::move(screenTitle), {}}; }
    // `sortOption`: "largest", "oldest" or "newest".
    static SortOptionEvent apply(std::string sortOption, std::string screenTitle) {
        return {Case::apply, std::move(screenTitle), std::move(sortOption)};
    }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    SortOptionEvent(Case c, std::string screenTitle, std::string sortOption)
        : CaseEvent(c), screenTitle_(std::move(screenTitle)), sortOption_(std::move(sortOption)) {}
    std::string screenTitle_;
    std::string sortOption_;
};

}  // namespace vevizor

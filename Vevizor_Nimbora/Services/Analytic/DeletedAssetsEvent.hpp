#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class DeletedAssetsEventCase { view, gotit, howToEmpty };

// The deletion result screen.
class DeletedAssetsEvent final : public CaseEvent<DeletedAssetsEventCase> {
public:
    // `assetsType`: the deleted kinds joined by ","; `referrer`: where the deletion started; `size`: the
    // freed megabytes or gigabytes; `count`: the number of deleted assets.
    static DeletedAssetsEvent view(std::string assetsType, std::string referrer, double size, int64_t count) {
        return DeletedAssetsEvent(Case::view, std::move(assetsType), std::move(referrer), size, count);
    }
    static DeletedAssetsEvent gotit() { return DeletedAssetsEvent(Case::gotit); }
    static DeletedAssetsEvent howToEmpty() { return DeletedAssetsEvent(Case::howToEmpty); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit DeletedAssetsEvent(Case c, std::string assetsType = {}, std::string referrer = {}, double size = 0,
                                int64_t count = 0)
        : CaseEvent(c), assetsType_(std::move(assetsType)), referrer_(std::move(referrer)), size_(size),
          count_(count) {}
    std::string assetsType_;
    std::string referrer_;
    double size_;
    int64_t count_;
};

enum class HowToEmptyEventCase { view, close };

// The tutorial on emptying the recently deleted album.
class HowToEmptyEvent final : public CaseEvent<HowToEmptyEventCase> {
public:
    explicit HowToEmptyEvent(Case c) : CaseEvent(c) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override {
        return screenNameParameters("recently_deleted_tutorial_screen");
    }
    bool operator==(const HowToEmptyEvent& other) const { return case_ == other.case_; }
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::HowToEmptyEvent> : vevizor::EventCaseHash {};

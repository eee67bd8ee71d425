#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The deletion result screen.
class DeletedAssetsEvent final : public AnalyticsEvent {
public:
    enum class Case { view, gotit, howToEmpty };

    // `assetsType`: the deleted kinds joined by ","; `referrer`: where the deletion started; `size`: the
    // freed megabytes or gigabytes; `count`: the number of deleted assets.
    static DeletedAssetsEvent view(std::string assetsType, std::string referrer, double size, int64_t count) {
        return DeletedAssetsEvent(Case::view, std::move(assetsType), std::move(referrer), size, count);
    }
    static DeletedAssetsEvent gotit() { return DeletedAssetsEvent(Case::gotit); }
    static DeletedAssetsEvent howToEmpty() { return DeletedAssetsEvent(Case::howToEmpty); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit DeletedAssetsEvent(Case c, std::string assetsType = {}, std::string referrer = {}, double size = 0,
                                int64_t count = 0)
        : case_(c), assetsType_(std::move(assetsType)), referrer_(std::move(referrer)), size_(size), count_(count) {}
    Case case_;
    std::string assetsType_;
    std::string referrer_;
    double size_;
    int64_t count_;
};

// The tutorial on emptying the recently deleted album.
class HowToEmptyEvent final : public AnalyticsEvent {
public:
    enum class Case { view, close };

    explicit HowToEmptyEvent(Case c) : case_(c) {}

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override {
        return screenNameParameters("recently_deleted_tutorial_screen");
    }
    bool operator==(const HowToEmptyEvent& other) const { return case_ == other.case_; }

private:
    Case case_;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::HowToEmptyEvent> {
    size_t operator()(const vevizor::HowToEmptyEvent& event) const noexcept {
        return std::hash<int>()(static_cast<int>(event.eventCase()));
    }
};

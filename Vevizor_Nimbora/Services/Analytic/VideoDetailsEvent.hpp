#pragma once

#include <cstdint>
#include <functional>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The video details screen.
class VideoDetailsEvent final : public AnalyticsEvent {
public:
    enum class Case { view, delete_, compress };

    explicit VideoDetailsEvent(Case c) : case_(c) {}

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override { return screenNameParameters("video_preview_screen"); }
    bool operator==(const VideoDetailsEvent& other) const { return case_ == other.case_; }

private:
    Case case_;
};

// The compression strength chosen on the compression settings screen.
enum class CompressionMode { minimum, medium, max };

// The compression settings screen.
class CompressVideoEvent final : public AnalyticsEvent {
public:
    enum class Case { view, ratio, compress };

    // `size`: the video's size in bytes.
    static CompressVideoEvent view(int64_t size) { return CompressVideoEvent(Case::view, size); }
    static CompressVideoEvent ratio(CompressionMode mode) { return CompressVideoEvent(Case::ratio, 0, mode); }
    static CompressVideoEvent compress() { return CompressVideoEvent(Case::compress); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit CompressVideoEvent(Case c, int64_t size = 0, CompressionMode mode = CompressionMode::medium)
        : case_(c), size_(size), mode_(mode) {}
    Case case_;
    int64_t size_;
    CompressionMode mode_;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::VideoDetailsEvent> {
    size_t operator()(const vevizor::VideoDetailsEvent& event) const noexcept {
        return std::hash<int>()(static_cast<int>(event.eventCase()));
    }
};

/*
 * Defines the events of the video details screen and of the compression settings screen. The
 * former are plain cases that can be compared and hashed; the latter carry a size or a mode, set
 * through factories that pair each value with its case.
 */
#pragma once

#include <cstdint>
#include <functional>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class VideoDetailsEventCase { view, delete_, compress };

// The video details screen.
class VideoDetailsEvent final : public CaseEvent<VideoDetailsEventCase> {
public:
    explicit VideoDetailsEvent(Case c) : CaseEvent(c) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override { return screenNameParameters("video_preview_screen"); }
    // Comparing the case is enough, since this class adds no values of its own.
    bool operator==(const VideoDetailsEvent& other) const { return case_ == other.case_; }
};

// The compression strength chosen on the compression settings screen.
enum class CompressionMode { minimum, medium, max };

enum class CompressVideoEventCase { view, ratio, compress };

// The compression settings screen.
class CompressVideoEvent final : public CaseEvent<CompressVideoEventCase> {
public:
    // `size`: the video's size in bytes.
    static CompressVideoEvent view(int64_t size) { return CompressVideoEvent(Case::view, size); }
    static CompressVideoEvent ratio(CompressionMode mode) { return CompressVideoEvent(Case::ratio, 0, mode); }
    static CompressVideoEvent compress() { return CompressVideoEvent(Case::compress); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // The defaults fill the values a case does not use; parameters() checks the case before
    // reading either.
    explicit CompressVideoEvent(Case c, int64_t size = 0, CompressionMode mode = CompressionMode::medium)
        : CaseEvent(c), size_(size), mode_(mode) {}
    int64_t size_;
    CompressionMode mode_;
};

}  // namespace vevizor

// Together with operator== this lets the event serve as a key in unordered containers. The
// specialization has to be visible before the first such use.
template <>
struct std::hash<vevizor::VideoDetailsEvent> : vevizor::EventCaseHash {};

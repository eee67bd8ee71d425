#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Unicode.hpp"

namespace foundation {

// One match: ranges(0) is the whole match, ranges(n) the n-th capture group (notFound when the group
// took no part). Ranges count UTF-16 units of the searched text.
struct TextCheckingResult {
    std::vector<Utf16Range> ranges;

    Utf16Range range() const { return ranges.empty() ? Utf16Range{} : ranges.front(); }
    Utf16Range range(size_t group) const { return group < ranges.size() ? ranges[group] : Utf16Range{}; }
    size_t numberOfRanges() const { return ranges.size(); }
    bool operator==(const TextCheckingResult&) const = default;
};

// An ICU regular expression (so \d, \s and \w are Unicode-aware). Immutable; safe to share between threads.
class RegularExpression : public Object {
  public:
    enum Options : uint32_t {
        caseInsensitive = 1u << 0,
        allowCommentsAndWhitespace = 1u << 1,
        ignoreMetacharacters = 1u << 2,
        dotMatchesLineSeparators = 1u << 3,
        anchorsMatchLines = 1u << 4,
        useUnixLineSeparators = 1u << 5,
        useUnicodeWordBoundaries = 1u << 6,
    };

    // Throws foundation::Error for a pattern that does not compile.
    explicit RegularExpression(const std::string& pattern, uint32_t options = 0);
    ~RegularExpression() override;

    const std::string& pattern() const { return pattern_; }
    size_t numberOfCaptureGroups() const;

    // Searches the whole text, or only `range` of it.
    std::optional<TextCheckingResult> firstMatch(const std::string& text,
                                                 std::optional<Utf16Range> range = std::nullopt) const;
    std::vector<TextCheckingResult> matches(const std::string& text,
                                            std::optional<Utf16Range> range = std::nullopt) const;
    size_t numberOfMatches(const std::string& text, std::optional<Utf16Range> range = std::nullopt) const;
    // Replaces every match by `replacement`, in which "$n" stands for group n (the longest run of digits
    // that names an existing group), a group that does not exist or took no part for nothing, "\x"
    // for x, and any other "$" for itself.
    std::string stringByReplacingMatches(const std::string& text, const std::string& replacement,
                                         std::optional<Utf16Range> range = std::nullopt) const;

  private:
    struct State;
    std::string pattern_;
    std::unique_ptr<State> state_;
};

}  // namespace foundation

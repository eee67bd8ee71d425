/*
 * Wraps ICU regular expressions behind UTF-8 strings. The constructor compiles the pattern once;
 * each search then converts its text to UTF-16, makes a fresh matcher limited to the requested
 * range and steps through it with find(). Ranges therefore count UTF-16 units, not bytes: in "é1"
 * the digit is at 1, though it is the third byte. Replacement builds on the same loop, copying the
 * text between matches and expanding the template for each one.
 */
#include "Platform/Foundation/RegularExpression.hpp"

#include <unicode/regex.h>

#include <algorithm>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/IcuSupport.hpp"

namespace foundation {

namespace {

uint32_t icuFlags(uint32_t options) {
    uint32_t flags = 0;
    if (options & RegularExpression::caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & RegularExpression::allowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    if (options & RegularExpression::ignoreMetacharacters) flags |= UREGEX_LITERAL;
    if (options & RegularExpression::dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & RegularExpression::anchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (options & RegularExpression::useUnixLineSeparators) flags |= UREGEX_UNIX_LINES;
    if (options & RegularExpression::useUnicodeWordBoundaries) flags |= UREGEX_UWORD;
    return flags;
}

Utf16Range groupRange(icu::RegexMatcher& matcher, int32_t group) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t start = matcher.start(group, status);
    int32_t end = matcher.end(group, status);
    // ICU reports -1 for a group that took no part in the match, such as the second in "(a)|(b)"
    // matched against "a". The default range stands for it.
    if (U_FAILURE(status) || start < 0) return {};
    return {start, end - start};
}

// Group 0 is the whole match. Groups without a match keep their slot, so an index into `ranges` is
// the group number.
TextCheckingResult resultOf(icu::RegexMatcher& matcher) {
    TextCheckingResult result;
    for (int32_t group = 0; group <= matcher.groupCount(); ++group)
        result.ranges.push_back(groupRange(matcher, group));
    return result;
}

// Appends the replacement for one match to `out`. "$n" inserts group n, "$0" the whole match, and
// a backslash makes the next character literal, so "\$1" yields "$1". A '$' without a digit after
// it, or a backslash at the very end, is copied as it is.
void expandTemplate(const icu::UnicodeString& replacement, const icu::UnicodeString& input,
                    const TextCheckingResult& match, icu::UnicodeString& out) {
    auto groups = static_cast<int64_t>(match.ranges.size());
    for (int32_t i = 0; i < replacement.length(); ++i) {
        UChar c = replacement[i];
        if (c == u'\\' && i + 1 < replacement.length()) {
            out.append(replacement[++i]);
            continue;
        }
        bool digitFollows =
            i + 1 < replacement.length() && replacement[i + 1] >= u'0' && replacement[i + 1] <= u'9';
        if (c != u'$' || !digitFollows) {
            out.append(c);
            continue;
        }
        int64_t group = replacement[++i] - u'0';
        while (i + 1 < replacement.length() && replacement[i + 1] >= u'0' && replacement[i + 1] <= u'9') {
            int64_t longer = group * 10 + (replacement[i + 1] - u'0');
            // Takes further digits only while they still name an existing group. With two capture
            // groups `groups` is 3, so "$12" is group 1 followed by a literal "2"; with twelve it
            // is group 12.
            if (longer >= groups) break;
            group = longer;
            ++i;
        }
        // A group that does not exist or did not match inserts nothing.
        if (group < groups && match.ranges[group].found())
            out.append(input, static_cast<int32_t>(match.ranges[group].location),
                       static_cast<int32_t>(match.ranges[group].length));
    }
}

}  // namespace

struct RegularExpression::State {
    std::unique_ptr<icu::RegexPattern> compiled;

    // A matcher over `input` limited to `range` (clamped to the text).
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& input,
                                               std::optional<Utf16Range> range) const {
        UErrorCode status = U_ZERO_ERROR;
        // The ICU matcher refers to `input` without copying it, so the caller's string must
        // outlive the matcher; the methods below keep it in a local for that reason.
        std::unique_ptr<icu::RegexMatcher> result(compiled->matcher(input, status));
        if (U_FAILURE(status)) return nullptr;
        if (range) {
            int64_t length = input.length();
            // A range whose location is not found becomes an empty region at the end of the text.
            // Otherwise both ends are clamped: location 8 and length 5 in a text of 10 units
            // search 8 to 10.
            int64_t start = std::clamp<int64_t>(range->found() ? range->location : length, 0, length);
            int64_t end = std::clamp<int64_t>(start + std::max<int64_t>(range->length, 0), start, length);
            result->region(start, end, status);
        }
        return result;
    }
};

RegularExpression::RegularExpression(const std::string& pattern, uint32_t options)
    : pattern_(pattern), state_(std::make_unique<State>()) {
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    state_->compiled.reset(
        icu::RegexPattern::compile(icu_support::toUnicode(pattern), icuFlags(options), where, status));
    // Throwing here means a constructed object always has a compiled pattern, which the other
    // methods use without checking.
    if (U_FAILURE(status) || !state_->compiled)
        throw Error("RegularExpression", 2048, "The value \u201C" + pattern + "\u201D is invalid.");
}

RegularExpression::~RegularExpression() = default;

size_t RegularExpression::numberOfCaptureGroups() const {
    UErrorCode status = U_ZERO_ERROR;
    // A matcher without input is enough to ask for the count. Group 0 is not included: "(a)(b)"
    // gives 2.
    std::unique_ptr<icu::RegexMatcher> matcher(state_->compiled->matcher(status));
    return matcher ? static_cast<size_t>(matcher->groupCount()) : 0;
}

std::optional<TextCheckingResult> RegularExpression::firstMatch(const std::string& text,
                                                                std::optional<Utf16Range> range) const {
    auto input = icu_support::toUnicode(text);
    auto matcher = state_->matcher(input, range);
    if (!matcher || !matcher->find()) return std::nullopt;
    return resultOf(*matcher);
}

std::vector<TextCheckingResult> RegularExpression::matches(const std::string& text,
                                                           std::optional<Utf16Range> range) const {
    auto input = icu_support::toUnicode(text);
    auto matcher = state_->matcher(input, range);
    std::vector<TextCheckingResult> results;
    while (matcher && matcher->find()) results.push_back(resultOf(*matcher));
    return results;
}

// Counts with the same loop as matches(), without collecting any group ranges.
size_t RegularExpression::numberOfMatches(const std::string& text, std::optional<Utf16Range> range) const {
    auto input = icu_support::toUnicode(text);
    auto matcher = state_->matcher(input, range);
    size_t count = 0;
    while (matcher && matcher->find()) ++count;
    return count;
}

std::string RegularExpression::stringByReplacingMatches(const std::string& text,
                                                        const std::string& replacement,
                                                        std::optional<Utf16Range> range) const {
    auto input = icu_support::toUnicode(text);
    auto matcher = state_->matcher(input, range);
    if (!matcher) return text;
    auto replacementText = icu_support::toUnicode(replacement);
    icu::UnicodeString out;
    // End of the part of `input` already written to `out`. Replacing digits in "a1b2" with "#":
    // "a" and "#" are written and this becomes 2, then "b" and "#" and it becomes 4, giving
    // "a#b#".
    int32_t copied = 0;
    while (matcher->find()) {
        auto match = resultOf(*matcher);
        auto whole = match.range();
        // Matching runs on the unchanged input, so inserted text is never searched and the
        // locations stay valid.
        out.append(input, copied, static_cast<int32_t>(whole.location) - copied);
        expandTemplate(replacementText, input, match, out);
        copied = static_cast<int32_t>(whole.upperBound());
    }
    // Copies what follows the last match. Together with starting at 0, this keeps the text outside
    // `range`, and all of it when nothing matched.
    out.append(input, copied, input.length() - copied);
    return icu_support::toUtf8(out);
}

}  // namespace foundation

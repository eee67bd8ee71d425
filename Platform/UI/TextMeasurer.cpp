/*
 * Finds the size of laid-out text and keeps the measurer that the whole process shares. The
 * text-and-font overload wraps its arguments in a one-run request and passes it to the virtual
 * measure, so both entry points give the same result. The fixed-advance measurer splits runs into
 * graphemes, groups them into paragraphs, wraps each paragraph into line widths, then derives the
 * box from those widths.
 */
#include "Platform/UI/TextMeasurer.hpp"

#include "Platform/Foundation/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ui {
namespace {

// Held by both current() and setCurrent() while they touch the slot, so two first calls can't each
// create a default measurer.
std::mutex currentMutex;
std::shared_ptr<TextMeasurer>& currentMeasurerSlot() {
    static std::shared_ptr<TextMeasurer> slot;
    return slot;
}

}  // namespace

std::vector<std::string> graphemes(const std::string& text) { return foundation::graphemes(text); }

size_t utf16Length(const std::string& text) {
    size_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes (10xxxxxx) add nothing, so each character is counted once, at its
        // lead byte. A lead byte of 0xF0 or more starts a four-byte sequence, which needs a
        // surrogate pair: "é" counts 1, an emoji such as U+1F600 counts 2.
        if ((byte & 0xC0) == 0x80) continue;
        length += byte >= 0xF0 ? 2 : 1;
    }
    return length;
}

TextBox TextMeasurer::measure(const std::string& text, const Font& font, double maxWidth, int numberOfLines) {
    TextLayoutRequest request;
    request.runs.push_back({text, font, 0});
    request.maxWidth = maxWidth;
    request.numberOfLines = numberOfLines;
    return measure(request);
}

TextMeasurer& TextMeasurer::current() {
    std::lock_guard lock(currentMutex);
    auto& slot = currentMeasurerSlot();
    if (!slot) slot = std::make_shared<PangoTextMeasurer>();
    return *slot;
}

void TextMeasurer::setCurrent(std::shared_ptr<TextMeasurer> measurer) {
    std::lock_guard lock(currentMutex);
    currentMeasurerSlot() = std::move(measurer);
}

FontMetrics FixedAdvanceTextMeasurer::metrics(const Font& font) {
    return {font.pointSize, -0.2 * font.pointSize, 1.2 * font.pointSize};
}

TextBox FixedAdvanceTextMeasurer::measure(const TextLayoutRequest& request) {
    struct Glyph {
        std::string text;
        double advance;
    };
    std::vector<Glyph> glyphs;
    double lineHeight = 0, ascender = 0;
    for (const TextRun& run : request.runs) {
        lineHeight = std::max(lineHeight, 1.2 * run.font.pointSize);
        ascender = std::max(ascender, run.font.pointSize);
        for (auto& g : graphemes(run.text)) glyphs.push_back({g, advanceFactor_ * run.font.pointSize + run.kern});
    }
    // Text without graphemes gives an all-zero box with no lines, while a lone "\n" goes on to
    // give two empty lines of full height.
    if (request.runs.empty() || glyphs.empty()) return {};

    // Greedy wrapping per paragraph: words are kept whole while they fit; a word longer than a
    // line breaks between graphemes. The spaces at a break count towards neither line.
    double limit = request.maxWidth > 0 ? request.maxWidth : std::numeric_limits<double>::infinity();
    std::vector<double> lines;
    std::vector<std::vector<Glyph>> paragraphs(1);
    for (auto& g : glyphs) {
        if (g.text == "\n") paragraphs.emplace_back();
        else paragraphs.back().push_back(g);
    }
    for (const auto& paragraph : paragraphs) {
        // With an advance of 5 and a limit of 30, "ab cdefgh" first sets line to 10; the next word
        // would make 10 + 5 + 30 = 45, so 10 is pushed and the word fills a second line of 30. The
        // 1e-9 absorbs rounding in the sums.
        double line = 0, pendingSpace = 0;
        bool lineEmpty = true;
        size_t i = 0;
        while (i < paragraph.size()) {
            if (paragraph[i].text == " ") {
                pendingSpace += paragraph[i++].advance;
                continue;
            }
            size_t end = i;
            double word = 0;
            while (end < paragraph.size() && paragraph[end].text != " ") word += paragraph[end++].advance;
            if (!lineEmpty && line + pendingSpace + word <= limit + 1e-9) {
                line += pendingSpace + word;
            } else {
                if (!lineEmpty) lines.push_back(line);
                line = 0;
                for (size_t k = i; k < end; ++k) {
                    // The line > 0 test lets a grapheme wider than the limit take a line of its
                    // own instead of pushing an empty one before it.
                    if (line > 0 && line + paragraph[k].advance > limit + 1e-9) {
                        lines.push_back(line);
                        line = 0;
                    }
                    line += paragraph[k].advance;
                }
                lineEmpty = false;
            }
            pendingSpace = 0;
            i = end;
        }
        lines.push_back(lineEmpty ? 0 : line);
    }

    TextBox box;
    box.neededLineCount = static_cast<int>(lines.size());
    box.lineCount = request.numberOfLines > 0 ? std::min(box.neededLineCount, request.numberOfLines) : box.neededLineCount;
    for (int k = 0; k < box.lineCount; ++k) box.width = std::max(box.width, lines[static_cast<size_t>(k)]);
    box.width = std::min(box.width, limit);
    // Spacing goes only between lines: two lines at size 10 with spacing 2 give 2 × 12 + 2 = 26,
    // and a last baseline of 12 + 2 + 10 = 24.
    box.height = box.lineCount * lineHeight + std::max(0, box.lineCount - 1) * request.lineSpacing;
    box.firstBaseline = ascender;
    box.lastBaseline = (box.lineCount - 1) * (lineHeight + request.lineSpacing) + ascender;
    return box;
}

}  // namespace ui

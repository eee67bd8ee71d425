#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Font.hpp"

namespace ui {

struct FontMetrics {
    double ascender = 0;
    double descender = 0;  // negative
    double lineHeight = 0;
};

struct TextRun {
    std::string text;  // UTF-8
    Font font;
    double kern = 0;   // extra advance after each grapheme
};

struct TextLayoutRequest {
    std::vector<TextRun> runs;
    double maxWidth = std::numeric_limits<double>::infinity();
    int numberOfLines = 0;  // 0: as many as the text needs
    double lineSpacing = 0;
};

// What a piece of text occupies once laid out.
struct TextBox {
    double width = 0;
    double height = 0;
    int lineCount = 0;       // lines shown (after the line limit)
    int neededLineCount = 0; // lines the whole text needs at this width
    double firstBaseline = 0;
    double lastBaseline = 0;
    bool truncated() const { return neededLineCount > lineCount; }
};

// Lays out text to find its size. The process-wide measurer draws with real font metrics; tests
// install the fixed-advance one where exact numbers matter more than the fonts.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual FontMetrics metrics(const Font& font) = 0;
    virtual TextBox measure(const TextLayoutRequest& request) = 0;

    TextBox measure(const std::string& text, const Font& font,
                    double maxWidth = std::numeric_limits<double>::infinity(), int numberOfLines = 0);

    static TextMeasurer& current();
    // Installs `measurer` (nullptr restores the font-backed one).
    static void setCurrent(std::shared_ptr<TextMeasurer> measurer);
};

// Deterministic: every grapheme advances 0.5 × the font size (plus kern); a line is 1.2 × the size
// (ascender 1.0, descender −0.2). Wraps at spaces, breaking words longer than a line.
class FixedAdvanceTextMeasurer final : public TextMeasurer {
public:
    explicit FixedAdvanceTextMeasurer(double advanceFactor = 0.5) : advanceFactor_(advanceFactor) {}
    FontMetrics metrics(const Font& font) override;
    TextBox measure(const TextLayoutRequest& request) override;
    using TextMeasurer::measure;

private:
    double advanceFactor_;
};

// Pango over FreeType and fontconfig: the installed fonts and those registered from files.
class PangoTextMeasurer final : public TextMeasurer {
public:
    PangoTextMeasurer();
    ~PangoTextMeasurer() override;
    FontMetrics metrics(const Font& font) override;
    TextBox measure(const TextLayoutRequest& request) override;
    using TextMeasurer::measure;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Splits UTF-8 text into user-perceived characters.
std::vector<std::string> graphemes(const std::string& text);
// Length of UTF-8 text in UTF-16 code units.
size_t utf16Length(const std::string& text);

}  // namespace ui

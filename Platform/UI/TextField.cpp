/*
 * Implements the on-screen keyboard's state, a single-line text field and a multi-line text view.
 * Typing and deleting in both controls pass through replace, which asks the delegate, converts the
 * UTF-16 range to UTF-8 bytes, drops any styling and reports the change. The field types at the
 * end of its text, while the view keeps a selection. Taking or giving up first responder runs its
 * checks first, then the base call, then the reports. The keyboard announces itself by
 * notifications, and sizes and carets come from TextMeasurer.
 */
#include "Platform/UI/TextField.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <regex>
#include <vector>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/Value.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/TextMeasurer.hpp"

namespace ui {
namespace {

std::optional<Keyboard::Keys>& keyboardKeys() {
    static std::optional<Keyboard::Keys> keys;
    return keys;
}

void postKeyboard(const std::string& name, bool showing) {
    CGRect end = Keyboard::frame();
    // Hidden, the keyboard lies just below the screen: with a screen 800 high and a keyboard of
    // 300, the frame starts at 500 when shown and at 800 when hidden, its size unchanged.
    if (!showing) end = end.offsetBy(0, end.height());
    foundation::Value::Dictionary info;
    info[foundation::UIKeyboardFrameEndUserInfoKey] = foundation::rectValue(end);
    info[foundation::UIKeyboardAnimationDurationUserInfoKey] = 0.25;
    info[foundation::UIKeyboardAnimationCurveUserInfoKey] = 7;
    foundation::NotificationCenter::defaultCenter()->post(name, nullptr, info);
}

// Where the last grapheme of `text` starts, in bytes.
size_t lastGraphemeStart(const std::string& text) {
    auto parts = graphemes(text);
    if (parts.empty()) return 0;
    return text.size() - parts.back().size();
}

// The keys after which the keyboard corrects the word just typed.
bool endsWord(const std::string& key) {
    static const std::vector<std::string> enders = {" ", "\n", ".", ",", "!", "?", ";", ":"};
    return std::find(enders.begin(), enders.end(), key) != enders.end();
}

// The keyboard's corrections of common English misspellings, by the word in lower case.
const std::map<std::string, std::string>& keyboardCorrections() {
    static const std::map<std::string, std::string> corrections = {
        {"adn", "and"},         {"becuase", "because"},   {"cant", "can't"},    {"definately", "definitely"},
        {"didnt", "didn't"},    {"doesnt", "doesn't"},    {"dont", "don't"},    {"im", "I'm"},
        {"isnt", "isn't"},      {"ive", "I've"},          {"recieve", "receive"}, {"seperate", "separate"},
        {"teh", "the"},         {"thier", "their"},       {"wich", "which"},
    };
    return corrections;
}

bool isASCIILetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool Keyboard::isShown() { return keyboardKeys().has_value(); }

CGRect Keyboard::frame() {
    CGRect screen = Screen::main().bounds();
    double height = Screen::main().keyboardHeight;
    return CGRect(0, screen.height() - height, screen.width(), height);
}

std::optional<Keyboard::Keys> Keyboard::shownKeys() { return keyboardKeys(); }

void Keyboard::inputBecameFirstResponder(const TextInput& input) {
    // Stored before the notification goes out, so observers that ask isShown or shownKeys already
    // get the new state.
    keyboardKeys() = Keys{input.keyboardType, input.returnKeyType, input.keyboardAppearance};
    // Told again when another input takes the keyboard, as the phone does: views that follow the
    // keyboard and came after its first showing learn where it is.
    postKeyboard(foundation::UIKeyboardWillShowNotification, true);
}

void Keyboard::inputResigned() {
    // Another input may take the keyboard in the same turn; only hide when none did.
    foundation::DispatchQueue::main()->async([] {
        // Two resignations in one turn queue two blocks; if the first hides the keyboard, the
        // second stops here and no second notification is posted.
        if (!isShown()) return;
        // The cast gives null both when there is no first responder and when the responder takes
        // no text, so the keyboard hides in either case.
        if (dynamic_cast<TextInput*>(Responder::currentFirstResponder().get())) return;
        keyboardKeys().reset();
        postKeyboard(foundation::UIKeyboardWillHideNotification, false);
    });
}

std::string secureText(const std::string& text) { return std::string(graphemes(text).size(), '*'); }

TextField::TextField() : Control(CGRect()) {}

std::string TextField::text() const { return attributedText ? attributedText->string() : text_; }

void TextField::setText(std::optional<std::string> text) {
    foundation::assertOnMain("TextField::setText");
    // None is stored as empty text. Neither the delegate nor editingChanged hears of this, so a
    // change handler can set the text without setting itself off again.
    text_ = text.value_or("");
    attributedText.reset();
    invalidateIntrinsicContentSize();
}

bool TextField::replace(foundation::NSRange range, const std::string& replacement) {
    if (auto d = delegate.lock())
        if (!d->shouldChangeCharacters(*this, range, replacement)) return false;
    // Ranges count UTF-16 units while the string holds UTF-8 bytes: in "é!" the range {1, 1}
    // becomes byte offset 2, length 1. Converting after the delegate has answered takes in any
    // change it made to the text. A range that does not fit ends the edit with nothing changed.
    auto bytes = range.utf8Bounds(text_);
    if (!bytes) return false;
    text_.replace(bytes->first, bytes->second, replacement);
    attributedText.reset();
    invalidateIntrinsicContentSize();
    sendActions(editingChanged);
    return true;
}

void TextField::insertText(const std::string& text) {
    if (!isFirstResponder()) return;
    if (text == "\n") {
        pressReturn();
        return;
    }
    auto length = static_cast<int64_t>(utf16Length(text_));
    replace({length, 0}, text);
}

void TextField::deleteBackward() {
    if (!isFirstResponder() || text_.empty()) return;
    size_t start = lastGraphemeStart(text_);
    replace(foundation::NSRange::fromUTF8(text_, start, text_.size() - start), "");
}

void TextField::pressReturn() {
    auto d = delegate.lock();
    // No delegate counts as consent. Nothing here gives up first responder, so the field keeps the
    // focus unless the delegate or an action ends it.
    bool shouldReturn = !d || d->textFieldShouldReturn(*this);
    if (shouldReturn) sendActions(editingDidEndOnExit);
}

void TextField::clear() {
    if (auto d = delegate.lock())
        if (!d->textFieldShouldClear(*this)) return;
    // Clearing is an ordinary edit from here on, so the delegate is asked again, about the
    // characters, and can still refuse.
    replace({0, static_cast<int64_t>(utf16Length(text_))}, "");
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!isEnabled()) return false;
    if (auto d = delegate.lock())
        if (!d->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    // Locked afresh, since the base call can run other code and the delegate may have gone or been
    // replaced in the meantime.
    if (auto d = delegate.lock()) d->textFieldDidBeginEditing(*this);
    sendActions(editingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = delegate.lock())
        if (!d->textFieldShouldEndEditing(*this)) return false;
    if (!Control::resignFirstResponder()) return false;
    if (auto d = delegate.lock()) d->textFieldDidEndEditing(*this);
    sendActions(editingDidEnd);
    return true;
}

void TextField::touchEnded(CGPoint point) {
    // Read before the base call, which may end the tracking that this test depends on.
    bool inside = isTracking() && bounds().contains(point);
    Control::touchEnded(point);
    if (inside) becomeFirstResponder();
}

CGSize TextField::intrinsicContentSize() const {
    std::string shown = text_.empty() ? placeholder.value_or("") : text_;
    // A space stands in when there is nothing to show, giving the height of one line while the
    // width is reported as 0.
    TextBox box = TextMeasurer::current().measure(shown.empty() ? " " : shown, font);
    return {std::ceil(shown.empty() ? 0 : box.width), std::ceil(box.height)};
}

CGRect TextField::caretRect() const {
    const CGRect b = bounds();
    const double left = leftView ? leftView->frame().maxX() : 0;
    const double right = rightView ? b.maxX() - rightView->frame().minX() : 0;
    const double room = std::max(0.0, b.width() - left - right);
    const std::string value = text();
    std::string shown = value;
    if (isSecureTextEntry) {
        shown.clear();
        for (size_t i = 0; i < graphemes(value).size(); ++i) shown += "\u2022";
    }
    auto& measurer = TextMeasurer::current();
    const double width = std::min(room, shown.empty() ? 0.0 : measurer.measure(shown, font).width);
    const double lineHeight = measurer.metrics(font).lineHeight;
    double x = b.minX() + left + width;
    const bool rtl = isRightToLeft();
    const bool trailing = textAlignment == TextAlignment::right || (textAlignment == TextAlignment::natural && rtl);
    // Centred text has (room - width) / 2 before it, which added to its own width gives this sum.
    // In a field 200 wide, with side views ending at 30 and starting at 170, room is 140; text 40
    // wide puts the caret at 70 when left-aligned, 120 when centred and 170 when right-aligned.
    if (textAlignment == TextAlignment::center) x = b.minX() + left + (room + width) / 2;
    else if (trailing) x = b.minX() + left + room;
    // Keeps the caret, 2 wide, inside the room, so the 170 above becomes 168. If the room is
    // narrower than that, the left edge wins.
    x = std::min(x, b.minX() + left + room - 2);
    return CGRect(std::max(b.minX() + left, x), b.midY() - lineHeight / 2, 2, lineHeight);
}

std::string TextField::outlineText() const {
    std::string value = text();
    if (value.empty() && placeholder) return *placeholder;
    return isSecureTextEntry ? secureText(value) : value;
}

// TextView ----------------------------------------------------------------------------------------

TextView::TextView() : View(CGRect()) {}

std::string TextView::text() const { return attributed_ ? attributed_->string() : text_; }

void TextView::setText(std::string text) {
    foundation::assertOnMain("TextView::setText");
    text_ = std::move(text);
    attributed_.reset();
    selection_ = {static_cast<int64_t>(utf16Length(text_)), 0};
    invalidateIntrinsicContentSize();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    attributed_ = std::move(text);
    // The plain copy is kept in step, so passing none later drops the styling but leaves the
    // words.
    if (attributed_) text_ = attributed_->string();
    selection_ = {static_cast<int64_t>(utf16Length(text_)), 0};
    invalidateIntrinsicContentSize();
}

void TextView::setSelectedRange(foundation::NSRange range) {
    // The range is not checked here. The edit methods convert it when they use it and stop if it
    // does not fit the text, while caretRect falls back to the end.
    selection_ = range;
    if (auto d = delegate.lock()) d->textViewDidChangeSelection(*this);
}

bool TextView::replace(foundation::NSRange range, const std::string& replacement) {
    if (auto d = delegate.lock())
        if (!d->shouldChangeText(*this, range, replacement)) return false;
    std::string current = text();
    auto bytes = range.utf8Bounds(current);
    if (!bytes) return false;
    current.replace(bytes->first, bytes->second, replacement);
    text_ = current;
    attributed_.reset();
    // The caret lands after the new text: replacing {3, 2} with "abc" leaves it at 6, with nothing
    // selected.
    selection_ = {range.location + static_cast<int64_t>(utf16Length(replacement)), 0};
    invalidateIntrinsicContentSize();
    if (auto d = delegate.lock()) d->textViewDidChange(*this);
    return true;
}

void TextView::insertText(const std::string& text) {
    if (!isFirstResponder() || !isEditable) return;
    // Correction comes before the key is inserted, while the caret still touches the word. It also
    // moves selection_, which is read afterwards: "dont" becomes "don't", the caret goes from 4 to
    // 5, and the space is inserted at 5. If the delegate refuses the correction, the key is still
    // tried.
    if (autocorrectionType != AutocorrectionType::no && endsWord(text)) autocorrectWordBeforeCaret();
    replace(selection_, text);
}

void TextView::autocorrectWordBeforeCaret() {
    if (selection_.length > 0) return;
    const std::string current = text();
    auto before = foundation::NSRange{0, selection_.location}.utf8Bounds(current);
    if (!before) return;
    const size_t caret = before->second;
    size_t start = caret;
    while (start > 0 && isASCIILetter(current[start - 1])) --start;
    // Part of a longer word (an accented letter, a digit, an apostrophe): left as typed.
    if (start > 0 && (static_cast<unsigned char>(current[start - 1]) >= 0x80 || std::isalnum(static_cast<unsigned char>(current[start - 1])) ||
                      current[start - 1] == '\''))
        return;
    std::string word = current.substr(start, caret - start);
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto found = keyboardCorrections().find(lower);
    if (word.empty() || found == keyboardCorrections().end()) return;
    std::string corrected = found->second;
    // Only the first letter's case is carried over, so "Teh" and "TEH" both become "The".
    if (std::isupper(static_cast<unsigned char>(word.front()))) corrected.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(corrected.front())));
    replace(foundation::NSRange::fromUTF8(current, start, caret - start), corrected);
}

CGRect TextView::caretRect() const {
    auto& measurer = TextMeasurer::current();
    const double lineHeight = measurer.metrics(font).lineHeight;
    const CGRect area = textContainerInset.inset(bounds()).insetBy(lineFragmentPadding, 0);
    const double width = area.width() > 0 ? area.width() : INFINITY;
    const std::string shown = text();
    // The caret is placed at the end of the selection, and at the end of the text when the range
    // does not fit.
    auto caretBytes = foundation::NSRange{0, selection_.location + selection_.length}.utf8Bounds(shown);
    const std::string before = caretBytes ? shown.substr(0, caretBytes->second) : shown;
    double x = 0;
    int line = 0;
    if (textContainer.maximumNumberOfLines == 1) {
        const double whole = measurer.measure(shown, font).width;
        const double prefix = measurer.measure(before, font).width;
        // Text that fits puts the caret right after the prefix. When the head is cut, the end of
        // the text stays in view, so the caret is measured back from the right: width 100, whole
        // 150 and prefix 140 give 90.
        if (whole <= width) x = prefix;
        else if (textContainer.lineBreakMode == LineBreakMode::byTruncatingHead) x = std::max(0.0, width - (whole - prefix));
        else x = std::min(prefix, width);
    } else if (!before.empty()) {
        const int lines = measurer.measure(before, font, width).lineCount;
        line = std::max(0, lines - 1);
        if (textContainer.maximumNumberOfLines > 0) line = std::min(line, textContainer.maximumNumberOfLines - 1);
        // The caret's line starts at the last word start whose text before still fits the lines above
        // (a single word longer than the line breaks between its letters).
        size_t lineStart = 0;
        if (lines > 1) {
            size_t offset = 0;
            for (const auto& part : graphemes(before)) {
                const bool wordStart = offset > 0 && (before[offset - 1] == ' ' || before[offset - 1] == '\n');
                // Later matches overwrite earlier ones, so the last word start that fits wins.
                // With room for six equal letters, "ab cd ef" takes two lines; offsets 3 and 6
                // both leave one line before them, so the last line starts at 6 and x is the width
                // of "ef".
                if (wordStart && measurer.measure(before.substr(0, offset), font, width).lineCount < lines) lineStart = offset;
                offset += part.size();
            }
            // Offset 0 is never a candidate in the loop, so 0 here means that no word start
            // qualified.
            if (lineStart == 0) lineStart = lastGraphemeStart(before);
        }
        x = std::min(measurer.measure(before.substr(lineStart), font).width, width);
    }
    return CGRect(area.minX() + x, area.minY() + line * lineHeight, 2, lineHeight);
}

void TextView::scrollRectToVisible(const CGRect& rect, bool animated) {
    for (auto holder = superview(); holder; holder = holder->superview())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(holder)) {
            // The nearest enclosing scroll view does the scrolling, and needs the rectangle in its
            // own coordinates. Without one, nothing happens.
            scroll->scrollRectToVisible(convertTo(rect, scroll.get()), animated);
            return;
        }
}

void TextView::deleteBackward() {
    if (!isFirstResponder() || !isEditable) return;
    if (selection_.length > 0) {
        replace(selection_, "");
        return;
    }
    std::string current = text();
    auto end = foundation::NSRange{0, selection_.location}.utf8Bounds(current);
    if (!end || end->second == 0) return;
    std::string before = current.substr(0, end->second);
    size_t start = lastGraphemeStart(before);
    replace(foundation::NSRange::fromUTF8(current, start, before.size() - start), "");
}

std::vector<std::pair<foundation::NSRange, std::string>> TextView::links() const {
    std::vector<std::pair<foundation::NSRange, std::string>> result;
    if (attributed_) {
        for (const auto& run : attributed_->runs())
            if (run.attributes.link) result.emplace_back(run.range, *run.attributes.link);
    }
    if (detectsLinks) {
        // Kept in a local because the regex iterators point into the string and need it to outlive
        // the loop.
        std::string s = text();
        static const std::regex url(R"((https?://[^\s]+))");
        for (auto it = std::sregex_iterator(s.begin(), s.end(), url); it != std::sregex_iterator(); ++it)
            result.emplace_back(foundation::NSRange::fromUTF8(s, static_cast<size_t>(it->position()),
                                                              static_cast<size_t>(it->length())),
                                it->str());
    }
    return result;
}

bool TextView::tapLink(foundation::NSRange range) {
    for (const auto& [linkRange, url] : links()) {
        // Any overlap counts as a hit; the equality test lets an empty range match itself, since
        // its intersection has no length. The first hit decides, even if the delegate refuses it
        // or its address does not parse. Styled links are listed before detected ones, so they
        // win.
        if (linkRange.intersection(range).length == 0 && !(linkRange == range)) continue;
        auto d = delegate.lock();
        if (d && !d->shouldInteractWithURL(*this, url, linkRange)) return false;
        auto address = foundation::URL::string(url);
        if (!address) return false;
        Application::shared().open(*address);
        return true;
    }
    return false;
}

bool TextView::tapLink(const std::string& linkText) {
    const std::string shown = text();
    for (const auto& [linkRange, url] : links()) {
        auto bytes = linkRange.utf8Bounds(shown);
        if (bytes && shown.compare(bytes->first, bytes->second, linkText) == 0) return tapLink(linkRange);
    }
    return false;
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!isEditable) return false;
    if (auto d = delegate.lock())
        if (!d->textViewShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    if (auto d = delegate.lock()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!View::resignFirstResponder()) return false;
    if (auto d = delegate.lock()) d->textViewDidEndEditing(*this);
    return true;
}

CGSize TextView::intrinsicContentSize() const {
    if (isScrollEnabled) return {noIntrinsicMetric, noIntrinsicMetric};
    // Uses the width already laid out, less insets and padding on both sides. Before layout
    // nothing is left, and the text is measured without wrapping.
    double width = bounds().width() - textContainerInset.horizontal() - 2 * lineFragmentPadding;
    TextLayoutRequest request;
    request.maxWidth = width > 0 ? width : INFINITY;
    // Styled text is as tall as its runs' fonts make it.
    if (attributed_ && attributed_->length() > 0) {
        const std::string& s = attributed_->string();
        for (const auto& run : attributed_->runs())
            if (auto bytes = run.range.utf8Bounds(s))
                request.runs.push_back({s.substr(bytes->first, bytes->second), run.attributes.font.value_or(font),
                                        run.attributes.kern.value_or(0)});
    } else {
        request.runs.push_back({text().empty() ? " " : text(), font, 0});
    }
    request.numberOfLines = textContainer.maximumNumberOfLines;
    TextBox box = TextMeasurer::current().measure(request);
    return {noIntrinsicMetric, std::ceil(box.height + textContainerInset.vertical())};
}

// A change of height alone is ignored: that height can itself come from the intrinsic size, so
// reacting to it would ask for layout again without need.
void TextView::layoutSizeDidChange(CGSize oldSize) {
    // Text that does not scroll wraps at the width it is given, so its height follows that width.
    if (!isScrollEnabled && oldSize.width != bounds().width()) invalidateIntrinsicContentSize();
}

}  // namespace ui

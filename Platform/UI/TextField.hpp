#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/NSRange.hpp"
#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/Control.hpp"
#include "Platform/UI/TextInput.hpp"

namespace ui {

class TextField;
class TextView;

enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };
// Whether the keyboard replaces a misspelt word once the word is ended; the default corrects.
enum class AutocorrectionType { defaultType, no, yes };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // `range` in UTF-16 units of the current text.
    virtual bool shouldChangeCharacters(TextField&, foundation::NSRange range, const std::string& replacement) {
        (void)range, (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool shouldChangeText(TextView&, foundation::NSRange range, const std::string& replacement) {
        (void)range, (void)replacement;
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
    virtual bool shouldInteractWithURL(TextView&, const std::string& url, foundation::NSRange range) {
        (void)url, (void)range;
        return true;
    }
};

// A one-line text input. Typing goes through the delegate's change check, then sends
// editing-changed; gaining and losing the keyboard send editing-did-begin / -did-end.
class TextField : public Control, public TextInput {
public:
    TextField();
    static std::shared_ptr<TextField> make() { return std::make_shared<TextField>(); }

    std::string text() const;
    void setText(std::optional<std::string> text);
    std::optional<AttributedString> attributedText;
    std::optional<std::string> placeholder;
    std::optional<AttributedString> attributedPlaceholder;
    Font font = Font::systemFont(17);
    std::optional<Color> textColor;
    TextAlignment textAlignment = TextAlignment::natural;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::never;
    std::shared_ptr<View> leftView, rightView;
    std::weak_ptr<TextFieldDelegate> delegate;
    bool isEditing() const { return isFirstResponder(); }

    // Keyboard input.
    bool hasText() const override { return !text_.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    // The return key.
    void pressReturn();
    // The clear button.
    void clear();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchEnded(CGPoint point) override;
    CGSize intrinsicContentSize() const override;
    std::string className() const override { return "TextField"; }
    std::string outlineText() const override;
    // Where the caret is drawn while the field takes the keys: after the text as it shows (a dot a
    // character when secure), between the side views, one line high and centred.
    CGRect caretRect() const;

private:
    bool replace(foundation::NSRange range, const std::string& replacement);
    std::string text_;
};

// Multi-line text, editable or not, with links a tap can open. It never scrolls its own text: a line
// limit with a truncating break mode keeps the caret's end of a long text on show instead.
class TextView : public View, public TextInput {
public:
    // How the text is laid into the view: at most that many lines (0: as many as it needs), cut by
    // the break mode when it needs more (a head cut shows the end, where typing goes on).
    struct TextContainer {
        int maximumNumberOfLines = 0;
        LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
    };

    TextView();
    static std::shared_ptr<TextView> make() { return std::make_shared<TextView>(); }

    std::string text() const;
    void setText(std::string text);
    std::optional<AttributedString> attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> text);
    Font font = Font::systemFont(12);
    std::optional<Color> textColor;
    TextAlignment textAlignment = TextAlignment::natural;
    bool isEditable = true;
    bool isSelectable = true;
    bool isScrollEnabled = true;
    EdgeInsets textContainerInset{8, 0, 8, 0};
    double lineFragmentPadding = 5;
    bool detectsLinks = false;
    TextAttributes linkTextAttributes;
    AutocorrectionType autocorrectionType = AutocorrectionType::defaultType;
    TextContainer textContainer;
    std::weak_ptr<TextViewDelegate> delegate;
    foundation::NSRange selectedRange() const { return selection_; }
    void setSelectedRange(foundation::NSRange range);
    // The caret at the end of the selection, in the view's coordinates: one line high, at the edge of
    // the text before it as laid out (the end of a head-cut line stays on the line).
    CGRect caretRect() const;
    // Brings `rect` (in the view's coordinates) into view through the scroll views around the text
    // view, the nearest first; the text itself does not scroll.
    void scrollRectToVisible(const CGRect& rect, bool animated);

    bool hasText() const override { return !text().empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    // A tap on the link at `range` (a link attribute or a detected URL): asks the delegate and, when
    // it agrees, the application opens the address. True when it was opened.
    bool tapLink(foundation::NSRange range);
    // The same for the first link whose text is `linkText`; false when there is none.
    bool tapLink(const std::string& linkText);
    // Links in the text: attribute links, and URLs in the plain text when detection is on.
    std::vector<std::pair<foundation::NSRange, std::string>> links() const;

    bool canBecomeFirstResponder() const override { return isEditable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    CGSize intrinsicContentSize() const override;
    std::string className() const override { return "TextView"; }
    std::string outlineText() const override { return text(); }

protected:
    void layoutSizeDidChange(CGSize oldSize) override;

private:
    bool replace(foundation::NSRange range, const std::string& replacement);
    // Before a key that ends a word: the keyboard's correction of the word the caret ends, if any.
    void autocorrectWordBeforeCaret();
    std::string text_;
    std::optional<AttributedString> attributed_;
    foundation::NSRange selection_;
};

}  // namespace ui

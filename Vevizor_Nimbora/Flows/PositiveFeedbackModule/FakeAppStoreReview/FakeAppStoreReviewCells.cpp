/*
 * Builds the rows of the review form: stars with a caption, a title and a longer review. The two
 * text rows inherit one base, which lays out a divider above a text view and serves as that view's
 * delegate. Whether a text row holds the placeholder or the user's words is tracked by text colour
 * alone, which the begin and end editing callbacks switch. setupView() has to run before a row is
 * used, because it installs the subviews, the constraints and, for the text rows, the delegate.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewCells.hpp"

#include "Platform/Foundation/Unicode.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/StarEstimation/StarEstimationView.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

// The star row and its caption are null until this has run, so anything that subscribes to the
// stars must come afterwards. The vertical chain of 20 + 1 + 16 + 4 points runs from the top edge
// to the bottom edge and so fixes the row's height at 41.
void FakeAppStoreReviewRateCell::setupView() {
    contentView()->setBackgroundColor(UIColor::themed("backgroundModal"));
    starEstimationView = StarEstimationView::make();
    tapStarLabel = std::make_shared<ui::Label>();
    tapStarLabel->setText(L10n::Feedback::tapAStarToRate());
    tapStarLabel->setFont(ui::Font::systemFont(10));
    tapStarLabel->setTextColor(UIColor::themed("textTertiary"));
    contentView()->addSubview(starEstimationView);
    contentView()->addSubview(tapStarLabel);
    ui::layout(starEstimationView).make([](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.top.equalToSuperview();
        make.height.equalTo(20);
    });
    ui::layout(tapStarLabel).make([&](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.top.equalTo(starEstimationView->bottomAnchor()).offset(1);
        make.height.equalTo(16);
        make.bottom.equalToSuperview().inset(4);
    });
}

FakeAppStoreReviewTextCell::FakeAppStoreReviewTextCell(ui::TableViewCellStyle style, std::string reuseIdentifier,
                                                       std::string placeholder)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      placeholder(std::move(placeholder)),
      textView(ui::TextView::make()),
      topDivider(ui::View::make()) {}

// Shared by both text rows and called last in their setupView(). It needs the cell to be owned by
// a shared pointer already, because the cell hands itself out as the delegate; a constructor could
// not call it.
void FakeAppStoreReviewTextCell::setupTextRow(double height, bool atLeast) {
    textView->textContainerInset = {16, 16, 16, 16};
    // With scrolling off, a UIKit text view takes its size from its content, which lets the review
    // row grow past its minimum height.
    textView->isScrollEnabled = false;
    textView->font = ui::Font::systemFont(16);
    textView->setText(placeholder);
    textView->textColor = UIColor::themed("textPositiveReview");
    textView->delegate = std::dynamic_pointer_cast<ui::TextViewDelegate>(sharedAs<FakeAppStoreReviewTextCell>());
    topDivider->setBackgroundColor(UIColor::themed("textPositiveReview"));
    contentView()->addSubview(topDivider);
    contentView()->addSubview(textView);
    ui::layout(topDivider).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        (make.leading + make.trailing).equalToSuperview().inset(16);
        make.height.equalTo(1);
    });
    ui::layout(textView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(topDivider->bottomAnchor());
        (make.leading + make.trailing + make.bottom).equalToSuperview();
        // The title passes 53 as an exact height; the review passes 500 as a minimum, so longer
        // text can stretch it.
        if (atLeast) make.height.greaterThanOrEqualTo(height);
        else make.height.equalTo(height);
    });
}

// Builds the text as it would be after the edit and accepts it if that result fits the limit. With
// 499 characters and one of them selected, pasting two gives 500 and passes, while pasting three
// gives 501 and is refused as a whole rather than cut.
bool FakeAppStoreReviewTextCell::shouldChangeText(ui::TextView& view, foundation::NSRange range,
                                                  const std::string& replacement) {
    auto text = view.text();
    auto bytes = range.utf8Bounds(text);
    // The range is converted to byte offsets because the string is UTF-8; a range that has no such
    // bounds in this text rejects the edit.
    if (!bytes) return false;
    text.replace(bytes->first, bytes->second, replacement);
    // Counts graphemes, not bytes, so an accented letter or a joined emoji uses up one character
    // of the limit.
    return foundation::graphemeCount(text) <= maximumLength;
}

// The placeholder colour marks an untouched field. Any other colour means the user's own text is
// there, and it must survive when editing starts again.
void FakeAppStoreReviewTextCell::textViewDidBeginEditing(ui::TextView& view) {
    if (view.textColor != UIColor::themed("textPositiveReview")) return;
    view.setText("");
    view.textColor = UIColor::themed("textPrimary");
}

// Restores text and colour together: the colour is what lets the next begin of editing clear the
// placeholder again.
void FakeAppStoreReviewTextCell::textViewDidEndEditing(ui::TextView& view) {
    if (!view.text().empty()) return;
    view.setText(placeholder);
    view.textColor = UIColor::themed("textPositiveReview");
}

FakeAppStoreReviewTitleCell::FakeAppStoreReviewTitleCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : FakeAppStoreReviewTextCell(style, std::move(reuseIdentifier), L10n::Feedback::titlePlaceholder()) {}

void FakeAppStoreReviewTitleCell::setupView() {
    contentView()->setBackgroundColor(UIColor::themed("backgroundModal"));
    textView->setBackgroundColor(UIColor::themed("backgroundModal"));
    textView->accessibilityIdentifier = "review.title";
    textView->textContainer.maximumNumberOfLines = 1;
    textView->textContainer.lineBreakMode = ui::LineBreakMode::byTruncatingHead;
    setupTextRow(53, false);
}

void FakeAppStoreReviewTitleCell::textViewDidChange(ui::TextView& view) { view.scrollRectToVisible(view.caretRect(), true); }

FakeAppStoreReviewFeedbackCell::FakeAppStoreReviewFeedbackCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : FakeAppStoreReviewTextCell(style, std::move(reuseIdentifier), L10n::Feedback::reviewOptional()) {}

void FakeAppStoreReviewFeedbackCell::setupView() {
    contentView()->setBackgroundColor(UIColor::named("darkBackgroundModal"));
    // A clear text view lets the content view's own colour show through.
    textView->setBackgroundColor(ui::Color::clear());
    textView->accessibilityIdentifier = "review.review";
    setupTextRow(500, true);
}

void FakeAppStoreReviewFeedbackCell::textViewDidChange(ui::TextView&) { updateCellHeightSubject.onNext({}); }

}  // namespace vevizor

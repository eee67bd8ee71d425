#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/TableView.hpp"
#include "Platform/UI/TextField.hpp"

namespace ui {
class Label;
}

namespace vevizor {

class StarEstimationView;

// The rows of the in-app review form.

class FakeAppStoreReviewRateCell final : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    void setupView();

    std::shared_ptr<ui::Label> tapStarLabel;
    std::shared_ptr<StarEstimationView> starEstimationView;
    rx::DisposeBag disposeBag;
    std::string className() const override { return "FakeAppStoreReviewRateCell"; }
};

// A text row whose placeholder is real text in the field, shown in the placeholder colour while the
// user has written nothing; the field refuses any change that would make it longer than 500
// characters.
class FakeAppStoreReviewTextCell : public ui::TableViewCell, public ui::TextViewDelegate {
public:
    static constexpr size_t maximumLength = 500;
    FakeAppStoreReviewTextCell(ui::TableViewCellStyle style, std::string reuseIdentifier, std::string placeholder);

    const std::string placeholder;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::View> topDivider;
    rx::DisposeBag disposeBag;

    bool shouldChangeText(ui::TextView& view, foundation::NSRange range, const std::string& replacement) override;
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;

protected:
    void setupTextRow(double height, bool atLeast);
};

// The title: one line, cut at its head, so what is being typed stays in view.
class FakeAppStoreReviewTitleCell final : public FakeAppStoreReviewTextCell {
public:
    FakeAppStoreReviewTitleCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    void setupView();
    void textViewDidChange(ui::TextView& view) override;
    std::string className() const override { return "FakeAppStoreReviewTitleCell"; }
};

class FakeAppStoreReviewFeedbackCell final : public FakeAppStoreReviewTextCell {
public:
    FakeAppStoreReviewFeedbackCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    void setupView();
    // Every change the user makes; nothing in the form listens.
    const rx::PublishSubject<rx::Unit> updateCellHeightSubject;
    void textViewDidChange(ui::TextView& view) override;
    std::string className() const override { return "FakeAppStoreReviewFeedbackCell"; }
};

}  // namespace vevizor

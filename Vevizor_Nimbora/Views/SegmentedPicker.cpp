#include "Vevizor_Nimbora/Views/SegmentedPicker.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"

namespace vevizor {

using foundation::CGRect;
using foundation::CGSize;

void BackgroundGeometryReader::layoutSubviews() {
    View::layoutSubviews();
    if (onSize) onSize(bounds().size);
}

void SegmentedPicker::ViewModel::setSelection(int64_t selection) {
    objectWillChange.onNext({});
    selection_ = selection;
}

void SegmentedPicker::ViewModel::setItems(std::vector<std::string> items) {
    objectWillChange.onNext({});
    items_ = std::move(items);
}

std::shared_ptr<SegmentedPicker> SegmentedPicker::make(std::shared_ptr<ViewModel> viewModel, Style style) {
    auto picker = std::make_shared<SegmentedPicker>(std::move(viewModel), std::move(style));
    picker->bind();
    return picker;
}

SegmentedPicker::SegmentedPicker(std::shared_ptr<ViewModel> viewModel, Style style)
    : View(CGRect()), viewModel(std::move(viewModel)), style(std::move(style)) {}

void SegmentedPicker::bind() {
    setBackgroundColor(style.backgroundColor);
    setClipsToBounds(true);
    layer()->setCornerRadius(style.cornerRadius);
    addSubview(content_);
    ui::layout(content_).make([&](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(style.innerPadding); });
    highlight_->setHidden(true);
    highlight_->setBackgroundColor(style.selectedSegmentColor);
    highlight_->layer()->setCornerRadius(style.cornerRadius);
    highlight_->setUserInteractionEnabled(false);
    content_->addSubview(highlight_);
    // The step between segments is one segment plus half the horizontal padding.
    row_->setAxis(ui::LayoutAxis::horizontal);
    row_->setDistribution(ui::StackDistribution::fillEqually);
    row_->setSpacing(style.segmentXPadding * 0.5);
    content_->addSubview(row_);
    ui::layout(row_).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    rebuildSegments();
    render();
    std::weak_ptr<SegmentedPicker> weak = sharedAs<SegmentedPicker>();
    // The notice comes before the change: redraw once it has been made.
    auto subscription = viewModel->objectWillChange.subscribe([weak](const rx::Unit&) {
        foundation::DispatchQueue::main()->async([weak] {
            auto self = weak.lock();
            if (!self) return;
            if (self->segments_.size() != self->viewModel->items().size()) self->rebuildSegments();
            self->render();
        });
    });
    disposeBag_.insert(subscription);
}

std::shared_ptr<ui::Label> SegmentedPicker::title(size_t index) const {
    if (index >= segments_.size()) return nullptr;
    return std::static_pointer_cast<ui::Label>(segments_[index]->subviews().front());
}

void SegmentedPicker::rebuildSegments() {
    for (auto& segment : segments_) {
        row_->removeArrangedSubview(segment);
        segment->removeFromSuperview();
    }
    segments_.clear();
    std::weak_ptr<SegmentedPicker> weak = weakAs<SegmentedPicker>();
    for (size_t i = 0; i < viewModel->items().size(); ++i) {
        auto segment = std::make_shared<BackgroundGeometryReader>();
        auto label = ui::Label::make();
        label->setFont(style.font);
        label->setNumberOfLines(1);
        label->setAdjustsFontSizeToFitWidth(true);
        label->minimumScaleFactor = 0.6;
        label->textAlignment = ui::TextAlignment::center;
        segment->addSubview(label);
        ui::layout(label).make([&](ui::ConstraintMaker& make) {
            make.edges.equalToSuperview().inset(ui::EdgeInsets{style.segmentYPadding, style.segmentXPadding,
                                                               style.segmentYPadding, style.segmentXPadding});
        });
        segment->onSize = [weak](CGSize size) {
            if (auto self = weak.lock()) self->measured(size);
        };
        segment->accessibilityIdentifier = "segment" + std::to_string(i);
        segment->addGestureRecognizer(ui::TapGestureRecognizer::make([weak, i](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->tapped(i);
        }));
        row_->addArrangedSubview(segment);
        segments_.push_back(segment);
    }
}

void SegmentedPicker::render() {
    const auto& items = viewModel->items();
    for (size_t i = 0; i < segments_.size() && i < items.size(); ++i) {
        auto label = title(i);
        label->setText(items[i]);
        const bool selected = viewModel->selection() == static_cast<int64_t>(i);
        label->setTextColor(selected ? style.selectedSegmentTextColor : style.segmentTextColor);
        segments_[i]->accessibilityLabel = items[i];
    }
    placeHighlight(true);
}

void SegmentedPicker::measured(CGSize size) {
    if (size == segmentSize_) return;
    segmentSize_ = size;
    placeHighlight(false);
}

void SegmentedPicker::placeHighlight(bool animated) {
    if (segmentSize_.width == 0 && segmentSize_.height == 0) {
        highlight_->setHidden(true);
        return;
    }
    highlight_->setHidden(false);
    const CGRect target(static_cast<double>(viewModel->selection()) * (segmentSize_.width + style.segmentXPadding * 0.5), 0,
                        segmentSize_.width, segmentSize_.height);
    if (!animated || highlight_->frame() == target) {
        highlight_->setFrame(target);
        return;
    }
    auto view = highlight_;
    ui::View::animate(style.animationDuration, 0, ui::curveLinear, [view, target] { view->setFrame(target); });
}

void SegmentedPicker::tapped(size_t index) {
    if (index < viewModel->items().size()) viewModel->setSelection(static_cast<int64_t>(index));
}

}  // namespace vevizor

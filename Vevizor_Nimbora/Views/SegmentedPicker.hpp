#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/View.hpp"

namespace vevizor {

// A view that reports its own size after each layout pass, so a parent can size something to it.
class BackgroundGeometryReader : public ui::View {
public:
    std::function<void(foundation::CGSize)> onSize;
    void layoutSubviews() override;
    std::string className() const override { return "BackgroundGeometryReader"; }
};

// A row of equal text segments on a rounded background, with a rounded highlight behind the
// selected one that slides to a tapped segment. Selection and items live in the view model, which
// the owning screen keeps and observes.
class SegmentedPicker : public ui::View {
public:
    // Announces each change of its published values before it happens; the picker redraws after.
    class ViewModel : public foundation::Object {
    public:
        ViewModel(int64_t selection, std::vector<std::string> items) : selection_(selection), items_(std::move(items)) {}
        static std::shared_ptr<ViewModel> make(int64_t selection, std::vector<std::string> items) {
            return std::make_shared<ViewModel>(selection, std::move(items));
        }
        int64_t selection() const { return selection_; }
        void setSelection(int64_t selection);
        const std::vector<std::string>& items() const { return items_; }
        void setItems(std::vector<std::string> items);
        rx::PublishSubject<rx::Unit> objectWillChange;

    private:
        int64_t selection_;
        std::vector<std::string> items_;
    };

    struct Style {
        ui::Color selectedSegmentColor;
        ui::Color segmentTextColor;
        ui::Color selectedSegmentTextColor;
        ui::Color backgroundColor;
        ui::Font font;
        foundation::CGFloat cornerRadius = 0;
        foundation::CGFloat segmentXPadding = 0;
        foundation::CGFloat segmentYPadding = 0;
        foundation::CGFloat innerPadding = 0;
        double animationDuration = 0;
    };

    static std::shared_ptr<SegmentedPicker> make(std::shared_ptr<ViewModel> viewModel, Style style);
    SegmentedPicker(std::shared_ptr<ViewModel> viewModel, Style style);  // use make()

    const std::shared_ptr<ViewModel> viewModel;
    const Style style;
    // Measured size of a segment; zero until the first layout.
    foundation::CGSize segmentSize() const { return segmentSize_; }

    const std::shared_ptr<ui::View>& highlight() const { return highlight_; }
    // The segments in order (each holds its title label).
    const std::vector<std::shared_ptr<BackgroundGeometryReader>>& segments() const { return segments_; }
    std::shared_ptr<ui::Label> title(size_t index) const;

    std::string className() const override { return "SegmentedPicker"; }

private:
    void bind();
    void render();
    void rebuildSegments();
    void placeHighlight(bool animated);
    void measured(foundation::CGSize size);
    void tapped(size_t index);

    foundation::CGSize segmentSize_;
    std::shared_ptr<ui::View> content_ = ui::View::make();
    std::shared_ptr<ui::View> highlight_ = ui::View::make();
    std::shared_ptr<ui::StackView> row_ = ui::StackView::make();
    std::vector<std::shared_ptr<BackgroundGeometryReader>> segments_;
    rx::DisposeBag disposeBag_;
};

}  // namespace vevizor

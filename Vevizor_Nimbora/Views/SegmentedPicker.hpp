#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Declarative/State.hpp"
#include "Platform/Declarative/Style.hpp"
#include "Platform/Declarative/View.hpp"

namespace vevizor {

// The size a view reports to its ancestors; a later report replaces an earlier one.
struct SizePreferenceKey {
    using Value = foundation::CGSize;
    static foundation::CGSize defaultValue() { return {}; }
    static void reduce(foundation::CGSize& value, const std::function<foundation::CGSize()>& next) { value = next(); }
};

// A clear background that reports the size it is given.
struct BackgroundGeometryReader {
    declarative::View body() const;
};

// Writes the size of the content it modifies into `viewSize` whenever it changes.
struct SizeAwareViewModifier {
    declarative::Binding<foundation::CGSize> viewSize;
    declarative::View body(declarative::View content) const;
};

// A row of equal text segments on a rounded background, with a rounded highlight behind the
// selected one that slides to a tapped segment. Selection and items live in the view model, which
// the owning screen keeps and observes; a segment is measured at run time to size the highlight.
struct SegmentedPicker {
    class ViewModel : public declarative::ObservableObject {
    public:
        ViewModel(int64_t selection, std::vector<std::string> items) : selection(*this, selection), items(*this, std::move(items)) {}
        static std::shared_ptr<ViewModel> make(int64_t selection, std::vector<std::string> items) {
            return std::make_shared<ViewModel>(selection, std::move(items));
        }
        declarative::Published<int64_t> selection;
        declarative::Published<std::vector<std::string>> items;
    };

    std::shared_ptr<ViewModel> viewModel;
    declarative::State<foundation::CGSize> segmentSize{foundation::CGSize{}};
    declarative::Color selectedSegmentColor;
    declarative::Color segmentTextColor;
    declarative::Color selectedSegmentTextColor;
    declarative::Color backgroundColor;
    declarative::Font font = declarative::Font::body();
    foundation::CGFloat cornerRadius = 0;
    foundation::CGFloat segmentXPadding = 0;
    foundation::CGFloat segmentYPadding = 0;
    foundation::CGFloat innerPadding = 0;
    double animationDuration = 0;

    declarative::View body() const;

private:
    declarative::View highlight() const;
    declarative::View segment(int index) const;
};

}  // namespace vevizor

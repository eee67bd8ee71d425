/*
 * Draws a segmented control whose highlight slides behind the chosen title. Each segment measures
 * itself in its background and stores the result in the shared segmentSize, from which the
 * highlight takes its size and position. A tap writes the index to the view model's selection, and
 * the next evaluation of the body moves the highlight.
 */
#include "Vevizor_Nimbora/Views/SegmentedPicker.hpp"

namespace vevizor {

using namespace declarative;

View BackgroundGeometryReader::body() const {
    // Placed in a background, the reader is offered the content's size and doesn't affect its
    // layout.
    return GeometryReader([](const GeometryProxy& proxy) { return View(Color::clear()).preference<SizePreferenceKey>(proxy.size); });
}

View SizeAwareViewModifier::body(View content) const {
    auto size = viewSize;
    return content.background(View(BackgroundGeometryReader{}))
        .onPreferenceChange<SizePreferenceKey>([size](const foundation::CGSize& reported) {
            // Writing only real changes keeps the measurement from setting off another update each
            // time it reports the same size.
            if (reported != size.get()) size.set(reported);
        });
}

View SegmentedPicker::highlight() const {
    const foundation::CGSize size = segmentSize.get();
    // Nothing is drawn until a segment has been measured.
    if (size.width == 0 && size.height == 0) return EmptyView();
    const int64_t selection = viewModel->selection.get();
    // The offset steps by one segment width plus half the horizontal padding: with width 100 and
    // padding 8, index 2 lies at 2 * 104 = 208. The animation is tied to the selection, so a
    // changed index slides.
    return RoundedRectangle(cornerRadius, RoundedCornerStyle::continuous)
        .fill(selectedSegmentColor)
        .frame(size.width, size.height)
        .offset(static_cast<double>(selection) * (size.width + segmentXPadding * 0.5), 0)
        .animation(Animation::linear(animationDuration), selection)
        .id("segmentHighlight");
}

View SegmentedPicker::segment(int index) const {
    const auto items = viewModel->items.get();
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return EmptyView();
    const bool selected = viewModel->selection.get() == index;
    // The tap handler holds the model weakly, so a view that is still around doesn't keep it
    // alive.
    std::weak_ptr<ViewModel> weak = viewModel;
    View title = Text(items[static_cast<size_t>(index)])
                     .font(font)
                     .foregroundColor(selected ? selectedSegmentTextColor : segmentTextColor)
                     .lineLimit(1)
                     .minimumScaleFactor(0.6)
                     .padding(Edge::vertical, segmentYPadding)
                     .padding(Edge::horizontal, segmentXPadding)
                     .frame(FrameLimits{.minWidth = 0, .maxWidth = infinity});
    // Taps are checked against the items of the moment: the list may have shrunk since.
    return SizeAwareViewModifier{segmentSize.binding()}
        .body(title)
        .onTapGesture([weak, index] {
            auto model = weak.lock();
            if (model && static_cast<size_t>(index) < model->items.get().size()) model->selection.set(index);
        })
        .accessibilityAddTraits(selected ? AccessibilityTraits::isSelected : AccessibilityTraits::none)
        .id("segment" + std::to_string(index));
}

View SegmentedPicker::body() const {
    const int count = static_cast<int>(viewModel->items.get().size());
    View row = HStack(VerticalAlignment::center, std::nullopt, {ForEach(0, count, [this](int i) { return segment(i); })});
    // The highlight comes first to lie behind the titles, and leading alignment makes offset 0 the
    // first segment's place.
    return ZStack(Alignment::leading(), {highlight(), row})
        .padding(innerPadding)
        .background(View(backgroundColor))
        .clipShape(RoundedRectangle(cornerRadius, RoundedCornerStyle::continuous));
}

}  // namespace vevizor

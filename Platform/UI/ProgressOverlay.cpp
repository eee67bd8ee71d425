/*
 * Keeps one progress overlay for the whole process, in a window of its own. Both ways of showing
 * go through update, which has shown() build the window on first use and then sets text, bar and
 * spinner on it. Dismissing destroys the lot, so the next show starts afresh. The getters read the
 * same slot and never build anything.
 */
#include "Platform/UI/ProgressOverlay.hpp"

#include <algorithm>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/OverlayWindow.hpp"
#include "Platform/UI/Switch.hpp"

namespace ui {
namespace {

// Adds nothing to View but the class name it reports.
class Card : public View {
public:
    std::string className() const override { return "ProgressOverlay"; }
};

// The views on screen plus the last values given to update, kept so the getters can return them.
// An empty progress means the spinner is showing.
struct Overlay {
    std::shared_ptr<OverlayWindow> window;
    std::shared_ptr<Card> card;
    std::shared_ptr<Label> label;
    std::shared_ptr<ProgressView> bar;
    std::shared_ptr<ActivityIndicatorView> spinner;
    std::optional<double> progress;
    std::optional<std::string> status;
};

// A null pointer means no overlay is up. The slot is returned by reference so that shown() can
// fill it and dismiss() can empty it.
std::unique_ptr<Overlay>& current() {
    static std::unique_ptr<Overlay> overlay;
    return overlay;
}

Overlay& shown() {
    auto& overlay = current();
    if (overlay) return *overlay;
    overlay = std::make_unique<Overlay>();
    overlay->window = std::make_shared<OverlayWindow>(Window::make()->frame(), "ProgressOverlayWindow");
    // One above the alert level, so that alerts don't cover the card.
    overlay->window->windowLevel = windowLevel::alert + 1;
    CGRect screen = overlay->window->bounds();
    overlay->card = std::make_shared<Card>();
    overlay->card->accessibilityIdentifier = "ProgressOverlay";
    // Centres the 200x120 card: a 390x844 screen puts it at 95, 362. The frames below are in the
    // card's coordinates, each centred across its width, as in 24 + 152 + 24 for the bar.
    overlay->card->setFrame(CGRect(screen.midX() - 100, screen.midY() - 60, 200, 120));
    overlay->card->setBackgroundColor(Color(0, 0, 0, 0.8));
    overlay->card->layer()->setCornerRadius(14);
    overlay->label = Label::make();
    overlay->label->setFrame(CGRect(12, 72, 176, 36));
    overlay->label->setTextColor(Color::whiteColor());
    overlay->label->textAlignment = TextAlignment::center;
    overlay->bar = ProgressView::make();
    overlay->bar->setFrame(CGRect(24, 40, 152, 4));
    overlay->spinner = ActivityIndicatorView::make(ActivityIndicatorView::Style::large);
    overlay->spinner->setFrame(CGRect(82, 22, 36, 36));
    for (const std::shared_ptr<View>& v : {std::static_pointer_cast<View>(overlay->label), std::static_pointer_cast<View>(overlay->bar),
                                           std::static_pointer_cast<View>(overlay->spinner)})
        overlay->card->addSubview(v);
    overlay->window->addSubview(overlay->card);
    overlay->window->makeVisible();
    return *overlay;
}

// Replaces both values instead of merging them: showing without a status hides an earlier text,
// and showing without progress swaps the bar for the spinner.
void update(std::optional<double> progress, std::optional<std::string> status) {
    foundation::assertOnMain("ProgressOverlay");
    Overlay& overlay = shown();
    overlay.progress = progress;
    overlay.status = std::move(status);
    overlay.label->setText(overlay.status);
    overlay.label->setHidden(!overlay.status);
    overlay.bar->setHidden(!progress);
    if (progress) overlay.bar->setProgress(static_cast<float>(*progress), false);
    overlay.spinner->setHidden(progress.has_value());
    if (progress) overlay.spinner->stopAnimating();
    else overlay.spinner->startAnimating();
}

}  // namespace

void ProgressOverlay::show(std::optional<std::string> status) { update(std::nullopt, std::move(status)); }

void ProgressOverlay::showProgress(double progress, std::optional<std::string> status) {
    // Out-of-range values are clamped before they are stored, so 1.4 is also read back as 1.
    update(std::clamp(progress, 0.0, 1.0), std::move(status));
}

void ProgressOverlay::dismiss() {
    foundation::assertOnMain("ProgressOverlay::dismiss");
    auto& overlay = current();
    // Dismissing with nothing shown does nothing, so callers needn't check first.
    if (!overlay) return;
    overlay->spinner->stopAnimating();
    overlay->window->resignVisible();
    // Comes last, because the two calls above still need the views it releases.
    overlay.reset();
}

bool ProgressOverlay::isVisible() { return current() != nullptr; }
// Empty both while spinning and with no overlay; isVisible tells the two apart.
std::optional<double> ProgressOverlay::progress() { return current() ? current()->progress : std::nullopt; }
std::optional<std::string> ProgressOverlay::status() { return current() ? current()->status : std::nullopt; }
std::shared_ptr<View> ProgressOverlay::view() { return current() ? current()->card : nullptr; }

}  // namespace ui

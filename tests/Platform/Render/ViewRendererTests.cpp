#include <gtest/gtest.h>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/PageControl.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"
#include "tests/Platform/Render/PixelProbe.hpp"

using nimbora::testing::at;
using nimbora::testing::inkBox;
using nimbora::testing::Pixel;
using nimbora::testing::pixelAt;

// In the renderer's namespace: its names win over those the other test files bring in.
namespace render {

namespace {

const Pixel white{255, 255, 255, 255};
const Pixel red{255, 0, 0, 255};
const Pixel blue{0, 0, 255, 255};

std::shared_ptr<ui::View> box(CGRect frame, ui::Color colour) {
    auto view = ui::View::make(frame);
    view->setBackgroundColor(colour);
    return view;
}

}  // namespace

TEST(ViewRenderer, drawsLayersWithCornersBordersOpacityAndClips) {
    auto root = box(CGRect(0, 0, 100, 60), ui::Color::whiteColor());
    auto card = box(CGRect(10, 10, 40, 30), ui::Color::red());
    card->layer()->setCornerRadius(10);
    card->layer()->borderWidth = 2;
    card->layer()->borderColor = ui::Color::blue();
    root->addSubview(card);
    auto faded = box(CGRect(60, 10, 30, 20), ui::Color::blue());
    faded->setAlpha(0.5);
    root->addSubview(faded);
    auto hidden = box(CGRect(60, 35, 30, 20), ui::Color::red());
    hidden->setHidden(true);
    root->addSubview(hidden);
    // A child sticking out of a clipping parent shows only inside it.
    auto clipping = box(CGRect(0, 45, 20, 10), ui::Color::whiteColor());
    clipping->setClipsToBounds(true);
    clipping->addSubview(box(CGRect(10, 0, 40, 10), ui::Color::red()));
    root->addSubview(clipping);

    Canvas canvas = renderView(*root, 2);
    struct Probe {
        double x, y;
        Pixel expected;
    } probes[] = {
        {30, 25, red},             // the card's middle
        {10.5, 10.5, white},       // a corner its radius cuts
        {30, 10.5, blue},          // its border, inside its top edge
        {30, 9.5, white},          // nothing outside
        {75, 20, {127, 127, 255, 255}},  // half-transparent blue over white
        {75, 45, white},           // the hidden view
        {15, 50, red},             // the child inside its clipping parent
        {25, 50, white},           // and cut off past it
    };
    for (const Probe& probe : probes) {
        Pixel pixel = at(canvas, probe.x, probe.y);
        EXPECT_TRUE(pixel.near(probe.expected, 3)) << probe.x << "," << probe.y << " " << pixel;
    }
}

TEST(ViewRenderer, placesSubviewsThroughBoundsOriginsAndTransforms) {
    auto root = box(CGRect(0, 0, 100, 100), ui::Color::whiteColor());
    // A scrolled container: its bounds origin moves what it holds up by 20.
    auto scrolled = box(CGRect(0, 0, 50, 100), ui::Color::whiteColor());
    scrolled->setBounds(CGRect(0, 20, 50, 100));
    scrolled->addSubview(box(CGRect(0, 30, 10, 10), ui::Color::red()));
    root->addSubview(scrolled);
    // Scaled twice about its centre: 10 × 10 at (70, 45) covers (65…85, 40…60).
    auto grown = box(CGRect(70, 45, 10, 10), ui::Color::blue());
    grown->setTransform(ui::AffineTransform::scale(2, 2));
    root->addSubview(grown);

    Canvas canvas = renderView(*root, 1);
    EXPECT_TRUE(at(canvas, 5, 15).near(red));
    EXPECT_TRUE(at(canvas, 5, 35).near(white));
    EXPECT_TRUE(at(canvas, 66, 41).near(blue));
    EXPECT_TRUE(at(canvas, 84, 59).near(blue));
    EXPECT_TRUE(at(canvas, 64, 50).near(white));

    // A view drawn alone lands at the corner, whatever its frame and transform.
    Canvas alone = renderView(*grown, 1);
    EXPECT_EQ(alone.pixelWidth(), 10);
    EXPECT_TRUE(at(alone, 0, 0).near(blue));
    EXPECT_TRUE(at(alone, 9, 9).near(blue));
}

TEST(ViewRenderer, gradientLayersAndGradientImagesRunFromTopToBottom) {
    auto view = ui::View::make(CGRect(0, 0, 20, 100));
    auto gradient = ui::GradientLayer::make();
    gradient->setFrame(view->bounds());
    gradient->colors = {ui::Color::red(), ui::Color::blue()};
    view->layer()->addSublayer(gradient);
    Canvas canvas = renderView(*view, 1);
    EXPECT_TRUE(at(canvas, 10, 0).near(red, 4));
    EXPECT_TRUE(at(canvas, 10, 99).near(blue, 4));

    auto image = gradientImage({ui::Color::red(), ui::Color::green(), ui::Color::blue()}, CGRect(0, 0, 10, 50), 2);
    ASSERT_TRUE(image && image->pixels());
    EXPECT_EQ(image->size(), (CGSize{10, 50}));
    const ui::ImagePixels& pixels = *image->pixels();
    EXPECT_TRUE(pixelAt(pixels, 5, 0).near(red, 4));
    EXPECT_TRUE(pixelAt(pixels, 5, 50).near({0, 255, 0, 255}, 8));
    EXPECT_TRUE(pixelAt(pixels, 5, 99).near(blue, 4));
}

// Centred by the label, or by the paragraph of its attributed text (which the label's own natural
// alignment does not undo).
TEST(ViewRenderer, labelsDrawTheirTextCentredInTheirFrame) {
    const ui::Font font = ui::Font::systemFont(17, ui::FontWeight::bold);
    ui::ParagraphStyle centred;
    centred.alignment = ui::TextAlignment::center;
    for (bool attributed : {false, true}) {
        auto root = box(CGRect(0, 0, 200, 60), ui::Color::whiteColor());
        auto label = ui::Label::make();
        if (attributed) {
            label->setAttributedText(ui::AttributedString(
                "Used 42 GB", {.font = font, .paragraphStyle = centred, .foregroundColor = ui::Color::black()}));
        } else {
            label->setText("Used 42 GB");
            label->setFont(font);
            label->setTextColor(ui::Color::black());
            label->textAlignment = ui::TextAlignment::center;
        }
        label->setFrame(CGRect(20, 10, 160, 40));
        root->addSubview(label);

        Canvas canvas = renderView(*root, 2);
        auto ink = inkBox(canvas.image(), [](const Pixel& p) { return p.r < 128; });
        ASSERT_FALSE(ink.empty()) << attributed;
        ui::TextBox text = label->measure(0);
        double scale = canvas.scale();
        // Centred both ways within a pixel or two of rounding.
        EXPECT_NEAR((ink.minX + ink.maxX) / 2.0 / scale, 100, 2) << attributed;
        EXPECT_GE(ink.minY / scale, 30 - text.height / 2 - 1) << attributed;
        EXPECT_LE(ink.maxY / scale, 30 + text.height / 2 + 1) << attributed;
        EXPECT_GT((ink.maxX - ink.minX) / scale, 0.8 * text.width) << attributed;
    }
}

// A search bar draws the platform's search field: a rounded fill inset from the bar's sides, the
// magnifying glass in its left slot and the placeholder after it, so nothing of the text touches the
// field's edge (a bare field showed only its placeholder, from the bar's very edge).
TEST(ViewRenderer, aSearchBarDrawsItsFieldWithItsGlassBeforeThePlaceholder) {
    auto root = box(CGRect(0, 0, 300, 56), ui::Color::whiteColor());
    auto bar = ui::SearchBar::make();
    bar->setPlaceholder("Search");
    bar->setFrame(CGRect(0, 0, 300, 56));
    root->addSubview(bar);
    root->layoutIfNeeded();
    Canvas canvas = renderView(*root, 2);
    const double scale = canvas.scale();
    auto pixel = [&](double x, double y) { return pixelAt(canvas.image(), static_cast<int>(x * scale), static_cast<int>(y * scale)); };
    EXPECT_TRUE(pixel(4, 28).near(white)) << "the bar's side, outside the field";
    EXPECT_FALSE(pixel(290, 28).near(white)) << "the field's fill";
    EXPECT_TRUE(pixel(9, 11).near(white)) << "a rounded corner";
    // The first inked column from `from` (points), and the first blank one after it.
    auto inkedFrom = [&](double from) {
        for (int x = static_cast<int>(from * scale); x < canvas.image().width; ++x)
            for (int y = static_cast<int>(12 * scale); y < static_cast<int>(44 * scale); ++y)
                if (pixelAt(canvas.image(), x, y).r < 200) return x / scale;
        return -1.0;
    };
    const double glass = inkedFrom(8);
    EXPECT_GE(glass, 8 + 6) << "the glass keeps off the field's edge";
    EXPECT_LE(glass, 8 + 12);
    const double text = inkedFrom(8 + 30);
    EXPECT_GE(text, 8 + 30) << "the placeholder after the glass";
    EXPECT_LE(text, 8 + 34);
}

// A text view held to one line and cut at its head draws one line, ending at its right edge: the end
// of a long text (where typing goes on) is what shows.
TEST(ViewRenderer, aHeadCutTextViewDrawsTheEndOfItsTextOnOneLine) {
    auto root = box(CGRect(0, 0, 200, 60), ui::Color::whiteColor());
    auto text = ui::TextView::make();
    text->font = ui::Font::systemFont(16);
    text->textColor = ui::Color::black();
    text->textContainerInset = {8, 8, 8, 8};
    text->lineFragmentPadding = 0;
    text->setText("Found every double of my holiday photos and the phone has room again");
    text->setFrame(CGRect(0, 0, 200, 60));
    text->textContainer.maximumNumberOfLines = 1;
    text->textContainer.lineBreakMode = ui::LineBreakMode::byTruncatingHead;
    root->addSubview(text);
    Canvas canvas = renderView(*root, 2);
    auto ink = inkBox(canvas.image(), [](const Pixel& p) { return p.r < 128; });
    ASSERT_FALSE(ink.empty());
    const double scale = canvas.scale();
    EXPECT_LT((ink.maxY - ink.minY) / scale, 1.5 * 16) << "one line";
    EXPECT_GT(ink.maxX / scale, 200 - 8 - 12) << "the line runs to the right edge";
    EXPECT_LE(ink.maxX / scale, 200 - 8 + 1);
}

// A text view being typed into shows its caret in its tint, at the end of what was typed (at the
// start while it is empty); one not focused shows none.
TEST(ViewRenderer, aFocusedTextViewDrawsItsCaret) {
    auto root = box(CGRect(0, 0, 200, 60), ui::Color::whiteColor());
    auto text = ui::TextView::make();
    text->font = ui::Font::systemFont(16);
    text->textColor = ui::Color::black();
    text->setTintColor(ui::Color::red());
    text->textContainerInset = {8, 8, 8, 8};
    text->setFrame(CGRect(0, 0, 200, 60));
    root->addSubview(text);
    const auto caretInk = [](const Canvas& canvas) {
        return inkBox(canvas.image(), [](const Pixel& p) { return p.r > 200 && p.g < 80 && p.b < 80; });
    };
    EXPECT_TRUE(caretInk(renderView(*root, 2)).empty()) << "no caret before the view is focused";

    ASSERT_TRUE(text->becomeFirstResponder());
    for (const char* typed : {"", "Too many swipes"}) {
        SCOPED_TRACE(typed);
        text->setText(typed);
        text->setSelectedRange({static_cast<int64_t>(std::string(typed).size()), 0});
        Canvas canvas = renderView(*root, 2);
        auto ink = caretInk(canvas);
        ASSERT_FALSE(ink.empty());
        const CGRect caret = text->caretRect();
        EXPECT_NEAR(ink.minX / canvas.scale(), caret.minX(), 1);
        EXPECT_NEAR(ink.minY / canvas.scale(), caret.minY(), 1);
        EXPECT_NEAR((ink.maxY + 1) / canvas.scale(), caret.maxY(), 1);
        EXPECT_LE((ink.maxX - ink.minX + 1) / canvas.scale(), 2.5);
    }
    EXPECT_GT(text->caretRect().minX(), 8 + 50) << "after the typed text";
    text->resignFirstResponder();
    EXPECT_TRUE(caretInk(renderView(*root, 2)).empty());
}

TEST(ViewRenderer, patternColouredTextTakesItsGradientImage) {
    ui::Font font = ui::Font::systemFont(40, ui::FontWeight::heavy);
    auto label = ui::Label::make();
    ui::TextBox size = ui::TextMeasurer::current().measure("MMM", font);
    auto image = gradientImage({ui::Color::red(), ui::Color::blue()}, CGRect(0, 0, size.width, size.height));
    label->setAttributedText(ui::AttributedString("MMM", {.font = font, .foregroundColor = ui::Color::pattern(image)}));
    label->setFrame(CGRect(0, 0, size.width, size.height));

    Canvas canvas = renderView(*label, 1);
    ui::ImagePixels pixels = canvas.image();
    auto reddish = inkBox(pixels, [](const Pixel& p) { return p.a > 200 && p.r > 150 && p.b < 100; });
    auto bluish = inkBox(pixels, [](const Pixel& p) { return p.a > 200 && p.b > 150 && p.r < 100; });
    ASSERT_FALSE(reddish.empty());
    ASSERT_FALSE(bluish.empty());
    EXPECT_LT(reddish.minY, bluish.minY);
    EXPECT_LT(reddish.maxY, bluish.maxY);
}

TEST(ViewRenderer, imageViewsFitTheirImageAndTintTemplates) {
    // A 2 × 1 opaque red image fitted into a square leaves bands above and below.
    auto image = ui::Image::fromPixels({2, 1, {255, 0, 0, 255, 255, 0, 0, 255}});
    auto view = ui::ImageView::make(image);
    view->setFrame(CGRect(0, 0, 40, 40));
    view->contentMode = ui::ContentMode::scaleAspectFit;
    Canvas fitted = renderView(*view, 1);
    EXPECT_EQ(at(fitted, 20, 5).a, 0);
    EXPECT_TRUE(at(fitted, 20, 20).near(red));
    EXPECT_EQ(at(fitted, 20, 35).a, 0);

    view->setImage(image->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    view->setTintColor(ui::Color::blue());
    EXPECT_TRUE(at(renderView(*view, 1), 20, 20).near(blue));

    // A system symbol is drawn in the tint, nothing in its corners.
    view->setImage(ui::Image::systemNamed("xmark"));
    view->contentMode = ui::ContentMode::scaleToFill;
    Canvas symbol = renderView(*view, 1);
    EXPECT_GT(at(symbol, 20, 20).b, 200);
    EXPECT_EQ(at(symbol, 20, 2).a, 0);
}

// Every symbol a view can ask for is drawn: in its tint, inside its box, filling most of it (the
// pictured ones come from the icon font, the rest are strokes).
TEST(ViewRenderer, everySystemSymbolDrawsInkInsideItsBox) {
    for (const char* name : {"xmark", "info.circle", "chevron.left", "chevron.right", "checkmark", "plus", "trash",
                             "play.fill", "pause.fill", "magnifyingglass", "airdrop", "message.fill", "envelope.fill",
                             "doc.on.doc", "folder", "square.and.arrow.down", "arrow.up"}) {
        SCOPED_TRACE(name);
        auto view = ui::ImageView::make(ui::Image::systemNamed(name));
        ASSERT_TRUE(view->image());
        view->setFrame(CGRect(0, 0, 60, 40));
        view->setTintColor(ui::Color::blue());
        const Canvas drawn = renderView(*view, 2);
        const auto ink = inkBox(drawn.image(), [](const Pixel& p) { return p.a > 128; });
        ASSERT_FALSE(ink.empty());
        // The symbol's square box is the 40 x 40 in the middle: x 10...50.
        EXPECT_GE(ink.minX, 10 * 2 - 1);
        EXPECT_LE(ink.maxX, 50 * 2 + 1);
        EXPECT_GE(std::max(ink.maxX - ink.minX, ink.maxY - ink.minY), 40 * 2 / 2);
        const auto blue = inkBox(drawn.image(), [](const Pixel& p) { return p.a > 128 && p.b > 200 && p.r < 60; });
        EXPECT_FALSE(blue.empty()) << "drawn in the tint";
    }
}

TEST(ViewRenderer, coloursResolveInTheViewsAppearance) {
    auto view = box(CGRect(0, 0, 10, 10), ui::Color::dynamic({1, 0, 0, 1}, {0, 0, 1, 1}));
    EXPECT_TRUE(at(renderView(*view, 1), 5, 5).near(red));
    view->overrideUserInterfaceStyle = ui::UserInterfaceStyle::dark;
    EXPECT_TRUE(at(renderView(*view, 1), 5, 5).near(blue));
}

// Page dots as their settings give them: 4 x 4, 8 apart, centred; the current dot stands where the
// control's progress puts it, between two pages too; an outline only when asked for.
TEST(ViewRenderer, pageDotsFollowTheirSettingsAndTheCurrentDotItsProgress) {
    auto dots = ui::PageControl::make();
    dots->setFrame(CGRect(0, 0, 100, 20));
    dots->setNumberOfPages(3);
    dots->indicatorSize = {4, 4};
    dots->indicatorSpacing = 8;
    dots->indicatorCornerRadius = 8;
    dots->pageIndicatorTintColor = ui::Color::blue();
    dots->currentPageIndicatorTintColor = ui::Color::red();
    EXPECT_EQ(dots->intrinsicContentSize().width, 3 * 4 + 2 * 8 + 24);
    EXPECT_DOUBLE_EQ(dots->resolvedIndicatorCornerRadius(), 2) << "at most half the side: round";
    // The three dots span 36 to 64: at 36, 48 and 60.
    struct Row {
        double progress;
        int current;
        std::vector<std::pair<double, Pixel>> probes;
    };
    const Pixel clear{0, 0, 0, 0};
    for (const auto& row : {Row{0, 0, {{38, red}, {44, clear}, {50, blue}, {62, blue}}},
                            Row{0.5, 1, {{38, blue}, {44, red}, {50, blue}, {62, blue}}},
                            Row{2, 2, {{38, blue}, {50, blue}, {62, red}, {70, clear}}}}) {
        SCOPED_TRACE(row.progress);
        dots->setProgress(row.progress);
        EXPECT_EQ(dots->currentPage(), row.current);
        Canvas canvas = renderView(*dots, 1);
        for (const auto& [x, expected] : row.probes) EXPECT_TRUE(at(canvas, x, 10).near(expected, 8)) << x << " " << at(canvas, x, 10);
    }
    dots->setProgress(7);
    EXPECT_EQ(dots->currentPage(), 2) << "no further than the last page";
    dots->setCurrentPage(1);
    EXPECT_DOUBLE_EQ(dots->progress(), 1);

    dots->indicatorSize = {10, 10};
    dots->indicatorBorderWidth = 2;
    dots->indicatorBorderColor = ui::Color::whiteColor();
    Canvas outlined = renderView(*dots, 1);
    // The first dot now spans 27 to 37 and 5 to 15.
    EXPECT_TRUE(at(outlined, 32, 6).near(white, 8)) << at(outlined, 32, 6);
    EXPECT_TRUE(at(outlined, 32, 10).near(blue, 8)) << at(outlined, 32, 10);
}

// A spinner keeps its style's size in the middle of whatever room it is given, as a phone draws it:
// a loader laid over a whole screen is not a wheel as wide as the screen.
TEST(ViewRenderer, spinnersKeepTheirSizeInTheMiddleOfTheirView) {
    auto spinner = ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::large);
    spinner->setFrame(CGRect(0, 0, 390, 844));
    spinner->color = ui::Color::red();
    spinner->startAnimating();
    auto ink = inkBox(renderView(*spinner, 1).image(), [](const Pixel& p) { return p.a > 0; });
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.maxX - ink.minX + 1, 38);  // 37 points and a pixel of smoothing
    EXPECT_LE(ink.maxY - ink.minY + 1, 38);
    EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 195, 2);
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 422, 2);
}

TEST(ViewRenderer, snapshotsOfViewsShowTheirPicture) {
    auto view = box(CGRect(30, 40, 20, 10), ui::Color::red());
    view->addSubview(box(CGRect(10, 0, 10, 10), ui::Color::blue()));
    auto snapshot = view->snapshotView();
    EXPECT_EQ(snapshot->frame(), view->frame());
    ASSERT_EQ(snapshot->subviews().size(), 1u);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(snapshot->subviews().front());
    ASSERT_TRUE(picture && picture->image() && picture->image()->pixels());
    EXPECT_EQ(picture->frame(), CGRect(0, 0, 20, 10));
    Canvas drawn = renderView(*snapshot, 1);
    EXPECT_TRUE(at(drawn, 5, 5).near(red, 4));
    EXPECT_TRUE(at(drawn, 15, 5).near(blue, 4));
}

TEST(ViewRenderer, contentPaintersDrawViewsOfOtherClasses) {
    class Dot : public ui::View {};
    addContentPainter([](Canvas& canvas, const ui::View& view, const DrawContext&) {
        if (!dynamic_cast<const Dot*>(&view)) return false;
        canvas.fillRect(CGRect(0, 0, 5, 5), ui::RGBA{0, 0, 1, 1});
        return true;
    });
    auto root = box(CGRect(0, 0, 20, 20), ui::Color::whiteColor());
    auto dot = std::make_shared<Dot>();
    dot->setFrame(CGRect(10, 10, 10, 10));
    root->addSubview(dot);
    Canvas canvas = renderView(*root, 1);
    EXPECT_TRUE(at(canvas, 12, 12).near(blue));
    EXPECT_TRUE(at(canvas, 17, 17).near(white));
    EXPECT_TRUE(at(canvas, 2, 2).near(white));
}

// A white screen in a window of its own, on the manual clock; taken away at the end.
struct ShownScreen {
    std::shared_ptr<ui::ViewController> controller = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window = ui::Window::make();
    ShownScreen() {
        foundation::Clock::setCurrent(std::make_shared<foundation::ManualClock>(1000));
        ui::Screen::main().reset();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        foundation::RunLoop::main().runUntilIdle();
        controller->view()->setBackgroundColor(ui::Color::whiteColor());
    }
    void takeAway() {
        window->setRootViewController(nullptr);
        window->resignVisible();
        foundation::RunLoop::main().runUntilIdle();
    }
    ~ShownScreen() {
        takeAway();
        foundation::Clock::setCurrent(nullptr);
    }
};

TEST(ViewRenderer, theScreenShowsEveryVisibleWindowInItsFrame) {
    ShownScreen shown;
    auto& controller = shown.controller;
    controller->view()->addSubview(box(CGRect(0, 0, 50, 50), ui::Color::red()));

    Canvas screen = renderScreen(1);
    CGRect bounds = ui::Screen::main().bounds();
    EXPECT_EQ(screen.pixelWidth(), static_cast<int>(bounds.width()));
    EXPECT_TRUE(at(screen, 25, 25).near(red));
    EXPECT_TRUE(at(screen, bounds.width() - 5, bounds.height() - 5).near(white));

    shown.takeAway();
    EXPECT_TRUE(at(renderScreen(1), 25, 25).near({0, 0, 0, 255}));
}

// An input of the app's own that takes keys, as a PIN entry is.
class KeyTaker : public ui::View, public ui::TextInput {
public:
    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return false; }
    void insertText(const std::string&) override {}
    void deleteBackward() override {}
};

// While an input takes the keys the screen shows the keyboard along its bottom, as tall as the
// keyboard notifications said, with the keys its traits ask for, and a caret in a focused field;
// moving to another input changes the keys without another notification.
TEST(ViewRenderer, theKeyboardIsDrawnWhileAnInputTakesTheKeys) {
    ShownScreen shown;
    auto& controller = shown.controller;
    auto field = ui::TextField::make();
    field->setFrame(CGRect(20, 100, 300, 40));
    field->setTintColor(ui::Color::red());
    field->setText("ab");
    controller->view()->addSubview(field);
    auto pin = std::make_shared<KeyTaker>();
    pin->keyboardType = ui::KeyboardType::numberPad;
    pin->setFrame(CGRect(20, 200, 300, 40));
    controller->view()->addSubview(pin);
    auto posts = foundation::NotificationCenter::defaultCenter()->recordPosts();
    const CGRect bounds = ui::Screen::main().bounds();
    const double keyboardTop = bounds.height() - ui::Screen::main().keyboardHeight;
    auto keyboardDrawn = [&] {
        auto screen = renderScreen(1);
        // The strip between the keys and the screen's bottom edge is the keyboard's, not the app's.
        return !at(screen, 2, bounds.height() - 2).near(white) && !at(screen, 2, keyboardTop + 2).near(white) &&
               at(screen, 2, keyboardTop - 4).near(white);
    };
    auto caretBox = [&] {
        return inkBox(renderScreen(1).image(), [](const Pixel& p) { return p.near(red, 40); });
    };

    EXPECT_FALSE(keyboardDrawn());
    EXPECT_TRUE(caretBox().empty());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(keyboardDrawn());
    auto caret = caretBox();
    ASSERT_FALSE(caret.empty());
    EXPECT_GT(caret.minX, 20 + 5) << "after the text";
    EXPECT_GE(caret.minY, 100);
    EXPECT_LE(caret.maxY, 140);
    EXPECT_FALSE(ui::Keyboard::shownKeys()->isNumberPad());

    ASSERT_TRUE(pin->becomeFirstResponder());
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(keyboardDrawn());
    EXPECT_TRUE(ui::Keyboard::shownKeys()->isNumberPad());
    EXPECT_TRUE(caretBox().empty()) << "the field no longer takes the keys";
    // Told again as the other input takes the keys, as a phone does.
    EXPECT_EQ(posts->names(), (std::vector<std::string>{foundation::UIKeyboardWillShowNotification,
                                                        foundation::UIKeyboardWillShowNotification}));

    pin->resignFirstResponder();
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(keyboardDrawn());
    EXPECT_EQ(posts->names().back(), foundation::UIKeyboardWillHideNotification);
}

}  // namespace render

/*
 * Lays out a scrolling page with an icon and title above a description and contacts. The
 * constructor makes and styles the fixed views, viewDidLoad notifies the view model and takes the
 * title from it, and setupNavigationBar builds the view tree. The description view is made there
 * on first request, from the attributed string the constructor prepared.
 */
#include "Vevizor_Nimbora/Flows/Settings/About/AboutController.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// One above the usual 750 for resistance and, below, one above the usual 250 for hugging: enough
// to win against a default without being required.
constexpr float aboveDefaultResistance = 751;
constexpr float aboveDefaultHugging = 251;

void keepAboveDefaultPriorities(ui::View& view) {
    view.setContentCompressionResistancePriority(aboveDefaultResistance, ui::LayoutAxis::vertical);
    view.setContentHuggingPriority(aboveDefaultHugging, ui::LayoutAxis::vertical);
}

std::shared_ptr<ui::TextView> aboutTextView() {
    auto text = ui::TextView::make();
    text->font = ui::Font::systemFont(17);
    text->textColor = UIColor::named("white");
    // With scrolling off, a text view reports the full height of its text, which the stack needs
    // in order to size it.
    text->isScrollEnabled = false;
    text->isEditable = false;
    text->setBackgroundColor(ui::Color::clear());
    return text;
}

}  // namespace

ui::AttributedString makeAboutAttributedString(const std::string& description) {
    ui::TextAttributes whole;
    whole.font = ui::Font::systemFont(17);
    whole.foregroundColor = ui::Color::whiteColor();
    ui::AttributedString text(description, whole);
    ui::TextAttributes name;
    name.font = ui::Font::systemFont(17, ui::FontWeight::medium);
    // The name as written in the English text; a translation without it keeps one weight.
    text.addAttributesToFirstOccurrence(name, "Vevizor Nimbora");
    return text;
}

AboutController::AboutController()
    : appIcon(ui::ImageView::make(UIImage::named("vevizorAppIcon"))),
      titleLabel(BoldLabel::make(CustomFont::FontSize::custom(20))),
      contactsTextView(aboutTextView()),
      scrollView(std::make_shared<ui::ScrollView>()),
      aboutAttributedString(makeAboutAttributedString(L10n::About::description())) {
    appIcon->contentMode = ui::ContentMode::scaleAspectFit;
    titleLabel->setText(L10n::About::title());
    titleLabel->setFont(ui::Font::systemFont(20, ui::FontWeight::bold));
    titleLabel->setTextColor(UIColor::named("white"));
    titleLabel->textAlignment = ui::TextAlignment::center;
    // Links can be tapped only while the text is not editable, as aboutTextView() has set it.
    contactsTextView->detectsLinks = true;
    contactsTextView->setText(L10n::About::contacts());
    contactsTextView->accessibilityIdentifier = "aboutContacts";
    scrollView->showsVerticalScrollIndicator = false;
    // The description view is absent because it does not exist yet; descriptionLabel() gives it
    // the same priorities when it makes it.
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{appIcon, titleLabel, contactsTextView})
        keepAboveDefaultPriorities(*view);
}

const std::shared_ptr<ui::TextView>& AboutController::descriptionLabel() {
    if (descriptionLabel_) return descriptionLabel_;
    descriptionLabel_ = aboutTextView();
    descriptionLabel_->setAttributedText(aboutAttributedString);
    descriptionLabel_->accessibilityIdentifier = "aboutDescription";
    keepAboveDefaultPriorities(*descriptionLabel_);
    return descriptionLabel_;
}

void AboutController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The view model has to be set before the view loads; without it the page still appears, but
    // with no title and no view event.
    if (!viewModel) return;
    viewModel->onView().onNext(rx::Unit{});
    setTitle(*viewModel);
}

void AboutController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    // Each view joins its parent before it is constrained, since constraints need a common
    // ancestor.
    view()->addSubview(scrollView);
    auto scroll = scrollView;
    auto root = view();
    ui::layout(scrollView).make([root](ui::ConstraintMaker& make) { make.edges.equalTo(root->safeAreaLayoutGuide()); });
    auto content = ui::View::make();
    scrollView->addSubview(content);
    // The content guide, not the scroll view's edges: the page's height is what it scrolls over.
    ui::layout(content).make([scroll](ui::ConstraintMaker& make) {
        make.edges.equalTo(scroll->contentLayoutGuide());
        // Matching the visible width leaves nothing to scroll sideways and makes long text wrap.
        make.width.equalTo(scroll);
        // Weaker than the texts' resistance of 751, so tall text wins. In a 700-point viewport, a
        // 900-point page stays 900 and scrolls, while a 600-point one is stretched to 700.
        make.height.equalTo(scroll).priority(750);
    });
    auto header = VerticalStack::make({appIcon, titleLabel});
    header->setSpacing(16);
    header->setAlignment(ui::StackAlignment::center);
    auto texts = VerticalStack::make({descriptionLabel(), contactsTextView});
    texts->setSpacing(16);
    content->addSubview(header);
    content->addSubview(texts);
    ui::layout(header).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(24);
        make.centerX.equalToSuperview();
        make.width.lessThanOrEqualToSuperview();
    });
    ui::layout(texts).make([header](ui::ConstraintMaker& make) {
        make.top.equalTo(header->anchor(ui::LayoutAttribute::bottom)).offset(16);
        make.horizontalEdges.equalToSuperview().inset(16);
        // Closes the vertical chain from the header's top to the content's bottom; without it the
        // text could not push the content taller and the page would not scroll.
        make.bottom.equalToSuperview().inset(24);
    });
}

}  // namespace vevizor

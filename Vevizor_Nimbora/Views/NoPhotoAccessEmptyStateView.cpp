/*
 * Builds a panel that explains missing photo access, with a heading at the top, a picture over two
 * texts in the middle and a settings button at the bottom. The build step first creates and styles
 * the views, then adds and constrains them block by block. Each view is added before its
 * constraints are made, since these refer to its superview or a sibling. The button gets no tap
 * handler here; that is left to the owner.
 */
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

namespace {
using Size = CustomFont::StandardSize;

std::shared_ptr<ui::Label> label(CustomFont::FontType type, Size size, const ui::Color& colour) {
    auto label = ui::Label::make();
    label->setFont(styling::font(type, size));
    label->setTextColor(colour);
    return label;
}

// Starts from the plain label above and adds what running text needs: centring, unlimited lines so
// that translations can wrap, and the text itself.
std::shared_ptr<ui::Label> centredWhiteLabel(CustomFont::FontType type, Size size, const std::string& text) {
    auto made = label(type, size, ColorAssets::white().color());
    made->textAlignment = ui::TextAlignment::center;
    made->setNumberOfLines(0);
    made->setText(text);
    return made;
}
}  // namespace

// The way to get a usable panel: build is private and called only here, so an object constructed
// directly has null in all its view pointers.
std::shared_ptr<NoPhotoAccessEmptyStateView> NoPhotoAccessEmptyStateView::make() {
    auto view = std::make_shared<NoPhotoAccessEmptyStateView>();
    view->build();
    return view;
}

void NoPhotoAccessEmptyStateView::build() {
    accessibilityIdentifier = "emptyState";
    containerView = ui::View::make();
    // The two heading labels get a font and a colour but no text, so the heading shows nothing
    // until an owner fills it in.
    largeTitleLabel = label(CustomFont::FontType::systemBold(), Size::h7, ColorAssets::white().color());
    largeTitleDescriptionLabel = label(CustomFont::FontType::systemBold(), Size::h6, UIColor::themed("textPrimary"));
    largeTitlesStackView = VerticalStack::make({largeTitleLabel, largeTitleDescriptionLabel});
    previewImageView = ui::ImageView::make(UIImage::themed("illustrationNoAccess"));
    previewImageView->contentMode = ui::ContentMode::scaleAspectFill;
    settingsButton = ui::Button::make();
    settingsButton->setTitle(L10n::CleanPhotos::openSettings());
    settingsButton->setTitleColor(ColorAssets::white().color());
    settingsButton->titleLabel()->setFont(styling::font(CustomFont::FontType::systemMedium(), Size::h3));
    settingsButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    settingsButton->layer()->setCornerRadius(16);
    // Clipping keeps the button's content inside the rounded corners.
    settingsButton->setClipsToBounds(true);
    titleLabel = centredWhiteLabel(CustomFont::FontType::systemBold(), Size::h3, L10n::Permission::Denied::Photos::Information::title());
    descriptionLabel = centredWhiteLabel(CustomFont::FontType::system(), Size::h11, L10n::CleanPhotos::toProceedYourGallery());
    titlesStackView = VerticalStack::make({titleLabel, descriptionLabel});
    titlesStackView->setSpacing(8);

    // Read once while building: the picture size and the position chosen from it aren't updated
    // later.
    const bool smallScreen = ui::Screen::main().isNarrow();
    addSubview(largeTitlesStackView);
    ui::layout(largeTitlesStackView).make([](ui::ConstraintMaker& make) {
        (make.left + make.right).equalToSuperview().inset(16);
        make.top.equalToSuperview();
    });
    addSubview(containerView);
    ui::layout(containerView).make([&](ui::ConstraintMaker& make) {
        // Offsets move along the axis, so the right edge needs a negative one to go inwards. A
        // panel 390 wide leaves 290 for the container.
        make.left.equalToSuperview().offset(50);
        make.right.equalToSuperview().offset(-50);
        make.centerX.equalToSuperview();
        // On a narrow screen the block is tied to the bottom to stay clear of the button. The
        // button's top lies 20 + 48 = 68 above the safe area's bottom and the block ends at 100,
        // which leaves 32 between them.
        if (smallScreen)
            make.bottom.equalTo(safeAreaLayoutGuide()).inset(100);
        else
            make.centerY.equalToSuperview();
    });
    // The container has no height of its own: the picture holds its top and the texts its bottom.
    // With a picture of 200, the gap of 20 and texts 80 high, it becomes 300.
    containerView->addSubview(previewImageView);
    ui::layout(previewImageView).make([&](ui::ConstraintMaker& make) {
        make.size.equalTo(foundation::CGSize{smallScreen ? 175.0 : 200.0, smallScreen ? 175.0 : 200.0});
        (make.top + make.centerX).equalToSuperview();
    });
    containerView->addSubview(titlesStackView);
    auto image = previewImageView;
    ui::layout(titlesStackView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(image->bottomAnchor()).offset(20);
        (make.left + make.bottom + make.right).equalToSuperview();
    });
    addSubview(settingsButton);
    ui::layout(settingsButton).make([&](ui::ConstraintMaker& make) {
        // Measured from the safe area and not the view's edge, so the button stays above the
        // system's bottom area.
        make.bottom.equalTo(safeAreaLayoutGuide()).inset(20);
        make.height.equalTo(48);
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
    });
}

}  // namespace vevizor

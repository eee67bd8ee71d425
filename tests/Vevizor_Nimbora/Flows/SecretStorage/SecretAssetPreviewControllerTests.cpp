#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/Window.hpp"
#include "Tools/ImageFixtures/Bombs.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/SecretAssetPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/CollectionView/SecretAssetCellViewModel.hpp"
#include "tests/Vevizor_Nimbora/Flows/SecretStorage/VaultStage.hpp"

namespace vevizor {
namespace previewcontrollertests {

class PreviewControllerTests : public ::testing::Test {
protected:
    testing::VaultStage stage;
    std::shared_ptr<SecretStorageProvider> provider = stage.open();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SecretAssetPreviewController> screen;

    // A small phone: 200 x 400 pixels.
    void SetUp() override {
        ui::Screen::main().setBounds({0, 0, 100, 200});
        ui::Screen::main().setScale(2);
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        foundation::RunLoop::main().runUntilSettled();
        ui::Screen::main().reset();
    }

    // Opens the preview of a vault photo of `bytes`; its view loads, nothing else runs.
    void open(std::vector<std::uint8_t> bytes) {
        auto item = *provider->savePhoto(SecretStorage::Resource::fromData(foundation::Data(std::move(bytes))));
        ASSERT_TRUE(testing::VaultStage::update(*provider, {item}, false));
        auto cell = std::make_shared<SecretAssetCellViewModel>(item.id(), item, *provider);
        screen = std::make_shared<SecretAssetPreviewController>(SecretAssetPreviewViewModel::make(cell, provider));
        window = ui::Window::make();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Image> shown() const { return screen->panZoomImageView->imageView->image(); }
};

// The picture is read and decoded away from main, shrunk to the screen's pixels while it loads, and set
// on main: nothing is shown while the view loads, then the fitted picture at the screen's scale.
TEST_F(PreviewControllerTests, ThePictureIsDecodedOffMainAtTheScreensPixelSize) {
    open(imaging::encodePNG(imaging::PixelBuffer::make(900, 600, 200)));
    EXPECT_FALSE(shown()) << "decoded on main as the view loaded";
    foundation::RunLoop::main().runUntilSettled();
    const auto image = shown();
    ASSERT_TRUE(image && image->pixels());
    EXPECT_EQ(image->pixels()->width, 200);
    EXPECT_EQ(image->pixels()->height, 133);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (foundation::CGSize{100, 66.5}));
}

// A picture the codec refuses to decode (its decoder would hold all 196 megapixels) leaves the preview
// empty.
TEST_F(PreviewControllerTests, APictureBeyondTheDecodeBudgetShowsNothing) {
    open(imagefixtures::pngClaiming(14000, 14000, true));
    foundation::RunLoop::main().runUntilSettled();
    EXPECT_FALSE(shown());
}

}  // namespace previewcontrollertests
}  // namespace vevizor

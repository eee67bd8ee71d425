/*
 * Checks sharpness scoring, pixel buffer drawing and feature prints on sample photographs and on
 * small synthetic images. Photographs are shrunk to thumbnails and optionally blurred, then scored
 * by the shared detector or turned into prints. Synthetic buffers cover what photographs do not
 * reach: a score at the cap, images without pixels, and the row order of a drawn buffer.
 */
#include <gtest/gtest.h>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"
#include "Platform/Vision/ImageStatistics.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/BlurDetector.hpp"

namespace vevizor {
namespace {

photos::Image thumbnailOf(int photo, double blurSigma = 0) {
    auto image = imaging::thumbnailFromFile(imagefixtures::samplePhotos().at(photo), {200, 200},
                                            imaging::ContentMode::aspectFit);
    if (blurSigma > 0) image = imagefixtures::blurred(image, blurSigma);
    return std::make_shared<const imaging::PixelBuffer>(std::move(image));
}

// The buffer is dereferenced without a check, so the image passed in must have pixels.
int8_t scoreOf(const photos::Image& image) { return BlurDetector::shared().detect(*pixelBuffer(image)); }

TEST(BlurDetector, SharperShotsScoreHigherAndScoresRepeat) {
    auto sharp = thumbnailOf(3);
    int8_t sharpScore = scoreOf(sharp);
    EXPECT_EQ(scoreOf(sharp), sharpScore);
    // Each score is compared with the one before, so the scores must fall strictly from unblurred
    // to sigma 1.0 to sigma 2.5.
    int8_t previous = sharpScore;
    for (double sigma : {1.0, 2.5}) {
        int8_t score = scoreOf(thumbnailOf(3, sigma));
        EXPECT_LT(score, previous) << "blur " << sigma;
        previous = score;
    }
    // Below the cap the score is the Laplacian's mean byte unchanged.
    auto raw = vision::ImageStatistics::laplacianStatistics(*pixelBuffer(sharp)).unorm8()[1];
    // The cast below keeps the value only under 128; a sample with a higher mean would test the
    // cap instead.
    ASSERT_LT(raw, 128);
    EXPECT_EQ(sharpScore, static_cast<int8_t>(raw));
}

TEST(BlurDetector, AVeryHighMeanIsCappedAndNeverTurnsNegative) {
    // White on every third diagonal: every dark pixel has two white neighbours, so the Laplacian's
    // mean is about two thirds of full scale, a byte above 127.
    auto pattern = imaging::PixelBuffer::make(120, 90, 0);
    for (int y = 0; y < pattern.height; ++y)
        for (int x = 0; x < pattern.width; ++x) {
            // Rows are addressed through the stride, since a row may take more bytes than width
            // times four.
            auto* pixel = &pattern.bytes[y * pattern.stride + x * 4];
            std::uint8_t v = (x + y) % 3 == 0 ? 255 : 0;
            pixel[0] = pixel[1] = pixel[2] = v;
            pixel[3] = 255;
        }
    // Proves that the pattern reaches the range where a plain cast would go negative: a byte of
    // 170 would become -86 as a signed 8-bit value.
    ASSERT_GE(vision::ImageStatistics::laplacianStatistics(pattern).unorm8()[1], 128);
    auto score = BlurDetector::shared().detect(pattern);
    EXPECT_EQ(score, 127);
    EXPECT_GT(score, scoreOf(thumbnailOf(3)));
}

TEST(BlurDetector, ImagesWithoutPixelsGiveNoPrintAndNoBuffer) {
    // Covers both a null image pointer and a buffer that exists but holds no pixels.
    for (const photos::Image& image : {photos::Image(), std::make_shared<const imaging::PixelBuffer>()}) {
        EXPECT_FALSE(featurePrint(image));
        EXPECT_FALSE(pixelBuffer(image));
    }
}

TEST(BlurDetector, DrawnBufferIsUprightAndPrintsTellScenesApart) {
    auto image = imaging::PixelBuffer::make(3, 2, 0);
    image.bytes[0] = 200;  // red in the top-left pixel
    // Starts at the fourth byte of the first pixel and steps by four, which makes all six pixels
    // opaque.
    for (size_t i = 3; i < image.bytes.size(); i += 4) image.bytes[i] = 255;
    auto drawn = pixelBuffer(std::make_shared<const imaging::PixelBuffer>(image));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->width, 3);
    EXPECT_EQ(drawn->height, 2);
    EXPECT_EQ(drawn->bytes[0], 200);
    // This is the first byte of the second row. Had the image been drawn upside down, the 200
    // would be here.
    EXPECT_EQ(drawn->bytes[drawn->stride], 0);

    auto one = featurePrint(thumbnailOf(3));
    auto same = featurePrint(thumbnailOf(3, 0.8));
    auto other = featurePrint(thumbnailOf(7));
    ASSERT_TRUE(one && same && other);
    EXPECT_LT(one->computeDistance(*same), one->computeDistance(*other));
}

}  // namespace
}  // namespace vevizor

#include <gtest/gtest.h>

#include "Platform/UI/Image.hpp"

namespace uiimagetests {

using ui::Image;

// A decoded picture becomes the image's own pixels as it is: a second copy of the whole picture would
// double what a large decode holds. Rows with padding are packed.
TEST(Image, TakesADecodedBufferOverWithoutCopyingIt) {
    auto buffer = imaging::PixelBuffer::make(300, 200, 7);
    const std::uint8_t* memory = buffer.bytes.data();
    const auto image = Image::fromBuffer(std::move(buffer), 2);
    ASSERT_TRUE(image && image->pixels());
    EXPECT_EQ(image->pixels()->rgba.data(), memory);
    EXPECT_EQ(image->size(), (foundation::CGSize{150, 100}));

    imaging::PixelBuffer padded{2, 2, 12, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0}};
    const auto packed = Image::fromBuffer(padded);
    ASSERT_TRUE(packed && packed->pixels());
    EXPECT_EQ(packed->pixels()->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_FALSE(Image::fromBuffer(imaging::PixelBuffer{}));
}

}  // namespace uiimagetests

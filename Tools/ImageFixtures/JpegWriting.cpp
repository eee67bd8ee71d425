#include "Tools/ImageFixtures/JpegWriting.hpp"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace imagefixtures {

namespace detail {

std::vector<std::uint8_t> writeJpeg(int width, int height, int quality, bool progressive,
                                    const std::function<void(int y, std::uint8_t* rgb)>& row,
                                    const std::vector<std::pair<int, std::string>>& markers) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &output, &length);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    for (const auto& [marker, payload] : markers)
        jpeg_write_marker(&info, marker, reinterpret_cast<const JOCTET*>(payload.data()), unsigned(payload.size()));
    std::vector<JSAMPLE> rgb(std::size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        row(int(info.next_scanline), rgb.data());
        JSAMPROW rows = rgb.data();
        jpeg_write_scanlines(&info, &rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(output, output + length);
    std::free(output);
    return bytes;
}

}  // namespace detail

}  // namespace imagefixtures

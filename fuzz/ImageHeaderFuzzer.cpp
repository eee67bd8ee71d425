// Image files of the device folder: the header and metadata read (formats, sizes, dates, XMP).
#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Imaging/ImagingError.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        imaging::metadataOfData(std::span<const uint8_t>(data, size));
    } catch (const foundation::Error&) {
    }
    return 0;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"

namespace imaging::png {

// A PNG of `buffer` (RGB when opaque, else RGBA) written for speed: every row filtered against the
// one above, deflated at zlib's fastest level in bands of rows compressed side by side. The bands are
// fixed, so the bytes never depend on the machine's cores. `xmp`, when not empty, is stored as the
// library's own writer stores it (a compressed "XML:com.adobe.xmp" text chunk).
std::vector<std::uint8_t> encodeQuickly(const PixelBuffer& buffer, const std::string& xmp);

}  // namespace imaging::png

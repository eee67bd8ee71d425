/*
 * Turns a pixel buffer into a complete PNG file in memory, sharing the filtering and compression
 * of rows between threads. encodeQuickly cuts the image into bands, and each worker runs
 * deflateBand on its own bands, reading the shared pixels and filling one Band apiece. After the
 * join, the calling thread alone appends the chunks in file order and splices the bands, top to
 * bottom, into a single IDAT.
 */
#include "Platform/Imaging/PngQuick.hpp"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <exception>
#include <thread>

#include "Platform/Imaging/ImagingError.hpp"

namespace imaging::png {
namespace {

using Kind = ImagingError::Kind;

// Rows per band: small enough for a screen's bands to share two to four cores, large enough that
// each band's fresh dictionary costs little.
constexpr int bandRows = 256;
constexpr int maxThreads = 4;

// Most significant byte first, as PNG fields and the zlib checksum both need: 1000 becomes 00 00
// 03 E8.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length field counts the data alone, while the CRC also covers the four type letters, hence
// size + 4 from `start`.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
    put32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put32(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + start, size + 4)));
}

struct Band {
    std::vector<std::uint8_t> deflated;
    uLong adler = 0;
    // Filtered bytes before compression, which joining the checksums needs; the deflated size
    // would give a wrong sum.
    std::size_t length = 0;
};

// Rows [first, last) filtered against the row above (the first row against zeros), deflated as one
// piece of a raw deflate stream: a piece other than the last ends on a byte boundary with no final
// block, so the pieces join into one stream.
void deflateBand(const PixelBuffer& buffer, int channels, int first, int last, bool final, Band& band) {
    const auto width = static_cast<std::size_t>(buffer.width);
    const std::size_t rowBytes = width * static_cast<std::size_t>(channels) + 1;
    std::vector<std::uint8_t> filtered(rowBytes * static_cast<std::size_t>(last - first));
    for (int y = first; y < last; ++y) {
        std::uint8_t* out = filtered.data() + rowBytes * static_cast<std::size_t>(y - first);
        const std::uint8_t* row = buffer.row(y);
        // Taken from the source pixels even when that row belongs to the previous band, so no band
        // waits for another.
        const std::uint8_t* above = y > 0 ? buffer.row(y - 1) : nullptr;
        *out++ = 2;  // "up"
        // The source has four bytes a pixel, so with three channels the alpha is stepped over.
        // Differences wrap modulo 256 (10 below 250 is stored as 16), which the decoder's addition
        // undoes.
        for (std::size_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                *out++ = static_cast<std::uint8_t>(row[4 * x + c] - (above ? above[4 * x + c] : 0));
    }
    band.length = filtered.size();
    band.adler = adler32_z(adler32_z(0, nullptr, 0), filtered.data(), filtered.size());

    z_stream z{};
    // Negative window bits give raw deflate, without a zlib header and checksum in each band;
    // encodeQuickly writes those once for the whole stream.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ImagingError(Kind::encodingFailed, "The image couldn't be encoded as PNG");
    // Room for the whole band in one call, plus the empty block a flush ends with.
    band.deflated.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    z.next_out = band.deflated.data();
    z.avail_out = static_cast<uInt>(band.deflated.size());
    const int result = deflate(&z, final ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = final ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0;
    band.deflated.resize(band.deflated.size() - z.avail_out);
    // Released before the check, so that the throw doesn't leak zlib's state.
    deflateEnd(&z);
    if (!done) throw ImagingError(Kind::encodingFailed, "The image couldn't be encoded as PNG");
}

// Counts the cores the calling thread may run on, which can be fewer than the machine has; one
// when the mask can't be read.
int usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace

std::vector<std::uint8_t> encodeQuickly(const PixelBuffer& buffer, const std::string& xmp) {
    if (!buffer.isValid())
        throw ImagingError(Kind::invalidArgument, "The pixel buffer is empty or inconsistent");
    const bool opaque = buffer.isOpaque();
    const int channels = opaque ? 3 : 4;

    // Rounded up to keep a short last band: 600 rows give 855 / 256 = 3 bands, the last of 88
    // rows.
    const int bandCount = (buffer.height + bandRows - 1) / bandRows;
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    const int threads = std::min({bandCount, usableCores(), maxThreads});
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
    // With 5 bands and 2 threads, worker 0 does bands 0, 2 and 4. Each worker writes only its own
    // bands and failure slot, so no lock is needed. Exceptions are stored because one escaping a
    // std::thread would end the program.
    auto work = [&](int t) {
        try {
            for (int b = t; b < bandCount; b += threads)
                deflateBand(buffer, channels, b * bandRows, std::min(buffer.height, (b + 1) * bandRows),
                            b + 1 == bandCount, bands[static_cast<std::size_t>(b)]);
        } catch (...) {
            failures[static_cast<std::size_t>(t)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work, t);
    work(0);
    // The helpers use these locals by reference, so all must finish before anything is rethrown or
    // returned.
    for (auto& helper : helpers) helper.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::size_t deflatedSize = 0;
    for (const auto& band : bands) deflatedSize += band.deflated.size();
    out.reserve(deflatedSize + xmp.size() + 128);

    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(buffer.width));
    put32(header, static_cast<std::uint32_t>(buffer.height));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(opaque ? 2 : 6), 0, 0, 0});
    chunk(out, "IHDR", header.data(), header.size());
    // 1000 pixels a metre, as the library's writer records its default resolution.
    std::vector<std::uint8_t> physical;
    put32(physical, 1000);
    put32(physical, 1000);
    physical.push_back(1);
    chunk(out, "pHYs", physical.data(), physical.size());
    if (!xmp.empty()) {
        const std::string keyword = "XML:com.adobe.xmp";
        std::vector<std::uint8_t> text(keyword.begin(), keyword.end());
        text.push_back(0);
        text.push_back(0);  // deflate
        // Goes in as the capacity of `packed` and comes back as the bytes written.
        uLongf packedSize = compressBound(static_cast<uLong>(xmp.size()));
        std::vector<std::uint8_t> packed(packedSize);
        if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(xmp.data()),
                      static_cast<uLong>(xmp.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
            throw ImagingError(Kind::encodingFailed, "The image couldn't be encoded as PNG");
        text.insert(text.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
        chunk(out, "zTXt", text.data(), text.size());
    }

    // One zlib stream: its header (fastest level), the bands' pieces, the checksum of all the rows.
    std::vector<std::uint8_t> data = {0x78, 0x01};
    data.reserve(deflatedSize + 6);
    uLong adler = adler32_z(0, nullptr, 0);
    for (const auto& band : bands) {
        data.insert(data.end(), band.deflated.begin(), band.deflated.end());
        // Works out the checksum of the joined rows from both sums and the second part's length,
        // without rereading them; the bands must come in image order.
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
    }
    put32(data, static_cast<std::uint32_t>(adler));
    chunk(out, "IDAT", data.data(), data.size());
    chunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace imaging::png

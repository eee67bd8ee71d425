// The decode budget on pictures of every format at 196 megapixels (14000 x 14000, under the pixel bound)
// and 64 megapixels, on a PNG of 1,000,000 x 200 (a band of rows that is the whole picture) and on a
// phone's 48-megapixel HEIF, with and without the thumbnail its camera embeds:
// the peak memory and the time of a whole decode (what the vault's preview did), of a decode fitted to a
// phone screen (what it does now) and of the photo library's kept thumbnail (what the analysis of a
// new photo decodes). Each decode runs in a fresh process (ImageDecodePeak) so that its peak resident
// memory (getrusage's ru_maxrss, less the process's own before the decode) is its own.
//
// The pictures are made once into NIMBORA_BENCH_IMAGES (by default bench-images beside the program)
// by the image library itself (the HEIF with a thumbnail by libheif); the GIF and the HEIF take a minute
// each and up to 3 GB to write.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Tools/ImageFixtures/HeifWriter.hpp"

namespace {

namespace fs = std::filesystem;

struct Format {
    std::string name;
    std::string file;
    std::string options;  // the image library's save options
    int width;
    int height;
    int thumbnailSide = 0;  // a HEIF written by libheif with an embedded thumbnail of this side, as a phone's
};

// Every format at 14000 x 14000 (196 megapixels) and at 8000 x 8000 (64 megapixels, which a HEIF, GIF
// or TIFF could be decoded at before), and the wide PNG.
std::vector<Format> formats() {
    const struct {
        const char* name;
        const char* extension;
        const char* options;
    } kinds[] = {{"png", "png", ""},          {"interlaced_png", "png", "[interlace]"}, {"webp", "webp", "[Q=80]"},
                 {"heif", "heic", "[Q=40]"},  {"gif", "gif", ""},                       {"tiff", "tif", "[compression=deflate]"},
                 {"jpeg", "jpg", "[Q=85]"}};
    std::vector<Format> list;
    for (int side : {14000, 8000})
        for (const auto& kind : kinds) {
            const std::string size = std::to_string(side);
            list.push_back({std::string(kind.name) + "/" + size, std::string("picture-") + kind.name + "-" + size + "." + kind.extension,
                            kind.options, side, side});
        }
    list.push_back({"wide_png/1000000x200", "picture-wide.png", "", 1'000'000, 200});
    // A phone's 48-megapixel HEIF, without and with the 320 x 240 thumbnail its camera embeds.
    list.push_back({"heif/8064x6048", "picture-heif-8064x6048.heic", "[Q=40]", 8064, 6048});
    list.push_back({"heif_thumbnail/8064x6048", "picture-heif-thumbnail-8064x6048.heic", "", 8064, 6048, 320});
    return list;
}

fs::path programFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

fs::path imagesFolder() {
    const char* chosen = std::getenv("NIMBORA_BENCH_IMAGES");
    return chosen ? fs::path(chosen) : programFolder() / "bench-images";
}

// The same gradients, written by libheif with an embedded thumbnail.
bool writeHeifWithThumbnail(const fs::path& file, const Format& format) {
    imaging::PixelBuffer picture = imaging::PixelBuffer::make(format.width, format.height, 255);
    for (int y = 0; y < format.height; ++y)
        for (int x = 0; x < format.width; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = std::uint8_t(255LL * x / format.width);
            p[1] = std::uint8_t(255LL * y / format.height);
            p[2] = 128;
        }
    try {
        const auto bytes = imagefixtures::heifWithThumbnail(picture, format.thumbnailSide, nullptr, 40);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s was not written: %s\n", file.c_str(), error.what());
        return false;
    }
}

// Smooth colour gradients across the whole picture, made as they are written.
bool writePicture(const fs::path& file, const Format& format) {
    if (format.thumbnailSide > 0) return writeHeifWithThumbnail(file, format);
    imaging::decodeData(imaging::encodePNG(imaging::PixelBuffer::make(1, 1, 255)));  // starts the library
    VipsImage *xy = nullptr, *scaled = nullptr, *joined = nullptr, *bytes = nullptr, *picture = nullptr;
    const double factors[2] = {255.0 / format.width, 255.0 / format.height}, offsets[2] = {0, 0};
    bool written = vips_xyz(&xy, format.width, format.height, nullptr) == 0 && vips_linear(xy, &scaled, factors, offsets, 2, nullptr) == 0 &&
                   vips_bandjoin_const1(scaled, &joined, 128, nullptr) == 0 && vips_cast_uchar(joined, &bytes, nullptr) == 0 &&
                   vips_copy(bytes, &picture, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0;
    const fs::path partial = file.string() + ".partial" + fs::path(file).extension().string();
    written = written && vips_image_write_to_file(picture, (partial.string() + format.options).c_str(), nullptr) == 0;
    if (!written) std::fprintf(stderr, "%s was not written: %s\n", file.c_str(), vips_error_buffer());
    vips_error_clear();
    for (VipsImage* image : {xy, scaled, joined, bytes, picture})
        if (image) g_object_unref(image);
    if (written) fs::rename(partial, file);
    return written;
}

fs::path picture(const Format& format) {
    const fs::path file = imagesFolder() / format.file;
    if (!fs::exists(file)) {
        fs::create_directories(file.parent_path());
        std::fprintf(stderr, "making %s ...\n", file.c_str());
        writePicture(file, format);
    }
    return file;
}

// The child's one line of output.
std::string runChild(const std::string& road, const fs::path& file) {
    const std::string command = (programFolder() / "ImageDecodePeak").string() + " " + road + " '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return "failed to start";
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) line += buffer;
    return line;
}

void BM_Decode(benchmark::State& state, const std::string& road, const Format& format) {
    const fs::path file = picture(format);
    if (!fs::exists(file)) return state.SkipWithError("the picture could not be made");
    for (auto _ : state) {
        std::string line = runChild(road, file);
        const bool refused = line.starts_with("refused ");
        if (refused) line.erase(0, 8);
        std::istringstream fields(line);
        long peak = 0, baseline = 0;
        double seconds = 0;
        if (!(fields >> peak >> baseline >> seconds)) return state.SkipWithError(("the child said: " + line).c_str());
        std::string label;
        if (refused) {
            std::getline(fields >> std::ws, label);
            label = "refused: " + label;
        } else {
            int width = 0, height = 0;
            fields >> width >> height;
            label = std::to_string(width) + "x" + std::to_string(height);
        }
        state.SetIterationTime(seconds);
        state.counters["peak_MB"] = double(peak - baseline) / 1024;
        state.counters["process_peak_MB"] = double(peak) / 1024;
        state.SetLabel(label);
    }
    state.counters["file_MB"] = double(fs::file_size(file)) / (1 << 20);
}

const bool registered = [] {
    for (const char* road : {"whole", "screen", "analysis"})
        for (const auto& format : formats())
            benchmark::RegisterBenchmark((std::string("BM_") + road + "/" + format.name).c_str(), BM_Decode, std::string(road), format)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

/*
 * Fills a device folder with a reproducible demo: settings, photo library and address book. A plan
 * of captures is drawn from the seed, items whose filename the library already holds are dropped,
 * and the rest are drawn in parallel into a staging folder and added in one library edit. Workers
 * share decoded scenes and group shots, which are finished before the drawing starts and just read
 * after that. Contacts follow, generated ones before imported ones, and the counts are taken at
 * the end. Randomness comes from seeds stored in the plan, so thread timing does not change the
 * result.
 */
#include "Tools/MakeDevice/DeviceBuilder.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <map>
#include <set>
#include <stdexcept>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/DeviceSettings.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/Library.hpp"
#include "Tools/ImageFixtures/Motion.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"

namespace fs = std::filesystem;

namespace devicebuilder {

namespace {

using imagefixtures::filled;
using imagefixtures::filledFrom;
using imagefixtures::pushIn;
using imagefixtures::Random;
using imaging::PixelBuffer;

// The first capture of the demo and the span the captures cover (2023-09-01 09:00 UTC, six months).
constexpr double firstCapture = 715251600;
// 182 days of 86400 seconds, 15724800 in all; plan divides it by the number of events to get the
// average gap.
constexpr double captureSpan = 182 * 86400.0;

enum class Kind { single, livePhoto, burstShot, screenshot, video };

// Lengths of the demo videos in seconds, used in turn.
constexpr double videoLengths[] = {4, 9, 17, 31, 6, 12};

// One file to make, or two for a live photo. The burst number is also used for series of live
// photos, and -1 means the item belongs to no group and gets a framing of its own.
struct PlannedItem {
    Kind kind = Kind::single;
    std::string filename;
    double capturedAt = 0;  // seconds since 2001-01-01 UTC
    int photoIndex = 0;
    std::uint64_t seed = 0;
    int burst = -1;      // the burst's number, for burst shots
    int shotInBurst = 0;
    double duration = 0;  // videos
    std::string pairedFilename;  // live photos: the clip
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
imaging::ExifDateTime exifDate(double secondsSinceReference) {
    // Expects a moment from 1970 on, because the integer divisions below round towards zero.
    // Example: 715251600 becomes 1693558800, which is day 19601 and second 32400, so 09:00.
    double since1970 = secondsSinceReference + foundation::Date::timeIntervalBetween1970AndReferenceDate;
    // Rounded to milliseconds once, before the split, so a fraction that rounds up carries into
    // the second, minute and day instead of giving a millisecond of 1000.
    auto wholeMillis = static_cast<long long>(std::llround(since1970 * 1000));
    long long seconds = wholeMillis / 1000;
    long long days = seconds / 86400;
    long long secondOfDay = seconds % 86400;
    // Moves day zero to 1 March of year 0. Years then start in March and the leap day comes last,
    // so month lengths need no leap-year case. Day 19601 becomes 739069.
    days += 719468;
    long long era = days / 146097;
    long long dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. For 739069 the era is 5 and the day of the
    // era 8584, so the year is (8584 - 5) / 365 = 23 and the day of the year 8584 - 8400 = 184.
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months counted from March, 0 to 11. Day 184 gives 922 / 153 = 6, which is September, and the
    // day below comes out as 184 - 184 + 1 = 1.
    long long mp = (5 * dayOfYear + 2) / 153;
    imaging::ExifDateTime exif;
    exif.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    exif.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February are months 10 and 11 of the March year, so they belong to the next
    // civil year.
    exif.year = static_cast<int>(yearOfEra + era * 400 + (exif.month <= 2 ? 1 : 0));
    exif.hour = static_cast<int>(secondOfDay / 3600);
    exif.minute = static_cast<int>(secondOfDay / 60 % 60);
    exif.second = static_cast<int>(secondOfDay % 60);
    exif.millisecond = static_cast<int>(wholeMillis % 1000);
    exif.utcOffsetSeconds = 0;
    return exif;
}

// Pads to four digits and grows beyond them: 7 gives IMG_0007.JPG, 12345 gives IMG_12345.JPG. The
// names must come out the same on a later run, since buildDevice recognises its items by them.
std::string numbered(const char* prefix, int number, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d%s", prefix, number, extension);
    return name;
}

// Screenshots are a tenth of the stills (at least one), bursts take two fifths of the rest, 3-6 shots
// each; the rest are single shots. Captures move forward in uneven steps across the span.
std::vector<PlannedItem> plan(const BuildOptions& options, int photoCount) {
    // Everything below draws from this one generator, so adding, removing or reordering a draw
    // changes the plan for a given seed from that point on.
    Random random(options.seed);
    // For 100 photos: 10 screenshots, 90 left, a burst budget of 36. For 1 photo the screenshot
    // takes it, and no bursts, live photos or singles are planned.
    int screenshots = std::max(1, options.photos / 10);
    int rest = options.photos - screenshots;
    int burstBudget = rest * 2 / 5;
    std::vector<int> burstSizes;
    while (burstBudget >= 3) {
        int size = std::min(3 + static_cast<int>(random.next() % 4), burstBudget);
        // Takes the whole budget when the remainder could not form a burst of 3 and the burst
        // stays within 6: budget 5 with 3 drawn becomes 5. With budget 8 and 6 drawn, 2 are left
        // and the loop ends.
        if (burstBudget - size < 3 && burstBudget <= 6) size = burstBudget;
        burstSizes.push_back(size);
        burstBudget -= size;
    }
    int burstShots = 0;
    for (int size : burstSizes) burstShots += size;
    // Subtracts the shots really planned, not the budget, so the one or two a burst could not use
    // become ordinary stills and the total still matches the photos asked for.
    int stills = rest - burstShots;
    int livePhotos = stills / 5;
    int singles = stills - livePhotos;
    // Live photos come as short series of 2-3 shots seconds apart, so the similar live photos have
    // groups to show; a lone one is left over at most.
    std::vector<int> liveSizes;
    for (int budget = livePhotos; budget > 0;) {
        int size = budget == 1 ? 1 : std::min(2 + static_cast<int>(random.next() % 2), budget);
        // Absorbs a remainder of one so it does not end up alone: budget 3 with 2 drawn becomes 3,
        // and budget 4 with 3 drawn becomes 4. A lone one therefore needs a total of exactly 1.
        if (budget - size == 1) ++size;
        liveSizes.push_back(size);
        budget -= size;
    }
    // Videos come on top of the photos asked for: 100 photos bring 6 videos, and fewer than 30
    // bring 1.
    int videos = std::max(1, options.photos / 15);

    // One event per single, burst or screenshot, in a shuffled order.
    std::vector<Kind> events;
    // A burst or a live series is one event whatever its size. The n-th event of its kind later
    // takes the n-th size, so the shuffle moves groups in time without splitting them.
    events.insert(events.end(), singles, Kind::single);
    events.insert(events.end(), burstSizes.size(), Kind::burstShot);
    events.insert(events.end(), liveSizes.size(), Kind::livePhoto);
    events.insert(events.end(), screenshots, Kind::screenshot);
    events.insert(events.end(), videos, Kind::video);
    for (std::size_t i = events.size(); i > 1; --i) std::swap(events[i - 1], events[random.next() % i]);

    std::vector<PlannedItem> items;
    double step = captureSpan / static_cast<double>(std::max<std::size_t>(1, events.size()));
    double at = firstCapture;
    int imageNumber = 1, screenshotNumber = 1, burstNumber = 0, videoNumber = 0, liveNumber = 0;
    // Groups of shots (bursts, series, live series) are numbered together.
    int groupNumber = static_cast<int>(burstSizes.size());
    for (Kind kind : events) {
        // The factor averages 1, so the events fill the span on average, though the last may fall
        // somewhat before or after its end.
        at += step * random.uniform(0.3, 1.7);
        // Daytime captures: between 08:00 and 20:00.
        double day = std::floor(at / 86400) * 86400;
        // Folds the time of day into twelve hours from 08:00: 21:00 becomes 17:00 and 03:00
        // becomes 11:00. The running time itself is not changed, so the walk goes on undisturbed.
        // Within one day the order can turn round, as 11:00 gives 19:00 and 13:00 gives 09:00.
        double when = day + 8 * 3600 + std::fmod(at - day, 12 * 3600.0);
        // One photograph per event, shared by the shots of a group. The count must be above zero,
        // since it is the divisor.
        int photo = static_cast<int>(random.next() % static_cast<std::uint64_t>(photoCount));
        if (kind == Kind::burstShot) {
            int burst = burstNumber++;
            // Shared by the shots of the burst: drawItem derives the burst identifier from it, and
            // different seeds would break the burst into unrelated photos.
            std::uint64_t burstSeed = random.next();
            for (int shot = 0; shot < burstSizes[static_cast<std::size_t>(burst)]; ++shot) {
                if (shot > 0) when += random.uniform(1.05, 2.95);  // apart by 1-3 s once rounded to milliseconds
                // Rounded to what the EXIF date can hold, and the next shot is counted from the
                // rounded time, so the gaps in the files are the planned ones.
                when = std::round(when * 1000) / 1000;
                items.push_back({kind, numbered("IMG_", imageNumber++, ".JPG"), when, photo, burstSeed, burst, shot});
            }
        } else if (kind == Kind::screenshot) {
            items.push_back({kind, numbered("IMG_S", screenshotNumber++, ".PNG"), std::round(when), photo, random.next()});
        } else if (kind == Kind::video) {
            // The name counts from 1 and the length index from 0, so the name is built before the
            // increment below. The seventh video has the first one's length again, 4 seconds.
            PlannedItem item{kind, numbered("IMG_V", videoNumber + 1, ".MP4"), std::round(when), photo, random.next()};
            item.duration = videoLengths[static_cast<std::size_t>(videoNumber++) % std::size(videoLengths)];
            items.push_back(item);
        } else if (kind == Kind::livePhoto) {
            int size = liveSizes[static_cast<std::size_t>(liveNumber++)];
            // A lone live photo stays outside the groups, so drawItem frames it itself and it is
            // not counted as a series.
            int group = size > 1 ? groupNumber++ : -1;
            std::uint64_t groupSeed = random.next();
            for (int shot = 0; shot < size; ++shot) {
                if (shot > 0) when += random.uniform(1.05, 2.95);
                when = std::round(when * 1000) / 1000;
                int number = imageNumber++;
                // Unlike in a burst, the seed differs from shot to shot, because the identifier of
                // the clip is derived from it and two live photos must not share one.
                PlannedItem item{kind, numbered("IMG_", number, ".JPG"), when, photo, groupSeed + static_cast<std::uint64_t>(shot), group, shot};
                item.pairedFilename = numbered("IMG_", number, ".MOV");
                items.push_back(item);
            }
        } else {
            PlannedItem item{kind, numbered("IMG_", imageNumber++, ".JPG"), std::round(when), photo, random.next()};
            items.push_back(item);
        }
    }
    return items;
}

// A framing of the scene of its own: a part of the photograph, so single shots of one photograph differ.
imagefixtures::ShotVariation framing(Random& random, int width, int height) {
    imagefixtures::ShotVariation variation;
    variation.zoom = random.uniform(1.15, 1.8);
    // The margin the zoom leaves on each side, less a tenth. Zoom 1.5 shows two thirds of the
    // picture, leaves a sixth per side and allows shifts up to 0.15. The zoom is drawn first
    // because this depends on it.
    double room = (1 - 1 / variation.zoom) / 2 * 0.9;
    variation.shiftX = random.uniform(-room, room);
    variation.shiftY = random.uniform(-room, room);
    // The drawn zoom is just a lower bound: the generator's minimum for these shifts and this
    // picture shape replaces it when larger.
    variation.zoom = std::max(variation.zoom, imagefixtures::minimumZoom(variation.shiftX, variation.shiftY, 0, width, height));
    variation.exposureStops = random.uniform(-0.3, 0.3);
    return variation;
}

// Cuts the rectangle to the image, so callers may pass one that sticks out or lies wholly outside;
// the latter draws nothing. Pixels are written opaque.
void fillRect(PixelBuffer& image, int x, int y, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int row = std::max(0, y); row < std::min(image.height, y + height); ++row)
        for (int column = std::max(0, x); column < std::min(image.width, x + width); ++column) {
            std::uint8_t* p = image.pixel(column, row);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
}

// A phone screen: status bar, a picture and lines of text on a light page.
PixelBuffer screenshotImage(const fs::path& photo, Random& random, int width, int height) {
    PixelBuffer screen = PixelBuffer::make(width, height, 255);
    // Layout unit that scales the page with the screen. A width of 1170 gives 9, so the status bar
    // is 144 pixels high and the picture starts at 198. Narrow screens get at least 1, or the
    // shapes would vanish and the line loop below would not advance.
    int unit = std::max(1, width / 130);
    fillRect(screen, 0, 0, width, 16 * unit, 246, 246, 248);
    fillRect(screen, 6 * unit, 5 * unit, 12 * unit, 5 * unit, 20, 20, 20);                  // clock
    fillRect(screen, width - 20 * unit, 5 * unit, 14 * unit, 5 * unit, 20, 20, 20);         // battery
    int pictureTop = 22 * unit;
    int pictureHeight = width * 3 / 4;
    PixelBuffer picture = filled(photo, width, pictureHeight);
    // The second condition stops at the bottom of the screen, since on a wide, low screen the
    // picture reaches past it and the copy has no check of its own.
    for (int row = 0; row < pictureHeight && pictureTop + row < height; ++row)
        std::copy_n(picture.row(row), static_cast<std::size_t>(width) * 4, screen.row(pictureTop + row));
    // Lines stop 30 units above the bottom, which keeps them clear of the 28 units of the tab bar.
    for (int line = pictureTop + pictureHeight + 8 * unit; line + 4 * unit < height - 30 * unit; line += 9 * unit) {
        int length = static_cast<int>(random.uniform(0.45, 0.9) * (width - 12 * unit));
        fillRect(screen, 6 * unit, line, length, 4 * unit, 60, 60, 67);
    }
    fillRect(screen, 0, height - 28 * unit, width, 28 * unit, 246, 246, 248);  // tab bar
    return screen;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Failing to open the file, to write it or to empty the buffer leaves the stream in a failed
    // state, so this one test after the flush covers the three.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Odd groups are series, even ones real bursts: 0 is a burst, 1 a series. Counting and drawing
// both ask here, so the report and the library agree. Meant for burst shots, not for live series,
// whose numbers follow on.
bool isSeries(int group) { return group % 2 == 1; }

// Text in the 8-4-4-4-12 form of a UUID, 36 characters, made from two draws. The same seed gives
// the same text, which lets shots drawn on different threads carry one burst identifier without
// sharing anything.
std::string burstIdentifier(std::uint64_t seed) {
    Random random(seed);
    std::uint64_t high = random.next(), low = random.next();
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>(high >> 16 & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

// Reads the library with access granted for the moment, leaving the app's stored status as it was:
// the demo user still meets the authorisation prompt.
std::vector<photos::AssetPtr> everyAsset(photos::Library& library) {
    auto previous = library.authorizationStatus();
    library.setAuthorization(photos::AuthorizationStatus::authorized);
    photos::FetchOptions options;
    // Hidden assets and the other shots of a burst must be listed too, or buildDevice would take
    // them for missing and add them again.
    options.includeHiddenAssets = true;
    options.includeAllBurstAssets = true;
    auto result = library.fetchAssets(&options);
    library.setAuthorization(previous);
    return result->objects();
}

// Runs work(0) .. work(count - 1) on the machine's cores; the first exception is rethrown once all
// have stopped.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    // The core count may be reported as 0, hence the minimum of 1. With no work there are no
    // workers, and the calling thread finds nothing to do and returns.
    std::size_t workers = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto run = [&] {
        // Taking a number and moving on is one atomic step, so no index is handed out twice. The
        // work itself must cope with running for different indices at the same time.
        for (std::size_t n; (n = next.fetch_add(1)) < count;) {
            try {
                work(n);
            } catch (...) {
                std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
                // Leaves nothing more to take: the other workers finish the item they are on and
                // stop. Later failures are dropped, as just the first is kept.
                next = count;
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is a worker as well.
    for (std::size_t n = 1; n < workers; ++n) threads.emplace_back(run);
    run();
    // The failure is read without the lock below, which is valid because the threads have ended by
    // then.
    for (auto& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}

// One planned item drawn and written into `staging`; `bytes` gets the size of what was written.
photos::TestAsset drawItem(const PlannedItem& item, const BuildOptions& options, const std::vector<fs::path>& sources,
                           const std::map<int, PixelBuffer>& scenes, const std::map<int, std::vector<PixelBuffer>>& burstShots,
                           int screenWidth, int screenHeight, const fs::path& staging, std::int64_t& bytesWritten) {
    // Seeded by the item, not shared between workers, so the picture is the same whichever thread
    // draws it and in whatever order.
    Random random(item.seed);
    photos::TestAsset asset;
    photos::AssetRecord& record = asset.record;
    record.mediaType = photos::AssetMediaType::image;
    imaging::EmbeddedMetadata metadata;
    metadata.dateTimeOriginal = exifDate(item.capturedAt);
    // The date the file itself records, as an import would read it.
    record.creationDate = metadata.dateTimeOriginal->date();
    record.modificationDate = record.creationDate;
    if (item.kind == Kind::video) {
        mediafixtures::ClipSettings clip;
        clip.width = options.videoWidth;
        clip.height = options.videoHeight;
        clip.duration = item.duration;
        clip.audio = mediafixtures::Audio::tone;
        // Between 220 and 659 Hz, depending on the seed, so clips tend to differ in sound.
        clip.toneFrequency = 220 + static_cast<double>(item.seed % 440);
        clip.creationDate = record.creationDate;
        // Filmed over one of the photographs, with room to move in.
        auto scene = std::make_shared<const PixelBuffer>(filled(sources[static_cast<std::size_t>(item.photoIndex)],
                                                                clip.width * 5 / 4, clip.height * 5 / 4));
        // The scene is 5/4 of the clip's size to match the zoom of 1.25, and the number of
        // pictures is the duration times the frame rate, rounded.
        clip.pictures = pushIn(scene, clip.width, clip.height,
                               static_cast<int>(std::lround(clip.duration * clip.framesPerSecond)), 1.25, random);
        fs::path file = staging / item.filename;
        mediafixtures::writeClip(file, clip);
        auto size = static_cast<std::int64_t>(fs::file_size(file));
        record.mediaType = photos::AssetMediaType::video;
        record.pixelWidth = clip.width;
        record.pixelHeight = clip.height;
        record.duration = clip.duration;
        asset.main = {file, size, item.filename};
        bytesWritten = size;
        return asset;
    }
    std::vector<std::uint8_t> bytes;
    bytesWritten = 0;
    if (item.kind == Kind::screenshot) {
        metadata.screenshot = true;
        bytes = imaging::encodePNG(screenshotImage(sources[static_cast<std::size_t>(item.photoIndex)], random,
                                                   screenWidth, screenHeight),
                                   metadata);
        record.mediaSubtypes = photos::AssetMediaSubtype::photoScreenshot;
        record.pixelWidth = screenWidth;
        record.pixelHeight = screenHeight;
    } else {
        PixelBuffer shot;
        // Group shots were made beforehand in buildDevice. This copies one, since the map is
        // shared by the workers.
        if (item.burst >= 0) shot = burstShots.at(item.burst)[static_cast<std::size_t>(item.shotInBurst)];
        if (item.kind == Kind::burstShot) {
            // Shots of a series get no burst identifier, so the library treats them as separate
            // photos. In a real burst the first shot stands for the rest.
            if (!isSeries(item.burst)) {
                record.burstIdentifier = burstIdentifier(item.seed);
                record.representsBurst = item.shotInBurst == 0;
            }
        } else {
            if (item.burst < 0)
                shot = imagefixtures::applyVariation(scenes.at(item.photoIndex),
                                                     framing(random, options.photoWidth, options.photoHeight), item.seed);
            if (item.kind == Kind::livePhoto) {
                auto clip = mediafixtures::livePhotoClip(burstIdentifier(item.seed), 2.0);
                clip.width = options.videoWidth;
                clip.height = options.videoHeight;
                // The moment around the still: the shot itself, moving a little closer.
                auto scene = std::make_shared<const PixelBuffer>(filledFrom(shot, clip.width * 9 / 8, clip.height * 9 / 8));
                clip.pictures = pushIn(scene, clip.width, clip.height,
                                       static_cast<int>(std::lround(clip.duration * clip.framesPerSecond)), 1.1, random);
                clip.creationDate = record.creationDate;
                fs::path file = staging / item.pairedFilename;
                mediafixtures::writeClip(file, clip);
                auto size = static_cast<std::int64_t>(fs::file_size(file));
                asset.pairedVideo = photos::TestFile{file, size, item.pairedFilename};
                record.mediaSubtypes = photos::AssetMediaSubtype::photoLive;
                // The clip is counted here and the still at the end, so the total covers both
                // files, while the main resource records the size of the still alone.
                bytesWritten += size;
            }
        }
        bytes = imaging::encodeJPEG(shot, 88, metadata);
        record.pixelWidth = shot.width;
        record.pixelHeight = shot.height;
    }
    fs::path file = staging / item.filename;
    writeFile(file, bytes);
    bytesWritten += static_cast<std::int64_t>(bytes.size());
    asset.main.source = file;
    asset.main.size = static_cast<std::int64_t>(bytes.size());
    asset.main.originalFilename = item.filename;
    return asset;
}

}  // namespace

nlohmann::json demoRemoteValues() {
    // The e-mail tab is offered to group "b" of its test, from any install date.
    return {{"email_cleanup_2_4_7", "b"}, {"start_date_email_cleanup_2_4_7", "0"}};
}

// By the demo settings' store identifiers; the icons are the pictures the app ships of them.
nlohmann::json demoStoreProducts() {
    auto product = [](const char* name, const char* category, const char* icon) {
        return nlohmann::json{{"name", name}, {"seller", "Halvren"}, {"category", category}, {"icon", icon}};
    };
    return {{"1000000002", product("Corvel", "Productivity", "illustrationCrossSellingCorvel")},
            {"1000000003", product("Verbalo", "Education", "illustrationCrossSellingVerbalo")},
            {"1000000004", product("Quillet", "Productivity", "illustrationCrossSellingQuillet")}};
}

std::string BuildReport::summary() const {
    // Decimal megabytes with one digit: 2500000 bytes print as 2.5 MB.
    auto megabytes = [](std::int64_t bytes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
        return std::string(text);
    };
    std::string text;
    text += settingsWritten ? "device.json: demo settings written\n" : "device.json: kept as it was\n";
    text += "added " + std::to_string(singles) + " single photos, " + std::to_string(bursts) + " bursts (" +
            std::to_string(burstShots) + " shots), " + std::to_string(series) + " series (" +
            std::to_string(seriesShots) + " shots), " + std::to_string(screenshots) + " screenshots, " +
            std::to_string(livePhotos) + " live photos (" + std::to_string(liveSeries) + " series), " + std::to_string(videos) + " videos: " +
            megabytes(bytesAdded) + "\n";
    if (alreadyPresent > 0) text += std::to_string(alreadyPresent) + " planned items were already in the library\n";
    text += "library: " + std::to_string(libraryAssets) + " assets, " + megabytes(libraryBytes) + "\n";
    text += addressBook.summary();
    text += appContacts.summary();
    return text;
}

BuildReport buildDevice(const fs::path& root, const BuildOptions& options) {
    // The limits are checked before the folder is touched, so bad options leave the device as it
    // was.
    if (options.photos < 1 || options.photos > 100000) throw std::invalid_argument("--photos must be 1...100000");
    if (options.contacts < 0 || options.contacts > 100000) throw std::invalid_argument("--contacts must be 0...100000");
    if (options.photoWidth < 64 || options.photoHeight < 64 || options.photoWidth > 8000 || options.photoHeight > 8000)
        throw std::invalid_argument("the photo size must be 64...8000 pixels a side");
    if (options.videoWidth < 16 || options.videoHeight < 16 || options.videoWidth > 4096 || options.videoHeight > 4096 ||
        options.videoWidth % 2 != 0 || options.videoHeight % 2 != 0)
        throw std::invalid_argument("the video size must be even, 16...4096 pixels a side");

    // A card file that cannot be read stops the build before anything is made.
    std::optional<VCardFile> cards;
    if (options.vcf) cards = readVCardFile(*options.vcf);

    BuildReport report;
    // Asked before the device is opened, so the answer describes the folder as it was found.
    // Existing settings are then kept.
    bool hadSettings = fs::exists(device::DeviceFolder(root).settingsFile());
    auto phone = device::Device::open(root);
    if (!hadSettings) {
        phone->update([](device::DeviceSettings& settings) {
            // Replaces the settings as a whole, so the demo values must be put in after it.
            settings = device::TestDevice::phoneSettings();
            settings.remoteConfig = {{"values", demoRemoteValues()}};
            settings.unknownKeys["storeProducts"] = demoStoreProducts();
        });
        report.settingsWritten = true;
    }
    auto settings = phone->settings();
    // Points times scale, read after the update so a new device uses the demo screen: 390 points
    // at scale 3 are 1170 pixels.
    int screenWidth = static_cast<int>(std::lround(settings.screen.width * settings.screen.scale));
    int screenHeight = static_cast<int>(std::lround(settings.screen.height * settings.screen.scale));

    auto library = photos::Library::open(phone->folder().photoLibraryDirectory(), nullptr);
    // Items are matched by filename alone. A later run with another seed or picture size therefore
    // keeps what is stored under the same names and adds just the names not yet there.
    std::set<std::string> present;
    for (const auto& asset : everyAsset(*library))
        for (const auto& resource : library->assetResources(*asset)) present.insert(resource.get()->originalFilename());

    auto sources = imagefixtures::samplePhotos();
    auto items = plan(options, static_cast<int>(sources.size()));

    fs::path staging = root / ".make-device-staging";
    // Clears what an interrupted run may have left behind.
    fs::remove_all(staging);
    fs::create_directories(staging);

    auto tell = [&](const std::string& what) {
        if (options.progress) options.progress(what);
    };
    // What is missing, counted in plan order; the pictures and clips are then drawn side by side.
    std::vector<std::size_t> missing;
    // Inserting succeeds for the first missing shot of a group, so a group counts once however
    // many shots it has. Bursts and live series can share the set because their numbers do not
    // overlap.
    std::set<int> burstsAdded;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const PlannedItem& item = items[index];
        if (present.count(item.filename)) {
            ++report.alreadyPresent;
            continue;
        }
        missing.push_back(index);
        switch (item.kind) {
        case Kind::video: ++report.videos; break;
        case Kind::screenshot: ++report.screenshots; break;
        case Kind::single: ++report.singles; break;
        case Kind::livePhoto:
            ++report.livePhotos;
            if (item.burst >= 0 && burstsAdded.insert(item.burst).second) ++report.liveSeries;
            break;
        case Kind::burstShot:
            // Every other group is a series of single shots: the library lists each of them, while a
            // burst shows only its representative.
            if (isSeries(item.burst)) {
                ++report.seriesShots;
                if (burstsAdded.insert(item.burst).second) ++report.series;
            } else {
                ++report.burstShots;
                if (burstsAdded.insert(item.burst).second) ++report.bursts;
            }
            break;
        }
    }

    // Each photograph a still is framed from, decoded once.
    std::map<int, PixelBuffer> scenes;
    // Creates empty entries on purpose, before the workers start. Screenshots and videos are left
    // out because drawItem loads their photograph at a size of its own.
    for (std::size_t index : missing)
        if (items[index].kind != Kind::video && items[index].kind != Kind::screenshot) scenes[items[index].photoIndex];
    std::vector<int> sceneIndices;
    for (const auto& entry : scenes) sceneIndices.push_back(entry.first);
    inParallel(sceneIndices.size(), [&](std::size_t n) {
        // The entries exist: each worker writes its own value, the map itself is not changed.
        scenes.find(sceneIndices[n])->second = filled(sources[static_cast<std::size_t>(sceneIndices[n])], options.photoWidth, options.photoHeight);
    });

    // The shots of a group are the shot generator's variations of one framing, made once per group.
    std::map<int, std::vector<PixelBuffer>> burstShots;
    // A group is made when at least one of its shots is missing.
    for (std::size_t index : missing)
        if (items[index].kind != Kind::video && items[index].kind != Kind::screenshot && items[index].burst >= 0)
            burstShots[items[index].burst];
    std::vector<int> groups;
    for (const auto& entry : burstShots) groups.push_back(entry.first);
    inParallel(groups.size(), [&](std::size_t n) {
        int burst = groups[n];
        const PlannedItem* first = nullptr;
        int count = 0;
        // Looks through the whole plan, not just the missing items: the group is made at full
        // size, so shot 3 gets the same picture whether or not shots 0 to 2 are already in the
        // library. The plan gives each group a shot 0, so a first one is found.
        for (const auto& other : items) {
            if (other.burst != burst) continue;
            ++count;
            if (other.shotInBurst == 0) first = &other;
        }
        Random framingRandom(first->seed);
        PixelBuffer framed = imagefixtures::applyVariation(
            scenes.at(first->photoIndex), framing(framingRandom, options.photoWidth, options.photoHeight), first->seed);
        // The seed is altered so that the variations do not repeat the random sequence already
        // used for the framing.
        burstShots.find(burst)->second = imagefixtures::makeBurst(framed, count, first->seed ^ 0x5DEECE66Dull);
    });

    // The longest clips first, so no worker is left with one at the end.
    auto cost = [&](std::size_t index) {
        const PlannedItem& item = items[index];
        // A rough weight used for sorting alone: a video of 31 seconds weighs 41, one of 4 seconds
        // 14, a live photo 2 and a still 0. Equal weights keep plan order through the stable sort.
        return item.kind == Kind::video ? 10 + item.duration : item.kind == Kind::livePhoto ? 2.0 : 0.0;
    };
    std::vector<std::size_t> order = missing;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });

    // Sized for the whole plan up front, so each worker writes the slot of its own item and needs
    // no lock for it.
    std::vector<photos::TestAsset> made(items.size());
    std::vector<std::int64_t> sizes(items.size(), 0);
    std::mutex progressLock;
    std::size_t done = 0;
    inParallel(order.size(), [&](std::size_t n) {
        std::size_t index = order[n];
        const PlannedItem& item = items[index];
        made[index] = drawItem(item, options, sources, scenes, burstShots, screenWidth, screenHeight, staging, sizes[index]);
        // Taken after the drawing, so workers wait for each other just to count and report. The
        // progress callback may run on any worker's thread, one call at a time. With 25 items it
        // reports at 10, 20 and 25.
        std::lock_guard lock(progressLock);
        if (++done % 10 == 0 || done == order.size())
            tell("photos and videos: " + std::to_string(done) + " of " + std::to_string(order.size()));
    });
    std::vector<photos::TestAsset> additions;
    // Follows the plan and not the drawing order, so the library receives the items in the same
    // sequence on each run.
    for (std::size_t index : missing) {
        report.bytesAdded += sizes[index];
        additions.push_back(std::move(made[index]));
    }

    if (!additions.empty()) {
        tell("adding " + std::to_string(additions.size()) + " items to the photo library");
        library->edit([&](photos::LibraryEditor& editor) {
            for (auto& asset : additions) editor.add(std::move(asset));
        });
    }
    // Comes after the edit, because the added assets name their source files in this folder.
    fs::remove_all(staging);

    // Reads the library again, so these totals include what it held before the run. A resource
    // without a file size counts as 0 bytes.
    for (const auto& asset : everyAsset(*library)) {
        ++report.libraryAssets;
        for (const auto& resource : library->assetResources(*asset))
            report.libraryBytes += resource->valueForKey("fileSize").value_or(0);
    }
    tell("address book");
    // Must come before the import: a book that holds contacts is left as it is, so imported cards
    // would keep the generated ones out.
    report.addressBook = buildAddressBook(root, options.contacts, options.seed);
    if (cards) {
        auto imported = importVCards(root, *cards);
        // Just these fields are taken over, which keeps the counts of the generated contacts. The
        // book total is replaced because the import has raised it.
        report.addressBook.imported = imported.imported;
        report.addressBook.refused = imported.refused;
        report.addressBook.bookContacts = imported.bookContacts;
    }
    // Counted last, so the figures cover generated and imported contacts together.
    report.appContacts = countContactsAsTheAppDoes(root);
    return report;
}

}  // namespace devicebuilder

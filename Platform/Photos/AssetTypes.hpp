/*
 * Plain value types shared by the photo code: numbered enums, subtype bits and a coordinate pair.
 * Asset records store them, and record equality compares them.
 */
#pragma once

#include <cstdint>

namespace photos {

// Raw values are the ones apps store and compare against.
enum class AssetMediaType : int64_t { unknown = 0, image = 1, video = 2, audio = 3 };

// Subtype bits of an asset (combined with |).
namespace AssetMediaSubtype {
// Each subtype is a single bit, so a set is tested with &: a live HDR photo is 8 | 2 = 10. The
// video bits start at 1 << 16, clear of the photo bits.
inline constexpr int64_t none = 0;
inline constexpr int64_t photoPanorama = 1;
inline constexpr int64_t photoHDR = 2;
inline constexpr int64_t photoScreenshot = 4;
inline constexpr int64_t photoLive = 8;
inline constexpr int64_t photoDepthEffect = 16;
inline constexpr int64_t videoStreamed = 65536;
inline constexpr int64_t videoHighFrameRate = 131072;
inline constexpr int64_t videoTimelapse = 262144;
}  // namespace AssetMediaSubtype

enum class AssetResourceType : int64_t {
    photo = 1,
    video = 2,
    audio = 3,
    alternatePhoto = 4,
    fullSizePhoto = 5,
    fullSizeVideo = 6,
    adjustmentData = 7,
    adjustmentBasePhoto = 8,
    pairedVideo = 9,
};

enum class AuthorizationStatus : int64_t { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };
enum class AccessLevel { addOnly = 1, readWrite = 2 };

// Equality is exact on both doubles, so the slightest coordinate shift makes two asset records
// differ.
struct Location {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Location&) const = default;
};

}  // namespace photos

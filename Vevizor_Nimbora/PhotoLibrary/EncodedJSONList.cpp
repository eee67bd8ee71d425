/*
 * Decides whether a cached record or group is unchanged, so that its earlier JSON text can be
 * reused. The section overloads share sameSection, which compares the values with the record
 * overloads.
 */
#include "Vevizor_Nimbora/PhotoLibrary/EncodedJSONList.hpp"

#include <algorithm>

namespace vevizor {

namespace {
template <class S>
bool sameSection(const S& a, const S& b) {
    return a.id == b.id && a.date == b.date &&
           std::ranges::equal(a.values, b.values,
                              [](const auto& x, const auto& y) { return sameElement(x, y); });
}
}  // namespace

bool sameElement(const GalleryAsset& a, const GalleryAsset& b) {
    // A field added to the record must be compared here too, or a change to it alone would reuse
    // the old text.
    return a.id == b.id && a.size == b.size && a.date == b.date && a.pixelSize == b.pixelSize &&
           a.duration == b.duration && a.timestamp == b.timestamp && a.variance == b.variance &&
           a.isBestResult == b.isBestResult && a.fpo == b.fpo;
}

bool sameElement(const Section<GalleryAsset>& a, const Section<GalleryAsset>& b) { return sameSection(a, b); }

bool sameElement(const MediaAsset& a, const MediaAsset& b) {
    return a.id == b.id && a.date == b.date && a.size == b.size && a.variance == b.variance && a.fpo == b.fpo;
}

bool sameElement(const MediaAssetSection<MediaAsset>& a, const MediaAssetSection<MediaAsset>& b) {
    return sameSection(a, b);
}

}  // namespace vevizor

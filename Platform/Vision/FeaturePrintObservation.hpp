#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Object.hpp"

namespace vision {

enum class ElementType : std::int64_t { unknown = 0, float32 = 1, float64 = 2 };

// An image's feature print: a unit-length vector whose Euclidean distance to another print of the same
// revision says how alike the two images are (0 identical; shots of one scene stay well under 0.4).
class FeaturePrintObservation : public foundation::Object {
public:
    // Prints are made by GenerateImageFeaturePrintRequest or read back from their archive.
    FeaturePrintObservation(std::int64_t revision, std::vector<float> values);

    std::int64_t revision() const { return revision_; }
    ElementType elementType() const { return ElementType::float32; }
    std::int64_t elementCount() const { return static_cast<std::int64_t>(values_.size()); }
    std::span<const float> values() const { return values_; }
    // The elements as little-endian 32-bit floats.
    std::vector<std::uint8_t> data() const;

    // Euclidean distance. Throws VisionError (incompatibleObservations) when the revisions, element types or
    // counts differ.
    float computeDistance(const FeaturePrintObservation& other) const;

    // A versioned binary form: magic, format version, element type, revision, count, the elements and a
    // checksum. Reading refuses other versions, other element types and damaged data (VisionError, invalidData).
    std::vector<std::uint8_t> archivedData() const;
    static std::shared_ptr<FeaturePrintObservation> fromArchivedData(std::span<const std::uint8_t> bytes);
    // The archive in Base64, for JSON caches.
    std::string archivedBase64() const;
    static std::shared_ptr<FeaturePrintObservation> fromArchivedBase64(std::string_view text);

    std::string description() const override;

private:
    std::int64_t revision_;
    std::vector<float> values_;
};

}  // namespace vision

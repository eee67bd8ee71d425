#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Foundation/Data.hpp"

namespace vision {
class FeaturePrintObservation;
}

namespace vevizor {

// The keyed archive that the caches store for a record's feature print; an absent print is archived
// as the null marker so that a record always carries the key.
struct FeaturePrintArchive {
    static foundation::Data archive(const std::shared_ptr<const vision::FeaturePrintObservation>& print);
    // Null root: absent. Throws when the data is no archive of a print or of null.
    static std::shared_ptr<const vision::FeaturePrintObservation> unarchive(const foundation::Data& data);

    // The records' "fpo" key: an encoding error when the print cannot be archived, a corrupt-data
    // decoding error when the stored archive cannot be read.
    static void encodeField(nlohmann::ordered_json& json,
                            const std::shared_ptr<const vision::FeaturePrintObservation>& print);
    static std::shared_ptr<const vision::FeaturePrintObservation> decodeField(const nlohmann::ordered_json& json);
};

}  // namespace vevizor

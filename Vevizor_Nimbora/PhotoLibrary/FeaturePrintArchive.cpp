/*
 * Converts a feature print to and from the data that records keep under "fpo". The print's own
 * bytes sit in a keyed archive object with a single "print" entry. encodeField and decodeField
 * wrap archive and unarchive and turn their errors into coding errors that name the field.
 */
#include "Vevizor_Nimbora/PhotoLibrary/FeaturePrintArchive.hpp"

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/KeyedArchive.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"

namespace vevizor {

namespace {
// Written into each print's archive and compared on reading, so changing it would make stored
// prints unreadable.
const std::string printClass = "FeaturePrintObservation";
}

foundation::Data FeaturePrintArchive::archive(const std::shared_ptr<const vision::FeaturePrintObservation>& print) {
    using foundation::Value;
    if (!print) return foundation::KeyedArchiver::archivedData(Value(nullptr));
    Value::Dictionary fields{{"print", Value(foundation::Data(print->archivedData()))}};
    return foundation::KeyedArchiver::archivedData(foundation::KeyedArchive::object(printClass, std::move(fields)));
}

std::shared_ptr<const vision::FeaturePrintObservation> FeaturePrintArchive::unarchive(const foundation::Data& data) {
    auto root = foundation::KeyedUnarchiver::unarchivedValue(data, {printClass});
    if (root.isNull()) return nullptr;
    const auto* fields = root.dictionaryValue();
    // The null root has already returned, so whatever remains must be an object of the print class
    // with fields.
    if (foundation::KeyedArchive::className(root) != printClass || !fields)
        throw foundation::ArchiveError("the root is neither a feature print nor null");
    auto it = fields->find("print");
    // A missing entry and an entry that holds no data both end up as null here and fail with the
    // same error.
    const foundation::Data* bytes = it == fields->end() ? nullptr : it->second.dataValue();
    if (!bytes) throw foundation::ArchiveError("a feature print without its data");
    return vision::FeaturePrintObservation::fromArchivedData(bytes->bytes());
}

void FeaturePrintArchive::encodeField(nlohmann::ordered_json& json,
                                      const std::shared_ptr<const vision::FeaturePrintObservation>& print) {
    foundation::Data data;
    try {
        data = archive(print);
    } catch (const foundation::Error& error) {
        throw foundation::EncodingError("fpo: " + error.localizedDescription());
    }
    foundation::json::encodeField(json, "fpo", data);
}

std::shared_ptr<const vision::FeaturePrintObservation> FeaturePrintArchive::decodeField(
    const nlohmann::ordered_json& json) {
    // Read outside the try, so an error about the key itself passes on unchanged and only an
    // unreadable archive is reported as corrupt data.
    auto data = foundation::json::decodeField<foundation::Data>(json, "fpo");
    try {
        return unarchive(data);
    } catch (const foundation::Error& error) {
        throw foundation::DecodingError(foundation::DecodingError::Kind::dataCorrupted,
                                        "The feature print cannot be read: " + error.localizedDescription(), {"fpo"});
    }
}

}  // namespace vevizor

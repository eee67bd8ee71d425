#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/Value.hpp"

namespace foundation {

// JSON documents keep their members in insertion order, so records write their keys in declaration
// order.
using JSON = nlohmann::ordered_json;

// Why a document did not decode. `codingPath` names the place: "[0].type.device".
class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, std::string debugDescription, std::vector<std::string> codingPath = {});

    Kind kind() const { return kind_; }
    const std::string& debugDescription() const { return debugDescription_; }
    const std::vector<std::string>& codingPathComponents() const { return path_; }
    std::string codingPath() const;
    // "The data couldn't be read because it is missing." or "... isn't in the correct format."
    std::string localizedDescription() const override;
    // The same error one level further out (`component` is a key, or "[3]" for an array element).
    DecodingError prefixed(std::string component) const;

private:
    Kind kind_;
    std::string debugDescription_;
    std::vector<std::string> path_;
};

class EncodingError : public Error {
public:
    explicit EncodingError(std::string debugDescription);
};

namespace json {

// How one type is written and read. Specialised below for the platform's value types and the standard
// containers; any other type uses its to_json/from_json found by argument-dependent lookup (which
// NIMBORA_JSON_FIELDS writes).
template <class T, class = void>
struct Coder {
    static void encode(JSON& json, const T& value) { to_json(json, value); }
    static void decode(const JSON& json, T& value) { from_json(json, value); }
};

template <class T>
JSON encode(const T& value) {
    JSON json;
    Coder<T>::encode(json, value);
    return json;
}

template <class T>
void decode(const JSON& json, T& value) {
    Coder<T>::decode(json, value);
}

template <class T>
T decode(const JSON& json) {
    T value{};
    Coder<T>::decode(json, value);
    return value;
}

// "a string", "a number", ... for messages.
const char* describe(const JSON& json);
[[noreturn]] void throwTypeMismatch(const char* expected, const JSON& found);
void requireObject(const JSON& json);

// Runs `body`; a DecodingError from it gets `component` added in front of its coding path.
template <class F>
decltype(auto) nested(std::string_view component, F&& body) {
    try {
        return body();
    } catch (const DecodingError& error) {
        throw error.prefixed(std::string(component));
    }
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Writes `value` under `key`; an empty optional writes nothing.
template <class T>
void encodeField(JSON& object, std::string_view key, const T& value) {
    if constexpr (IsOptional<T>::value) {
        if (!value) return;
        object[std::string(key)] = encode(*value);
    } else {
        object[std::string(key)] = encode(value);
    }
}

// Reads `key` into `value`. A missing key or null fails, except into an optional (which is then
// empty); a wrong type fails either way. Keys the record does not read are ignored.
template <class T>
void decodeField(const JSON& object, std::string_view key, T& value) {
    requireObject(object);
    auto it = object.find(std::string(key));
    if constexpr (IsOptional<T>::value) {
        if (it == object.end() || it->is_null()) {
            value.reset();
            return;
        }
        typename T::value_type inner{};
        nested(key, [&] { Coder<typename T::value_type>::decode(*it, inner); });
        value = std::move(inner);
    } else {
        if (it == object.end())
            throw DecodingError(DecodingError::Kind::keyNotFound,
                                "No value associated with key \"" + std::string(key) + "\".", {std::string(key)});
        if (it->is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, "Expected a value but found null instead.",
                                {std::string(key)});
        nested(key, [&] { Coder<T>::decode(*it, value); });
    }
}

template <class T>
T decodeField(const JSON& object, std::string_view key) {
    T value{};
    decodeField(object, key, value);
    return value;
}

// Enumerations with associated values: {"caseName": {"label": value, ...}}.
JSON encodeCase(std::string_view caseName, JSON payload = JSON::object());
// The one member of `json` whose name is in `caseNames`, and its payload (members with other names
// are ignored). Fails unless exactly one such member is present.
std::pair<std::string, const JSON*> decodeCase(const JSON& json, std::initializer_list<std::string_view> caseNames);

// Raw-value enumerations: a table of cases and their raw values (strings or integers).
template <class E>
using RawValues = std::vector<std::pair<E, JSON>>;

template <class E>
JSON rawValueOf(E value, const RawValues<E>& table, const char* typeName) {
    for (const auto& [candidate, raw] : table)
        if (candidate == value) return raw;
    throw EncodingError(std::string("A value of ") + typeName + " has no raw value.");
}

[[noreturn]] void throwInvalidRawValue(const JSON& json, const char* typeName);

template <class E>
E caseForRawValue(const JSON& json, const RawValues<E>& table, const char* typeName) {
    if (!table.empty() && table.front().second.is_string() != json.is_string())
        throwTypeMismatch(table.front().second.is_string() ? "String" : "Int", json);
    for (const auto& [candidate, raw] : table)
        if (raw == json) return candidate;
    throwInvalidRawValue(json, typeName);
}

// The raw value of a case of an enumeration declared with NIMBORA_JSON_ENUM, and the case of a raw
// value (none when no case has it).
template <class E>
JSON rawValue(E value) {
    return rawValueOf(value, nimboraRawValues(static_cast<const E*>(nullptr)), "enumeration");
}
template <class E>
std::optional<E> fromRawValue(const JSON& raw) {
    for (const auto& [candidate, value] : nimboraRawValues(static_cast<const E*>(nullptr)))
        if (value == raw) return candidate;
    return std::nullopt;
}

// Numbers. Integers must be whole and fit the type; Bools are never numbers.
void encodeFloat(JSON& json, float value);
void encodeDouble(JSON& json, double value);
int64_t decodeInteger(const JSON& json, int64_t minimum, uint64_t maximum, const char* typeName);
uint64_t decodeUnsigned(const JSON& json, uint64_t maximum, const char* typeName);
double decodeNumber(const JSON& json, const char* typeName);

template <class T>
struct Coder<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void encode(JSON& json, const T& value) { json = value; }
    static void decode(const JSON& json, T& value) {
        if constexpr (std::is_signed_v<T>)
            value = static_cast<T>(decodeInteger(json, std::numeric_limits<T>::min(),
                                                 static_cast<uint64_t>(std::numeric_limits<T>::max()), "integer"));
        else
            value = static_cast<T>(decodeUnsigned(json, std::numeric_limits<T>::max(), "unsigned integer"));
    }
};

template <>
struct Coder<bool> {
    static void encode(JSON& json, const bool& value) { json = value; }
    static void decode(const JSON& json, bool& value) {
        if (!json.is_boolean()) throwTypeMismatch("Bool", json);
        value = json.get<bool>();
    }
};

template <>
struct Coder<float> {
    static void encode(JSON& json, const float& value) { encodeFloat(json, value); }
    static void decode(const JSON& json, float& value) { value = static_cast<float>(decodeNumber(json, "Float")); }
};

template <>
struct Coder<double> {
    static void encode(JSON& json, const double& value) { encodeDouble(json, value); }
    static void decode(const JSON& json, double& value) { value = decodeNumber(json, "Double"); }
};

template <>
struct Coder<std::string> {
    static void encode(JSON& json, const std::string& value) { json = value; }
    static void decode(const JSON& json, std::string& value) {
        if (!json.is_string()) throwTypeMismatch("String", json);
        value = json.get_ref<const std::string&>();
    }
};

// Seconds since 2001-01-01 00:00:00 UTC; whole numbers are read too.
template <>
struct Coder<Date> {
    static void encode(JSON& json, const Date& value) { encodeDouble(json, value.timeIntervalSinceReferenceDate()); }
    static void decode(const JSON& json, Date& value) { value = Date(decodeNumber(json, "Date")); }
};

// Base64 text.
template <>
struct Coder<Data> {
    static void encode(JSON& json, const Data& value) { json = value.base64EncodedString(); }
    static void decode(const JSON& json, Data& value);
};

// Upper-case text; either case is read.
template <>
struct Coder<UUID> {
    static void encode(JSON& json, const UUID& value) { json = value.uuidString(); }
    static void decode(const JSON& json, UUID& value);
};

// The absolute string.
template <>
struct Coder<URL> {
    static void encode(JSON& json, const URL& value) { json = value.absoluteString(); }
    static void decode(const JSON& json, URL& value);
};

// [x, y], [width, height] and [[x, y], [width, height]].
template <>
struct Coder<CGPoint> {
    static void encode(JSON& json, const CGPoint& value);
    static void decode(const JSON& json, CGPoint& value);
};
template <>
struct Coder<CGSize> {
    static void encode(JSON& json, const CGSize& value);
    static void decode(const JSON& json, CGSize& value);
};
template <>
struct Coder<CGRect> {
    static void encode(JSON& json, const CGRect& value);
    static void decode(const JSON& json, CGRect& value);
};

// A Value as plain JSON: data as Base64, dates as seconds since 2001, floats as their shortest text.
// Read back, numbers become integers or doubles and text stays text.
JSON fromValue(const Value& value);
Value toValue(const JSON& json);

template <>
struct Coder<Value> {
    static void encode(JSON& json, const Value& value) { json = fromValue(value); }
    static void decode(const JSON& json, Value& value) { value = toValue(json); }
};

template <>
struct Coder<JSON> {
    static void encode(JSON& json, const JSON& value) { json = value; }
    static void decode(const JSON& json, JSON& value) { value = json; }
};

// An empty optional is null.
template <class T>
struct Coder<std::optional<T>> {
    static void encode(JSON& json, const std::optional<T>& value) {
        if (value) Coder<T>::encode(json, *value);
        else json = nullptr;
    }
    static void decode(const JSON& json, std::optional<T>& value) {
        if (json.is_null()) {
            value.reset();
            return;
        }
        T inner{};
        Coder<T>::decode(json, inner);
        value = std::move(inner);
    }
};

// Arrays, and sets written as arrays. One element that does not decode fails the whole sequence.
template <class Sequence>
struct SequenceCoder {
    using Element = typename Sequence::value_type;
    static void encode(JSON& json, const Sequence& values) {
        json = JSON::array();
        for (const auto& element : values) json.push_back(json::encode<Element>(element));
    }
    static void decode(const JSON& json, Sequence& values) {
        if (!json.is_array()) throwTypeMismatch("Array", json);
        values.clear();
        size_t index = 0;
        for (const auto& element : json) {
            Element value{};
            nested("[" + std::to_string(index++) + "]", [&] { Coder<Element>::decode(element, value); });
            values.insert(values.end(), std::move(value));
        }
    }
};

template <class T>
struct Coder<std::vector<T>> : SequenceCoder<std::vector<T>> {};
template <class T>
struct Coder<std::set<T>> : SequenceCoder<std::set<T>> {};
template <class T>
struct Coder<std::unordered_set<T>> : SequenceCoder<std::unordered_set<T>> {};

// Dictionaries keyed by text are JSON objects. One value that does not decode fails the whole map.
template <class Map>
struct StringMapCoder {
    using Mapped = typename Map::mapped_type;
    static void encode(JSON& json, const Map& values) {
        json = JSON::object();
        // The keys are unique: appended without the ordered object's search of every member before.
        auto& members = json.get_ref<JSON::object_t&>();
        members.reserve(values.size());
        for (const auto& [key, value] : values) members.emplace_back(key, json::encode<Mapped>(value));
    }
    static void decode(const JSON& json, Map& values) {
        requireObject(json);
        values.clear();
        for (auto it = json.begin(); it != json.end(); ++it) {
            Mapped value{};
            nested(it.key(), [&] { Coder<Mapped>::decode(it.value(), value); });
            values.insert_or_assign(it.key(), std::move(value));
        }
    }
};

template <class T>
struct Coder<std::map<std::string, T>> : StringMapCoder<std::map<std::string, T>> {};
template <class T>
struct Coder<std::unordered_map<std::string, T>> : StringMapCoder<std::unordered_map<std::string, T>> {};

// Bounds on text read from outside the process or from a store. The code that walks a document
// (dump, masking, decoding) recurses once per level, and a document costs many times its text in
// memory: text beyond either bound is refused before it is parsed.
struct Limits {
    size_t maxBytes = 256u << 20;
    size_t maxDepth = 512;
};

// Whether `text` is at most `limits.maxBytes` long and nests arrays and objects at most
// `limits.maxDepth` deep. One pass, no recursion; strings are skipped, so brackets inside them do not
// count. Throws DecodingError (dataCorrupted) saying which bound was passed.
void requireWithinLimits(std::string_view text, const Limits& limits = {});
bool isWithinLimits(std::string_view text, const Limits& limits = {});

// Whole documents: compact text, and a parse that reports malformed text, or text beyond `limits`, as
// dataCorrupted.
std::string serialize(const JSON& json);
JSON parse(std::string_view text, const Limits& limits = {});
// The document, or none for malformed text or text beyond `limits`. `Document` is any of the library's
// JSON types.
template <class Document = JSON>
std::optional<Document> parseIfValid(std::string_view text, const Limits& limits = {}) {
    if constexpr (std::is_same_v<Document, JSON>) {
        try {
            return parse(text, limits);
        } catch (const DecodingError&) {
            return std::nullopt;
        }
    } else {
        if (!isWithinLimits(text, limits)) return std::nullopt;
        auto document = Document::parse(text, nullptr, false);
        if (document.is_discarded()) return std::nullopt;
        return document;
    }
}

}  // namespace json

// The platform coder's defaults: compact output, keys in declaration order, top-level fragments
// allowed. Throws EncodingError (a non-finite number, text that is not UTF-8).
class JSONEncoder {
public:
    template <class T>
    Data encode(const T& value) const {
        return Data::fromString(json::serialize(json::encode(value)));
    }
    template <class T>
    std::string encodeToString(const T& value) const {
        return json::serialize(json::encode(value));
    }
};

// Throws DecodingError, also for text beyond `limits`.
class JSONDecoder {
public:
    json::Limits limits;

    template <class T>
    T decode(const Data& data) const {
        return decode<T>(data.stringView());
    }
    template <class T>
    T decode(std::string_view text) const {
        return json::decode<T>(json::parse(text, limits));
    }
};

}  // namespace foundation

namespace foundation::json {
template <class T>
struct CoderSerializer {
    static void to_json(JSON& json, const T& value) { Coder<T>::encode(json, value); }
    static void from_json(const JSON& json, T& value) { Coder<T>::decode(json, value); }
};
}  // namespace foundation::json

// Lets the library's own conversions (`JSON j = date;`, `j.get<UUID>()`) use the same forms.
template <>
struct nlohmann::adl_serializer<foundation::Date> : foundation::json::CoderSerializer<foundation::Date> {};
template <>
struct nlohmann::adl_serializer<foundation::Data> : foundation::json::CoderSerializer<foundation::Data> {};
template <>
struct nlohmann::adl_serializer<foundation::UUID> : foundation::json::CoderSerializer<foundation::UUID> {};
template <>
struct nlohmann::adl_serializer<foundation::URL> : foundation::json::CoderSerializer<foundation::URL> {};
template <>
struct nlohmann::adl_serializer<foundation::Value> : foundation::json::CoderSerializer<foundation::Value> {};
template <>
struct nlohmann::adl_serializer<foundation::CGSize> : foundation::json::CoderSerializer<foundation::CGSize> {};
template <>
struct nlohmann::adl_serializer<foundation::CGPoint> : foundation::json::CoderSerializer<foundation::CGPoint> {};
template <>
struct nlohmann::adl_serializer<foundation::CGRect> : foundation::json::CoderSerializer<foundation::CGRect> {};

// Record coding in one line, placed in the record's namespace:
//   NIMBORA_JSON_FIELDS(StorageAssetPhoto, id, url)
// writes the fields under their own names in this order and reads them back (optionals may be
// missing or null). For keys that differ from the field names:
//   NIMBORA_JSON_KEYED(Capi, (fbp, "fbp"), (userAgent, "user_agent"))
// Raw-value enumerations:
//   NIMBORA_JSON_ENUM(WidgetSize, {WidgetSize::small, "small"}, {WidgetSize::medium, "medium"})
#define NIMBORA_JSON_EXPAND(x) x
#define NIMBORA_JSON_PICK(_1,_2,_3,_4,_5,_6,_7,_8,_9,_10,_11,_12,_13,_14,_15,_16,_17,_18,_19,_20,_21,_22,_23,_24,_25,_26,_27,_28,_29,_30,_31,_32,_33,_34,_35,_36,_37,_38,_39,_40,_41,_42,_43,_44,_45,_46,_47,_48, NAME, ...) NAME
#define NIMBORA_JSON_FOR_EACH(what, ...) \
    NIMBORA_JSON_EXPAND(NIMBORA_JSON_PICK(__VA_ARGS__, NIMBORA_JSON_FE48, NIMBORA_JSON_FE47, NIMBORA_JSON_FE46, NIMBORA_JSON_FE45, NIMBORA_JSON_FE44, NIMBORA_JSON_FE43, NIMBORA_JSON_FE42, NIMBORA_JSON_FE41, NIMBORA_JSON_FE40, NIMBORA_JSON_FE39, NIMBORA_JSON_FE38, NIMBORA_JSON_FE37, NIMBORA_JSON_FE36, NIMBORA_JSON_FE35, NIMBORA_JSON_FE34, NIMBORA_JSON_FE33, NIMBORA_JSON_FE32, NIMBORA_JSON_FE31, NIMBORA_JSON_FE30, NIMBORA_JSON_FE29, NIMBORA_JSON_FE28, NIMBORA_JSON_FE27, NIMBORA_JSON_FE26, NIMBORA_JSON_FE25, NIMBORA_JSON_FE24, NIMBORA_JSON_FE23, NIMBORA_JSON_FE22, NIMBORA_JSON_FE21, NIMBORA_JSON_FE20, NIMBORA_JSON_FE19, NIMBORA_JSON_FE18, NIMBORA_JSON_FE17, NIMBORA_JSON_FE16, NIMBORA_JSON_FE15, NIMBORA_JSON_FE14, NIMBORA_JSON_FE13, NIMBORA_JSON_FE12, NIMBORA_JSON_FE11, NIMBORA_JSON_FE10, NIMBORA_JSON_FE9, NIMBORA_JSON_FE8, NIMBORA_JSON_FE7, NIMBORA_JSON_FE6, NIMBORA_JSON_FE5, NIMBORA_JSON_FE4, NIMBORA_JSON_FE3, NIMBORA_JSON_FE2, NIMBORA_JSON_FE1)(what, __VA_ARGS__))
#define NIMBORA_JSON_FE1(what, x) what(x)
#define NIMBORA_JSON_FE2(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE1(what, __VA_ARGS__))
#define NIMBORA_JSON_FE3(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE2(what, __VA_ARGS__))
#define NIMBORA_JSON_FE4(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE3(what, __VA_ARGS__))
#define NIMBORA_JSON_FE5(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE4(what, __VA_ARGS__))
#define NIMBORA_JSON_FE6(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE5(what, __VA_ARGS__))
#define NIMBORA_JSON_FE7(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE6(what, __VA_ARGS__))
#define NIMBORA_JSON_FE8(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE7(what, __VA_ARGS__))
#define NIMBORA_JSON_FE9(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE8(what, __VA_ARGS__))
#define NIMBORA_JSON_FE10(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE9(what, __VA_ARGS__))
#define NIMBORA_JSON_FE11(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE10(what, __VA_ARGS__))
#define NIMBORA_JSON_FE12(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE11(what, __VA_ARGS__))
#define NIMBORA_JSON_FE13(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE12(what, __VA_ARGS__))
#define NIMBORA_JSON_FE14(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE13(what, __VA_ARGS__))
#define NIMBORA_JSON_FE15(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE14(what, __VA_ARGS__))
#define NIMBORA_JSON_FE16(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE15(what, __VA_ARGS__))
#define NIMBORA_JSON_FE17(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE16(what, __VA_ARGS__))
#define NIMBORA_JSON_FE18(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE17(what, __VA_ARGS__))
#define NIMBORA_JSON_FE19(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE18(what, __VA_ARGS__))
#define NIMBORA_JSON_FE20(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE19(what, __VA_ARGS__))
#define NIMBORA_JSON_FE21(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE20(what, __VA_ARGS__))
#define NIMBORA_JSON_FE22(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE21(what, __VA_ARGS__))
#define NIMBORA_JSON_FE23(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE22(what, __VA_ARGS__))
#define NIMBORA_JSON_FE24(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE23(what, __VA_ARGS__))
#define NIMBORA_JSON_FE25(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE24(what, __VA_ARGS__))
#define NIMBORA_JSON_FE26(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE25(what, __VA_ARGS__))
#define NIMBORA_JSON_FE27(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE26(what, __VA_ARGS__))
#define NIMBORA_JSON_FE28(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE27(what, __VA_ARGS__))
#define NIMBORA_JSON_FE29(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE28(what, __VA_ARGS__))
#define NIMBORA_JSON_FE30(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE29(what, __VA_ARGS__))
#define NIMBORA_JSON_FE31(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE30(what, __VA_ARGS__))
#define NIMBORA_JSON_FE32(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE31(what, __VA_ARGS__))
#define NIMBORA_JSON_FE33(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE32(what, __VA_ARGS__))
#define NIMBORA_JSON_FE34(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE33(what, __VA_ARGS__))
#define NIMBORA_JSON_FE35(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE34(what, __VA_ARGS__))
#define NIMBORA_JSON_FE36(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE35(what, __VA_ARGS__))
#define NIMBORA_JSON_FE37(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE36(what, __VA_ARGS__))
#define NIMBORA_JSON_FE38(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE37(what, __VA_ARGS__))
#define NIMBORA_JSON_FE39(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE38(what, __VA_ARGS__))
#define NIMBORA_JSON_FE40(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE39(what, __VA_ARGS__))
#define NIMBORA_JSON_FE41(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE40(what, __VA_ARGS__))
#define NIMBORA_JSON_FE42(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE41(what, __VA_ARGS__))
#define NIMBORA_JSON_FE43(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE42(what, __VA_ARGS__))
#define NIMBORA_JSON_FE44(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE43(what, __VA_ARGS__))
#define NIMBORA_JSON_FE45(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE44(what, __VA_ARGS__))
#define NIMBORA_JSON_FE46(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE45(what, __VA_ARGS__))
#define NIMBORA_JSON_FE47(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE46(what, __VA_ARGS__))
#define NIMBORA_JSON_FE48(what, x, ...) what(x) NIMBORA_JSON_EXPAND(NIMBORA_JSON_FE47(what, __VA_ARGS__))

#define NIMBORA_JSON_ENCODE_FIELD(field) ::foundation::json::encodeField(json, #field, value.field);
#define NIMBORA_JSON_DECODE_FIELD(field) ::foundation::json::decodeField(json, #field, value.field);
#define NIMBORA_JSON_ENCODE_KEYED_(field, key) ::foundation::json::encodeField(json, key, value.field);
#define NIMBORA_JSON_DECODE_KEYED_(field, key) ::foundation::json::decodeField(json, key, value.field);
#define NIMBORA_JSON_ENCODE_KEYED(pair) NIMBORA_JSON_ENCODE_KEYED_ pair
#define NIMBORA_JSON_DECODE_KEYED(pair) NIMBORA_JSON_DECODE_KEYED_ pair

#define NIMBORA_JSON_FIELDS(Type, ...)                                                   \
    [[maybe_unused]] inline void to_json(::foundation::JSON& json, const Type& value) {   \
        json = ::foundation::JSON::object();                                             \
        NIMBORA_JSON_FOR_EACH(NIMBORA_JSON_ENCODE_FIELD, __VA_ARGS__)                    \
    }                                                                                    \
    [[maybe_unused]] inline void from_json(const ::foundation::JSON& json, Type& value) { \
        ::foundation::json::requireObject(json);                                         \
        NIMBORA_JSON_FOR_EACH(NIMBORA_JSON_DECODE_FIELD, __VA_ARGS__)                    \
    }

#define NIMBORA_JSON_KEYED(Type, ...)                                                    \
    [[maybe_unused]] inline void to_json(::foundation::JSON& json, const Type& value) {   \
        json = ::foundation::JSON::object();                                             \
        NIMBORA_JSON_FOR_EACH(NIMBORA_JSON_ENCODE_KEYED, __VA_ARGS__)                    \
    }                                                                                    \
    [[maybe_unused]] inline void from_json(const ::foundation::JSON& json, Type& value) { \
        ::foundation::json::requireObject(json);                                         \
        NIMBORA_JSON_FOR_EACH(NIMBORA_JSON_DECODE_KEYED, __VA_ARGS__)                    \
    }

#define NIMBORA_JSON_ENUM(Type, ...)                                                                       \
    [[maybe_unused]] inline const ::foundation::json::RawValues<Type>& nimboraRawValues(const Type*) {      \
        static const ::foundation::json::RawValues<Type> table = {__VA_ARGS__};                            \
        return table;                                                                                      \
    }                                                                                                      \
    [[maybe_unused]] inline void to_json(::foundation::JSON& json, const Type& value) {                     \
        json = ::foundation::json::rawValueOf(value, nimboraRawValues(static_cast<const Type*>(nullptr)), #Type); \
    }                                                                                                      \
    [[maybe_unused]] inline void from_json(const ::foundation::JSON& json, Type& value) {                   \
        value = ::foundation::json::caseForRawValue(json, nimboraRawValues(static_cast<const Type*>(nullptr)), #Type); \
    }

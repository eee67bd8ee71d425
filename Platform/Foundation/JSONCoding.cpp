/*
 * Converts between JSON text, JSON trees and the program's own values. parse checks size and
 * nesting first, then lets a SAX builder make the tree; serialize goes the other way. The coders
 * and the number helpers move single values in and out of a tree, while fromValue and toValue walk
 * a whole loosely typed Value. Library exceptions raised while parsing or dumping are turned into
 * DecodingError or EncodingError, and a DecodingError carries the path to the element that failed.
 */
#include "Platform/Foundation/JSONCoding.hpp"

#include <charconv>
#include <unordered_map>
#include <cstdlib>

namespace foundation {

namespace {
// Joins components with dots, except that an index in brackets attaches directly: "items", "[2]",
// "name" gives "items[2].name".
std::string renderPath(const std::vector<std::string>& path) {
    std::string text;
    for (const auto& component : path) {
        if (!component.empty() && component.front() == '[') {
            text += component;
        } else {
            if (!text.empty()) text += ".";
            text += component;
        }
    }
    return text;
}

std::string fullMessage(const std::string& description, const std::vector<std::string>& path) {
    if (path.empty()) return description;
    return description + " (at " + renderPath(path) + ")";
}
}  // namespace

// The base class is initialised before the members, so fullMessage reads both parameters before
// they are moved from.
DecodingError::DecodingError(Kind kind, std::string debugDescription, std::vector<std::string> codingPath)
    : Error("DecodingError", static_cast<long>(kind), fullMessage(debugDescription, codingPath)),
      kind_(kind),
      debugDescription_(std::move(debugDescription)),
      path_(std::move(codingPath)) {}

std::string DecodingError::codingPath() const { return renderPath(path_); }

std::string DecodingError::localizedDescription() const {
    if (kind_ == Kind::keyNotFound || kind_ == Kind::valueNotFound)
        return "The data couldn't be read because it is missing.";
    return "The data couldn't be read because it isn't in the correct format.";
}

// Puts one outer component in front, so a path grows from the inside out as an error travels up.
// The new error starts from the bare debugDescription_; starting from the full message would
// append the path twice.
DecodingError DecodingError::prefixed(std::string component) const {
    std::vector<std::string> path;
    path.reserve(path_.size() + 1);
    path.push_back(std::move(component));
    path.insert(path.end(), path_.begin(), path_.end());
    return DecodingError(kind_, debugDescription_, std::move(path));
}

EncodingError::EncodingError(std::string debugDescription) : Error("EncodingError", 0, std::move(debugDescription)) {}

namespace json {

const char* describe(const JSON& json) {
    switch (json.type()) {
    case JSON::value_t::null: return "null";
    case JSON::value_t::boolean: return "a bool";
    case JSON::value_t::number_integer:
    case JSON::value_t::number_unsigned:
    case JSON::value_t::number_float: return "a number";
    case JSON::value_t::string: return "a string";
    case JSON::value_t::array: return "an array";
    case JSON::value_t::object: return "a dictionary";
    default: return "an unsupported value";
    }
}

// Does not return. decodeNumber, decodeInteger and decodeUnsigned end with this call and have no
// return statement after it.
void throwTypeMismatch(const char* expected, const JSON& found) {
    throw DecodingError(DecodingError::Kind::typeMismatch,
                        std::string("Expected to decode ") + expected + " but found " + describe(found) + " instead.");
}

void requireObject(const JSON& json) {
    if (!json.is_object()) throwTypeMismatch("Dictionary", json);
}

// Wraps the payload in an object with the case name as its one key, the shape decodeCase reads
// back.
JSON encodeCase(std::string_view caseName, JSON payload) {
    JSON json = JSON::object();
    json[std::string(caseName)] = std::move(payload);
    return json;
}

// Finds the one key that names a known case. Other keys are ignored, but no match or two matches
// is an error. The returned pointer refers into `json`, which must outlive it.
std::pair<std::string, const JSON*> decodeCase(const JSON& json, std::initializer_list<std::string_view> caseNames) {
    requireObject(json);
    std::pair<std::string, const JSON*> found{"", nullptr};
    int count = 0;
    for (auto it = json.begin(); it != json.end(); ++it) {
        for (auto name : caseNames) {
            if (it.key() == name) {
                // Keeps the first match and goes on counting, so that a second known key is
                // noticed below.
                if (count++ == 0) found = {it.key(), &it.value()};
                break;
            }
        }
    }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "Invalid number of keys found, expected one.");
    return found;
}

void throwInvalidRawValue(const JSON& json, const char* typeName) {
    // A string is shown as it is, without JSON quotes; anything else as its JSON text.
    std::string raw = json.is_string() ? json.get_ref<const std::string&>() : json.dump();
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        std::string("Cannot initialize ") + typeName + " from invalid " +
                            (json.is_string() ? "String" : "Int") + " value " + raw);
}

// JSON has no notation for infinity or NaN, so these are refused here instead of being written as
// something else.
void encodeDouble(JSON& json, double value) {
    if (!std::isfinite(value)) throw EncodingError("Unable to encode the non-finite number " + std::to_string(value) + ".");
    json = value;
}

void encodeFloat(JSON& json, float value) {
    if (!std::isfinite(value)) throw EncodingError("Unable to encode the non-finite number " + std::to_string(value) + ".");
    // The float's own shortest text ("0.1", not 0.10000000149011612), held as the nearest double.
    char buffer[48];
    // One byte of the buffer is held back for the terminator that strtod needs, since to_chars
    // writes none.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    json = std::strtod(buffer, nullptr);
}

double decodeNumber(const JSON& json, const char* typeName) {
    if (json.is_number_float()) return json.get<double>();
    // is_number_integer is also true for unsigned numbers, so the unsigned case is told apart
    // first; reading a large one as int64_t would change its value.
    if (json.is_number_integer()) return json.is_number_unsigned() ? static_cast<double>(json.get<uint64_t>())
                                                                    : static_cast<double>(json.get<int64_t>());
    throwTypeMismatch(typeName, json);
}

namespace {
[[noreturn]] void throwDoesNotFit(const JSON& json, const char* typeName) {
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        "Parsed JSON number <" + json.dump() + "> does not fit in " + typeName + ".");
}

// A float that holds a whole number is read as that integer; anything else does not fit.
bool wholeNumber(const JSON& json, long double& value) {
    double d = json.get<double>();
    // Infinity and NaN are ruled out first. 3.0 passes and is read as 3, while 3.5 is refused.
    if (!std::isfinite(d) || std::trunc(d) != d) return false;
    value = d;
    return true;
}
}  // namespace

// Reads an integer between `minimum` and `maximum` from any of the three ways the library stores a
// number. The bounds are checked before the narrowing cast, so a value out of range throws instead
// of wrapping: with a maximum of 127, 200 is reported as not fitting.
int64_t decodeInteger(const JSON& json, int64_t minimum, uint64_t maximum, const char* typeName) {
    // Must come before the is_number_integer test, which unsigned numbers pass too.
    if (json.is_number_unsigned()) {
        uint64_t v = json.get<uint64_t>();
        if (v > maximum) throwDoesNotFit(json, typeName);
        return static_cast<int64_t>(v);
    }
    if (json.is_number_integer()) {
        int64_t v = json.get<int64_t>();
        // The cast to unsigned is made for positive values alone; a negative one would turn into a
        // huge number and look too large.
        if (v < minimum || (v > 0 && static_cast<uint64_t>(v) > maximum)) throwDoesNotFit(json, typeName);
        return v;
    }
    if (json.is_number_float()) {
        long double v;
        if (!wholeNumber(json, v) || v < static_cast<long double>(minimum) || v > static_cast<long double>(maximum))
            throwDoesNotFit(json, typeName);
        return static_cast<int64_t>(v);
    }
    throwTypeMismatch(typeName, json);
}

// The unsigned counterpart of decodeInteger, with zero as the implied minimum.
uint64_t decodeUnsigned(const JSON& json, uint64_t maximum, const char* typeName) {
    if (json.is_number_unsigned()) {
        uint64_t v = json.get<uint64_t>();
        if (v > maximum) throwDoesNotFit(json, typeName);
        return v;
    }
    if (json.is_number_integer()) throwDoesNotFit(json, typeName);  // negative
    if (json.is_number_float()) {
        long double v;
        if (!wholeNumber(json, v) || v < 0 || v > static_cast<long double>(maximum)) throwDoesNotFit(json, typeName);
        return static_cast<uint64_t>(v);
    }
    throwTypeMismatch(typeName, json);
}

// Like the UUID and URL decoders below, tells a wrong JSON type from a string with bad content:
// the first is a type mismatch, the second corrupted data. `value` is assigned last, so it keeps
// its old content when decoding throws.
void Coder<Data>::decode(const JSON& json, Data& value) {
    if (!json.is_string()) throwTypeMismatch("Data", json);
    auto data = Data::fromBase64(json.get_ref<const std::string&>());
    if (!data) throw DecodingError(DecodingError::Kind::dataCorrupted, "Encountered Data is not valid Base64.");
    value = std::move(*data);
}

void Coder<UUID>::decode(const JSON& json, UUID& value) {
    if (!json.is_string()) throwTypeMismatch("UUID", json);
    auto uuid = UUID::fromString(json.get_ref<const std::string&>());
    if (!uuid) throw DecodingError(DecodingError::Kind::dataCorrupted, "Attempted to decode UUID from invalid UUID string.");
    value = *uuid;
}

void Coder<URL>::decode(const JSON& json, URL& value) {
    if (!json.is_string()) throwTypeMismatch("URL", json);
    auto url = URL::string(json.get_ref<const std::string&>());
    if (!url) throw DecodingError(DecodingError::Kind::dataCorrupted, "Invalid URL string.");
    value = *url;
}

namespace {
// Reads an array of exactly two numbers; a longer array is refused just like a shorter one.
std::pair<double, double> decodePair(const JSON& json, const char* typeName) {
    if (!json.is_array()) throwTypeMismatch(typeName, json);
    if (json.size() != 2)
        throw DecodingError(DecodingError::Kind::valueNotFound,
                            std::string("Expected two numbers for ") + typeName + " but found " +
                                std::to_string(json.size()) + ".");
    // The component starts with a bracket so that renderPath attaches it without a dot.
    double a = nested("[0]", [&] { return decodeNumber(json[0], "Double"); });
    double b = nested("[1]", [&] { return decodeNumber(json[1], "Double"); });
    return {a, b};
}

// Both numbers go through encodeDouble, so a non-finite one throws. CGRect::null() therefore
// cannot be encoded, as its origin is infinite, whereas CGRect::infinite() has finite numbers and
// can.
JSON encodePair(double a, double b) {
    JSON json = JSON::array();
    JSON first, second;
    encodeDouble(first, a);
    encodeDouble(second, b);
    json.push_back(std::move(first));
    json.push_back(std::move(second));
    return json;
}
}  // namespace

void Coder<CGPoint>::encode(JSON& json, const CGPoint& value) { json = encodePair(value.x, value.y); }
void Coder<CGPoint>::decode(const JSON& json, CGPoint& value) {
    auto [x, y] = decodePair(json, "CGPoint");
    value = {x, y};
}
void Coder<CGSize>::encode(JSON& json, const CGSize& value) { json = encodePair(value.width, value.height); }
void Coder<CGSize>::decode(const JSON& json, CGSize& value) {
    auto [width, height] = decodePair(json, "CGSize");
    value = {width, height};
}
void Coder<CGRect>::encode(JSON& json, const CGRect& value) {
    // Nested pairs, origin before size: CGRect(1, 2, 3, 4) becomes [[1.0, 2.0], [3.0, 4.0]].
    json = JSON::array({encodePair(value.origin.x, value.origin.y), encodePair(value.size.width, value.size.height)});
}
void Coder<CGRect>::decode(const JSON& json, CGRect& value) {
    if (!json.is_array()) throwTypeMismatch("CGRect", json);
    if (json.size() != 2)
        throw DecodingError(DecodingError::Kind::valueNotFound, "Expected an origin and a size for CGRect.");
    // Decoded into locals first, so a bad size does not leave `value` with just a new origin.
    CGPoint origin;
    CGSize size;
    nested("[0]", [&] { Coder<CGPoint>::decode(json[0], origin); });
    nested("[1]", [&] { Coder<CGSize>::decode(json[1], size); });
    value = CGRect(origin, size);
}

// Converts recursively. JSON has fewer kinds than Value, so some are folded together: data becomes
// a Base64 string, and a date becomes its seconds since the reference date. toValue cannot tell
// these from plain strings and numbers, so they come back as such. A non-finite number at any
// depth throws EncodingError.
JSON fromValue(const Value& value) {
    JSON json;
    switch (value.kind()) {
    case Value::Kind::null: return nullptr;
    case Value::Kind::boolean: return *value.boolValue();
    case Value::Kind::integer: return *value.int64Value();
    case Value::Kind::float32: encodeFloat(json, *value.floatValue()); return json;
    case Value::Kind::float64: encodeDouble(json, *value.doubleValue()); return json;
    case Value::Kind::string: return *value.stringValue();
    case Value::Kind::data: return value.dataValue()->base64EncodedString();
    case Value::Kind::date: encodeDouble(json, value.dateValue()->timeIntervalSinceReferenceDate()); return json;
    case Value::Kind::array:
        json = JSON::array();
        for (const auto& element : *value.arrayValue()) json.push_back(fromValue(element));
        return json;
    case Value::Kind::dictionary:
        json = JSON::object();
        for (const auto& [key, element] : *value.dictionaryValue()) json[key] = fromValue(element);
        return json;
    }
    return json;
}

Value toValue(const JSON& json) {
    switch (json.type()) {
    case JSON::value_t::boolean: return json.get<bool>();
    case JSON::value_t::number_integer: return json.get<int64_t>();
    case JSON::value_t::number_unsigned: {
        uint64_t v = json.get<uint64_t>();
        // Value holds signed integers, so one above the int64_t maximum, such as
        // 9223372036854775808, becomes a double, which may round it.
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<double>(v);
        return static_cast<int64_t>(v);
    }
    case JSON::value_t::number_float: return json.get<double>();
    case JSON::value_t::string: return json.get<std::string>();
    case JSON::value_t::array: {
        Value::Array array;
        array.reserve(json.size());
        for (const auto& element : json) array.push_back(toValue(element));
        return array;
    }
    case JSON::value_t::object: {
        Value::Dictionary dictionary;
        for (auto it = json.begin(); it != json.end(); ++it) dictionary.insert_or_assign(it.key(), toValue(it.value()));
        return dictionary;
    }
    // Null ends up here, together with kinds that have no Value counterpart.
    default: return nullptr;
    }
}

// dump throws on strings that are not valid UTF-8, among other things; callers see that as an
// EncodingError.
std::string serialize(const JSON& json) {
    try {
        return json.dump();
    } catch (const JSON::exception& error) {
        throw EncodingError(std::string("Unable to encode the value: ") + error.what());
    }
}

namespace {
// The first bound `text` passes, or none.
std::optional<std::string> limitPassed(std::string_view text, const Limits& limits) {
    // Checked before the scan, so an oversized text is refused without being read. A text of
    // exactly maxBytes passes.
    if (text.size() > limits.maxBytes)
        return "The text is " + std::to_string(text.size()) + " bytes long, more than the " +
               std::to_string(limits.maxBytes) + " allowed.";
    // One pass that counts open brackets without parsing. It does not match bracket kinds or check
    // syntax, which is left to the parser.
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string. Brackets inside
            // strings do not count as nesting.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a maxDepth of 2, "[[" passes and the third "[" raises depth to 3 and is
            // refused.
            if (++depth > limits.maxDepth)
                return "Arrays and objects nest deeper than " + std::to_string(limits.maxDepth) + " levels.";
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}
}  // namespace

void requireWithinLimits(std::string_view text, const Limits& limits) {
    if (auto passed = limitPassed(text, limits))
        throw DecodingError(DecodingError::Kind::dataCorrupted, "The given data was not valid JSON. " + *passed);
}

bool isWithinLimits(std::string_view text, const Limits& limits) { return !limitPassed(text, limits); }

namespace {
// Builds the document as the library's own parser does, but finds an object's keys through an index
// once it has more than a few: the ordered object looks a key up member by member, so an object of
// n members (a cache keyed by sender) would take n² / 2 comparisons to read. A repeated key keeps
// its first place and takes the last value, as the library's parser does.
class DocumentBuilder {
public:
    explicit DocumentBuilder(JSON& root) : root_(root) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(JSON::number_integer_t v) { return value(v); }
    bool number_unsigned(JSON::number_unsigned_t v) { return value(v); }
    bool number_float(JSON::number_float_t v, const JSON::string_t&) { return value(v); }
    bool string(JSON::string_t& v) { return value(std::move(v)); }
    bool binary(JSON::binary_t& v) { return value(JSON::binary(v)); }
    bool start_object(std::size_t) {
        // place runs before the push, while the back of open_ is still the parent that receives
        // the new object.
        open_.push_back({place(JSON::object()), {}});
        return true;
    }
    // Finds or appends the member called `name` and points member_ at it, ready for the value that
    // follows. A new member holds null until then.
    bool key(JSON::string_t& name) {
        // The members as the list they are, so that none is looked up by key.
        auto& members = static_cast<JSON::object_t::Container&>(open_.back().value->get_ref<JSON::object_t&>());
        auto& index = open_.back().index;
        constexpr size_t searched = 16;
        // The first 16 members are searched one by one. When the next key arrives, they are all
        // entered in the index, which serves lookups from then on. emplace leaves existing entries
        // alone, so running this again at the same size changes nothing.
        if (members.size() == searched)
            for (size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
        std::optional<size_t> found;
        if (members.size() < searched) {
            for (size_t i = 0; i < members.size() && !found; ++i)
                if (members[i].first == name) found = i;
        } else if (auto it = index.find(name); it != index.end()) {
            found = it->second;
        }
        if (!found) {
            // The position is taken before the append, so it is the slot the new member will fill.
            // The 17th distinct key gets 16.
            found = members.size();
            if (members.size() >= searched) index.emplace(name, *found);
            // Known to be new: appended without the ordered object's own search.
            members.emplace_back(name, nullptr);
        }
        // Taken after the append, which may have moved the members to new storage.
        member_ = &members[*found].second;
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back({place(JSON::array()), {}});
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        // The template parameter keeps the exception's concrete type; parse catches it through the
        // common base class.
        throw error;
    }

private:
    struct Open {
        // Points into the parent container, or at the root. It stays valid because the parent gets
        // no further elements until this container is closed.
        JSON* value;
        // Key to position in the member list; positions stay right when the list reallocates.
        // Empty for arrays and small objects.
        std::unordered_map<std::string, size_t> index;
    };
    // Where the next value goes: the root, the end of the open array or the member just named.
    template <class V>
    JSON* place(V&& v) {
        // Nothing is open, so this value is the document itself.
        if (open_.empty()) {
            root_ = JSON(std::forward<V>(v));
            return &root_;
        }
        JSON& container = *open_.back().value;
        if (container.is_array()) {
            auto& items = container.get_ref<JSON::array_t&>();
            items.emplace_back(std::forward<V>(v));
            return &items.back();
        }
        *member_ = JSON(std::forward<V>(v));
        return member_;
    }
    template <class V>
    bool value(V&& v) {
        place(std::forward<V>(v));
        return true;
    }

    JSON& root_;
    // The containers being filled, outermost first.
    std::vector<Open> open_;
    // Set by key and used by the next place in an object. A nested object overwrites it, which
    // does no harm because the parent's next member begins with its own key call.
    JSON* member_ = nullptr;
};
}  // namespace

JSON parse(std::string_view text, const Limits& limits) {
    // Runs before the parser, so text that is too long or too deep never gets a tree built. The
    // depth limit also bounds the recursion of toValue on the result.
    requireWithinLimits(text, limits);
    try {
        JSON document;
        DocumentBuilder builder(document);
        // The result need not be tested: the builder's handlers return true or throw, so a failed
        // parse leaves through the catch below.
        JSON::sax_parse(text.begin(), text.end(), &builder);
        return document;
    } catch (const JSON::exception& error) {
        // Not only syntax: a number too large for a double ("1e999") is an out-of-range error.
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            std::string("The given data was not valid JSON. ") + error.what());
    }
}

}  // namespace json
}  // namespace foundation

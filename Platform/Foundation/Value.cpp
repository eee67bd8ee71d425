/*
 * Reads, prints and compares the variant inside a Value, and turns rectangles into dictionary
 * values and back. The single-kind accessors test the variant's active alternative; the other
 * functions build on them, and most switch on kind() first and then dereference the matching
 * accessor unchecked. That relies on Kind listing its cases in the same order as the variant's
 * alternatives. Data, arrays and dictionaries sit behind shared pointers to const, so copies of a
 * Value share them.
 */
#include "Platform/Foundation/Value.hpp"

#include <charconv>
#include <cmath>

namespace foundation {

// An empty vector gives an empty array, not null.
Value::Value(const std::vector<std::string>& strings) {
    Array array;
    array.reserve(strings.size());
    for (const auto& s : strings) array.emplace_back(s);
    storage_ = std::make_shared<const Array>(std::move(array));
}

const char* Value::kindName(Kind kind) {
    switch (kind) {
    case Kind::null: return "null";
    case Kind::boolean: return "bool";
    case Kind::integer: return "int";
    case Kind::float32: return "float";
    case Kind::float64: return "double";
    case Kind::string: return "string";
    case Kind::data: return "data";
    case Kind::date: return "date";
    case Kind::array: return "array";
    case Kind::dictionary: return "dictionary";
    }
    return "?";
}

// The match is exact: integer 1 gives none here, not true.
std::optional<bool> Value::boolValue() const {
    if (auto* v = std::get_if<bool>(&storage_)) return *v;
    return std::nullopt;
}

std::optional<int64_t> Value::int64Value() const {
    if (auto* v = std::get_if<int64_t>(&storage_)) return *v;
    return std::nullopt;
}

std::optional<float> Value::floatValue() const {
    if (auto* v = std::get_if<float>(&storage_)) return *v;
    return std::nullopt;
}

std::optional<double> Value::doubleValue() const {
    if (auto* v = std::get_if<double>(&storage_)) return *v;
    return std::nullopt;
}

const std::string* Value::stringValue() const { return std::get_if<std::string>(&storage_); }

// The pointer is borrowed and stays valid while some Value still shares this data. The one from
// stringValue() points into the Value itself, so it ends when that Value is reassigned or
// destroyed.
const Data* Value::dataValue() const {
    auto* v = std::get_if<std::shared_ptr<const Data>>(&storage_);
    return v ? v->get() : nullptr;
}

std::optional<Date> Value::dateValue() const {
    if (auto* v = std::get_if<Date>(&storage_)) return *v;
    return std::nullopt;
}

const Value::Array* Value::arrayValue() const {
    auto* v = std::get_if<std::shared_ptr<const Array>>(&storage_);
    return v ? v->get() : nullptr;
}

const Value::Dictionary* Value::dictionaryValue() const {
    auto* v = std::get_if<std::shared_ptr<const Dictionary>>(&storage_);
    return v ? v->get() : nullptr;
}

// Booleans don't count as numbers. Integers beyond 2^53 may round: 9007199254740993 becomes
// 9007199254740992.
std::optional<double> Value::numberValue() const {
    switch (kind()) {
    case Kind::integer: return static_cast<double>(*int64Value());
    case Kind::float32: return static_cast<double>(*floatValue());
    case Kind::float64: return *doubleValue();
    default: return std::nullopt;
    }
}

// All or nothing: one element of another kind gives none, while an empty array gives an empty
// vector.
std::optional<std::vector<std::string>> Value::stringArrayValue() const {
    auto* array = arrayValue();
    if (!array) return std::nullopt;
    std::vector<std::string> strings;
    strings.reserve(array->size());
    for (const auto& element : *array) {
        auto* s = element.stringValue();
        if (!s) return std::nullopt;
        strings.push_back(*s);
    }
    return strings;
}

// A key stored with a null value returns a pointer to that null Value, so a non-null result
// doesn't mean the entry has content.
const Value* Value::find(const std::string& key) const {
    auto* dictionary = dictionaryValue();
    if (!dictionary) return nullptr;
    auto it = dictionary->find(key);
    return it == dictionary->end() ? nullptr : &it->second;
}

namespace {
template <class F>
std::string shortest(F value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    // Writes the fewest digits that read back to the same F, so float 0.1 prints "0.1"; widened to
    // double first it would print 0.10000000149011612. No terminator is written, hence the end
    // taken from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void quote(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        // Only quotes and backslashes are escaped; line breaks pass through, so the result is not
        // strict JSON.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}
}  // namespace

// Recurses through containers. Dictionary entries come out in the map's key order, so {b: 1, a:
// "x"} prints as {"a": "x", "b": 1}.
std::string Value::description() const {
    std::string out;
    switch (kind()) {
    case Kind::null: return "null";
    case Kind::boolean: return *boolValue() ? "true" : "false";
    case Kind::integer: return std::to_string(*int64Value());
    case Kind::float32: return shortest(*floatValue());
    case Kind::float64: return shortest(*doubleValue());
    case Kind::string: quote(out, *stringValue()); return out;
    case Kind::data: return "{length = " + std::to_string(dataValue()->count()) + " bytes}";
    case Kind::date: return dateValue()->description();
    case Kind::array: {
        out = "[";
        bool first = true;
        for (const auto& element : *arrayValue()) {
            if (!first) out += ", ";
            first = false;
            out += element.description();
        }
        return out + "]";
    }
    case Kind::dictionary: {
        out = "{";
        bool first = true;
        for (const auto& [key, element] : *dictionaryValue()) {
            if (!first) out += ", ";
            first = false;
            quote(out, key);
            out += ": " + element.description();
        }
        return out + "}";
    }
    }
    return out;
}

// Shared kinds are dereferenced because comparing storage_ would compare pointers, making two
// equal arrays built separately differ. The kind check comes first so that both dereferences are
// valid.
bool operator==(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Value::Kind::data: return *a.dataValue() == *b.dataValue();
    case Value::Kind::array: return *a.arrayValue() == *b.arrayValue();
    case Value::Kind::dictionary: return *a.dictionaryValue() == *b.dictionaryValue();
    // Two nulls are equal here, but a NaN is unequal even to itself.
    default: return a.storage_ == b.storage_;
    }
}

Value rectValue(const CGRect& rect) {
    return Value::Dictionary{{"x", rect.origin.x},
                             {"y", rect.origin.y},
                             {"width", rect.size.width},
                             {"height", rect.size.height}};
}

// Integer and float entries are accepted as well as doubles, and extra keys are ignored. A missing
// or non-numeric entry, or a value that isn't a dictionary, gives none.
std::optional<CGRect> rectFromValue(const Value& value) {
    auto number = [&](const char* key) -> std::optional<double> {
        auto* entry = value.find(key);
        return entry ? entry->numberValue() : std::nullopt;
    };
    auto x = number("x"), y = number("y"), width = number("width"), height = number("height");
    if (!x || !y || !width || !height) return std::nullopt;
    return CGRect(*x, *y, *width, *height);
}

}  // namespace foundation

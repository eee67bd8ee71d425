#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Geometry.hpp"

namespace foundation {

// The platform's "any" for property lists, analytics parameters, remote-config values, user info
// and token claims. The kind a value was made with is kept through every copy, store and load: a
// Float stays a Float, an integer never turns into a Bool.
class Value {
public:
    enum class Kind { null, boolean, integer, float32, float64, string, data, date, array, dictionary };
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I value) : storage_(static_cast<int64_t>(value)) {}
    Value(float value) : storage_(value) {}
    Value(double value) : storage_(value) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(std::string_view value) : storage_(std::string(value)) {}
    Value(Data value) : storage_(std::make_shared<const Data>(std::move(value))) {}
    Value(Date value) : storage_(value) {}
    Value(Array value) : storage_(std::make_shared<const Array>(std::move(value))) {}
    Value(Dictionary value) : storage_(std::make_shared<const Dictionary>(std::move(value))) {}
    Value(const std::vector<std::string>& strings);

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::null; }
    // The kind's name, for messages: "null", "bool", "int", "float", "double", "string", "data",
    // "date", "array", "dictionary".
    static const char* kindName(Kind kind);

    // Each accessor answers only for its own kind.
    std::optional<bool> boolValue() const;
    std::optional<int64_t> int64Value() const;
    std::optional<float> floatValue() const;
    std::optional<double> doubleValue() const;
    const std::string* stringValue() const;
    const Data* dataValue() const;
    std::optional<Date> dateValue() const;
    const Array* arrayValue() const;
    const Dictionary* dictionaryValue() const;
    // Any number (integer, float or double) as a double.
    std::optional<double> numberValue() const;
    // An array whose elements are all strings.
    std::optional<std::vector<std::string>> stringArrayValue() const;

    // The entry of a dictionary; null when absent or not a dictionary.
    const Value* find(const std::string& key) const;

    // Readable text of the value, for logs and "%@".
    std::string description() const;

    // Same kind and equal content. Float 1 and double 1 are different values.
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, int64_t, float, double, std::string, std::shared_ptr<const Data>, Date,
                 std::shared_ptr<const Array>, std::shared_ptr<const Dictionary>>
        storage_;
};

// A rectangle as a user-info value ({"x","y","width","height"} of doubles) and back.
Value rectValue(const CGRect& rect);
std::optional<CGRect> rectFromValue(const Value& value);

}  // namespace foundation

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"

namespace photos {

struct AssetRecord;

// The asset properties a predicate or a sort can name.
enum class AssetKey {
    localIdentifier,
    mediaType,
    mediaSubtypes,
    creationDate,
    modificationDate,
    pixelWidth,
    pixelHeight,
    duration,
    favorite,
    hidden,
    burstIdentifier,
    representsBurst,
};

// Name as written in format strings and sort descriptors; "mediaSubtype", "isFavorite" and "isHidden"
// are accepted spellings too. Unknown names give none.
std::optional<AssetKey> assetKeyNamed(std::string_view name);
std::string_view nameOf(AssetKey key);

// A constant in a comparison; nullptr is nil.
using PredicateValue = std::variant<std::nullptr_t, bool, int64_t, double, std::string, foundation::Date>;

class PredicateError : public foundation::Error {
public:
    explicit PredicateError(std::string message) : foundation::Error("PhotosPredicate", 1, std::move(message)) {}
};

enum class ComparisonOperator { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

// A typed condition on asset properties: comparisons of a key (optionally masked with &) against a
// constant, joined by &&, || and NOT. Evaluated in memory; it never becomes query text.
class Predicate {
public:
    // Throws PredicateError when the value's kind does not suit the key (a date against mediaType,
    // a mask on a text key, an ordering against nil).
    static Predicate compare(AssetKey key, ComparisonOperator op, PredicateValue value);
    static Predicate compareMasked(AssetKey key, int64_t mask, ComparisonOperator op, PredicateValue value);
    // Parses a format such as "burstIdentifier == nil && mediaType == %d && mediaSubtype == %d".
    // Placeholders: %d %i %ld %lld %u (integers), %f (numbers), %@ (any constant), %K (a key name).
    // Throws PredicateError on malformed text, unknown keys, wrong argument kinds or counts.
    static Predicate format(std::string_view format, const std::vector<PredicateValue>& arguments = {});
    static Predicate truePredicate();

    friend Predicate operator&&(const Predicate& lhs, const Predicate& rhs);
    friend Predicate operator||(const Predicate& lhs, const Predicate& rhs);
    friend Predicate operator!(const Predicate& predicate);

    bool evaluate(const AssetRecord& asset) const;
    // Canonical text; format(description()) gives an equal predicate.
    std::string description() const;
    bool operator==(const Predicate& other) const;

    struct Node;

private:
    explicit Predicate(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    std::shared_ptr<const Node> node_;
};

// Typed building: (key(AssetKey::mediaSubtypes) & 8) != 0, key(AssetKey::burstIdentifier) == nullptr.
struct KeyExpression {
    AssetKey key;
    std::optional<int64_t> mask;
    KeyExpression operator&(int64_t bits) const { return {key, bits}; }
};
inline KeyExpression key(AssetKey k) { return {k, std::nullopt}; }

Predicate operator==(const KeyExpression& lhs, PredicateValue rhs);
Predicate operator!=(const KeyExpression& lhs, PredicateValue rhs);
Predicate operator<(const KeyExpression& lhs, PredicateValue rhs);
Predicate operator<=(const KeyExpression& lhs, PredicateValue rhs);
Predicate operator>(const KeyExpression& lhs, PredicateValue rhs);
Predicate operator>=(const KeyExpression& lhs, PredicateValue rhs);

}  // namespace photos

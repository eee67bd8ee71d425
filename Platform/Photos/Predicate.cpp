/*
 * Builds, prints, compares and evaluates conditions over AssetRecord properties. A Predicate holds
 * a shared, immutable tree of nodes, made either by the C++ operators on keys or by format, which
 * splits text into tokens and runs a recursive-descent parser over them. On both routes a
 * comparison goes through Predicate::compare or compareMasked, which check the value's type
 * against keyTable; evaluation relies on that check and does none of its own. A new key therefore
 * needs a row in keyTable and a case in propertyOf. Malformed text, wrong types and mismatched
 * arguments surface as PredicateError while building, not while evaluating.
 */
#include "Platform/Photos/Predicate.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "Platform/Photos/Asset.hpp"

namespace photos {

namespace {

// Decides what a key may be compared with: the first three accept a bool, an integer or a double,
// date needs a Date and text a string. Only integer keys take a bit mask.
enum class KeyKind { integer, boolean, number, date, text };

struct KeyInfo {
    AssetKey key;
    std::string_view name;
    KeyKind kind;
    bool nullable;
};

constexpr std::array<KeyInfo, 12> keyTable{{
    {AssetKey::localIdentifier, "localIdentifier", KeyKind::text, false},
    {AssetKey::mediaType, "mediaType", KeyKind::integer, false},
    {AssetKey::mediaSubtypes, "mediaSubtypes", KeyKind::integer, false},
    {AssetKey::creationDate, "creationDate", KeyKind::date, true},
    {AssetKey::modificationDate, "modificationDate", KeyKind::date, true},
    {AssetKey::pixelWidth, "pixelWidth", KeyKind::integer, false},
    {AssetKey::pixelHeight, "pixelHeight", KeyKind::integer, false},
    {AssetKey::duration, "duration", KeyKind::number, false},
    {AssetKey::favorite, "favorite", KeyKind::boolean, false},
    {AssetKey::hidden, "hidden", KeyKind::boolean, false},
    {AssetKey::burstIdentifier, "burstIdentifier", KeyKind::text, true},
    {AssetKey::representsBurst, "representsBurst", KeyKind::boolean, false},
}};

const KeyInfo& infoOf(AssetKey key) {
    for (const auto& info : keyTable)
        if (info.key == key) return info;
    return keyTable.front();
}

// A property's value for comparison: nil, an integer, a double, a date or a text.
using Property = std::variant<std::nullptr_t, int64_t, double, foundation::Date, const std::string*>;

// Booleans and the media type come back as int64_t, so Node::compare needs no separate path for
// them. Texts come back as pointers into the record, which spares a copy per evaluation but is
// valid only while the record lives.
Property propertyOf(const AssetRecord& a, AssetKey key) {
    switch (key) {
        case AssetKey::localIdentifier: return &a.localIdentifier;
        case AssetKey::mediaType: return static_cast<int64_t>(a.mediaType);
        case AssetKey::mediaSubtypes: return a.mediaSubtypes;
        case AssetKey::creationDate: return a.creationDate ? Property(*a.creationDate) : Property(nullptr);
        case AssetKey::modificationDate:
            return a.modificationDate ? Property(*a.modificationDate) : Property(nullptr);
        case AssetKey::pixelWidth: return a.pixelWidth;
        case AssetKey::pixelHeight: return a.pixelHeight;
        case AssetKey::duration: return a.duration;
        case AssetKey::favorite: return int64_t{a.favorite};
        case AssetKey::hidden: return int64_t{a.hidden};
        case AssetKey::burstIdentifier: return a.burstIdentifier ? Property(&*a.burstIdentifier) : Property(nullptr);
        case AssetKey::representsBurst: return int64_t{a.representsBurst};
    }
    return nullptr;
}

bool isNumeric(const PredicateValue& v) {
    return std::holds_alternative<bool>(v) || std::holds_alternative<int64_t>(v) || std::holds_alternative<double>(v);
}

// Needs a value that isNumeric accepts; std::get throws std::bad_variant_access for others.
double asDouble(const PredicateValue& v) {
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    return std::get<double>(v);
}

// A double is refused even when whole, so 4.0 gives nothing: Node::compare uses the result to
// choose between comparing integers exactly and comparing doubles.
std::optional<int64_t> asExactInteger(const PredicateValue& v) {
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto i = std::get_if<int64_t>(&v)) return *i;
    return std::nullopt;
}

template <class T>
bool holds(ComparisonOperator op, const T& lhs, const T& rhs) {
    switch (op) {
        case ComparisonOperator::equal: return lhs == rhs;
        case ComparisonOperator::notEqual: return lhs != rhs;
        case ComparisonOperator::less: return lhs < rhs;
        case ComparisonOperator::lessOrEqual: return lhs <= rhs;
        case ComparisonOperator::greater: return lhs > rhs;
        case ComparisonOperator::greaterOrEqual: return lhs >= rhs;
    }
    return false;
}

std::string_view symbolOf(ComparisonOperator op) {
    switch (op) {
        case ComparisonOperator::equal: return "==";
        case ComparisonOperator::notEqual: return "!=";
        case ComparisonOperator::less: return "<";
        case ComparisonOperator::lessOrEqual: return "<=";
        case ComparisonOperator::greater: return ">";
        case ComparisonOperator::greaterOrEqual: return ">=";
    }
    return "?";
}

// Needed when the constant is on the left: 100 < pixelWidth becomes pixelWidth > 100. Equality and
// inequality read the same both ways.
ComparisonOperator mirrored(ComparisonOperator op) {
    switch (op) {
        case ComparisonOperator::less: return ComparisonOperator::greater;
        case ComparisonOperator::lessOrEqual: return ComparisonOperator::greaterOrEqual;
        case ComparisonOperator::greater: return ComparisonOperator::less;
        case ComparisonOperator::greaterOrEqual: return ComparisonOperator::lessOrEqual;
        default: return op;
    }
}

// Writes constants the way format reads them, apart from infinities and NaN, which have no literal
// there.
std::string describeValue(const PredicateValue& v) {
    struct Visitor {
        std::string operator()(std::nullptr_t) const { return "nil"; }
        std::string operator()(bool b) const { return b ? "YES" : "NO"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.17g", d);
            std::string text = buffer;
            // A whole double prints without a point, so 2 becomes 2.0 and reads back as a double,
            // not an integer. 1e+20, inf and nan already hold one of the searched letters.
            if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
            return text;
        }
        std::string operator()(const std::string& s) const {
            std::string out = "\"";
            for (char c : s) {
                // Quotes and backslashes are escaped because tokenize would end the text at the
                // first and drop the second.
                if (c == '"' || c == '\\') out += '\\';
                out += c;
            }
            return out + "\"";
        }
        std::string operator()(const foundation::Date& d) const {
            return "date(" + (*this)(d.timeIntervalSinceReferenceDate()) + ")";
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace

// Three alternative spellings map to keys whose table name differs, so description prints
// isFavorite as favorite. Names are case-sensitive, unlike the keywords of format.
std::optional<AssetKey> assetKeyNamed(std::string_view name) {
    if (name == "mediaSubtype") return AssetKey::mediaSubtypes;
    if (name == "isFavorite") return AssetKey::favorite;
    if (name == "isHidden") return AssetKey::hidden;
    for (const auto& info : keyTable)
        if (info.name == name) return info.key;
    return std::nullopt;
}

std::string_view nameOf(AssetKey key) { return infoOf(key).name; }

// One struct serves all kinds: key, mask, op and value matter only to a comparison, children only
// to the logical kinds. A negation has exactly one child, which evaluate and describe read
// unchecked, and join gives a conjunction or disjunction at least two.
struct Predicate::Node {
    enum class Kind { truth, comparison, conjunction, disjunction, negation } kind;
    AssetKey key{};
    std::optional<int64_t> mask;
    ComparisonOperator op{};
    PredicateValue value;
    std::vector<std::shared_ptr<const Node>> children;

    bool evaluate(const AssetRecord& asset) const {
        switch (kind) {
            case Kind::truth: return true;
            case Kind::negation: return !children[0]->evaluate(asset);
            case Kind::conjunction:
                for (const auto& child : children)
                    if (!child->evaluate(asset)) return false;
                return true;
            case Kind::disjunction:
                for (const auto& child : children)
                    if (child->evaluate(asset)) return true;
                return false;
            case Kind::comparison: return compare(asset);
        }
        return false;
    }

    bool compare(const AssetRecord& asset) const {
        Property property = propertyOf(asset, key);
        bool lhsNil = std::holds_alternative<std::nullptr_t>(property);
        bool rhsNil = std::holds_alternative<std::nullptr_t>(value);
        if (lhsNil || rhsNil) {
            // Ordering against nil is rejected at construction; equality means "both nil".
            bool equal = lhsNil && rhsNil;
            // An asset without a creationDate passes creationDate != date(0) but fails both < and
            // >= against it. NOT around such an ordering therefore lets the undated asset in.
            return op == ComparisonOperator::equal ? equal : (op == ComparisonOperator::notEqual && !equal);
        }
        if (auto i = std::get_if<int64_t>(&property)) {
            // Masking comes before the comparison: subtypes 6 with mask 4 give 4, so == 4 holds
            // although the 2 is set as well.
            int64_t lhs = mask ? (*i & *mask) : *i;
            // Integers are compared as integers because a double cannot tell neighbours apart
            // beyond 2^53: 9007199254740993 would equal 9007199254740992. A double constant such
            // as 1.5 takes the next line instead.
            if (auto exact = asExactInteger(value)) return holds(op, lhs, *exact);
            return holds(op, static_cast<double>(lhs), asDouble(value));
        }
        if (auto d = std::get_if<double>(&property)) return holds(op, *d, asDouble(value));
        if (auto date = std::get_if<foundation::Date>(&property)) return holds(op, *date, std::get<foundation::Date>(value));
        if (auto text = std::get_if<const std::string*>(&property)) return holds(op, **text, std::get<std::string>(value));
        return false;
    }

    // The flag says whether the node sits inside another. An inner AND or OR then gets
    // parentheses, so a AND (b OR c) keeps its grouping when read back; the outermost gets none.
    std::string describe(bool nested) const {
        switch (kind) {
            case Kind::truth: return "TRUEPREDICATE";
            case Kind::negation: return "NOT " + children[0]->describe(true);
            case Kind::conjunction:
            case Kind::disjunction: {
                std::string joined;
                for (const auto& child : children) {
                    if (!joined.empty()) joined += kind == Kind::conjunction ? " AND " : " OR ";
                    joined += child->describe(true);
                }
                return nested ? "(" + joined + ")" : joined;
            }
            case Kind::comparison: {
                std::string lhs(nameOf(key));
                if (mask) lhs = "(" + lhs + " & " + std::to_string(*mask) + ")";
                std::string text = lhs + " " + std::string(symbolOf(op)) + " " + describeValue(value);
                return text;
            }
        }
        return "";
    }

    // Compares structure, not meaning: a && b differs from b && a, and an integer 1 differs from
    // YES or 1.0 even where both accept the same assets. The flattening in join makes (a && b) &&
    // c equal to a && (b && c).
    bool equals(const Node& other) const {
        if (kind != other.kind || children.size() != other.children.size()) return false;
        if (kind == Kind::comparison && (key != other.key || mask != other.mask || op != other.op || value != other.value))
            return false;
        for (size_t i = 0; i < children.size(); ++i)
            if (!children[i]->equals(*other.children[i])) return false;
        return true;
    }
};

Predicate Predicate::compareMasked(AssetKey key, int64_t mask, ComparisonOperator op, PredicateValue value) {
    auto node = std::make_shared<Node>(Node{Node::Kind::comparison, key, mask, op, std::move(value), {}});
    const KeyInfo& info = infoOf(key);
    if (info.kind != KeyKind::integer) throw PredicateError("a bit mask needs an integer key, not " + std::string(info.name));
    // Doubles, nil, texts and dates are refused here, while a bool passes and counts as 1 or 0.
    if (!asExactInteger(node->value)) throw PredicateError("a masked key compares with an integer");
    return Predicate(node);
}

// Nil is accepted for == and != on every key; where the property cannot be absent, == nil is just
// false. Other values must match the key's kind, though the numeric kinds mix freely: favorite ==
// 1 and duration > 5 are both accepted.
Predicate Predicate::compare(AssetKey key, ComparisonOperator op, PredicateValue value) {
    const KeyInfo& info = infoOf(key);
    bool nil = std::holds_alternative<std::nullptr_t>(value);
    if (nil && op != ComparisonOperator::equal && op != ComparisonOperator::notEqual)
        throw PredicateError("nil can only be compared with == or !=");
    if (!nil) {
        bool fits = false;
        switch (info.kind) {
            case KeyKind::integer:
            case KeyKind::boolean:
            case KeyKind::number: fits = isNumeric(value); break;
            case KeyKind::date: fits = std::holds_alternative<foundation::Date>(value); break;
            case KeyKind::text: fits = std::holds_alternative<std::string>(value); break;
        }
        if (!fits) throw PredicateError(std::string(info.name) + " cannot be compared with " + describeValue(value));
    }
    return Predicate(std::make_shared<Node>(Node{Node::Kind::comparison, key, std::nullopt, op, std::move(value), {}}));
}

Predicate Predicate::truePredicate() { return Predicate(std::make_shared<Node>(Node{Node::Kind::truth})); }

namespace {
// Merges instead of nesting: joining a AND b with c gives one node of three children in the order
// written. Lifting one level is enough because a part of the same kind was itself flattened by an
// earlier join. An OR inside an AND stays a child of its own.
std::shared_ptr<const Predicate::Node> join(Predicate::Node::Kind kind, const std::shared_ptr<const Predicate::Node>& a,
                                            const std::shared_ptr<const Predicate::Node>& b) {
    auto node = std::make_shared<Predicate::Node>(Predicate::Node{kind});
    for (const auto& part : {a, b}) {
        if (part->kind == kind)
            node->children.insert(node->children.end(), part->children.begin(), part->children.end());
        else
            node->children.push_back(part);
    }
    return node;
}
}  // namespace

// Being overloaded, && and || evaluate both sides, with no short circuit; the parser depends on
// this to consume the right side's tokens.
Predicate operator&&(const Predicate& lhs, const Predicate& rhs) {
    return Predicate(join(Predicate::Node::Kind::conjunction, lhs.node_, rhs.node_));
}
Predicate operator||(const Predicate& lhs, const Predicate& rhs) {
    return Predicate(join(Predicate::Node::Kind::disjunction, lhs.node_, rhs.node_));
}
// A double negation is kept, so !!p evaluates like p but does not compare equal to it.
Predicate operator!(const Predicate& predicate) {
    auto node = std::make_shared<Predicate::Node>(Predicate::Node{Predicate::Node::Kind::negation});
    node->children.push_back(predicate.node_);
    return Predicate(node);
}

bool Predicate::evaluate(const AssetRecord& asset) const { return node_->evaluate(asset); }
std::string Predicate::description() const { return node_->describe(false); }
bool Predicate::operator==(const Predicate& other) const { return node_->equals(*other.node_); }

namespace {
Predicate compareExpression(const KeyExpression& lhs, ComparisonOperator op, PredicateValue rhs) {
    return lhs.mask ? Predicate::compareMasked(lhs.key, *lhs.mask, op, std::move(rhs))
                    : Predicate::compare(lhs.key, op, std::move(rhs));
}
}  // namespace

Predicate operator==(const KeyExpression& l, PredicateValue r) { return compareExpression(l, ComparisonOperator::equal, std::move(r)); }
Predicate operator!=(const KeyExpression& l, PredicateValue r) { return compareExpression(l, ComparisonOperator::notEqual, std::move(r)); }
Predicate operator<(const KeyExpression& l, PredicateValue r) { return compareExpression(l, ComparisonOperator::less, std::move(r)); }
Predicate operator<=(const KeyExpression& l, PredicateValue r) { return compareExpression(l, ComparisonOperator::lessOrEqual, std::move(r)); }
Predicate operator>(const KeyExpression& l, PredicateValue r) { return compareExpression(l, ComparisonOperator::greater, std::move(r)); }
Predicate operator>=(const KeyExpression& l, PredicateValue r) { return compareExpression(l, ComparisonOperator::greaterOrEqual, std::move(r)); }

// ---- Format parser: a small recursive-descent parser over a token list. ----

namespace {

// The integer and number fields are set only for their own kinds. The text field holds the source
// spelling for numbers, the unescaped content for quoted text and the specifier without its % for
// placeholders.
struct Token {
    enum class Kind { identifier, integer, number, text, symbol, placeholder, end } kind;
    std::string text;
    int64_t integer = 0;
    double number = 0;
};

// Only bare identifiers qualify, so 'AND' in quotes stays a text. Case is ignored: and, And and
// AND are the same.
bool keywordIs(const Token& t, const char* word) {
    return t.kind == Token::Kind::identifier && strcasecmp(t.text.c_str(), word) == 0;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> tokens;
    size_t i = 0;
    auto fail = [&](const std::string& why) { throw PredicateError(why + " at offset " + std::to_string(i)); };
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
            tokens.push_back({Token::Kind::identifier, std::string(s.substr(start, i - start))});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // The minus belongs to the number only when a digit follows, and there is no minus
            // operator: -5 is one token, while a lone - is refused.
            size_t start = i++;
            bool real = false;
            // A sign is taken only straight after an exponent letter, as in 1e-3, so 5-3 splits
            // into 5 and -3. This scan is loose; from_chars judges the result.
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' ||
                                    s[i] == 'E' || ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E')))) {
                real = real || !std::isdigit(static_cast<unsigned char>(s[i]));
                ++i;
            }
            std::string text(s.substr(start, i - start));
            Token t{real ? Token::Kind::number : Token::Kind::integer, text};
            const char* first = text.data();
            const char* last = text.data() + text.size();
            auto result = real ? std::from_chars(first, last, t.number) : std::from_chars(first, last, t.integer);
            // Stopping short counts as an error just as overflow does: 1.2.3 is read only up to
            // 1.2, and 9223372036854775808 does not fit int64_t.
            if (result.ec != std::errc() || result.ptr != last) fail("bad number '" + text + "'");
            tokens.push_back(t);
        } else if (c == '"' || c == '\'') {
            std::string text;
            ++i;
            while (i < s.size() && s[i] != c) {
                // A backslash takes the next character as it stands, so \n gives n, not a line
                // break.
                if (s[i] == '\\' && i + 1 < s.size()) ++i;
                text += s[i++];
            }
            if (i >= s.size()) fail("unterminated text");
            ++i;
            tokens.push_back({Token::Kind::text, text});
        } else if (c == '%') {
            static constexpr std::array<std::string_view, 8> specifiers{"lld", "ld", "d", "i", "u", "f", "@", "K"};
            bool matched = false;
            for (auto specifier : specifiers) {
                if (s.substr(i + 1, specifier.size()) == specifier) {
                    tokens.push_back({Token::Kind::placeholder, std::string(specifier)});
                    i += 1 + specifier.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) fail("unknown placeholder");
        } else {
            // Two-character symbols come before their one-character beginnings, as the first match
            // wins; otherwise <= would become < and =.
            static constexpr std::array<std::string_view, 16> symbols{"&&", "||", "==", "!=", "<>", "<=", ">=", "=<",
                                                                      "=>", "(",  ")",  "&",  "!",  "<",  ">",  "="};
            bool matched = false;
            for (auto symbol : symbols) {
                if (s.substr(i, symbol.size()) == symbol) {
                    tokens.push_back({Token::Kind::symbol, std::string(symbol)});
                    i += symbol.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) fail(std::string("unexpected character '") + c + "'");
        }
    }
    // The closing end token lets the parser peek without checking for the end of the list.
    tokens.push_back({Token::Kind::end});
    return tokens;
}

// An operand: a key expression or a constant.
using Operand = std::variant<KeyExpression, PredicateValue>;

// Recursive descent with one method per precedence level, loosest first: OR, AND, NOT, comparison,
// '&', then atoms. They share position_, which walks the tokens, and nextArgument_, which walks
// the arguments. The arguments are held by reference, so the parser must not outlive the caller's
// vector.
class Parser {
public:
    Parser(std::vector<Token> tokens, const std::vector<PredicateValue>& arguments)
        : tokens_(std::move(tokens)), arguments_(arguments) {}

    // Success means everything was used up: leftover tokens, as in favorite == YES hidden, and
    // surplus arguments are both errors.
    Predicate parse() {
        Predicate result = predicateOf(parseOr());
        if (peek().kind != Token::Kind::end) fail("unexpected '" + peek().text + "'");
        if (nextArgument_ != arguments_.size()) fail("more arguments than placeholders");
        return result;
    }

private:
    const Token& peek() const { return tokens_[position_]; }
    const Token& take() { return tokens_[position_ < tokens_.size() - 1 ? position_++ : position_]; }
    bool symbol(std::string_view s) const { return peek().kind == Token::Kind::symbol && peek().text == s; }
    bool accept(std::string_view s) {
        if (!symbol(s)) return false;
        ++position_;
        return true;
    }
    void expect(std::string_view s) {
        if (!accept(s)) fail("expected '" + std::string(s) + "'");
    }
    [[noreturn]] void fail(const std::string& why) const {
        throw PredicateError(why + " (token " + std::to_string(position_ + 1) + ")");
    }

    // Every level yields a term: a predicate, or an operand that a comparison or '&' consumes.
    using Term = std::variant<Predicate, Operand>;

    // A boolean key is no condition by itself: favorite must be written favorite == YES.
    Predicate predicateOf(Term term) {
        if (auto* p = std::get_if<Predicate>(&term)) return *p;
        fail("expected a condition, found a lone key or constant");
    }
    Operand operandOf(Term term) {
        if (auto* o = std::get_if<Operand>(&term)) return *o;
        fail("expected a key or a constant, found a condition");
    }

    // Binds loosest and groups from the left: a OR b AND c becomes a OR (b AND c), since each side
    // is a full parseAnd. A single operand passes through unchanged, which lets parentheses hold a
    // key expression as well as a condition.
    Term parseOr() {
        Term result = parseAnd();
        while (accept("||") || acceptKeyword("OR")) result = predicateOf(result) || predicateOf(parseAnd());
        return result;
    }
    Term parseAnd() {
        Term result = parseNot();
        while (accept("&&") || acceptKeyword("AND")) result = predicateOf(result) && predicateOf(parseNot());
        return result;
    }
    // NOT covers a whole comparison but not a following AND: NOT favorite == YES AND hidden == NO
    // negates only the first. The recursion handles NOT NOT.
    Term parseNot() {
        if (accept("!") || acceptKeyword("NOT")) {
            Depth depth(*this);
            return !predicateOf(parseNot());
        }
        return parseComparison();
    }
    // Without an operator the term passes up as it is. Comparisons do not chain: after pixelWidth
    // > 5 a second < is left over, and parse or the check for a closing parenthesis rejects it.
    Term parseComparison() {
        Term lhs = parseMasked();
        auto op = parseOperator();
        if (!op) return lhs;
        Operand left = operandOf(std::move(lhs));
        Operand right = operandOf(parseMasked());
        auto* leftKey = std::get_if<KeyExpression>(&left);
        auto* rightKey = std::get_if<KeyExpression>(&right);
        if (leftKey && !rightKey) return compareExpression(*leftKey, *op, std::get<PredicateValue>(right));
        if (rightKey && !leftKey) return compareExpression(*rightKey, mirrored(*op), std::get<PredicateValue>(left));
        fail("a comparison needs one key and one constant");
    }
    // Binds tighter than a comparison, unlike in C: mediaSubtypes & 4 != 0 means (mediaSubtypes &
    // 4) != 0.
    Term parseMasked() {
        Term result = parseAtom();
        while (accept("&")) result = masked(operandOf(std::move(result)), operandOf(parseAtom()));
        return result;
    }
    Term parseAtom() {
        if (accept("(")) {
            Depth depth(*this);
            Term inner = parseOr();
            expect(")");
            return inner;
        }
        if (acceptKeyword("TRUEPREDICATE")) return Predicate::truePredicate();
        // Has no node kind of its own, so description prints it as NOT TRUEPREDICATE.
        if (acceptKeyword("FALSEPREDICATE")) return !Predicate::truePredicate();
        return parsePrimary();
    }

    bool acceptKeyword(const char* word) {
        if (!keywordIs(peek(), word)) return false;
        ++position_;
        return true;
    }

    // Bounds recursion so hostile text cannot exhaust the stack.
    struct Depth {
        // Parentheses and NOT share the counter: 40 of one inside 24 of the other reach 64 and
        // pass, one more fails.
        explicit Depth(Parser& parser) : parser_(parser) {
            if (++parser_.depth_ > 64) parser_.fail("nested too deeply");
        }
        ~Depth() { --parser_.depth_; }
        Parser& parser_;
    };

    std::optional<ComparisonOperator> parseOperator() {
        const Token& t = peek();
        if (t.kind != Token::Kind::symbol) return std::nullopt;
        std::optional<ComparisonOperator> op;
        if (t.text == "==" || t.text == "=") op = ComparisonOperator::equal;
        else if (t.text == "!=" || t.text == "<>") op = ComparisonOperator::notEqual;
        else if (t.text == "<") op = ComparisonOperator::less;
        else if (t.text == "<=" || t.text == "=<") op = ComparisonOperator::lessOrEqual;
        else if (t.text == ">") op = ComparisonOperator::greater;
        else if (t.text == ">=" || t.text == "=>") op = ComparisonOperator::greaterOrEqual;
        if (op) ++position_;
        return op;
    }

    // Takes either order, so 4 & mediaSubtypes works too. Two keys, two constants or a key that
    // already has a mask are refused; hence mediaSubtypes & 4 & 2 fails instead of combining the
    // masks.
    Term masked(const Operand& a, const Operand& b) {
        const KeyExpression* k = std::get_if<KeyExpression>(&a);
        const Operand& other = k ? b : a;
        if (!k) k = std::get_if<KeyExpression>(&b);
        const auto* value = std::get_if<PredicateValue>(&other);
        if (!k || !value || k->mask) fail("'&' joins one key and one integer");
        auto bits = asExactInteger(*value);
        // asExactInteger would turn YES into 1, so a bool is ruled out separately.
        if (!bits || std::holds_alternative<bool>(*value)) fail("'&' needs an integer mask");
        if (infoOf(k->key).kind != KeyKind::integer) fail("'&' needs an integer key");
        return Operand(KeyExpression{k->key, *bits});
    }

    Term parsePrimary() {
        const Token& t = take();
        switch (t.kind) {
            case Token::Kind::integer: return Operand(PredicateValue(t.integer));
            case Token::Kind::number: return Operand(PredicateValue(t.number));
            case Token::Kind::text: return Operand(PredicateValue(t.text));
            case Token::Kind::placeholder: return Operand(placeholder(t.text));
            case Token::Kind::identifier: {
                if (keywordIs(t, "nil") || keywordIs(t, "NULL")) return Operand(PredicateValue(nullptr));
                if (keywordIs(t, "YES") || keywordIs(t, "TRUE")) return Operand(PredicateValue(true));
                if (keywordIs(t, "NO") || keywordIs(t, "FALSE")) return Operand(PredicateValue(false));
                // The word date is case-sensitive and special only before '('. Its seconds must be
                // written out as a number: date(%f) is refused, and a Date argument goes in
                // through %@.
                if (t.text == "date" && accept("(")) {
                    const Token& seconds = take();
                    if (seconds.kind != Token::Kind::integer && seconds.kind != Token::Kind::number)
                        fail("date() takes seconds");
                    double value = seconds.kind == Token::Kind::integer ? static_cast<double>(seconds.integer)
                                                                         : seconds.number;
                    expect(")");
                    return Operand(PredicateValue(foundation::Date(value)));
                }
                auto key = assetKeyNamed(t.text);
                if (!key) fail("unknown key '" + t.text + "'");
                return Operand(KeyExpression{*key, std::nullopt});
            }
            default: break;
        }
        --position_;
        fail("expected a key or a constant");
    }

    // Arguments are used in the order the placeholders stand in the text. %d and its kin take
    // integers and bools and refuse a double rather than truncate it; %f turns 3 into 3.0. %@
    // passes the argument on with its type, so a text given there stays a constant even if it
    // spells a key, which needs %K.
    Operand placeholder(const std::string& specifier) {
        if (nextArgument_ >= arguments_.size()) fail("fewer arguments than placeholders");
        const PredicateValue& argument = arguments_[nextArgument_++];
        if (specifier == "K") {
            auto* name = std::get_if<std::string>(&argument);
            auto key = name ? assetKeyNamed(*name) : std::nullopt;
            if (!key) fail("%K needs a known key name");
            return KeyExpression{*key, std::nullopt};
        }
        if (specifier == "f") {
            if (!isNumeric(argument)) fail("%f needs a number");
            return PredicateValue(asDouble(argument));
        }
        if (specifier != "@") {
            auto integer = asExactInteger(argument);
            if (!integer) fail("%" + specifier + " needs an integer");
            return PredicateValue(*integer);
        }
        return argument;
    }

    std::vector<Token> tokens_;
    const std::vector<PredicateValue>& arguments_;
    size_t position_ = 0;
    size_t nextArgument_ = 0;
    int depth_ = 0;
};

}  // namespace

// Tokenizing finishes first, so a bad character is reported by its offset before the parser can
// report a grammar error, which it does by token number.
Predicate Predicate::format(std::string_view text, const std::vector<PredicateValue>& arguments) {
    return Parser(tokenize(text), arguments).parse();
}

}  // namespace photos

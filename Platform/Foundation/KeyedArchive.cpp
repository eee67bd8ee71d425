/*
 * Turns a tree of Values into a compact binary archive and back. After four magic bytes and a
 * version byte comes the root node; a node is a tag byte and its payload, with lengths and counts
 * as variable-length integers. Writer and Reader walk the tree recursively and must change
 * together. Reader checks lengths against the bytes left, class names against the caller's set,
 * and the size of the growing tree against a budget. An object is a dictionary with its class name
 * under classKey, which the archive moves to the front.
 */
#include "Platform/Foundation/KeyedArchive.hpp"

#include <algorithm>
#include <cstring>

#include "Platform/Foundation/UTF8.hpp"

namespace foundation {

namespace {
constexpr char magic[4] = {'N', 'M', 'K', 'A'};
// Bounds the recursion on both sides. The root is at depth 0 and both count alike, so a tree that
// Writer accepts is not too deep for Reader.
constexpr int maximumDepth = 512;
// What a tree may hold for each byte of its archive, and above that for any archive. The app's
// archives stay far below (a contact's, its keys and empty fields included, about eight).
constexpr uint64_t maximumExpansion = 24;
constexpr uint64_t expansionAllowance = 1 << 20;

// These numbers are stored in archives: a new type takes a new number, and the existing ones must
// not move. Objects have their own tag so that the class can be checked before the fields are
// read.
enum Tag : uint8_t {
    tagNull = 0,
    tagFalse = 1,
    tagTrue = 2,
    tagInteger = 3,
    tagFloat = 4,
    tagDouble = 5,
    tagString = 6,
    tagData = 7,
    tagDate = 8,
    tagArray = 9,
    tagDictionary = 10,
    tagObject = 11,
};

class Writer {
public:
    std::vector<uint8_t> bytes;

    // Seven bits per byte, lowest first, the high bit set while more follow: 300 is written as
    // 0xAC 0x02. The cast drops the bits above the eighth, which later bytes carry.
    void varint(uint64_t value) {
        while (value >= 0x80) {
            bytes.push_back(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    template <class T>
    void raw(T value) {
        uint8_t buffer[sizeof(T)];
        std::memcpy(buffer, &value, sizeof(T));
        bytes.insert(bytes.end(), buffer, buffer + sizeof(T));  // little-endian hosts only
    }
    void text(const std::string& s) {
        varint(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }

    void node(const Value& value, int depth) {
        if (depth > maximumDepth) throw ArchiveError("the object graph is nested too deeply");
        switch (value.kind()) {
        case Value::Kind::null: bytes.push_back(tagNull); break;
        case Value::Kind::boolean: bytes.push_back(*value.boolValue() ? tagTrue : tagFalse); break;
        case Value::Kind::integer:
            bytes.push_back(tagInteger);
            raw(*value.int64Value());
            break;
        case Value::Kind::float32:
            bytes.push_back(tagFloat);
            raw(*value.floatValue());
            break;
        case Value::Kind::float64:
            bytes.push_back(tagDouble);
            raw(*value.doubleValue());
            break;
        case Value::Kind::string:
            bytes.push_back(tagString);
            text(*value.stringValue());
            break;
        case Value::Kind::data: {
            const Data& data = *value.dataValue();
            bytes.push_back(tagData);
            varint(data.count());
            bytes.insert(bytes.end(), data.bytes().begin(), data.bytes().end());
            break;
        }
        case Value::Kind::date:
            bytes.push_back(tagDate);
            raw(value.dateValue()->timeIntervalSinceReferenceDate());
            break;
        case Value::Kind::array:
            bytes.push_back(tagArray);
            varint(value.arrayValue()->size());
            for (const auto& element : *value.arrayValue()) node(element, depth + 1);
            break;
        case Value::Kind::dictionary: {
            const auto& dictionary = *value.dictionaryValue();
            auto className = KeyedArchive::className(value);
            // Only text under classKey makes an object; another kind of value there is written as
            // an ordinary field.
            bytes.push_back(className ? tagObject : tagDictionary);
            if (className) text(*className);
            // The class name has already been written in front, so a dictionary of three entries,
            // one of them the class, counts two here and the loop skips that one.
            varint(dictionary.size() - (className ? 1 : 0));
            for (const auto& [key, element] : dictionary) {
                if (className && key == KeyedArchive::classKey) continue;
                text(key);
                node(element, depth + 1);
            }
            break;
        }
        }
    }
};

// Keeps references to the data and the allowed set, so both must outlive it.
class Reader {
public:
    // An archive of 100 bytes may grow to 24 * 100 + 1048576 = 1050976 bytes by this count.
    Reader(const Data& data, const std::set<std::string>& allowed)
        : data_(data), allowed_(allowed), budget_(maximumExpansion * data.count() + expansionAllowance) {}

    Value root() {
        // The size test comes first, so the magic and the version byte are there to be compared.
        if (data_.count() < 5 || std::memcmp(data_.data(), magic, 4) != 0) throw ArchiveError("the data is not an archive");
        if (data_[4] != KeyedArchive::version)
            throw ArchiveError("unsupported archive version " + std::to_string(data_[4]));
        offset_ = 5;
        Value value = node(0);
        if (offset_ != data_.count()) throw ArchiveError("unexpected bytes after the root object");
        return value;
    }

private:
    void need(uint64_t count) {
        // Compares with what is left instead of adding to offset_, because a huge count could wrap
        // the sum. offset_ never passes the end, so the subtraction cannot wrap.
        if (count > data_.count() - offset_) throw ArchiveError("the archive is cut short");
    }
    uint8_t byte() {
        need(1);
        return data_[offset_++];
    }
    // At most ten bytes: the shift runs from 0 to 63 in steps of seven, and a tenth byte with its
    // high bit still set is malformed. 0xAC 0x02 gives 44 + (2 << 7) = 300.
    uint64_t varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = byte();
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return value;
        }
        throw ArchiveError("malformed length");
    }
    template <class T>
    T raw() {
        need(sizeof(T));
        T value;
        std::memcpy(&value, data_.data() + offset_, sizeof(T));
        offset_ += sizeof(T);
        return value;
    }
    std::string text() {
        uint64_t length = varint();
        need(length);
        std::string s(reinterpret_cast<const char*>(data_.data() + offset_), length);
        offset_ += length;
        if (!utf8::isValid(s)) throw ArchiveError("malformed text");
        return s;
    }
    // Every element takes at least one byte, so a count larger than what is left is a lie.
    uint64_t count() {
        uint64_t n = varint();
        need(n);
        return n;
    }
    Value::Dictionary fields(int depth) {
        Value::Dictionary dictionary;
        uint64_t n = count();
        for (uint64_t i = 0; i < n; ++i) {
            charge(sizeof(Value));  // the key and its entry
            std::string key = text();
            Value element = node(depth + 1);
            // emplace leaves the first entry in place, so without this test a repeated key would
            // be dropped unnoticed.
            if (!dictionary.emplace(std::move(key), std::move(element)).second)
                throw ArchiveError("a key appears twice");
        }
        return dictionary;
    }

    // What the tree being built holds, charged before it is made: nodes of one byte (null, false,
    // true) each take a whole value, so a crafted archive could grow fifty times its size.
    void charge(uint64_t bytes) {
        if (bytes > budget_) throw ArchiveError("the archive holds more than its size allows");
        budget_ -= bytes;
    }

    Value node(int depth) {
        if (depth > maximumDepth) throw ArchiveError("the object graph is nested too deeply");
        // One charge per node, before its content is read; a dictionary's entry thus costs two
        // with the one in fields. The bytes of texts and data are not charged, since need already
        // holds them to the archive's size.
        charge(sizeof(Value));
        uint8_t tag = byte();
        switch (tag) {
        case tagNull: return nullptr;
        case tagFalse: return false;
        case tagTrue: return true;
        case tagInteger: return raw<int64_t>();
        case tagFloat: return raw<float>();
        case tagDouble: return raw<double>();
        case tagString: return text();
        case tagData: {
            uint64_t length = varint();
            need(length);
            Data data(data_.data() + offset_, length);
            offset_ += length;
            return data;
        }
        case tagDate: return Date(raw<double>());
        case tagArray: {
            Value::Array array;
            uint64_t n = count();
            // Never more room than the bytes left could fill.
            array.reserve(std::min<uint64_t>(n, (data_.count() - offset_) / sizeof(Value) + 1));
            // Elements shorter than a Value, such as one-byte nulls, can outnumber the reserved
            // room; the array then grows as they are read and charged.
            for (uint64_t i = 0; i < n; ++i) array.push_back(node(depth + 1));
            return array;
        }
        case tagDictionary: {
            auto dictionary = fields(depth);
            // Otherwise an object written under the plain tag would get past the allowed classes.
            if (KeyedArchive::className(dictionary)) throw ArchiveError("a dictionary names a class");
            return dictionary;
        }
        case tagObject: {
            std::string className = text();
            // Tested before the fields, so nothing inside a refused object is built.
            if (!allowed_.count(className)) throw ArchiveError("an object of the class \"" + className + "\" is not allowed");
            auto dictionary = fields(depth);
            // The emplace below would keep an entry already there, and the object would carry a
            // class other than the one checked.
            if (dictionary.count(KeyedArchive::classKey)) throw ArchiveError("an object names its class twice");
            dictionary.emplace(KeyedArchive::classKey, std::move(className));
            return dictionary;
        }
        default: throw ArchiveError("unknown type tag " + std::to_string(tag));
        }
    }

    const Data& data_;
    const std::set<std::string>& allowed_;
    // Shared by the whole tree; it only goes down.
    uint64_t budget_;
    size_t offset_ = 0;
};
}  // namespace

// The base is initialized before detail_, so the message is built before detail is moved away.
ArchiveError::ArchiveError(std::string detail)
    : Error("ArchiveError", 4864, "Undecodable archive: " + detail), detail_(std::move(detail)) {}

std::string ArchiveError::localizedDescription() const {
    return "The data couldn't be read because it isn't in the correct format.";
}

Value KeyedArchive::object(const std::string& className, Value::Dictionary fields) {
    // The given class replaces an entry that the fields may already hold under this key.
    fields.insert_or_assign(classKey, className);
    return fields;
}

std::optional<std::string> KeyedArchive::className(const Value& value) {
    auto* entry = value.find(classKey);
    if (!entry || !entry->stringValue()) return std::nullopt;
    return *entry->stringValue();
}

// Peeks at an array's count and its first object's class from the opening bytes alone. Input cut
// short gives a partial answer or none, never an exception. The count is as written, not checked
// against the elements. After the header, 0x09 0x02 0x0B 0x03 "abc" gives 2 and "abc".
std::optional<KeyedUnarchiver::ArrayHead> KeyedUnarchiver::arrayHead(std::span<const uint8_t> head) {
    size_t at = 0;
    auto varint = [&]() -> std::optional<uint64_t> {
        uint64_t value = 0;
        for (int shift = 0; shift < 64 && at < head.size(); shift += 7) {
            uint8_t b = head[at++];
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return value;
        }
        return std::nullopt;
    };
    if (head.size() < 6 || std::memcmp(head.data(), magic, 4) != 0 || head[4] != KeyedArchive::version || head[5] != tagArray)
        return std::nullopt;
    at = 6;
    auto count = varint();
    if (!count) return std::nullopt;
    ArrayHead result{*count, std::nullopt};
    // The order of the tests matters: the tag is read only when a byte is left. An empty array, or
    // one whose first element is not an object, keeps the count without a name.
    if (*count == 0 || at >= head.size() || head[at++] != tagObject) return result;
    auto length = varint();
    if (length && *length <= head.size() - at)
        result.firstClassName = std::string(reinterpret_cast<const char*>(head.data() + at), *length);
    return result;
}

Data KeyedArchiver::archivedData(const Value& root) {
    Writer writer;
    writer.bytes.reserve(64);
    for (char c : magic) writer.bytes.push_back(static_cast<uint8_t>(c));
    writer.bytes.push_back(KeyedArchive::version);
    writer.node(root, 0);
    return Data(std::move(writer.bytes));
}

// With an empty set plain values still read, while an object of any class is refused.
Value KeyedUnarchiver::unarchivedValue(const Data& data, const std::set<std::string>& allowedClasses) {
    return Reader(data, allowedClasses).root();
}

}  // namespace foundation

#pragma once

#include <optional>
#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Value.hpp"

namespace foundation {

// The archive of an object graph: a versioned binary form of a Value tree in which every node
// carries a type tag and null has its own marker. Objects are dictionaries that name their class
// under KeyedArchive::classKey; the unarchiver admits only the classes it is given.
//
// Layout: "NMKA", one version byte (1), then the root node. A node is a tag byte and its payload:
// 0 null, 1 false, 2 true, 3 int64 (8 bytes LE), 4 float (4 bytes), 5 double (8 bytes), 6 string
// and 7 data (varint length, bytes), 8 date (double), 9 array (varint count, nodes), 10 dictionary
// (varint count, key strings and nodes), 11 object (class name, then as a dictionary).
class ArchiveError : public Error {
public:
    explicit ArchiveError(std::string detail);
    const std::string& detail() const { return detail_; }
    std::string localizedDescription() const override;

private:
    std::string detail_;
};

struct KeyedArchive {
    static inline const std::string classKey = "$class";
    static constexpr int version = 1;

    // An object of `className` with `fields`.
    static Value object(const std::string& className, Value::Dictionary fields);
    // The class an archived object names; none for anything else.
    static std::optional<std::string> className(const Value& value);
};

class KeyedArchiver {
public:
    // Throws ArchiveError when the graph is nested too deeply to read back.
    static Data archivedData(const Value& root);
};

class KeyedUnarchiver {
public:
    // What the first bytes of an archive say of a root array without reading the rest: its element
    // count and the class of its first element when that is an object whose name `head` holds.
    struct ArrayHead {
        uint64_t count = 0;
        std::optional<std::string> firstClassName;
    };
    // None when `head` is not the start of an archive whose root is an array. Nothing past `head` is
    // checked: the whole archive may still be damaged.
    static std::optional<ArrayHead> arrayHead(std::span<const uint8_t> head);

    // The root of `data`. Throws ArchiveError when the data is not an archive, has another version,
    // is cut short or followed by bytes, holds an unknown tag or malformed text, or holds an object of
    // a class outside `allowedClasses`: nothing of a bad archive is returned.
    static Value unarchivedValue(const Data& data, const std::set<std::string>& allowedClasses);
};

}  // namespace foundation

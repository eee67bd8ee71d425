#pragma once

#include <cstdint>
#include <string>

namespace foundation {

// Writes byte counts for people: "Zero KB", "512 MB", "1.5 GB". The unit is the largest allowed one in
// which the count is at least 1 (else the smallest allowed). Not adaptive: up to three significant
// digits, never fewer whole digits than the number has. Adaptive: no fraction digits in bytes and KB,
// one in MB, two from GB up. Trailing zeros are dropped. The number uses the device locale's decimal
// separator but ASCII digits and no grouping, so the text reads back as a number. English texts use
// the unit names below; other languages take ICU's short unit names. A negative count is written as a
// minus sign before the text of its magnitude ("-1.5 MB").
class ByteCountFormatter {
  public:
    // Bit values of the allowed units; 0 means all.
    enum Units : uint32_t {
        useDefault = 0,
        useBytes = 1u << 0,
        useKB = 1u << 1,
        useMB = 1u << 2,
        useGB = 1u << 3,
        useTB = 1u << 4,
        usePB = 1u << 5,
        useEB = 1u << 6,
        useZB = 1u << 7,
        useYBOrHigher = 0x0FFu << 8,
        useAll = 0x0FFFFu,
    };
    // file and decimal count 1000 bytes to the kilobyte, memory and binary 1024.
    enum class CountStyle { file = 0, memory = 1, decimal = 2, binary = 3 };

    uint32_t allowedUnits = useDefault;
    CountStyle countStyle = CountStyle::file;
    bool isAdaptive = true;
    // Zero as words ("Zero KB") rather than digits.
    bool allowsNonnumericFormatting = true;

    std::string string(int64_t byteCount) const;
    // The number `string` writes for a count and the exponent of its unit (0 bytes, 1 KB ... 8 YB),
    // worked out from the count rather than read back from the text, so a locale's digits cannot
    // change it. Zero is {0, 0}; a negative count gives a negative value.
    struct Figure {
        double value = 0;
        int unit = 0;
    };
    Figure figure(int64_t byteCount) const;
    static std::string string(int64_t byteCount, CountStyle countStyle);
};

}  // namespace foundation

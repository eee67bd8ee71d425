#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A 128-bit identifier. A default-constructed UUID is a fresh random (version 4) one.
class UUID {
public:
    using Bytes = std::array<uint8_t, 16>;

    UUID();
    explicit constexpr UUID(const Bytes& bytes) : bytes_(bytes) {}

    // Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in either letter case; none for any other text.
    static std::optional<UUID> fromString(std::string_view text);

    // 36 characters, upper-case hexadecimal digits in groups of 8-4-4-4-12.
    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }

    friend constexpr bool operator==(const UUID&, const UUID&) = default;
    friend constexpr auto operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes bytes_;
};

// Fills `size` bytes from the kernel's random source. Traps when the kernel cannot give them.
void secureRandomBytes(void* buffer, size_t size);

}  // namespace foundation

template <>
struct std::hash<foundation::UUID> {
    size_t operator()(const foundation::UUID& uuid) const noexcept;
};

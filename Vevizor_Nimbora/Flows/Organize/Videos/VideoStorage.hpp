#pragma once

#include <cstdint>

namespace vevizor {

// What the video compression keeps: "compressedCount", the number of compressions the analytics of
// a result report (0 when absent; the app itself never writes it).
class VideoStorage {
public:
    virtual ~VideoStorage() = default;
    virtual int64_t compressedCount() const = 0;
};

}  // namespace vevizor

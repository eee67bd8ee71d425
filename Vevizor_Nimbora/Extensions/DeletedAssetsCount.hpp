#pragma once

#include <cstdint>

namespace vevizor {

// Running totals of what the user deleted through the app ("deletedPhotosCount", "deletedVideosCount").
void incrementDeletedPhotosCount(int64_t by);
void incrementDeletedVideosCount(int64_t by);

}  // namespace vevizor

#pragma once

#include <array>
#include <cstdint>

namespace vevizor {

// How far a video is to be compressed: the share of its size the compressed file keeps.
enum class Percent { one, two, three, four, five, none };

// Kept share in whole per cent: 15, 30, 50, 70, 85, 100.
int64_t keptShare(Percent percent);
// Saved share in per cent: 85, 70, 50, 30, 15, 0.
float savedShare(Percent percent);
// The size a copy keeping that share of `size` bytes is expected to have: size × kept share / 100, in
// whole bytes (what the compression screens promise).
int64_t keptSize(int64_t size, Percent percent);

// The choices offered to the user, `one` to `five` in this order (`none` is not offered).
const std::array<Percent, 5>& selectableCases();

}  // namespace vevizor

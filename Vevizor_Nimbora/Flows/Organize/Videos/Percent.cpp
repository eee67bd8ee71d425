#include "Vevizor_Nimbora/Flows/Organize/Videos/Percent.hpp"

namespace vevizor {

int64_t keptShare(Percent percent) {
    switch (percent) {
    case Percent::one: return 15;
    case Percent::two: return 30;
    case Percent::three: return 50;
    case Percent::four: return 70;
    case Percent::five: return 85;
    case Percent::none: return 100;
    }
    return 100;
}

float savedShare(Percent percent) { return static_cast<float>(100 - keptShare(percent)); }

int64_t keptSize(int64_t size, Percent percent) {
    // Wide, so that no file size can overflow the product; the share never exceeds the size.
    return static_cast<int64_t>(static_cast<__int128>(size) * keptShare(percent) / 100);
}

const std::array<Percent, 5>& selectableCases() {
    static constexpr std::array<Percent, 5> cases{Percent::one, Percent::two, Percent::three, Percent::four,
                                                  Percent::five};
    return cases;
}

}  // namespace vevizor

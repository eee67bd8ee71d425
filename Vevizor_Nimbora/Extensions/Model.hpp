#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

// Device models by their machine identifiers; the raw value is the text shown and logged.
enum class Model {
    simulator,
    iPod1, iPod2, iPod3, iPod4, iPod5,
    iPad2, iPad3, iPad4, iPadAir, iPadAir2, iPadAir3, iPad5, iPad6,
    iPadMini, iPadMini2, iPadMini3, iPadMini4, iPadMini5,
    iPadPro9_7, iPadPro10_5, iPadPro11, iPadPro12_9, iPadPro2_12_9, iPadPro3_12_9,
    iPhone4, iPhone4S, iPhone5, iPhone5S, iPhone5C, iPhone6, iPhone6Plus, iPhone6S, iPhone6SPlus, iPhoneSE,
    iPhone7, iPhone7Plus, iPhone8, iPhone8Plus, iPhoneX, iPhoneXS, iPhoneXSMax, iPhoneXR,
    iPhone11, iPhone11Pro, iPhone11ProMax, iPhoneSE2ndGen, iPhone12Mini, iPhone12, iPhone12Pro, iPhone12ProMax,
    AppleTV, AppleTV_4K,
    unrecognized,
};

const std::string& rawValue(Model model);
std::optional<Model> modelFromRawValue(const std::string& rawValue);
// Every case in declaration order.
const std::vector<Model>& allModels();
// The (machine identifier, model) pairs the lookup knows.
const std::vector<std::pair<std::string, Model>>& modelIdentifiers();

// What the app reads about the phone itself.
struct UIDevice {
    // The model of this device's machine identifier; a simulator answers for the model it simulates.
    static Model model();
    // The lookup itself, for an identifier and the simulated model's identifier, if any.
    static Model deviceModel(const std::string& machine, const std::optional<std::string>& simulatorModelIdentifier);

    // Size of the volume holding the app's container; 0 when it cannot be read.
    static int64_t totalDiskSpaceInBytes();
    // Capacity available for important use; 0 when it cannot be read.
    static int64_t freeDiskSpaceInBytes();
    // Used share of the volume as a whole percentage; 0 when the size cannot be read.
    static int64_t usedDiskSpacePercent();
};


}  // namespace vevizor

/*
 * Translates machine identifiers into device models and models into their texts, and passes on the
 * disk figures. Everything about models derives from one static table: the identifier pairs, the
 * lookup map and the list of models are each built from it on first use and then kept.
 * UIDevice::model() reads and checks the system's identifier, then leaves the decision to
 * deviceModel(), which takes its input as arguments and so can be called for other identifiers
 * too.
 */
#include "Vevizor_Nimbora/Extensions/Model.hpp"

#include <cmath>
#include <map>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/UTF8.hpp"

namespace vevizor {

namespace {

// One model with its text and the machine identifiers that stand for it; several hardware variants
// may share a row.
struct ModelRow {
    Model model;
    std::string raw;
    std::vector<std::string> identifiers;
};

// Rows must stand in the order of the Model enum, with one row per case, because rawValue() uses
// the enum value as the index. A case added without its row, or in another place, would give the
// models after it the wrong text.
const std::vector<ModelRow>& rows() {
    static const std::vector<ModelRow> table{
        {Model::simulator, "simulator/sandbox", {"i386", "x86_64"}},
        {Model::iPod1, "iPod 1", {"iPod1,1"}},
        {Model::iPod2, "iPod 2", {"iPod2,1"}},
        {Model::iPod3, "iPod 3", {"iPod3,1"}},
        {Model::iPod4, "iPod 4", {"iPod4,1"}},
        {Model::iPod5, "iPod 5", {"iPod5,1"}},
        {Model::iPad2, "iPad 2", {"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}},
        {Model::iPad3, "iPad 3", {"iPad3,1", "iPad3,2", "iPad3,3"}},
        {Model::iPad4, "iPad 4", {"iPad3,4", "iPad3,5", "iPad3,6"}},
        {Model::iPadAir, "iPad Air ", {"iPad4,1", "iPad4,2", "iPad4,3"}},
        {Model::iPadAir2, "iPad Air 2", {"iPad5,3", "iPad5,4"}},
        {Model::iPadAir3, "iPad Air 3", {"iPad11,3", "iPad11,4"}},
        {Model::iPad5, "iPad 5", {"iPad6,11", "iPad6,12"}},
        {Model::iPad6, "iPad 6", {"iPad7,5", "iPad7,6"}},
        {Model::iPadMini, "iPad Mini", {"iPad2,5", "iPad2,6", "iPad2,7"}},
        {Model::iPadMini2, "iPad Mini 2", {"iPad4,4", "iPad4,5", "iPad4,6"}},
        {Model::iPadMini3, "iPad Mini 3", {"iPad4,7", "iPad4,8", "iPad4,9"}},
        {Model::iPadMini4, "iPad Mini 4", {"iPad5,1", "iPad5,2"}},
        {Model::iPadMini5, "iPad Mini 5", {"iPad11,1", "iPad11,2"}},
        {Model::iPadPro9_7, "iPad Pro 9.7\"", {"iPad6,3", "iPad6,4"}},
        {Model::iPadPro10_5, "iPad Pro 10.5\"", {"iPad7,3", "iPad7,4"}},
        {Model::iPadPro11, "iPad Pro 11\"", {"iPad8,1", "iPad8,2", "iPad8,3", "iPad8,4"}},
        {Model::iPadPro12_9, "iPad Pro 12.9\"", {"iPad6,7", "iPad6,8"}},
        {Model::iPadPro2_12_9, "iPad Pro 2 12.9\"", {"iPad7,1", "iPad7,2"}},
        {Model::iPadPro3_12_9, "iPad Pro 3 12.9\"", {"iPad8,5", "iPad8,6", "iPad8,7", "iPad8,8"}},
        {Model::iPhone4, "iPhone 4", {"iPhone3,1", "iPhone3,2", "iPhone3,3"}},
        {Model::iPhone4S, "iPhone 4S", {"iPhone4,1"}},
        {Model::iPhone5, "iPhone 5", {"iPhone5,1", "iPhone5,2"}},
        {Model::iPhone5S, "iPhone 5S", {"iPhone6,1", "iPhone6,2"}},
        {Model::iPhone5C, "iPhone 5C", {"iPhone5,3", "iPhone5,4"}},
        {Model::iPhone6, "iPhone 6", {"iPhone7,2"}},
        {Model::iPhone6Plus, "iPhone 6 Plus", {"iPhone7,1"}},
        {Model::iPhone6S, "iPhone 6S", {"iPhone8,1"}},
        {Model::iPhone6SPlus, "iPhone 6S Plus", {"iPhone8,2"}},
        {Model::iPhoneSE, "iPhone SE", {"iPhone8,4"}},
        {Model::iPhone7, "iPhone 7", {"iPhone9,1", "iPhone9,3"}},
        {Model::iPhone7Plus, "iPhone 7 Plus", {"iPhone9,2", "iPhone9,4"}},
        {Model::iPhone8, "iPhone 8", {"iPhone10,1", "iPhone10,4"}},
        {Model::iPhone8Plus, "iPhone 8 Plus", {"iPhone10,2", "iPhone10,5"}},
        {Model::iPhoneX, "iPhone X", {"iPhone10,3", "iPhone10,6"}},
        {Model::iPhoneXS, "iPhone XS", {"iPhone11,2"}},
        {Model::iPhoneXSMax, "iPhone XS Max", {"iPhone11,4", "iPhone11,6"}},
        {Model::iPhoneXR, "iPhone XR", {"iPhone11,8"}},
        {Model::iPhone11, "iPhone 11", {"iPhone12,1"}},
        {Model::iPhone11Pro, "iPhone 11 Pro", {"iPhone12,3"}},
        {Model::iPhone11ProMax, "iPhone 11 Pro Max", {"iPhone12,5"}},
        {Model::iPhoneSE2ndGen, "iPhone SE 2nd Gen", {"iPhone12,8"}},
        {Model::iPhone12Mini, "iPhone 12 Mini", {"iPhone13,1"}},
        {Model::iPhone12, "iPhone 12", {"iPhone13,2"}},
        {Model::iPhone12Pro, "iPhone 12 Pro", {"iPhone13,3"}},
        {Model::iPhone12ProMax, "iPhone 12 Pro Max", {"iPhone13,4"}},
        {Model::AppleTV, "Apple TV", {"AppleTV5,3"}},
        {Model::AppleTV_4K, "Apple TV 4K", {"AppleTV6,2"}},
        {Model::unrecognized, "?unrecognized?", {}},
    };
    return table;
}

// Built once from the pairs. emplace keeps the first entry for a key, so if an identifier were
// listed in two rows, the earlier row would win.
const std::map<std::string, Model>& lookupTable() {
    static const auto table = [] {
        std::map<std::string, Model> made;
        for (const auto& [identifier, model] : modelIdentifiers()) made.emplace(identifier, model);
        return made;
    }();
    return table;
}

// The match is exact, and an identifier absent from the table gives Model::unrecognized, never an
// error.
Model lookUp(const std::string& identifier) {
    auto found = lookupTable().find(identifier);
    return found == lookupTable().end() ? Model::unrecognized : found->second;
}

}  // namespace

// Model::iPod1 has the value 1 and so reads the second row. The index is not checked, so the
// argument must be a declared case.
const std::string& rawValue(Model model) { return rows()[static_cast<size_t>(model)].raw; }

// Searches row by row for exactly the same text, including case and spaces; "iPhone X" finds
// Model::iPhoneX, while "iphone x" gives nullopt.
std::optional<Model> modelFromRawValue(const std::string& raw) {
    for (const auto& row : rows())
        if (row.raw == raw) return row.model;
    return std::nullopt;
}

const std::vector<Model>& allModels() {
    static const auto models = [] {
        std::vector<Model> made;
        for (const auto& row : rows()) made.push_back(row.model);
        return made;
    }();
    return models;
}

// Flattens the table to one pair per identifier: the iPhone 7 row yields "iPhone9,1" and
// "iPhone9,3". The unrecognized row has no identifiers and adds no pair.
const std::vector<std::pair<std::string, Model>>& modelIdentifiers() {
    static const auto pairs = [] {
        std::vector<std::pair<std::string, Model>> made;
        for (const auto& row : rows())
            for (const auto& identifier : row.identifiers) made.emplace_back(identifier, row.model);
        return made;
    }();
    return pairs;
}

// The second argument counts only when the machine is a simulator: "x86_64" with "iPhone12,1"
// gives iPhone11, but "iPhone13,2" gives iPhone12 whatever the second one says.
Model UIDevice::deviceModel(const std::string& machine, const std::optional<std::string>& simulatorModelIdentifier) {
    auto model = lookUp(machine);
    if (model != Model::simulator) return model;
    if (!simulatorModelIdentifier) return Model::simulator;
    auto simulated = lookUp(*simulatorModelIdentifier);
    // An unknown simulated model falls back to simulator, so the result still tells that this is
    // no real device.
    return simulated == Model::unrecognized ? Model::simulator : simulated;
}

Model UIDevice::model() {
    auto info = foundation::SystemInfo::shared();
    auto machine = info->machine();
    // Drops everything from the first NUL on, since padding left in the string would defeat the
    // exact lookup. Without a NUL, find returns npos and the whole text is kept.
    machine = machine.substr(0, machine.find('\0'));
    if (!foundation::utf8::isValid(machine)) foundation::fatalError("The machine identifier is not UTF-8 text");
    return deviceModel(machine, info->environmentVariable("SIMULATOR_MODEL_IDENTIFIER"));
}

// The figures live with the widgets, which draw them in the extension too.
int64_t UIDevice::totalDiskSpaceInBytes() { return diskTotalBytes(); }
int64_t UIDevice::freeDiskSpaceInBytes() { return diskFreeBytes(); }
int64_t UIDevice::usedDiskSpacePercent() { return diskUsedPercent(); }

}  // namespace vevizor

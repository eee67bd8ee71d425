/*
 * Keeps the chosen widget as a JSON list in one file of the app group's container and turns it
 * back into the content to show. Saving encodes the list, writes the file and then requests a
 * reload. Reading goes the other way, from bounded bytes through the decoder to the first element,
 * and falls back to a default at the end. Failed saves come back as a value, while file and
 * decoding errors on reading become an empty list.
 */
#include "Widgets/WidgetProvider.hpp"

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Widgets/ReloadRequests.hpp"
#include "Platform/Widgets/WidgetCenter.hpp"

namespace vevizor {

namespace {

constexpr const char* selectedWidgetFileName = "selectedWidget.json";

foundation::URL selectedWidgetURL() {
    auto container = foundation::FileManager::default_()->containerURL(std::string(widgetAppGroupIdentifier));
    if (!container)
        foundation::fatalError("The app is not a member of the app group " + std::string(widgetAppGroupIdentifier));
    return container->appendingPathComponent(selectedWidgetFileName);
}

}  // namespace

std::shared_ptr<WidgetProvider> WidgetProvider::shared() {
    static foundation::PerEnvironment<WidgetProvider> instance;
    return instance.get([] { return std::make_shared<WidgetProvider>(selectedWidgetURL()); });
}

WidgetProvider::WidgetProvider(foundation::URL archiveURL, Reload reload)
    : archiveURL_(std::move(archiveURL)), reload_(std::move(reload)) {
    // Tests the member, since the parameter has already been moved from. Filling it here lets
    // save() call it unchecked; calling an empty std::function would throw.
    if (!reload_) reload_ = [](const std::string& kind) { widgets::WidgetCenter::shared().reloadTimelines(kind); };
}

std::optional<WidgetSaveError> WidgetProvider::save(const std::vector<WidgetContent>& contents) const {
    // Declared outside both try blocks, so that encoding and writing failures can be told apart.
    foundation::Data data;
    try {
        data = foundation::JSONEncoder().encode(contents);
    } catch (const std::exception&) {
        return WidgetSaveError::encoding;
    }
    // No removal first: the rename replaces the old file whole, so a failed write keeps the old choice
    // and a reader never finds the file missing.
    try {
        data.write(archiveURL_, foundation::Data::WritingOptions::atomicWrite());
    } catch (const std::exception&) {
        return WidgetSaveError::writing;
    }
    // Comes after the write, so a timeline rebuilt on this request reads the new choice.
    reload_(std::string(deviceWidgetKind));
    return std::nullopt;
}

void WidgetProvider::removeInterruptedRequests() const {
    widgets::ReloadRequestQueue(std::filesystem::path(archiveURL_.path()).parent_path()).removeLeftovers();
}

std::vector<WidgetContent> WidgetProvider::load() const {
    std::vector<uint8_t> bytes;
    try {
        bytes = foundation::fileio::readRegularFile(archiveURL_.path(), maximumFileBytes);
    } catch (const foundation::FileError&) {
        // Missing (before the first save), unreadable, too large or not a regular file: no selection.
        return {};
    }
    return decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<WidgetContent> WidgetProvider::decode(std::string_view text) {
    try {
        foundation::JSONDecoder decoder;
        // Set here as well as in load(), because decode() is public and may get text that never
        // passed the file limit.
        decoder.limits.maxBytes = maximumFileBytes;
        decoder.limits.maxDepth = 16;
        return decoder.decode<std::vector<WidgetContent>>(text);
    } catch (const std::exception&) {
        // A corrupt or foreign file is no selection.
        return {};
    }
}

WidgetContent WidgetProvider::currentContent() const {
    auto stored = load();
    // Only the first element counts: a list of another kind followed by a device widget still
    // gives the default. The empty test must come first, as front() needs an element.
    if (!stored.empty() && stored.front().type.kind() == WidgetKind::device) return stored.front();
    return defaultContent();
}

WidgetContent WidgetProvider::defaultContent() {
    return WidgetContent{foundation::Date::now(), WidgetType::device(DeviceWidgetType::two)};
}

}  // namespace vevizor

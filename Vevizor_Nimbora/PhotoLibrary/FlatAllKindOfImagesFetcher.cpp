/*
 * Builds the list of months with their images and rebuilds it when the photo library gains or
 * loses images. fetch registers for changes and starts a load in the background;
 * photoLibraryDidChange compares a change with the last fetch result and loads again if needed.
 * Both run load on queue_, which guards the fetch result and the months, and load publishes what
 * makeMonths returns.
 */
#include "Vevizor_Nimbora/PhotoLibrary/FlatAllKindOfImagesFetcher.hpp"

#include <algorithm>
#include <map>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Photos/ChangeDetails.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FlatMediaAssetFetcher.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"

namespace vevizor {

namespace {

std::shared_ptr<foundation::DateFormatter> formatter(const char* format) {
    auto made = std::make_shared<foundation::DateFormatter>();
    made->setDateFormat(format);
    return made;
}

// The three formatters, made once per process on first use (in the device's locale and time zone of
// that moment) and shared by every build; a formatter is safe to share between threads.
struct MonthFormatters {
    // Month ids in this format group the images, match the keys of the swipe deletion record and
    // sort as text in order of time.
    std::shared_ptr<foundation::DateFormatter> id = formatter("yyyy-MM");
    std::shared_ptr<foundation::DateFormatter> deletedTitle = formatter("MMMM, yy");
    std::shared_ptr<foundation::DateFormatter> name = formatter("yyyy-MM-dd HH:mm:ss Z");

    static const MonthFormatters& shared() {
        return *AppOwner::current()->object<const MonthFormatters>([] { return std::make_shared<const MonthFormatters>(); });
    }
};

}  // namespace

std::shared_ptr<FlatAllKindOfImagesFetcher> FlatAllKindOfImagesFetcher::make(std::shared_ptr<MediaFetcher> mediaFetcher) {
    return std::shared_ptr<FlatAllKindOfImagesFetcher>(new FlatAllKindOfImagesFetcher(std::move(mediaFetcher)));
}

// Starting from an empty result gives a change that arrives before the first load something to be
// compared with.
FlatAllKindOfImagesFetcher::FlatAllKindOfImagesFetcher(std::shared_ptr<MediaFetcher> mediaFetcher)
    : mediaFetcher_(std::move(mediaFetcher)),
      queue_(foundation::DispatchQueue::make("FlatAllKindOfImagesFetcher")),
      fetchResult_(photos::FetchResult::empty()) {}

std::vector<FlatAllKindOfImagesFetcher::Month> FlatAllKindOfImagesFetcher::dataSource() const {
    std::vector<Month> copy;
    // Waits for a running load to finish. Code already running on queue_ must not call this, as a
    // sync onto its own serial queue deadlocks.
    queue_->sync([&] { copy = dataSource_; });
    return copy;
}

foundation::QualityOfService FlatAllKindOfImagesFetcher::loadQualityOfService() {
    // Only a session count of exactly 1 is the first launch; an absent count reads as 0 and gets
    // the higher priority.
    bool firstLaunch = foundation::UserDefaults::standard()->integerForKey("currentSession") == 1;
    return firstLaunch ? foundation::QualityOfService::utility : foundation::QualityOfService::userInitiated;
}

void FlatAllKindOfImagesFetcher::fetch() {
    // Registering before the load means that a change made while it runs is still reported; its
    // handler then waits its turn on queue_.
    photos::Library::shared()->registerChangeObserver(sharedAs<FlatAllKindOfImagesFetcher>());
    std::weak_ptr<FlatAllKindOfImagesFetcher> weak = weakAs<FlatAllKindOfImagesFetcher>();
    foundation::DispatchQueue::global(loadQualityOfService())->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        // The outer block carries the chosen priority, and sync keeps the load in turn with
        // rebuilds. assetsLoaded_ emits after queue_ is released, so a subscriber may call
        // dataSource() from there.
        self->queue_->sync([&] { self->load(); });
        self->assetsLoaded_.onNext(true);
    });
}

// Must run on queue_. The fetch result is replaced together with the months, so the next change is
// compared with the images they were built from.
void FlatAllKindOfImagesFetcher::load() {
    fetchResult_ = mediaFetcher_->fetchAllImages();
    dataSource_ = makeMonths(fetchResult_->objects());
    dataSourceSubject_.onNext(dataSource_);
}

void FlatAllKindOfImagesFetcher::photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) {
    std::weak_ptr<FlatAllKindOfImagesFetcher> weak = weakAs<FlatAllKindOfImagesFetcher>();
    queue_->async([weak, change] {
        auto self = weak.lock();
        if (!self) return;
        auto details = change->changeDetails(self->fetchResult_);
        // No details means that the change does not affect the fetched images.
        if (!details) return;
        if (details->removedObjects().empty() && details->insertedObjects().empty()) return;
        self->load();
    });
}

std::vector<FlatAllKindOfImagesFetcher::Month> FlatAllKindOfImagesFetcher::makeMonths(
    const std::vector<photos::AssetPtr>& assets) {
    const auto& formatters = MonthFormatters::shared();
    const auto& idFormatter = formatters.id;
    const auto& deletedTitleFormatter = formatters.deletedTitle;
    const auto& nameFormatter = formatters.name;

    std::map<std::string, std::pair<foundation::Date, std::vector<photos::AssetPtr>>> groups;
    for (const auto& asset : assets) {
        auto date = creationDateTruncatedToMinute(*asset);
        auto id = idFormatter->string(date);
        // try_emplace leaves an existing group alone, so its date is that of the first image seen.
        // Two images from different days of March 2024 share the id "2024-03", and the second is
        // only appended.
        groups.try_emplace(id, date, std::vector<photos::AssetPtr>{}).first->second.second.push_back(asset);
    }

    auto storage = UserDefaultsSwipeStorage::standard();
    auto calendar = nameFormatter->calendar();
    auto names = nameFormatter->standaloneMonthSymbols();
    std::vector<Month> months;
    for (auto& [id, group] : groups) {
        auto number = calendar.component(foundation::Calendar::Component::month, group.first);
        // Months count from 1 and names from 0, so March, number 3, takes names[2]. The range
        // check keeps a calendar with other month numbers from reading past the list.
        auto name = number >= 1 && static_cast<size_t>(number) <= names.size() ? names[static_cast<size_t>(number - 1)]
                                                                                 : std::string("unknown");
        // Only the images are moved out of the group; the keys stay in the map for the contains
        // check below.
        months.push_back(MonthAssetsCalendarModel::make(id, std::move(name), std::move(group.second), storage));
    }

    auto deleted = storage->deletedDictAssetsByMonthIds().value_or(MonthDictionary{});
    for (const auto& entry : deleted) {
        const auto& id = entry.first;
        // A month that still has images is already listed, so its deletion record must not add it
        // a second time.
        if (groups.contains(id)) continue;
        // An id that does not parse gives no date, and its month is still listed, titled
        // "unknown".
        auto date = idFormatter->date(id);
        months.push_back(MonthAssetsCalendarModel::make(id, date ? deletedTitleFormatter->string(*date) : "unknown", {}, storage));
    }

    // The emptied months were appended after the others, so the whole list is sorted. The
    // zero-padded month makes text order match time: "2024-10" comes before "2024-09".
    std::ranges::sort(months, [](const Month& a, const Month& b) { return a->id > b->id; });
    return months;
}

}  // namespace vevizor

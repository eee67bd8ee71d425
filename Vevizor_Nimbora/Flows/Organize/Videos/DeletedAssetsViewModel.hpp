#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/AttributedString.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

namespace vevizor {

// The result of a deletion: the storage freed and its share of the used storage.
class DeletedAssetsViewModel final : public BaseViewModel {
public:
    using AssetsType = DeletedAssetsType;
    struct Input {
        ViewModelInput<rx::Unit> gotIt;
        ViewModelInput<rx::Unit> howToEmpty;
        ViewModelInput<rx::Unit> howToEmptyScreenView;
        ViewModelInput<rx::Unit> close;
    };
    // The texts are fixed once made: each stream gives its one text and completes.
    struct Output {
        rx::Observable<rx::Unit> gotIt;
        rx::Observable<rx::Unit> howToEmpty;
        rx::Observable<ui::AttributedString> storageOptimizedAttributedString;  // "Your storage optimized by\n1.2 MB"
        rx::Observable<ui::AttributedString> youCleanYourSrotageAttributedString;  // "You clean your storage at\n2%"
        rx::Observable<ui::AttributedString> captionAttributedString;
        rx::Observable<ui::AttributedString> howToEmptyAttributedString;
    };

    // Reads the device's total and free storage once. The caption says what emptying "Recently
    // Deleted" frees: `recentlyDeletedBytes` where that is not what the deletion freed (a replaced
    // original, whose copy took some of its room back), else the freed bytes.
    explicit DeletedAssetsViewModel(int64_t freedBytes, std::optional<int64_t> recentlyDeletedBytes = std::nullopt);

    Input input;
    Output output;
    std::string sizeText;
    // False when the used storage cannot be read: the share line is then left out.
    bool showsStorageShare = true;

    // ceil(freed / used x 100); none when nothing is known to be used.
    static std::optional<int64_t> percentage(int64_t freedBytes, int64_t totalBytes, int64_t freeBytes);
};

}  // namespace vevizor

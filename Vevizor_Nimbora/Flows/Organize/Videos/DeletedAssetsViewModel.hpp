#pragma once

#include <cstdint>
#include <string>

#include "Platform/Rx/Rx.hpp"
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

    // Reads the device's total and free storage once.
    explicit DeletedAssetsViewModel(int64_t freedBytes);

    Input input;
    std::string sizeText;
    std::string storageOptimizedText;  // "Your storage optimized by\n1.2 MB"
    std::string youCleanYourStorageText;  // "You clean your storage at\n2%"
    std::string captionText;  // "Empty "Recently Deleted" Album on your iPhone to free up 1.2 MB space"
    // False when the used storage cannot be read: the share line is then left out.
    bool showsStorageShare = true;

    // ceil(freed / used x 100); none when nothing is known to be used.
    static std::optional<int64_t> percentage(int64_t freedBytes, int64_t totalBytes, int64_t freeBytes);
};

}  // namespace vevizor

/*
 * Prepares the texts of the deletion result screen. The constructor formats the freed bytes, works
 * out their share of the used storage and styles each sentence, then publishes every text as a
 * stream holding that one value. The two tap streams in the output are the inputs passed straight
 * through. Nothing is recalculated later, so another deletion needs a new model.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewModel.hpp"

#include <cmath>
#include <cstdlib>

#include "Vevizor_Nimbora/Extensions/AttributedStringBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

using DeletedAssetsAttribute = AttributedStringBuilder::Attribute;

ui::Font deletedAssetsFont(CustomFont::FontType type, CustomFont::StandardSize size) {
    return CustomFont{type, CustomFont::FontSize::standard(size)}.font();
}

// Centred "textPrimary" text in `font`; `highlighted`, where given, in "textTabbarActive" and `highlightFont`.
ui::AttributedString deletedAssetsText(const std::string& text, const ui::Font& font,
                                       const std::vector<DeletedAssetsAttribute>& extra = {},
                                       const std::string& highlighted = {},
                                       std::optional<ui::Font> highlightFont = std::nullopt) {
    std::vector<DeletedAssetsAttribute> base{DeletedAssetsAttribute::textColor(UIColor::themed("textPrimary")),
                                             DeletedAssetsAttribute::font(font),
                                             DeletedAssetsAttribute::alignment(ui::TextAlignment::center)};
    // Caller's extras are added to the base style, as the underline of the link title is.
    base.insert(base.end(), extra.begin(), extra.end());
    AttributedStringBuilder builder(base);
    builder.append(text);
    // The highlight is located by its wording, so it must appear in the sentence exactly as
    // passed. It is applied only when both a wording and a font are given.
    if (!highlighted.empty() && highlightFont)
        builder.addAttributes({DeletedAssetsAttribute::textColor(UIColor::themed("textTabbarActive")),
                               DeletedAssetsAttribute::font(*highlightFont)},
                              highlighted);
    return builder.masterAttributedString;
}

}  // namespace

// Rounding up keeps a small deletion from showing as 0%: 300 MB freed on a 128,000 MB device with
// 64,000 MB free is 0.47% of the used space and gives 1.
std::optional<int64_t> DeletedAssetsViewModel::percentage(int64_t freedBytes, int64_t totalBytes, int64_t freeBytes) {
    // The absolute value keeps the share from turning negative should the free figure exceed the
    // total.
    const double used = std::fabs(static_cast<double>(totalBytes) - static_cast<double>(freeBytes));
    // Dividing as doubles matters when nothing is used: 5 / 0 gives infinity and 0 / 0 gives NaN,
    // and both are caught below, whereas integer division by zero is undefined.
    const double share = std::ceil(static_cast<double>(freedBytes) / used * 100);
    // Nothing used (neither figure readable) gives no finite share; the screen still shows.
    if (!std::isfinite(share)) return std::nullopt;
    return static_cast<int64_t>(share);
}

DeletedAssetsViewModel::DeletedAssetsViewModel(int64_t freedBytes, std::optional<int64_t> recentlyDeletedBytes) {
    using Size = CustomFont::StandardSize;
    using Type = CustomFont::FontType;
    sizeText = cleanAssetsSizeText(freedBytes);
    const ui::Font bold24 = deletedAssetsFont(Type::systemBold(), Size::h7);
    // The size is both inserted and highlighted; with the same font for both, only its colour
    // stands out.
    const auto storageOptimized =
        deletedAssetsText(L10n::DeletedAssets::yourStorageOptimized(sizeText), bold24, {}, sizeText, bold24);

    const auto share = percentage(freedBytes, UIDevice::totalDiskSpaceInBytes(), UIDevice::freeDiskSpaceInBytes());
    showsStorageShare = share.has_value();
    // Without a share the sentence is still built, with 0, but the controller hides its label.
    const std::string number = std::to_string(share.value_or(0));
    // The sentence takes the bare number, while the highlight adds the percent sign so that the
    // whole figure, such as 2%, is emphasised.
    const auto youClean = deletedAssetsText(L10n::DeletedAssets::youCleanStorage(number),
                                            deletedAssetsFont(Type::system(), Size::h2), {}, number + "%",
                                            deletedAssetsFont(Type::systemBold(), Size::h14));

    // If a 100 MB original is replaced by a 40 MB copy, the screen reports 60 MB freed, yet
    // emptying the recently deleted items releases 100 MB, so the caller passes that figure
    // separately.
    const auto caption = deletedAssetsText(L10n::DeletedVideo::emptyRecentlyDeleted(
                                               recentlyDeletedBytes ? cleanAssetsSizeText(*recentlyDeletedBytes) : sizeText),
                                           deletedAssetsFont(Type::systemBold(), Size::h3));
    const auto howTo = deletedAssetsText(L10n::DeletedAssets::howToEmpty(), deletedAssetsFont(Type::system(), Size::h3),
                                         {DeletedAssetsAttribute::underline(true)});

    using Text = rx::Observable<ui::AttributedString>;
    // The values are matched to Output's fields by position. Four of them share one type, so
    // swapping two would compile and put texts in the wrong labels.
    output = Output{input.gotIt, input.howToEmpty, Text::just(storageOptimized), Text::just(youClean),
                    Text::just(caption), Text::just(howTo)};
}

}  // namespace vevizor

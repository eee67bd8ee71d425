/*
 * Turns a video type into its localised label; any value other than compressed gets the original's
 * text.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoType.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::string title(VideoType type) {
    return type == VideoType::compressed ? L10n::Video::Compressing::Compress::Info::title()
                                         : L10n::Video::Compressing::Origin::Info::title();
}

}  // namespace vevizor

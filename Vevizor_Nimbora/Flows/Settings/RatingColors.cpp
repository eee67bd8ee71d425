/*
 * Divides 8-bit channels by 255 to get fractions; 142 becomes about 0.557.
 */
#include "Vevizor_Nimbora/Flows/Settings/RatingColors.hpp"

namespace vevizor {

ui::Color mutedGreyColor() { return ui::Color(142 / 255.0, 142 / 255.0, 147 / 255.0); }
ui::Color placeholderGreyColor() { return ui::Color(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.3); }

}  // namespace vevizor

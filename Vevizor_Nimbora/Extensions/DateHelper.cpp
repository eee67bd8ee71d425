/*
 * Writes dates as fixed English text and gets the shared helper through the current app owner.
 */
#include "Vevizor_Nimbora/Extensions/DateHelper.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"

namespace vevizor {

DateHelper& DateHelper::shared() {
    return *AppOwner::current()->object<DateHelper>([] { return std::make_shared<DateHelper>(); });
}

std::string DateHelper::string(foundation::Date date) {
    foundation::DateFormatter formatter;
    formatter.setDateFormat("dd MMMM yyyy");
    // A fixed locale keeps month names and digits independent of the device's language settings.
    formatter.setLocale(foundation::Locale("en_US_POSIX"));
    return formatter.string(date);
}

}  // namespace vevizor

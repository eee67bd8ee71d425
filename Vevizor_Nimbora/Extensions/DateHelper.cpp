#include "Vevizor_Nimbora/Extensions/DateHelper.hpp"

#include "Platform/Foundation/Locale.hpp"

namespace vevizor {

DateHelper& DateHelper::shared() {
    static DateHelper* helper = new DateHelper();  // lives until the process ends
    return *helper;
}

std::string DateHelper::string(foundation::Date date) {
    foundation::DateFormatter formatter;
    formatter.setDateFormat("dd MMMM yyyy");
    formatter.setLocale(foundation::Locale("en_US_POSIX"));
    return formatter.string(date);
}

}  // namespace vevizor

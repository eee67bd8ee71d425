#include "Vevizor_Nimbora/Flows/Widget/WidgetStorage.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {

const char* const widgetTutorialShownKey = "isWidgetTutorialShown";
const char* const widgetTutorialProposedKey = "isWidgetTutorialProposed";
const char* const holidayShownKey = "isHolidayShown";
const char* const motivationShownKey = "isMotivationShown";

}  // namespace

bool DefaultStorage::isWidgetTutorialShown() const { return defaults_->boolForKey(widgetTutorialShownKey); }
void DefaultStorage::setIsWidgetTutorialShown(bool value) { defaults_->set(foundation::Value(value), widgetTutorialShownKey); }
bool DefaultStorage::isWidgetTutorialProposed() const { return defaults_->boolForKey(widgetTutorialProposedKey); }
void DefaultStorage::setIsWidgetTutorialProposed(bool value) {
    defaults_->set(foundation::Value(value), widgetTutorialProposedKey);
}
bool DefaultStorage::isHolidayShown() const { return defaults_->boolForKey(holidayShownKey); }
void DefaultStorage::setIsHolidayShown(bool value) { defaults_->set(foundation::Value(value), holidayShownKey); }
bool DefaultStorage::isMotivationShown() const { return defaults_->boolForKey(motivationShownKey); }
void DefaultStorage::setIsMotivationShown(bool value) { defaults_->set(foundation::Value(value), motivationShownKey); }

rx::Observable<bool> DefaultStorage::isWidgetTutorialShownChanges() const {
    return keyChanges(widgetTutorialShownKey, widgetTutorialShownSubject_);
}

}  // namespace vevizor

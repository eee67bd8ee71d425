/*
 * Joins the storage protocols of the separate features into one abstract type, so a single object
 * can serve as the whole store or be passed on as just one of its protocols. It declares no
 * operation of its own; what a caller can do comes from the bases. The bases are inherited
 * virtually, so an implementation that reaches one of them by a second virtual path still holds
 * one subobject of it and converts to it without ambiguity. A protocol added here becomes a duty
 * of whichever concrete class implements the whole.
 */
#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticStorage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CapiStorage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SessionStorage.hpp"
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"
#include "Vevizor_Nimbora/Services/FlowOrderStorage.hpp"
#include "Vevizor_Nimbora/Services/TokenStorage.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationStorage.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/DeletedHistory.hpp"
#include "Vevizor_Nimbora/Flows/Main/TestHelpersStorage.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsModal.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoStorage.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveReviewStorage.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"
#include "Vevizor_Nimbora/Flows/Settings/OtherApps/CrossSelling.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarTabsStorage.hpp"
#include "Vevizor_Nimbora/Flows/Widget/WidgetStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"
#include "Vevizor_Nimbora/Views/Sheets/SortingStorage.hpp"

namespace vevizor {

// Everything DefaultStorage keeps, one protocol per feature. Each feature adds its own protocol here.
class Storage : public virtual TokenStorage, public virtual FlowOrderStorage, public virtual CapiStorage,
                public virtual AnalyticStorage, public virtual SessionStorage, public virtual SurveyStorage,
                public virtual CleanPhotosStorage, public virtual DeleteHistoryStorage, public virtual SortingStorage,
                public virtual PositiveReviewStorage, public virtual OneTimeModalsStorage, public virtual PinStorage,
                public virtual SwipeStorage, public virtual TestHelpersStorage, public virtual MergeContactsModal,
                public virtual EmailVevizorStorage, public virtual WidgetStorage, public virtual AnimationStorage,
                public virtual CrossSelling, public virtual TabBarTabsStorage, public virtual VideoStorage {
public:
    // The override compiles only while some base has a virtual destructor, as TokenStorage does;
    // deleting through such a base then destroys the whole object.
    ~Storage() override = default;
};

}  // namespace vevizor

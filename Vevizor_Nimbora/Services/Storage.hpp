#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticStorage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CapiStorage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SessionStorage.hpp"
#include "Vevizor_Nimbora/Services/FlowOrderStorage.hpp"
#include "Vevizor_Nimbora/Services/TokenStorage.hpp"

namespace vevizor {

// Everything DefaultStorage keeps, one protocol per feature. Each feature adds its own protocol here.
class Storage : public virtual TokenStorage, public virtual FlowOrderStorage, public virtual CapiStorage,
                public virtual AnalyticStorage, public virtual SessionStorage, public virtual SurveyStorage {
public:
    ~Storage() override = default;
};

}  // namespace vevizor

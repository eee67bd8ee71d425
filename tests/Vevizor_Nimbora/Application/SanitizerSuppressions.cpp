#include "tests/Vevizor_Nimbora/Support/FontconfigSuppression.hpp"

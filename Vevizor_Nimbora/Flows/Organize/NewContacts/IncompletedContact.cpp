#include "Vevizor_Nimbora/Flows/Organize/NewContacts/IncompletedContact.hpp"

namespace vevizor {

std::string rawValue(IncompletedType type) {
    switch (type) {
    case IncompletedType::name: return "name";
    case IncompletedType::number: return "number";
    case IncompletedType::emailNumber: return "emailNumber";
    }
    return "name";
}

}  // namespace vevizor

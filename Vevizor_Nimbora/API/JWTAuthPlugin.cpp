/*
 * Prints a prefixed debug line, but only when the caller is verbose.
 */
#include "Vevizor_Nimbora/API/JWTAuthPlugin.hpp"

namespace vevizor::jwtauth {

void log(bool verbose, const std::string& message) {
    if (verbose) foundation::debugPrint("JWTAuthPlugin: " + message);
}

}  // namespace vevizor::jwtauth

// The e-mail cleaner's stored input: a senders cache file, a dealt-with senders file and the
// unsubscribe settings data, each read as the app reads it; a senders map that reads is written and
// read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"
#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"

namespace {
template <class T>
std::optional<T> decoded(std::string_view text) {
    try {
        return foundation::JSONDecoder().decode<T>(text);
    } catch (const foundation::Error&) {
        return std::nullopt;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto senders = decoded<vevizor::GmailUnsubscriber::Senders>(text)) {
        auto again = decoded<vevizor::GmailUnsubscriber::Senders>(foundation::JSONEncoder().encode(*senders).stringView());
        if (!again || *again != *senders) std::abort();
    }
    (void)decoded<std::set<std::string>>(text);
    (void)decoded<vevizor::EmailUnsubscribeSettings>(text);
    return 0;
}

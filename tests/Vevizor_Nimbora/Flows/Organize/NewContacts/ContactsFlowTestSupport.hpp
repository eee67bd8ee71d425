/*
 * Offers a stream recorder, a run loop pump and a short contact builder; a test pumps after an
 * action and then reads the recorded values.
 */
#pragma once

#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Rx/Rx.hpp"

namespace vevizor::testing {

// Every element a stream sends while the test runs.
template <class T>
struct Recorder {
    // Outlives the bag, which is destroyed first and ends the subscription that writes here.
    std::vector<T> values;
    rx::DisposeBag bag;
    explicit Recorder(const rx::Observable<T>& stream) {
        stream.subscribe([this](const T& value) { values.push_back(value); }).disposed(bag);
    }
};

inline void pump() { foundation::RunLoop::main().runUntilIdle(); }

inline contacts::MutableContact named(const std::string& given, const std::string& phone = "") {
    contacts::MutableContact c;
    c.setGivenName(given);
    // An empty phone leaves the numbers unset instead of adding a blank one.
    if (!phone.empty()) c.setPhoneNumbers({contacts::LabeledValue<contacts::PhoneNumber>::make(contacts::labels::mobile, {phone})});
    return c;
}

}  // namespace vevizor::testing

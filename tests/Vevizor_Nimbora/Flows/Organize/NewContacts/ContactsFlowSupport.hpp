/*
 * Builds contacts from plain strings, keeps what a stream sends, and drains the main run loop. A
 * test makes its contacts first, subscribes a recorder before the action it watches, then pumps so
 * that queued work has run before it reads the recorded values.
 */
#pragma once

#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Rx/Rx.hpp"

namespace vevizor::testing {

// A contact as the tests describe it: names, phones and e-mail addresses.
inline contacts::MutableContact person(const std::string& given, const std::string& family = "",
                                       std::vector<std::string> phones = {}, std::vector<std::string> emails = {}) {
    contacts::MutableContact c;
    c.setGivenName(given);
    c.setFamilyName(family);
    std::vector<contacts::LabeledValue<contacts::PhoneNumber>> numbers;
    // Each phone gets the mobile label and, below, each address the home label; an empty list sets
    // an empty list.
    for (auto& phone : phones) numbers.push_back(contacts::LabeledValue<contacts::PhoneNumber>::make(contacts::labels::mobile, {phone}));
    c.setPhoneNumbers(numbers);
    std::vector<contacts::LabeledValue<std::string>> addresses;
    for (auto& email : emails) addresses.push_back(contacts::LabeledValue<std::string>::make(contacts::labels::home, email));
    c.setEmailAddresses(addresses);
    return c;
}

// Every element a stream sends while the recorder lives.
template <class T>
struct Recorder {
    // Declared before the bag, so the bag goes first and the subscription ends while the vector
    // still exists.
    std::vector<T> values;
    rx::DisposeBag bag;
    explicit Recorder(const rx::Observable<T>& stream) {
        // The callback holds this object's address, so a recorder must stay where it was built.
        stream.subscribe([this](const T& value) { values.push_back(value); }).disposed(bag);
    }
};

inline void pump() { foundation::RunLoop::main().runUntilIdle(); }

}  // namespace vevizor::testing

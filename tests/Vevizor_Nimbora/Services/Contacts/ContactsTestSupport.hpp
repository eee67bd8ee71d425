#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Contacts/ContactStore.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "tests/Vevizor_Nimbora/Support/BannerSettings.hpp"

namespace vevizor::testing {

// A device whose user allowed contacts access, on the manual clock.
struct ContactsStage {
    device::TestDevice device{device::TestDevice::Options{
        .manualClock = true,
        .configure = [](device::DeviceSettings& s) {
            s.prompts.setDefault(device::PromptKind::contacts, "allow");
            s.region = "DE";
            s.locale = "de_DE";
        }}};
    // The contact screens show the ad banner.
    BannerSettings bannerSettings;

    ContactsStage() {
        contacts::ContactStore::Faults::reset();
        contacts::ContactStore::clearSaveLog();
        std::atomic<bool> done{false};
        contacts::ContactStore::make()->requestAccess(contacts::EntityType::contacts, [&](bool, auto) { done = true; });
        foundation::RunLoop::main().runUntil([&] { return done.load(); });
    }
    // What the test set going (a fetch on a pool thread, the store's change notice) ends while the
    // device is still installed, and nothing of it reaches the next test.
    ~ContactsStage() {
        foundation::RunLoop::main().runUntilIdle();
        contacts::ContactStore::Faults::reset();
    }

    // Saved as another app would: the store posts its change notification.
    static std::vector<std::string> add(const std::vector<contacts::MutableContact>& list) {
        contacts::SaveRequest request;
        for (const auto& contact : list) request.addContact(contact);
        return contacts::AddressBook::current()->save(request);
    }
    // A manager that fetched `book`. The save's change notice comes from the store's queue: it passes
    // before the manager listens, or it would take the change throttle's first window and the test's
    // next change would wait for the clock.
    static std::shared_ptr<ContactsManagerImp> managerWith(
        const std::vector<contacts::MutableContact>& book) {
        add(book);
        foundation::RunLoop::main().runUntilIdle();
        auto manager = ContactsManagerImp::make();
        foundation::RunLoop::main().runUntilIdle();
        return manager;
    }
    static std::vector<contacts::Contact> stored() { return contacts::AddressBook::current()->allContacts(); }
};

// The outcome of a one-shot stream once the main loop and the queues are idle.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool completed = false;
};

template <class T>
Outcome<T> await(const rx::Observable<T>& stream) {
    auto state = std::make_shared<std::pair<std::mutex, Outcome<T>>>();
    auto subscription = stream.subscribe(
        [state](const T& value) {
            std::lock_guard lock(state->first);
            state->second.value = value;
        },
        [state](std::exception_ptr error) {
            std::lock_guard lock(state->first);
            state->second.error = error;
        },
        [state] {
            std::lock_guard lock(state->first);
            state->second.completed = true;
        });
    foundation::RunLoop::main().runUntil([&] {
        std::lock_guard lock(state->first);
        return state->second.error || state->second.completed;
    });
    foundation::RunLoop::main().runUntilIdle();
    std::lock_guard lock(state->first);
    return state->second;
}

}  // namespace vevizor::testing

/*
 * Stands in for an analytics client by writing each call to the service log and keeping a little
 * state in memory. The API key, user id and user properties sit behind one mutex, while events and
 * settings are only logged. An Identify collects property operations in order, and identify()
 * applies them to the stored properties and logs the operations themselves, not the resulting
 * values.
 */
#include "Platform/Services/Amplitude.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Net/SecretMasking.hpp"

namespace sdk {

namespace {
constexpr const char* amplitudeService = "amplitude";

const char* operationName(Identify::Operation operation) {
    switch (operation) {
        case Identify::Operation::set: return "set";
        case Identify::Operation::add: return "add";
        case Identify::Operation::setOnce: return "setOnce";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "set";
}

// Integers stay integers; any other number makes the sum a double. A missing property counts as 0.
foundation::Value added(const foundation::Value* current, const foundation::Value& amount) {
    foundation::Value base = current ? *current : foundation::Value(int64_t{0});
    // Takes the integer path only when both sides are integers: 2 + 3 stays 5, while 2 + 0.5 falls
    // through and gives 2.5.
    if (base.int64Value() && amount.int64Value()) return *base.int64Value() + *amount.int64Value();
    // A side that holds no number counts as 0, so adding 3 to such a property replaces it with
    // 3.0.
    return base.numberValue().value_or(0) + amount.numberValue().value_or(0);
}
}  // namespace

// Appends without merging, so the same property can occur several times and call order decides the
// result. Returning the object lets calls be chained.
Identify& Identify::set(std::string property, foundation::Value value) {
    entries_.push_back({Operation::set, std::move(property), std::move(value)});
    return *this;
}
Identify& Identify::add(std::string property, foundation::Value amount) {
    entries_.push_back({Operation::add, std::move(property), std::move(amount)});
    return *this;
}
Identify& Identify::setOnce(std::string property, foundation::Value value) {
    entries_.push_back({Operation::setOnce, std::move(property), std::move(value)});
    return *this;
}

std::shared_ptr<Amplitude> Amplitude::instance() {
    static foundation::PerEnvironment<Amplitude> instances;
    return instances.get([] { return std::make_shared<Amplitude>(); });
}

void Amplitude::setTrackingSessionEvents(bool enabled) {
    ServiceLog::shared().record(amplitudeService, "setTrackingSessionEvents", {{"enabled", enabled}});
}

void Amplitude::initializeApiKey(const std::string& apiKey) {
    {
        std::lock_guard lock(mutex_);
        // The real key is kept in memory, and its presence is what isInitialized() reports; the
        // log gets only the mask.
        apiKey_ = apiKey;
    }
    ServiceLog::shared().record(amplitudeService, "initializeApiKey", {{"apiKey", net::SecretMasking::mask}});
}

void Amplitude::setServerUrl(const std::string& url) {
    ServiceLog::shared().record(amplitudeService, "setServerUrl", {{"url", url}});
}

void Amplitude::logEvent(const std::string& name, const Parameters& eventProperties) {
    ServiceLog::shared().record(amplitudeService, "logEvent",
                                {{"name", name}, {"eventProperties", toJSON(eventProperties)}});
}

void Amplitude::setUserId(const std::optional<std::string>& userId) {
    {
        std::lock_guard lock(mutex_);
        // An empty optional clears the id and is logged as null. The user properties are left as
        // they are.
        userId_ = userId;
    }
    ServiceLog::shared().record(amplitudeService, "setUserId",
                                {{"userId", userId ? foundation::JSON(*userId) : foundation::JSON(nullptr)}});
}

std::optional<std::string> Amplitude::userId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

void Amplitude::identify(const Identify& identify) {
    auto operations = foundation::JSON::array();
    {
        std::lock_guard lock(mutex_);
        // The whole batch is applied under one lock, so userProperties() cannot see it half done.
        // Each entry sees the effect of those before it: set 1, add 2, setOnce 9 on one property
        // leaves 3.
        for (const auto& entry : identify.entries()) {
            operations.push_back({{"operation", operationName(entry.operation)},
                                  {"property", entry.property},
                                  {"value", foundation::json::fromValue(entry.value)}});
            auto current = properties_.find(entry.property);
            switch (entry.operation) {
                case Identify::Operation::set: properties_[entry.property] = entry.value; break;
                case Identify::Operation::setOnce:
                    // A skipped setOnce has already been added to the logged operations, so the
                    // log shows what was asked for, not what changed.
                    if (current == properties_.end()) properties_[entry.property] = entry.value;
                    break;
                case Identify::Operation::add:
                    // The right side of an assignment is evaluated first, so the old value is read
                    // before the subscript can insert a new entry.
                    properties_[entry.property] =
                        added(current == properties_.end() ? nullptr : &current->second, entry.value);
                    break;
            }
        }
    }
    // Logged after the lock is released, so the mutex is not held during the call into the service
    // log.
    ServiceLog::shared().record(amplitudeService, "identify", {{"operations", operations}});
}

bool Amplitude::isInitialized() const {
    std::lock_guard lock(mutex_);
    return apiKey_.has_value();
}

Parameters Amplitude::userProperties() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it without the lock and later identify() calls do not
    // alter it.
    return properties_;
}

}  // namespace sdk

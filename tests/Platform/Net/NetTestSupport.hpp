/*
 * Gives the network tests a target filled in by plain field assignment and a blocking way to send
 * it. send() hands the target to a provider, then runs the main loop until the completion has
 * stored its result or the limit passes.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Net/Provider.hpp"

namespace nimbora::testing {

// A target whose every member a test sets.
struct TestTarget : net::TargetType {
    std::string base = "http://127.0.0.1:1";
    std::string route;
    net::Method verb = net::Method::get;
    net::Task work = net::Task::requestPlain();
    std::optional<foundation::HTTPHeaders> fields;
    net::ValidationType validation;

    foundation::URL baseURL() const override { return foundation::URL::string(base).value_or(foundation::URL()); }
    std::string path() const override { return route; }
    net::Method method() const override { return verb; }
    net::Task task() const override { return work; }
    net::ValidationType validationType() const override { return validation; }
    std::optional<foundation::HTTPHeaders> headers() const override { return fields; }
};

// Sends `target` and pumps main until the completion ran.
inline std::optional<net::Result> send(const net::Provider<TestTarget>& provider, const TestTarget& target,
                                       double limitSeconds = 10) {
    // Shared with the completion, so one that runs after the limit still writes to live memory.
    // Until a completion has run it is empty, and so is the value returned.
    auto outcome = std::make_shared<std::optional<net::Result>>();
    provider.request(target, [outcome](const net::Result& result) { *outcome = result; });
    foundation::RunLoop::main().runUntil([&] { return outcome->has_value(); }, limitSeconds);
    return *outcome;
}

}  // namespace nimbora::testing

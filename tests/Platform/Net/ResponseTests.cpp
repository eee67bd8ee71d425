/*
 * Checks how a net::Response becomes a typed value, JSON or text, and how its status code is
 * filtered. Calls that should succeed are checked directly. Calls that should fail sit in a table
 * pairing a response with one call and the error kind it must raise, and errorOf catches the
 * exception so that its kind and the response it carries can be compared.
 */
#include "Platform/Net/Response.hpp"

#include <gtest/gtest.h>

namespace {

struct TokenPair {
    std::string token;
    std::string refresh;
};
NIMBORA_JSON_FIELDS(TokenPair, token, refresh)

net::Response response(int64_t status, std::string body) {
    net::Response r;
    r.statusCode = status;
    r.data = foundation::Data::fromString(body);
    return r;
}

// Hands back the NetError the body throws; another exception type passes through to the test
// framework. With no throw it records a failure and still returns an error, so the caller can go
// on to its own checks.
template <class F>
net::NetError errorOf(F&& body) {
    try {
        body();
    } catch (const net::NetError& error) {
        return error;
    }
    ADD_FAILURE() << "no NetError thrown";
    return net::NetError::requestMapping("");
}

TEST(ResponseTests, MappingHelpersDecodeOrFailCarryingTheResponse) {
    auto good = response(200, R"({"token":"t","refresh":"r","extra":1})");
    auto pair = good.map<TokenPair>();
    EXPECT_EQ(pair.token, "t");
    EXPECT_EQ(pair.refresh, "r");
    EXPECT_EQ(good.mapJSON()["extra"], 1);
    EXPECT_EQ(good.filterSuccessfulStatusCodes().statusCode, 200);

    struct Case {
        net::Response response;
        std::function<void(const net::Response&)> map;
        net::NetError::Kind kind;
    };
    const std::vector<Case> cases = {
        {response(200, R"({"token":"t"})"), [](const auto& r) { r.template map<TokenPair>(); },
         net::NetError::Kind::objectMapping},
        {response(500, ""), [](const auto& r) { r.template map<TokenPair>(); }, net::NetError::Kind::objectMapping},
        {response(200, ""), [](const auto& r) { r.mapJSON(); }, net::NetError::Kind::jsonMapping},
        {response(200, "not json"), [](const auto& r) { r.mapJSON(); }, net::NetError::Kind::jsonMapping},
        {response(200, "\xff\xfe"), [](const auto& r) { r.mapString(); }, net::NetError::Kind::stringMapping},
        {response(404, "missing"), [](const auto& r) { r.filterSuccessfulStatusCodes(); }, net::NetError::Kind::statusCode},
        {response(302, ""), [](const auto& r) { r.filter(200, 203); }, net::NetError::Kind::statusCode},
    };
    for (const auto& c : cases) {
        auto error = errorOf([&] { c.map(c.response); });
        EXPECT_EQ(error.kind(), c.kind) << c.response.statusCode;
        // Stops here when no response is attached, since the next two checks dereference it.
        ASSERT_TRUE(error.response());
        EXPECT_EQ(error.response()->statusCode, c.response.statusCode);
        EXPECT_EQ(error.response()->data, c.response.data);
    }
    // With false an empty body gives a JSON null, where the table's default call raises
    // jsonMapping.
    EXPECT_TRUE(response(200, "").mapJSON(false).is_null());
    EXPECT_EQ(response(302, "").filterSuccessfulStatusAndRedirectCodes().statusCode, 302);
}

}  // namespace

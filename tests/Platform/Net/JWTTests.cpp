/*
 * Checks that a token of three parts joined by dots is split and decoded into header, claims and
 * signature text. Decoding only reads the token; the signature is handed back as it stands. Bad
 * structure, encoding or JSON ends in a JWTDecodeError.
 */
#include "Platform/Net/JWT.hpp"

#include <gtest/gtest.h>

namespace {

std::string token(const std::string& header, const std::string& payload) {
    return net::base64URLEncode(header) + "." + net::base64URLEncode(payload) + ".sig";
}

TEST(JWTTests, ClaimsAreReadFromTheBase64URLPayloadWithoutCheckingTheSignature) {
    // "?>" makes Base64url use '-' and '_' where Base64 has '+' and '/'.
    auto text = token(R"({"alg":"HS256"})",
                      R"({"internalId":"42","email":"a@b.c","fullName":"?>?>","created_at":"2024-01-02","n":3})");
    // Guards the test's own input: without one of these characters the payload would not exercise
    // the URL alphabet.
    EXPECT_NE(text.find_first_of("-_"), std::string::npos);
    auto jwt = net::JWT::decode(text);
    EXPECT_EQ(jwt.header["alg"], "HS256");
    EXPECT_EQ(jwt.stringClaim("internalId"), "42");
    EXPECT_EQ(jwt.stringClaim("email"), "a@b.c");
    EXPECT_EQ(jwt.stringClaim("fullName"), "?>?>");
    EXPECT_EQ(jwt.stringClaim("created_at"), "2024-01-02");
    // A number is not turned into text; the claim reads as if it were absent.
    EXPECT_EQ(jwt.stringClaim("n"), std::nullopt) << "not a string";
    EXPECT_EQ(jwt.stringClaim("absent"), std::nullopt);
    EXPECT_EQ(jwt.signature, "sig");

    // Padding is accepted too.
    auto padded = net::base64URLEncode("{}") + "==." + net::base64URLEncode(R"({"a":"b"})") + ".";
    // The token ends in a dot, so an empty signature part is accepted as well.
    EXPECT_EQ(net::JWT::decode(padded).stringClaim("a"), "b");
}

TEST(JWTTests, MalformedTokensThrow) {
    // Wrong part counts come first, then payloads that decode but are not a JSON object, then
    // parts that cannot be decoded.
    const std::vector<std::string> malformed = {
        "",
        "onlyone",
        "two.parts",
        "a.b.c.d",
        token("{}", "not json"),
        token("{}", "[1,2]"),
        net::base64URLEncode("{}") + ".@@@." + "s",
        net::base64URLEncode("{}") + ".a+b/." + "s",  // Base64, not Base64url
        net::base64URLEncode("{}") + ".a." + "s",     // a length no encoding gives
    };
    for (const auto& text : malformed) EXPECT_THROW(net::JWT::decode(text), net::JWTDecodeError) << text;
}

}  // namespace

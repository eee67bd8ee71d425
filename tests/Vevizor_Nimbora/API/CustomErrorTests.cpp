/*
 * Checks the texts CustomError gives and the JSON form of the two token types. Errors are compared
 * through both message() and localizedDescription(); tokens are decoded from good and bad text,
 * and one pair is encoded back. No server is involved.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Vevizor_Nimbora/API/CustomError.hpp"
#include "Vevizor_Nimbora/API/TokenType.hpp"

namespace vevizor {
namespace {

TEST(CustomErrorTests, Messages) {
    device::TestDevice device;  // resources without a strings table: every text is its English fallback
    const std::string somethingWrong = "We are experiencing some technical difficulties. Please try again later.";
    // Four kinds share the general text, and a custom error keeps its own text even when that is
    // empty. The comparison is exact, so the space ending "Action forbidden " counts.
    const std::vector<std::pair<CustomError, std::string>> table{
        {CustomError::customError("Disk full"), "Disk full"},
        {CustomError::customError(""), ""},
        {CustomError::offlineError(), "Please check your internet connection and try again to use online features"},
        {CustomError::serverError(), somethingWrong},
        {CustomError::tokenExpired(), "**token_expired_error_message**"},
        {CustomError::unknownError(), somethingWrong},
        {CustomError::unexpexted(), somethingWrong},
        {CustomError::notFound(), "Endpoint is not found"},
        {CustomError::emailTooLong(), "Email too long"},
        {CustomError::invalidEmail(), "Incorrect email format"},
        {CustomError::forbidden(), "Action forbidden "},
        {CustomError::unauthorized(), somethingWrong},
    };
    for (const auto& [error, text] : table) {
        EXPECT_EQ(error.message(), text) << static_cast<int>(error.kind());
        EXPECT_EQ(error.localizedDescription(), text);
    }
}

TEST(TokenTypeTests, Coding) {
    foundation::JSONDecoder decoder;
    // Key order does not matter and unknown keys are ignored.
    EXPECT_EQ(decoder.decode<TokenType>(R"({"refresh":"r","extra":1,"token":"t"})"), (TokenType{"t", "r"}));
    EXPECT_EQ(decoder.decode<APIJWTTokenType>(R"({"token":"t","refresh":"r"})"), (APIJWTTokenType{"t", "r"}));
    // A missing key, a number for a string, an array for the object, and empty text: neither field
    // has a default.
    for (const char* bad : {R"({"token":"t"})", R"({"token":"t","refresh":5})", R"(["t","r"])", ""}) {
        EXPECT_THROW(decoder.decode<TokenType>(bad), foundation::Error) << bad;
        EXPECT_THROW(decoder.decode<APIJWTTokenType>(bad), foundation::Error) << bad;
    }
    EXPECT_EQ(foundation::JSONEncoder().encodeToString(TokenType{"t", "r"}), R"({"token":"t","refresh":"r"})");
}

}  // namespace
}  // namespace vevizor

/*
 * Turns an error kind into the text a user reads. The constructor and message() both go through
 * textOf, which picks a localized entry, a fixed English string or the caller's own text. The base
 * class keeps the text found at construction, while message() asks again on each call.
 */
#include "Vevizor_Nimbora/API/CustomError.hpp"

#include "Platform/Foundation/Bundle.hpp"

namespace vevizor {

namespace {

// The English text is handed over as the fallback for a key without an entry.
std::string localized(const std::string& key, const std::string& english) {
    return foundation::Bundle::main()->localizedString(key, english);
}

std::string somethingWrong() {
    return localized("error.somethingWrong.message",
                     "We are experiencing some technical difficulties. Please try again later.");
}

// The text argument matters for customError alone; the other kinds ignore it.
std::string textOf(CustomError::Kind kind, const std::string& text) {
    using Kind = CustomError::Kind;
    switch (kind) {
    case Kind::customError: return text;
    case Kind::offlineError:
        return localized("nointernet.detail",
                         "Please check your internet connection and try again to use online features");
    case Kind::tokenExpired: {
        // A key without an entry reads as the key between two pairs of asterisks.
        static const std::string key = "token_expired_error_message";
        static const std::string missing = "**" + key + "**";
        return foundation::Bundle::main()->localizedString(key, missing);
    }
    case Kind::notFound: return "Endpoint is not found";
    case Kind::emailTooLong: return localized("error.email.tooLong.message", "Email too long");
    case Kind::invalidEmail: return localized("error.invalid.email.message", "Incorrect email format");
    case Kind::forbidden: return "Action forbidden ";
    // These four share one general text on purpose of display only; kind() and the error code
    // still tell them apart.
    case Kind::serverError:
    case Kind::unknownError:
    case Kind::unexpexted:
    case Kind::unauthorized: return somethingWrong();
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return somethingWrong();
}

}  // namespace

// The base is initialised before the members, so textOf reads the text before it is moved into
// text_.
CustomError::CustomError(Kind kind, std::string text)
    : foundation::Error(errorDomain, static_cast<long>(kind), textOf(kind, text)), kind_(kind), text_(std::move(text)) {}

std::string CustomError::message() const { return textOf(kind_, text_); }

}  // namespace vevizor

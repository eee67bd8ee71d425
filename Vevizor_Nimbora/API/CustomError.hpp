/*
 * Gives the app one error type whose kind decides both the numeric code and the text for the user.
 * Values come from the named factories, because the constructor is private, and receivers branch
 * on kind() or show localizedDescription(). A caller's own text enters through customError alone.
 */
#pragma once

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace vevizor {

// The app's own errors, each with the text shown to the user.
class CustomError : public foundation::Error {
public:
    // A kind's position is its error code, from 0 for customError to 10 for unauthorized, so
    // inserting or reordering entries renumbers those after them.
    enum class Kind {
        customError,
        offlineError,
        serverError,
        tokenExpired,
        unknownError,
        unexpexted,
        notFound,
        emailTooLong,
        invalidEmail,
        forbidden,
        unauthorized,
    };
    static constexpr const char* errorDomain = "vevizor.CustomError";

    static CustomError customError(std::string text) { return CustomError(Kind::customError, std::move(text)); }
    static CustomError offlineError() { return CustomError(Kind::offlineError); }
    static CustomError serverError() { return CustomError(Kind::serverError); }
    static CustomError tokenExpired() { return CustomError(Kind::tokenExpired); }
    static CustomError unknownError() { return CustomError(Kind::unknownError); }
    static CustomError unexpexted() { return CustomError(Kind::unexpexted); }
    static CustomError notFound() { return CustomError(Kind::notFound); }
    static CustomError emailTooLong() { return CustomError(Kind::emailTooLong); }
    static CustomError invalidEmail() { return CustomError(Kind::invalidEmail); }
    static CustomError forbidden() { return CustomError(Kind::forbidden); }
    static CustomError unauthorized() { return CustomError(Kind::unauthorized); }

    Kind kind() const { return kind_; }
    // The text for the user. The token-expiry text is looked up anew on every read.
    std::string message() const;
    std::string localizedDescription() const override { return message(); }

    // Compares the kind and the stored text, not the localized message: two tokenExpired values
    // are equal whatever their lookups return.
    bool operator==(const CustomError& other) const { return kind_ == other.kind_ && text_ == other.text_; }

private:
    explicit CustomError(Kind kind, std::string text = {});
    Kind kind_;
    std::string text_;
};

}  // namespace vevizor

#pragma once

#include <exception>
#include <string>

namespace foundation {

// Base of every error the system throws or passes as a value (rx errors carry it in an exception_ptr).
// Shaped like the platform's error record: a domain, a code and a message for the user.
class Error : public std::exception {
public:
    Error(std::string domain, long code, std::string localizedDescription);
    explicit Error(std::string localizedDescription) : Error("", 0, std::move(localizedDescription)) {}
    ~Error() override = default;

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    virtual std::string localizedDescription() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string domain_;
    long code_;
    std::string message_;
};

// The message of any exception held in `error`, for logs and alerts.
std::string localizedDescription(const std::exception_ptr& error);

}  // namespace foundation

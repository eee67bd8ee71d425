/*
 * Builds the error record, and turns a held exception into text by rethrowing it and matching
 * handlers from the most specific to the least.
 */
#include "Platform/Foundation/Error.hpp"

namespace foundation {

Error::Error(std::string domain, long code, std::string localizedDescription)
    : domain_(std::move(domain)), code_(code), message_(std::move(localizedDescription)) {}

std::string localizedDescription(const std::exception_ptr& error) {
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!error) return "";
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace foundation

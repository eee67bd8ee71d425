/*
 * Gives each kind of stream error a fixed text and a code equal to the kind's number, and compares
 * exception pointers by content, not only by address.
 */
#include "Platform/Rx/RxError.hpp"

namespace rx {

namespace {
const char* message(RxError::Kind kind) {
    switch (kind) {
        case RxError::Kind::noElements: return "Sequence doesn't contain any elements.";
        case RxError::Kind::moreThanOneElement: return "Sequence contains more than one element.";
        case RxError::Kind::timeout: return "Sequence timeout.";
    }
    return "";
}
}  // namespace

RxError::RxError(Kind kind) : foundation::Error("rx", static_cast<long>(kind), message(kind)), kind_(kind) {}

}  // namespace rx

#include <cstring>
#include <typeinfo>

#include "Platform/Rx/Event.hpp"

namespace rx {

// The same object or two nulls are equal, and a single null matches nothing. Otherwise both are
// rethrown to compare dynamic type and what() text, so two separate std::runtime_error("x") are
// equal.
bool errorsEqual(const std::exception_ptr& a, const std::exception_ptr& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    auto identify = [](const std::exception_ptr& e) -> std::pair<const std::type_info*, std::string> {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            return {&typeid(ex), ex.what()};
        } catch (...) {
            // With no type to compare, the null makes the result false.
            return {nullptr, ""};
        }
    };
    auto left = identify(a);
    auto right = identify(b);
    return left.first && right.first && *left.first == *right.first && left.second == right.second;
}

}  // namespace rx

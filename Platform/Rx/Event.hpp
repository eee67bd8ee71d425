#pragma once

#include <exception>
#include <optional>
#include <utility>

namespace rx {

// The element type of streams that carry no value (taps, signals).
struct Unit {
    bool operator==(const Unit&) const = default;
};

// True when both hold an error of the same dynamic type with the same message (or are the same error).
bool errorsEqual(const std::exception_ptr& a, const std::exception_ptr& b);

// One event of a stream: an element, an error or the completion.
template <class T>
struct Event {
    enum class Kind { next, error, completed };

    Kind kind = Kind::completed;
    std::optional<T> element;
    std::exception_ptr error;

    static Event makeNext(T value) { return Event{Kind::next, std::move(value), nullptr}; }
    static Event makeError(std::exception_ptr e) { return Event{Kind::error, std::nullopt, std::move(e)}; }
    static Event makeCompleted() { return Event{Kind::completed, std::nullopt, nullptr}; }

    bool isNext() const { return kind == Kind::next; }
    bool isStop() const { return kind != Kind::next; }

    bool operator==(const Event& other) const {
        if (kind != other.kind) return false;
        if (kind == Kind::next) return *element == *other.element;
        if (kind == Kind::error) return errorsEqual(error, other.error);
        return true;
    }
};

}  // namespace rx

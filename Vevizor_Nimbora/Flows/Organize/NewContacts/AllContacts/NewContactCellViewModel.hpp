#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"

namespace ui {
class ImageView;
}

namespace vevizor {

// A contact's row: full name, first number, and the tick. The owner sets `isSelected` and sends the
// same value to `input.isSelected`, which the check box shows.
class NewContactCellViewModel final {
public:
    struct Input {
        rx::AnyObserver<bool> isSelected;
    };
    struct Output {
        rx::Observable<bool> isSelected;
        rx::Observable<std::string> title;
        rx::Observable<std::optional<std::string>> subtitle;
    };

    explicit NewContactCellViewModel(contacts::Contact contact);

    // The contact's photo, else its initials on "lightishBlue"; undecodable data leaves it empty.
    static void setAvatar(const contacts::Contact& contact, ui::ImageView& imageView);

    const contacts::Contact contact;
    bool isSelected = false;
    Input input;
    Output output;

private:
    const rx::BehaviorSubject<bool> isSelectedSubject{false};
};

using NewContactRow = std::shared_ptr<NewContactCellViewModel>;
using NewContactsSection = rx::SectionModel<std::string, NewContactRow>;

}  // namespace vevizor

/*
 * Feeds one contact's row: name and first number are fixed when the object is made, while the tick
 * runs through one subject that is both input and output. A value sent to the input comes back on
 * the output, and a late subscriber first gets the latest one, false at the start.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/NewContactCellViewModel.hpp"

#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageLoader.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

NewContactCellViewModel::NewContactCellViewModel(contacts::Contact c) : contact(std::move(c)) {
    std::optional<std::string> number;
    // The list is tested before front(), which needs at least one element; otherwise the number
    // stays unset.
    if (contact.isKeyAvailable(contacts::ContactKey::phoneNumbers) && !contact.phoneNumbers().empty())
        number = contact.phoneNumbers().front().value.stringValue;
    input = Input{isSelectedSubject.asObserver()};
    output = Output{isSelectedSubject, rx::Observable<std::string>::just(ContactsHelper::fullName(contact)),
                    rx::Observable<std::optional<std::string>>::just(number)};
}

void NewContactCellViewModel::setAvatar(const contacts::Contact& contact, ui::ImageView& imageView) {
    auto initials = UIImage::initialsImage(ContactsHelper::fullName(contact), ColorAsset("lightishBlue").color(), ui::Color::whiteColor());
    if (contact.isKeyAvailable(contacts::ContactKey::imageData) && contact.imageData()) {
        // A download begun for an earlier contact could finish later and replace this photo.
        ui::ImageLoader::cancelDownload(imageView);
        imageView.setImage(ui::Image::fromData(*contact.imageData()));
        return;
    }
    ui::ImageLoader::setImage(imageView, std::nullopt, initials);
}

}  // namespace vevizor

/*
 * Shows one contact as a scrolling card and lets its text, phone, e-mail and URL fields be edited
 * and saved to the contact store. Loading re-reads the contact and builds the fixed views once;
 * after that, render() rebuilds the header and rows from contact_ and editing_ at each change of
 * mode. The row keys made by rows() travel through render() into fields_, and done() takes them
 * apart again to put each typed text back where it came from. A save that succeeds replaces
 * contact_ and tells the delegate, while one that fails leaves the fields as typed. The log of
 * shown cards is shared by all controllers and has its own mutex.
 */
#include "Platform/ContactsUI/ContactViewController.hpp"

#include <cmath>
#include <mutex>

#include "Platform/Contacts/ContactStore.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/TextField.hpp"

namespace contactsui {

using contacts::ContactKey;

namespace {

// Guards the list returned by shown(). That function takes no lock itself, so its callers hold
// this mutex for as long as they use the reference.
std::mutex logMutex;
std::vector<std::string>& shown() {
    static std::vector<std::string> log;
    return log;
}

// Numbers are not padded and a missing year is dropped: 1990, 4, 7 gives "1990-4-7", and 4, 7
// without a year gives "4-7". A missing month or day becomes "?", so a day of 7 alone reads "?-7".
std::string dateText(const foundation::DateComponents& d) {
    std::string out;
    if (d.year) out += std::to_string(*d.year) + "-";
    out += (d.month ? std::to_string(*d.month) : std::string("?")) + "-" + (d.day ? std::to_string(*d.day) : std::string("?"));
    return out;
}

// A label as the card shows it: "_$!<Mobile>!$_" reads "mobile".
std::string captionOf(const std::optional<std::string>& label, const std::string& fallback) {
    if (!label) return fallback;
    const auto& text = *label;
    // The two markers take 4 characters each, so a text must be longer than 8 to have something
    // between them. For "_$!<Mobile>!$_" the size is 14 and the inner part is the 6 characters
    // from position 4. A bare "_$!<>!$_" fails the test and is shown as it stands.
    if (text.size() > 8 && text.rfind("_$!<", 0) == 0 && text.substr(text.size() - 4) == ">!$_") {
        auto inner = text.substr(4, text.size() - 8);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 can be where char is signed.
        for (auto& c : inner) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return inner;
    }
    // Labels without the markers keep the case they were written in.
    return text;
}

// One editable text field of a contact, tied to its getter and setter by member pointers, so that
// rows() can read it and done() can write it without code for each field.
struct TextField {
    const char* key;
    const char* caption;
    const std::string& (contacts::Contact::*get)() const;
    void (contacts::MutableContact::*set)(std::string);
};

const std::vector<TextField>& textFields() {
    using C = contacts::Contact;
    using M = contacts::MutableContact;
    // The order here is the order of the rows, except that rows() moves "note" to the end. Each
    // key has to be a name contacts::keyNamed knows, or the field gets no row. An entry added here
    // becomes editable and is saved without further changes, since render() and done() walk the
    // same table.
    static const std::vector<TextField> fields{
        {"namePrefix", "prefix", &C::namePrefix, &M::setNamePrefix},
        {"givenName", "first name", &C::givenName, &M::setGivenName},
        {"middleName", "middle name", &C::middleName, &M::setMiddleName},
        {"familyName", "last name", &C::familyName, &M::setFamilyName},
        {"nameSuffix", "suffix", &C::nameSuffix, &M::setNameSuffix},
        {"previousFamilyName", "maiden name", &C::previousFamilyName, &M::setPreviousFamilyName},
        {"nickname", "nickname", &C::nickname, &M::setNickname},
        {"phoneticGivenName", "phonetic first name", &C::phoneticGivenName, &M::setPhoneticGivenName},
        {"phoneticMiddleName", "phonetic middle name", &C::phoneticMiddleName, &M::setPhoneticMiddleName},
        {"phoneticFamilyName", "phonetic last name", &C::phoneticFamilyName, &M::setPhoneticFamilyName},
        {"organizationName", "company", &C::organizationName, &M::setOrganizationName},
        {"departmentName", "department", &C::departmentName, &M::setDepartmentName},
        {"jobTitle", "job title", &C::jobTitle, &M::setJobTitle},
        {"note", "notes", &C::note, &M::setNote},
    };
    return fields;
}

// The grouped look of the phone's own cards, light and dark.
ui::Color groupedBackground() { return ui::Color::dynamic({0.949, 0.949, 0.969, 1}, {0, 0, 0, 1}, "systemGroupedBackground"); }
ui::Color groupedCell() {
    return ui::Color::dynamic({1, 1, 1, 1}, {0.11, 0.11, 0.118, 1}, "secondarySystemGroupedBackground");
}
ui::Color avatarFill() { return ui::Color::dynamic({0.56, 0.56, 0.58, 1}, {0.39, 0.39, 0.4, 1}, "systemGray"); }

// Fields the header shows in place of rows.
bool inHeader(const std::string& key) {
    // These names are left out of the rows only while the card is read. In editing the header
    // stops after the picture, so rows() brings them back as fields.
    for (const char* name : {"namePrefix", "givenName", "middleName", "familyName", "nameSuffix", "organizationName",
                             "departmentName", "jobTitle"})
        if (key == name) return true;
    return false;
}

// Empty parts are skipped together with their separator: "", "Anna", "", "Lee", "" joined by a
// space gives "Anna Lee". The parts come as pointers because an initializer_list of strings would
// copy each one; they must not be null.
std::string joined(std::initializer_list<const std::string*> parts, const std::string& separator) {
    std::string out;
    for (const auto* part : parts)
        if (!part->empty()) out += (out.empty() ? "" : separator) + *part;
    return out;
}

// The first character of a text (a whole UTF-8 sequence), upper-cased when it is ASCII.
std::string firstCharacter(const std::string& text) {
    if (text.empty()) return {};
    // UTF-8 continuation bytes have 10 as their top two bits, so the loop takes them in until the
    // next character starts. "é" is the bytes C3 A9 and gives a length of 2; the size check stops
    // the loop at the end of the text.
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    auto first = text.substr(0, length);
    if (length == 1) first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    return first;
}

std::shared_ptr<ui::Label> label(const std::string& text, const ui::Font& font, const ui::Color& color) {
    auto out = ui::Label::make();
    out->setText(text);
    out->setFont(font);
    out->setTextColor(color);
    out->setNumberOfLines(0);
    return out;
}

}  // namespace

// The controller has to be owned by a shared_ptr, because viewDidLoad() takes a weak pointer to it
// for the button handlers.
std::shared_ptr<ContactViewController> ContactViewController::forContact(const contacts::Contact& contact) {
    return std::make_shared<ContactViewController>(contact);
}

ContactViewController::ContactViewController(contacts::Contact contact) : contact_(std::move(contact)) {}

// The copy is made while the lock is still held, so the caller can use it without locking.
std::vector<std::string> ContactViewController::shownLog() {
    std::lock_guard lock(logMutex);
    return shown();
}

void ContactViewController::clearShownLog() {
    std::lock_guard lock(logMutex);
    shown().clear();
}

void ContactViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The card reads the contact whole, as the phone's own does.
    if (!contact_.identifier().empty()) {
        // An empty identifier marks a contact that is not in the store yet, so there is nothing to
        // look up. When the read throws, the assignment does not take place and contact_ keeps its
        // earlier value.
        try {
            contact_ = contacts::ContactStore::make()->unifiedContact(contact_.identifier(), contacts::everyContactKey());
        } catch (const foundation::Error&) {
            // Gone or not readable: the card shows what it was given.
        }
    }
    {
        // The lock has a scope of its own so that it is released before the views are built. A
        // contact not yet saved is logged as an empty string.
        std::lock_guard lock(logMutex);
        shown().push_back(contact_.identifier());
    }
    view()->setBackgroundColor(groupedBackground());
    scrollView_ = std::make_shared<ui::ScrollView>();
    stack_ = ui::StackView::make();
    stack_->setAxis(ui::LayoutAxis::vertical);
    stack_->setSpacing(12);
    // The header stack is made once and kept; render() empties it and adds it to stack_ again each
    // time.
    header_ = ui::StackView::make();
    header_->setAxis(ui::LayoutAxis::vertical);
    header_->setAlignment(ui::StackAlignment::center);
    header_->setSpacing(6);
    view()->addSubview(scrollView_);
    scrollView_->addSubview(stack_);
    // Both addSubview calls come before the constraints, since equalToSuperview needs a superview
    // to refer to.
    ui::layout(scrollView_).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The rows keep their own heights; the scroll view's content is as tall as they are, so the
    // lower rows scroll into view.
    ui::layout(stack_).make([this](ui::ConstraintMaker& make) {
        // The inset of 16 on each side and the width offset of -32 belong together: in a scroll
        // view 390 wide the rows are 358 wide and the content is exactly as wide as the view, so
        // it does not scroll sideways. Change one and the other must follow.
        make.edges.equalTo(scrollView_->contentLayoutGuide()).inset(16);
        make.width.equalTo(scrollView_->widthAnchor()).offset(-32);
    });

    // The handlers are stored in buttons the controller owns. A shared pointer captured there
    // would form a cycle and keep the controller alive, so they hold a weak one and do nothing
    // once it is gone.
    std::weak_ptr<ContactViewController> weak = weakAs<ContactViewController>();
    editButton_ = ui::Button::make(ui::ButtonType::system);
    editButton_->accessibilityIdentifier = "contactCard.edit";
    editButton_->addTarget([weak](ui::Control&) {
        auto self = weak.lock();
        if (!self) return;
        // One button serves both modes; render() gives it the title that fits the action chosen
        // here.
        if (self->editing_) self->done();
        else self->edit();
    }, ui::ControlEvent::touchUpInside);
    editButton_->setHidden(!allowsEditing);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(editButton_));
    cancelButton_ = ui::Button::make(ui::ButtonType::system);
    cancelButton_->setTitle("Cancel");
    cancelButton_->accessibilityIdentifier = "contactCard.cancel";
    cancelButton_->addTarget([weak](ui::Control&) {
        if (auto self = weak.lock()) self->cancel();
    }, ui::ControlEvent::touchUpInside);
    // Both calls use views made above: updateCancel() needs cancelButton_, and render() needs
    // editButton_, header_ and stack_.
    updateCancel();
    render();
}

// The place in the navigation stack may have changed since the view loaded, so the Cancel button
// is decided again before each appearance.
void ContactViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    updateCancel();
}

// Cancel belongs to a card that opens its navigation controller; a pushed card has the back button.
void ContactViewController::updateCancel() {
    auto* navigation = navigationController();
    // The test for an empty list must come before front(), which is undefined on an empty vector.
    // A card without a navigation controller counts as first and gets Cancel.
    bool first = !navigation || navigation->viewControllers().empty() || navigation->viewControllers().front().get() == this;
    navigationItem()->setLeftBarButtonItem(first ? ui::BarButtonItem::withCustomView(cancelButton_) : nullptr);
}

// Builds the rows from contact_ and editing_ without changing either. Single fields use their name
// as the key, and list entries add their position, as in "phoneNumbers.1"; done() relies on this
// form.
std::vector<ContactViewController::Row> ContactViewController::rows() const {
    std::vector<Row> out;
    const auto& c = contact_;
    auto has = [&](ContactKey key) { return c.isKeyAvailable(key); };
    // The name and work lines are the header's while the card is read; the note comes last, as on the phone.
    auto text = [&](bool note) {
        for (const auto& field : textFields()) {
            const std::string name = field.key;
            // The first test splits the table over two calls: text(false) passes over the note and
            // text(true) takes nothing else.
            if ((name == "note") != note || (!editing_ && inHeader(name))) continue;
            auto key = contacts::keyNamed(field.key);
            // While the card is read, empty fields are left out. In editing they get a row too, so
            // that they can be filled in. A field whose key was not fetched has no row in either
            // mode.
            if (key && has(*key) && (editing_ || !(c.*field.get)().empty())) out.push_back({field.key, field.caption, (c.*field.get)()});
        }
    };
    text(false);
    // The number in the key is the entry's position in the contact's own list, and done() uses it
    // as an index. So no entry may be filtered out or reordered here; even one with an empty value
    // gets its row.
    auto list = [&](ContactKey key, const char* name, const char* fallback, const auto& values, auto text, bool tinted = false) {
        if (!has(key)) return;
        for (size_t i = 0; i < values.size(); ++i)
            out.push_back(
                {std::string(name) + "." + std::to_string(i), captionOf(values[i].label, fallback), text(values[i].value), tinted});
    };
    list(ContactKey::phoneNumbers, "phoneNumbers", "phone", c.phoneNumbers(), [](const auto& v) { return v.stringValue; }, true);
    list(ContactKey::emailAddresses, "emailAddresses", "email", c.emailAddresses(), [](const auto& v) { return v; }, true);
    list(ContactKey::urlAddresses, "urlAddresses", "url", c.urlAddresses(), [](const auto& v) { return v; }, true);
    list(
        ContactKey::postalAddresses, "postalAddresses", "address", c.postalAddresses(),
        [](const contacts::PostalAddress& a) {
            std::string text;
            // Empty parts leave no stray comma: street "1 Main St", city "Springfield" and country
            // "USA" alone give "1 Main St, Springfield, USA".
            for (const auto* part : {&a.street, &a.subLocality, &a.city, &a.subAdministrativeArea, &a.state, &a.postalCode, &a.country})
                if (!part->empty()) text += (text.empty() ? "" : ", ") + *part;
            return text;
        },
        true);
    if (has(ContactKey::birthday) && c.birthday()) out.push_back({"birthday", "birthday", dateText(*c.birthday())});
    if (has(ContactKey::nonGregorianBirthday) && c.nonGregorianBirthday())
        out.push_back({"nonGregorianBirthday", "birthday (other calendar)", dateText(*c.nonGregorianBirthday())});
    list(ContactKey::dates, "dates", "date", c.dates(), [](const auto& v) { return dateText(v); });
    list(ContactKey::socialProfiles, "socialProfiles", "profile", c.socialProfiles(), [](const contacts::SocialProfile& p) {
        // A profile without a user name shows its URL after the service instead.
        return p.service + ": " + (p.username.empty() ? p.urlString : p.username);
    });
    list(ContactKey::instantMessageAddresses, "instantMessageAddresses", "chat", c.instantMessageAddresses(),
         [](const contacts::InstantMessageAddress& a) { return a.service + ": " + a.username; });
    list(ContactKey::contactRelations, "contactRelations", "related name", c.contactRelations(), [](const auto& v) { return v.name; });
    text(true);
    return out;
}

// The picture, or the initials on grey, in a circle; under it (while the card is read) the name as
// the phone writes it and the work lines.
void ContactViewController::renderHeader() {
    const auto& c = contact_;
    // A field that was not fetched counts as empty, so the header leaves it out just like one
    // without text.
    auto value = [&](ContactKey key, const std::string& (contacts::Contact::*get)() const) -> std::string {
        return c.isKeyAvailable(key) ? (c.*get)() : std::string();
    };
    const auto prefix = value(ContactKey::namePrefix, &contacts::Contact::namePrefix);
    const auto given = value(ContactKey::givenName, &contacts::Contact::givenName);
    const auto middle = value(ContactKey::middleName, &contacts::Contact::middleName);
    const auto family = value(ContactKey::familyName, &contacts::Contact::familyName);
    const auto suffix = value(ContactKey::nameSuffix, &contacts::Contact::nameSuffix);
    const auto company = value(ContactKey::organizationName, &contacts::Contact::organizationName);
    const auto job = value(ContactKey::jobTitle, &contacts::Contact::jobTitle);
    const auto department = value(ContactKey::departmentName, &contacts::Contact::departmentName);
    auto name = joined({&prefix, &given, &middle, &family, &suffix}, " ");

    // Being constexpr, the size can be read in the layout lambdas below without a capture.
    constexpr double side = 96;
    std::shared_ptr<ui::View> avatar;
    std::shared_ptr<ui::Image> photo;
    // The photo stays null when there is no image data or when fromData returns null; both cases
    // fall through to the initials.
    if (c.isKeyAvailable(ContactKey::imageData) && c.imageData()) photo = ui::Image::fromData(*c.imageData());
    if (photo) {
        auto picture = ui::ImageView::make(photo);
        picture->contentMode = ui::ContentMode::scaleAspectFill;
        picture->accessibilityIdentifier = "contactCard.imageData";
        picture->accessibilityLabel = "photo";
        avatar = picture;
    } else {
        avatar = std::make_shared<ui::View>();
        avatar->setBackgroundColor(avatarFill());
        // "Anna" and "Lee" give "AL", and one of the two alone gives a single letter. With
        // neither, the first character of the remaining name parts or of the company is used; if
        // those are empty too, the circle has no letter.
        auto initials = firstCharacter(given) + firstCharacter(family);
        if (initials.empty()) initials = firstCharacter(name.empty() ? company : name);
        auto letters = label(initials, ui::Font::systemFont(40, ui::FontWeight::medium), ui::Color::whiteColor());
        letters->textAlignment = ui::TextAlignment::center;
        letters->setNumberOfLines(1);
        // Two wide letters (a CJK name's) shrink to the square inside the circle instead of
        // running over its edge.
        letters->setAdjustsFontSizeToFitWidth(true);
        letters->minimumScaleFactor = 0.5;
        letters->accessibilityElementsHidden = true;
        avatar->addSubview(letters);
        ui::layout(letters).make([](ui::ConstraintMaker& make) {
            make.center.equalToSuperview();
            // The largest square inside a circle 96 across has sides of 96 / √2, about 67.9,
            // rounded down to 67.
            make.width.lessThanOrEqualTo(std::floor(side / std::sqrt(2.0)));
        });
        avatar->accessibilityIdentifier = "contactCard.avatar";
    }
    // A radius of 48, half the side, turns the square into a circle. Clipping is what cuts a photo
    // to that shape, since it fills the whole square.
    avatar->setClipsToBounds(true);
    avatar->layer()->setCornerRadius(side / 2);
    ui::layout(avatar).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{side, side}); });
    header_->addArrangedSubview(avatar);
    // In editing the name and work lines are rows with text fields, so the header ends with the
    // picture.
    if (editing_) return;

    auto title = label(name.empty() ? (company.empty() ? "No Name" : company) : name, ui::Font::systemFont(28), ui::Color::label());
    title->textAlignment = ui::TextAlignment::center;
    title->accessibilityIdentifier = "contactCard.name";
    header_->addArrangedSubview(title);
    // Job title and department share one line, "Engineer – Research" for example, and the dash
    // goes when either is empty. The line carries the jobTitle identifier even if only the
    // department is set.
    const auto work = joined({&job, &department}, " – ");
    for (const auto& [key, line] : std::initializer_list<std::pair<const char*, std::string>>{
             {"jobTitle", work}, {"organizationName", name.empty() ? std::string() : company}}) {
        if (line.empty()) continue;
        auto shown = label(line, ui::Font::systemFont(15), ui::Color::secondaryLabel());
        shown->textAlignment = ui::TextAlignment::center;
        shown->accessibilityIdentifier = std::string("contactCard.") + key;
        header_->addArrangedSubview(shown);
    }
}

// Throws away all rows and builds them again from contact_, so text typed but not yet saved is
// lost. done() therefore reads the fields before it calls this, and does not call it after a
// failed save.
void ContactViewController::render() {
    // header_ is itself a child of stack_, so it is taken out here with the rows and added again
    // below. Its own children are cleared separately, or each render would add another picture and
    // title.
    for (auto* stack : {stack_.get(), header_.get()}) {
        auto old = stack->arrangedSubviews();  // a copy: removing changes the stack's list
        for (const auto& view : old) {
            stack->removeArrangedSubview(view);
            view->removeFromSuperview();
        }
    }
    // The old text fields are gone from the card; left in this list, done() would still read them.
    fields_.clear();
    editButton_->setTitle(editing_ ? "Done" : "Edit");
    renderHeader();
    stack_->addArrangedSubview(header_);
    stack_->setCustomSpacing(24, header_);
    // Built once from the field table. The editable lists are not in that table and are named
    // separately in the test below.
    static const std::vector<std::string> editable = [] {
        std::vector<std::string> keys;
        for (const auto& field : textFields()) keys.push_back(field.key);
        return keys;
    }();
    for (const auto& row : rows()) {
        // One rounded group a field: its label over its value.
        auto group = ui::StackView::make();
        group->setAxis(ui::LayoutAxis::vertical);
        group->setSpacing(2);
        group->setLayoutMargins({10, 16, 10, 16});
        group->setLayoutMarginsRelativeArrangement(true);
        group->setBackgroundColor(groupedCell());
        group->layer()->setCornerRadius(10);
        auto caption = label(row.caption, ui::Font::systemFont(15), ui::Color::label());
        caption->accessibilityIdentifier = "contactCard." + row.key + ".caption";
        group->addArrangedSubview(caption);
        // Cuts "phoneNumbers.1" to "phoneNumbers". A key without a dot stays whole, because find
        // then returns npos and substr takes everything.
        auto base = row.key.substr(0, row.key.find('.'));
        // The other rows, such as addresses, dates, birthdays and social profiles, stay plain
        // labels in editing too.
        bool editableRow = editing_ && (std::find(editable.begin(), editable.end(), base) != editable.end() ||
                                        base == "phoneNumbers" || base == "emailAddresses" || base == "urlAddresses");
        if (editableRow) {
            auto field = ui::TextField::make();
            field->setText(row.value);
            field->placeholder = row.caption;
            field->accessibilityIdentifier = "contactCard." + row.key;
            group->addArrangedSubview(field);
            // The whole key is kept, position included, so that done() can find the entry this
            // field belongs to.
            fields_.emplace_back(row.key, field);
        } else {
            auto value = label(row.value, ui::Font::systemFont(17), row.tinted ? ui::Color::systemBlue() : ui::Color::label());
            value->accessibilityIdentifier = "contactCard." + row.key;
            group->addArrangedSubview(value);
        }
        stack_->addArrangedSubview(group);
    }
}

void ContactViewController::edit() {
    // The button is hidden when editing is not allowed, but this method can also be called
    // directly, so the flag is tested here as well.
    if (!allowsEditing) return;
    // Set before render(), which reads the mode to choose the rows, the header and the button
    // title.
    editing_ = true;
    render();
}

void ContactViewController::done() {
    // Starting from a copy of the whole contact carries along what the card cannot edit. contact_
    // itself stays untouched until the store has accepted the save.
    auto changed = contacts::mutableCopy(contact_);
    // Working copies of the three editable lists. Only the value of an entry is overwritten below,
    // so its label is kept; a list that was not fetched starts empty.
    auto phones = contact_.isKeyAvailable(ContactKey::phoneNumbers) ? contact_.phoneNumbers() : decltype(contact_.phoneNumbers()){};
    auto emails = contact_.isKeyAvailable(ContactKey::emailAddresses) ? contact_.emailAddresses() : decltype(contact_.emailAddresses()){};
    auto urls = contact_.isKeyAvailable(ContactKey::urlAddresses) ? contact_.urlAddresses() : decltype(contact_.urlAddresses()){};
    for (const auto& [key, field] : fields_) {
        auto dot = key.find('.');
        auto base = key.substr(0, dot);
        // "emailAddresses.2" splits into "emailAddresses" and index 2. A key without a dot gets
        // index 0, which the text fields do not use.
        size_t index = dot == std::string::npos ? 0 : std::stoul(key.substr(dot + 1));
        for (const auto& text : textFields())
            if (base == text.key) (changed.*text.set)(field->text());
        // The index comes from the rows last rendered from contact_; the size check keeps it
        // inside the list.
        if (base == "phoneNumbers" && index < phones.size()) phones[index].value.stringValue = field->text();
        if (base == "emailAddresses" && index < emails.size()) emails[index].value = field->text();
        if (base == "urlAddresses" && index < urls.size()) urls[index].value = field->text();
    }
    if (contact_.isKeyAvailable(ContactKey::phoneNumbers)) changed.setPhoneNumbers(phones);
    if (contact_.isKeyAvailable(ContactKey::emailAddresses)) changed.setEmailAddresses(emails);
    if (contact_.isKeyAvailable(ContactKey::urlAddresses)) changed.setUrlAddresses(urls);
    // Clears the message of an earlier attempt, so that it does not outlive a save that succeeds.
    saveError_.clear();
    try {
        contacts::SaveRequest request;
        // The same rule as in viewDidLoad(): an empty identifier means a new contact, which is
        // added instead of updated.
        if (contact_.identifier().empty()) request.addContact(changed);
        else request.updateContact(changed);
        contacts::ContactStore::make()->execute(request);
        // An existing contact is read again, so the card shows what the store now holds; a new one
        // is taken from the edited copy.
        contact_ = contact_.identifier().empty() ? changed.copy()
                                                 : contacts::ContactStore::make()->unifiedContact(contact_.identifier(),
                                                                                                 contacts::everyContactKey());
    } catch (const foundation::Error& error) {
        // The card stays in editing, as the phone's does when a save fails.
        saveError_ = error.localizedDescription();
        // Returning here skips render() and the delegate, so the typed text is still in the fields
        // for another try.
        return;
    }
    editing_ = false;
    render();
    // The delegate is held weakly and may be gone. It is told last, when the card is already back
    // in reading mode with the saved contact.
    if (auto listener = delegate.lock()) listener->didCompleteWith(*this, contact_);
}

void ContactViewController::cancel() {
    // In editing, Cancel only drops the changes: contact_ was not touched by typing, so rendering
    // it again brings the old values back, and the delegate hears nothing. Outside editing it ends
    // the card and reports no contact.
    if (editing_) {
        editing_ = false;
        render();
        return;
    }
    if (auto listener = delegate.lock()) listener->didCompleteWith(*this, std::nullopt);
}

}  // namespace contactsui

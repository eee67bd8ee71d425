// A .vcf file as make-device loads it: cards parsed and turned into contacts, which are written again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/Contacts/VCard.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto read = contacts::vcard::read(std::string_view(reinterpret_cast<const char*>(data), size), 1 << 20);
        for (const auto& card : read.cards) {
            std::vector<contacts::vcard::Property> unmapped;
            auto contact = contacts::vcard::contactFromCard(card, &unmapped);
            // A written card reads back as one card.
            if (contacts::vcard::parse(contacts::vcard::writeCard(contact, unmapped)).size() != 1) __builtin_trap();
        }
    } catch (const contacts::vcard::ParseError&) {
    }
    return 0;
}

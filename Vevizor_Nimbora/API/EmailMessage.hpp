#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/JSONCoding.hpp"

namespace vevizor {

// A page of message identifiers.
struct EmailMessagesList {
    std::vector<std::string> ids;
    std::optional<std::string> nextPageToken;
    bool operator==(const EmailMessagesList&) const = default;
};

// One message's metadata, as the unsubscriber keeps it.
struct EmailMessage {
    struct Sender {
        std::string email;
        std::string name;
        std::string domain;
        bool operator==(const Sender&) const = default;
    };
    std::string id;
    Sender sender;
    foundation::Date sentDate;
    std::vector<std::string> labelIDS;
    bool operator==(const EmailMessage&) const = default;
};
NIMBORA_JSON_FIELDS(EmailMessage::Sender, email, name, domain)
NIMBORA_JSON_FIELDS(EmailMessage, id, sender, sentDate, labelIDS)

// What the Gmail API answers, as far as the app reads it.
struct EmailMessagesListDTO {
    struct Message {
        std::string id;
    };
    // Left out by the API when nothing matches: an empty page.
    std::optional<std::vector<Message>> messages;
    std::optional<std::string> nextPageToken;
};
NIMBORA_JSON_FIELDS(EmailMessagesListDTO::Message, id)
NIMBORA_JSON_FIELDS(EmailMessagesListDTO, messages, nextPageToken)

struct MessageDTO {
    struct Payload {
        struct Header {
            std::string name;
            std::string value;
        };
        std::vector<Header> headers;
    };
    std::string id;
    // Left out for mail without labels; the app does not carry labels anyway.
    std::optional<std::vector<std::string>> labelIds;
    Payload payload;
};
NIMBORA_JSON_FIELDS(MessageDTO::Payload::Header, name, value)
NIMBORA_JSON_FIELDS(MessageDTO::Payload, headers)
NIMBORA_JSON_FIELDS(MessageDTO, id, labelIds, payload)

}  // namespace vevizor

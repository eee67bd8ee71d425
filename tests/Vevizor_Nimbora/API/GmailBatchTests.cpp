/*
 * Checks how a Gmail batch is written and how its multipart answer is read back into messages.
 * Most tests build the answer by hand: message() makes the JSON, part() wraps it in a MIME part,
 * batchResponse() adds the HTTP header that names the boundary, and API::messagesFromBatch() reads
 * the result. Parts that cannot be used are skipped without an error, so the tests compare counts
 * and ids to show which ones were kept. The last test sends a real request to a second loopback
 * server.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/DateFormatter.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

using Answer = nimbora::testing::LoopbackServer::Answer;

// One part of a batch answer as Gmail writes it: CRLF lines, an inner status line and a JSON body.
std::string part(const std::string& boundary, const std::string& status, const std::string& json) {
    // The first blank line ends the part's own headers and the second ends the inner HTTP headers.
    // The closing CRLF puts the next boundary at the start of a line.
    return "--" + boundary + "\r\nContent-Type: application/http\r\nContent-ID: <response-x>\r\n\r\nHTTP/1.1 " + status +
           "\r\nContent-Type: application/json; charset=UTF-8\r\nVary: Origin\r\n\r\n" + json + "\r\n";
}

// An empty from or date leaves that header out altogether, which is how the tests ask for a
// message without one.
std::string message(const std::string& id, const std::string& from, const std::string& date, bool labels = true) {
    // Starts as an array, so that a message with neither header would still write an empty list
    // and not null.
    nlohmann::json headers = nlohmann::json::array();
    if (!from.empty()) headers.push_back({{"name", "From"}, {"value", from}});
    if (!date.empty()) headers.push_back({{"name", "Date"}, {"value", date}});
    nlohmann::json body{{"id", id}, {"threadId", "t-" + id}, {"payload", {{"mimeType", "text/plain"}, {"headers", headers}}}};
    if (labels) body["labelIds"] = {"INBOX", "CATEGORY_PROMOTIONS"};
    // Indented, so the JSON body runs over several lines inside its part.
    return body.dump(2);
}

net::Response batchResponse(const std::string& contentType, const std::string& body) {
    net::Response response;
    response.statusCode = 200;
    response.data = foundation::Data::fromString(body);
    response.response = std::make_shared<foundation::HTTPURLResponse>(
        "https://127.0.0.1/batch/gmail/v1", 200, foundation::HTTPHeaders{{"Content-Type", contentType}},
        static_cast<int64_t>(body.size()));
    return response;
}

class GmailBatchTests : public testing::BackendFixture {
protected:
    void SetUp() override { start(); }
    // Text that cannot be read falls back to Date(-1), so a failed parse shows up as a wrong
    // number and not as access to an empty optional.
    static double since1970(const std::string& text) {
        return API::parseMailDate(text).value_or(foundation::Date(-1)).timeIntervalSince1970();
    }
};

TEST_F(GmailBatchTests, PartsBecomeMessagesInOrder) {
    const std::string b = "batch_Xk3+q.9=z";  // characters a boundary may hold, some special in patterns
    // Eight parts, of which m1, m2 and m6 are usable. The others are a 404, a sender without
    // brackets, a bracket that is never closed, headers that are no list, and a body that is not
    // JSON. None of them may stop the parts after it from being read.
    const std::string body =
        "preamble\r\n" +
        part(b, "200 OK", message("m1", "\"Shop, Inc.\" <news@shop.example>", "Tue, 3 Dec 2024 10:15:00 +0100")) +
        part(b, "404 Not Found", R"({"error":{"code":404,"message":"Requested entity was not found."}})") +
        part(b, "200 OK", message("m2", "  Ann Lee\r\n <ann@mail.example>", "3 Dec 2024 09:00:00 GMT-05:00", false)) +
        part(b, "200 OK", message("m3", "no-brackets@x.example", "")) +
        part(b, "200 OK", message("m4", "Broken <only-open@x.example", "")) +
        part(b, "200 OK", R"({"id":"m5","payload":{"headers":"not a list"}})") +
        part(b, "200 OK", message("m6", "<local>", "Wed, 4 Dec 2024 08:00:00 +0000 (UTC)")) +
        part(b, "200 OK", "no json here") +
        "--" + b + "--\r\n";
    auto messages = API::messagesFromBatch(batchResponse("multipart/mixed; boundary=" + b, body));
    ASSERT_EQ(messages.size(), 3u);

    EXPECT_EQ(messages[0].id, "m1");
    // The fields are address, name and domain. The quotes are removed and the comma inside them
    // stays part of the name.
    EXPECT_EQ(messages[0].sender, (EmailMessage::Sender{"news@shop.example", "Shop, Inc.", "shop.example"}));
    // 10:15 at +0100 is 09:15 UTC.
    EXPECT_DOUBLE_EQ(messages[0].sentDate.timeIntervalSince1970(), 1733217300);
    // Unlabelled mail has no "labelIds": it is still read.
    EXPECT_EQ(messages[1].id, "m2");
    // The name loses its leading spaces and the folded line break before the bracket.
    EXPECT_EQ(messages[1].sender, (EmailMessage::Sender{"ann@mail.example", "Ann Lee", "mail.example"}));
    // 09:00 at GMT-05:00 is 14:00 UTC, so the offset is subtracted with its sign.
    EXPECT_DOUBLE_EQ(messages[1].sentDate.timeIntervalSince1970(), 1733234400);
    // An address without "@" gets the mail service's domain.
    EXPECT_EQ(messages[2].sender, (EmailMessage::Sender{"local", "", "gmail.com"}));
    EXPECT_DOUBLE_EQ(messages[2].sentDate.timeIntervalSince1970(), 1733299200);
    // This holds for m1 and m6 too, although their JSON does carry "labelIds".
    for (const auto& each : messages) EXPECT_TRUE(each.labelIDS.empty());
}

TEST_F(GmailBatchTests, AnswersThatAreNotMultipartGiveNoMessages) {
    const std::string good =
        part("b1", "200 OK", message("m1", "A <a@b.c>", "")) + part("b1", "200 OK", message("m2", "B <b@b.c>", "")) + "--b1--";
    // The same body with its own boundary gives both messages, so the empty results below come
    // from the one thing each case changes.
    EXPECT_EQ(API::messagesFromBatch(batchResponse("multipart/mixed; boundary=b1", good)).size(), 2u);
    // Another boundary leaves one piece whose braces span both bodies: it does not decode.
    EXPECT_TRUE(API::messagesFromBatch(batchResponse("application/json", good)).empty());
    EXPECT_TRUE(API::messagesFromBatch(batchResponse("multipart/mixed; boundary=other", good)).empty());
    // The bytes FF FE are not valid UTF-8, and two bad bytes at the front cost the whole answer,
    // not just one part.
    EXPECT_TRUE(API::messagesFromBatch(batchResponse("multipart/mixed; boundary=b1", "\xff\xfe" + good)).empty());
    auto noHTTP = batchResponse("multipart/mixed; boundary=b1", good);
    // Without the HTTP response there is no Content-Type to take the boundary from.
    noHTTP.response.reset();
    EXPECT_TRUE(API::messagesFromBatch(noHTTP).empty());
}

TEST_F(GmailBatchTests, MailDates) {
    // Four spellings of the same instant: numeric offset, GMT offset, no weekday, and a zone name
    // in brackets after the offset.
    EXPECT_DOUBLE_EQ(since1970("Tue, 3 Dec 2024 10:15:00 +0100"), 1733217300);
    EXPECT_DOUBLE_EQ(since1970("Tue, 3 Dec 2024 10:15:00 GMT+01:00"), 1733217300);
    EXPECT_DOUBLE_EQ(since1970("3 Dec 2024 10:15:00 +0100"), 1733217300);
    EXPECT_DOUBLE_EQ(since1970("Tue, 3 Dec 2024 09:15:00 +0000 (Coordinated Universal Time)"), 1733217300);
    EXPECT_FALSE(API::parseMailDate("2024-12-03T10:15:00Z"));
    EXPECT_FALSE(API::parseMailDate(""));
}

// A message keeps no more of its headers than a mail client shows: a name's first hundred characters,
// never cut inside one (an accent written apart, a family emoji), from its first kilobyte at most; an
// address no longer than an address may be; an id that is a plain token.
TEST_F(GmailBatchTests, AMessageKeepsABoundedNameAndNoHeaderPastItsLength) {
    const std::string accent = "e\xcc\x81";                                                        // e + U+0301
    const std::string family = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";  // man ZWJ woman ZWJ girl
    // One letter with 2000 two-byte marks: 4001 bytes that form a single character.
    const std::string marks = "a" + [] {
        std::string many;
        for (int i = 0; i < 2000; ++i) many += "\xcc\x81";
        return many;
    }();
    struct Case {
        const char* name;
        std::string shown;  // the display name as sent
        std::string kept;
    };
    const std::vector<Case> cases{
        {"short, quoted", "\"Shop, Inc.\"", "Shop, Inc."},
        {"three hundred thousand letters", std::string(300000, 'x'), std::string(100, 'x')},
        {"an accent as the hundredth character", std::string(99, 'a') + accent + "zz", std::string(99, 'a') + accent},
        {"a family as the hundredth character", std::string(99, 'a') + family + "zz", std::string(99, 'a') + family},
        {"families past the first kilobyte", [&] {
             std::string many;
             for (int i = 0; i < 100; ++i) many += family;
             return many;
         }(),
         [&] {
             std::string fit;
             // A family takes 18 bytes, so 1024 / 18 = 56 of them fit, in 1008 bytes; the next
             // would end at 1026. With 56 characters the name is below the hundred, so here the
             // byte limit decides. The marks case has no whole character within the limit and
             // keeps an empty name.
             for (size_t i = 0; i < 1024 / family.size(); ++i) fit += family;
             return fit;
         }()},
        {"one character of two thousand marks", marks, ""},
    };
    std::string body;
    // The index goes into both id and address, so a result can be matched to its case.
    for (size_t i = 0; i < cases.size(); ++i)
        body += part("b", "200 OK", message("m" + std::to_string(i), cases[i].shown + " <s" + std::to_string(i) + "@x.test>", ""));
    // The address is 257 characters long, and the message is dropped rather than its address cut.
    // The next one is dropped for the space and line break in its id.
    body += part("b", "200 OK", message("long", "A <" + std::string(250, 'a') + "@x.test>", ""));
    body += part("b", "200 OK", message("m 9\r\nX: y", "A <a@x.test>", ""));
    // The same date is readable with a short zone comment, as MailDates shows. Here the padding
    // makes the header 338 characters long, and the length alone must make it unreadable.
    body += part("b", "200 OK", message("late", "A <a@x.test>", "Tue, 3 Dec 2024 10:15:00 +0100" + std::string(300, ' ') + "(a zone)"));
    auto messages = API::messagesFromBatch(batchResponse("multipart/mixed; boundary=b", body + "--b--"));
    // The six cases plus "late"; the long address and the bad id are gone.
    ASSERT_EQ(messages.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(messages[i].sender.name, cases[i].kept);
        EXPECT_EQ(messages[i].sender.email, "s" + std::to_string(i) + "@x.test");
    }
    EXPECT_EQ(messages.back().id, "late");
    // A date header that is too long counts as unreadable: the message stays and takes the current
    // time.
    EXPECT_EQ(messages.back().sentDate, foundation::Date());
}

TEST_F(GmailBatchTests, MissingOrUnreadableDateIsNow) {
    auto body = part("b", "200 OK", message("m1", "A <a@b.c>", "yesterday")) + part("b", "200 OK", message("m2", "A <a@b.c>", "")) + "--b--";
    for (const auto& each : API::messagesFromBatch(batchResponse("multipart/mixed; boundary=b", body)))
        EXPECT_EQ(each.sentDate, foundation::Date()) << each.id;  // the manual clock stands still
}

TEST_F(GmailBatchTests, BatchRequestOverTheWire) {
    // The request uses bare line feeds, unlike the CRLF of the answers. Each id gets a part with
    // its own GET line, and the closing boundary follows the last part.
    EXPECT_EQ(GmailEndpoint::batchBody("me", {"A", "B"}),
              "--batch_boundary\nContent-Type: application/http\nContent-ID: <A>\n\n"
              "GET /gmail/v1/users/me/messages/A?format=metadata&metadataHeaders=from&metadataHeaders=date\n\n"
              "--batch_boundary\nContent-Type: application/http\nContent-ID: <B>\n\n"
              "GET /gmail/v1/users/me/messages/B?format=metadata&metadataHeaders=from&metadataHeaders=date\n\n"
              "--batch_boundary--");
    // An id that is no plain token gets no part: it cannot add lines or requests of its own.
    EXPECT_EQ(GmailEndpoint::batchBody("me", {"A", "B\r\nGET /gmail/v1/users/me/settings/filters", "C D", ""}),
              GmailEndpoint::batchBody("me", {"A"}));
    // With the fixture's server stopped, only the second one can answer the batch.
    server.stop();
    nimbora::testing::LoopbackServer gmail;
    Answer answer{200, part("batch_q1", "200 OK", message("A", "A <a@b.c>", "")) + "--batch_q1--",
                  "multipart/mixed; boundary=batch_q1"};
    gmail.answer("POST", "/batch/gmail/v1", answer);
    // A refused batch is an error, not a batch without messages.
    gmail.answer("POST", "/batch/gmail/v1", Answer::json(429, R"({"error":{"code":429,"message":"slow down"}})"));
    gmail.start();
    // Points the Google root at the second server. The map replaces the shared settings, so the
    // fallback mail domain is given again.
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
        {"googleAPIsRootURL", gmail.url("")}, {"mailFallbackDomain", "gmail.com"}}));
    API api;
    auto messages = await(api.messages("me", {"A"}));
    ASSERT_EQ(messages->values.size(), 1u);
    EXPECT_EQ(messages->values[0].at(0).id, "A");
    auto sent = gmail.requests().at(0);
    EXPECT_EQ(sent.headers.find("Content-Type")->second, "multipart/mixed; boundary=batch_boundary");
    // The ids go through batchBody() unchanged on their way to the wire, so the exact text checked
    // above also holds for what is sent.
    EXPECT_EQ(sent.body, GmailEndpoint::batchBody("me", {"A"}));
    auto refused = await(api.messages("me", {"A"}));
    EXPECT_TRUE(refused->values.empty());
    EXPECT_TRUE(refused->error);
}

}  // namespace
}  // namespace vevizor

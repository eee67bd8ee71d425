/*
 * Checks how a device answers system prompts without a user. A PromptScript holds a queue and a
 * default for each kind: next takes from the queue first, then repeats the default, and asks when
 * there is neither. The second half puts such a script into a device's settings, where
 * presentPrompt either calls the handler with the scripted answer or leaves the prompt pending
 * until answer is called with its identifier. Both ways end in the prompt log, with times taken
 * from a clock the tests move by hand.
 */
#include "Platform/Device/PromptScript.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/DeviceError.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"

namespace {

using device::DeviceError;
using device::DeviceSettings;
using device::PromptAnswer;
using device::PromptKind;
using device::PromptScript;
using json = nlohmann::json;

TEST(PromptScriptTests, QueuedAnswersComeInOrderThenTheDefault) {
    PromptScript script;
    // A kind with nothing scripted does not fail: it yields the ask answer, which leaves the
    // prompt for someone to answer.
    EXPECT_TRUE(script.next(PromptKind::contacts).isAsk());
    script.setDefault(PromptKind::tracking, "allow");
    script.enqueue(PromptKind::tracking, "notDetermined");
    script.enqueue(PromptKind::tracking, "deny");
    script.enqueue(PromptKind::photoAuthorization, PromptAnswer("limited", {{"identifiers", {"A", "B"}}}));

    std::vector<std::string> tracking;
    // Four draws against two queued answers: the queue gives notDetermined and deny, then the
    // default gives allow twice, as it is not used up. The photo answer queued last does not mix
    // in, because each kind has its own queue.
    for (int i = 0; i < 4; ++i) tracking.push_back(script.next(PromptKind::tracking).value);
    EXPECT_EQ(tracking, (std::vector<std::string>{"notDetermined", "deny", "allow", "allow"}));
    auto limited = script.next(PromptKind::photoAuthorization);
    EXPECT_EQ(limited.value, "limited");
    EXPECT_EQ(limited.detail["identifiers"], json({"A", "B"}));
    // This kind had one queued answer and no default, so it falls back to asking.
    EXPECT_TRUE(script.next(PromptKind::photoAuthorization).isAsk());
}

TEST(PromptScriptTests, JSONTakesBareAndFullFormsAndRefusesWhatAKindCannotAnswer) {
    // Three spellings of an entry: a bare string is the default answer, an object with default and
    // queue sets both, and an object with value is a full default answer whose other keys become
    // its detail.
    auto script = PromptScript::fromJSON({
        {"photoDeletion", "fail"},
        {"mailResult", {{"default", "sent"}, {"queue", {"cancelled"}}}},
        {"shareSheet", {{"value", "complete"}, {"activity", "copy"}}},
    });
    // entry only looks, while next consumes; the two calls for mailResult therefore give the
    // queued answer and then the default.
    EXPECT_EQ(script.entry(PromptKind::photoDeletion).defaultAnswer, PromptAnswer("fail"));
    EXPECT_EQ(script.next(PromptKind::mailResult), PromptAnswer("cancelled"));
    EXPECT_EQ(script.next(PromptKind::mailResult), PromptAnswer("sent"));
    EXPECT_EQ(script.entry(PromptKind::shareSheet).defaultAnswer, PromptAnswer("complete", {{"activity", "copy"}}));
    EXPECT_EQ(PromptScript::fromJSON(script.toJSON()), script);

    // The first two values are valid answers for some other kind, as the tests here show with
    // limited and allow, so the check has to go by kind and not by one common list of words.
    for (auto [kind, value] : {std::pair{PromptKind::photoDeletion, "limited"}, {PromptKind::mailResult, "allow"},
                               {PromptKind::productPage, "cancel"}}) {
        PromptScript refusing;
        EXPECT_THROW(refusing.enqueue(kind, value), DeviceError) << value;
        EXPECT_THROW(refusing.setDefault(kind, value), DeviceError) << value;
    }
    // A queue must be an array even for a single answer, and an entry must be a string or an
    // object, so a number is refused.
    EXPECT_THROW(PromptScript::fromJSON({{"contacts", {{"queue", "allow"}}}}), DeviceError);
    EXPECT_THROW(PromptScript::fromJSON({{"contacts", 1}}), DeviceError);
}

class PromptTests : public ::testing::Test {
protected:
    // Must stay declared before the reference below: members are initialised in this order, and
    // the reference is taken from this object.
    device::TestDevice test{{.manualClock = true}};
    device::Device& device = test.device();
};

TEST_F(PromptTests, ScriptedAnswersAreConsumedPersistedAndRecordedWithTheirTime) {
    device.update([](DeviceSettings& s) {
        s.prompts.enqueue(PromptKind::tracking, "notDetermined");
        s.prompts.setDefault(PromptKind::tracking, "allow");
    });
    std::vector<std::string> answers;
    auto record = [&](const PromptAnswer& answer) { answers.push_back(answer.value); };

    // The queued answer is used here, and the update of the settings reaches the file, so a second
    // open finds the queue empty. The next prompt then gets the default.
    device.presentPrompt(PromptKind::tracking, json(), record);
    // Another process on the folder finds the queued answer used up.
    EXPECT_TRUE(device::Device::open(test.folder().root)->settings().prompts.entry(PromptKind::tracking).queue.empty());
    // Moves only the test's clock, so the second prompt is stamped 730944005, five seconds after
    // the first at 730944000.
    test.clock()->advance(5);
    device.presentPrompt(PromptKind::tracking, {{"reason", "again"}}, record);
    EXPECT_EQ(answers, (std::vector<std::string>{"notDetermined", "allow"}));

    auto log = device.promptLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].shownAt.timeIntervalSinceReferenceDate(), 730944000);
    EXPECT_EQ(log[1].shownAt.timeIntervalSinceReferenceDate(), 730944005);
    EXPECT_EQ(log[1].context["reason"], "again");
    EXPECT_EQ(log[1].answer, PromptAnswer("allow"));
    EXPECT_TRUE(device.pendingPrompts().empty());

    // The record on disk has one JSON object per line in the order shown, so each line must parse
    // alone. An answer without detail is written as its bare word.
    std::ifstream file(test.folder().promptsFile());
    std::string line;
    std::vector<json> lines;
    while (std::getline(file, line)) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "tracking");
    EXPECT_EQ(lines[0]["answer"], "notDetermined");
}

TEST_F(PromptTests, AnAskingPromptWaitsUntilItIsAnswered) {
    std::optional<PromptAnswer> received;
    auto id = device.presentPrompt(PromptKind::photoAuthorization, {{"level", "readWrite"}},
                                   [&](const PromptAnswer& answer) { received = answer; });
    EXPECT_FALSE(received);
    auto pending = device.pendingPrompts();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].identifier, id);
    EXPECT_EQ(pending[0].kind, PromptKind::photoAuthorization);
    EXPECT_FALSE(test.unansweredPrompts().empty());

    // Three refusals: a value this kind does not accept, ask, which would answer nothing, and an
    // identifier that was not given out. None of them may call the handler or use up the prompt,
    // which is still answered below.
    EXPECT_THROW(device.answer(id, "select"), DeviceError);  // not a photo-authorisation answer
    EXPECT_THROW(device.answer(id, PromptAnswer::ask()), DeviceError);
    EXPECT_THROW(device.answer(id + 1, "allow"), DeviceError);
    EXPECT_FALSE(received);

    test.clock()->advance(2);
    device.answer(id, PromptAnswer("limited", {{"identifiers", {"X"}}}));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->detail["identifiers"], json({"X"}));
    EXPECT_TRUE(device.pendingPrompts().empty());
    // The clock moved two seconds while the prompt waited, so 730944002 is the time of the answer
    // and not that of the showing.
    EXPECT_EQ(device.promptLog()[0].answeredAt->timeIntervalSinceReferenceDate(), 730944002);
    EXPECT_THROW(device.answer(id, "allow"), DeviceError);  // answered already
    // This must be empty by the end, because a test device reports prompts left waiting as a
    // failure when it is destroyed.
    EXPECT_TRUE(test.unansweredPrompts().empty());
}

}  // namespace

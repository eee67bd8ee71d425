/*
 * Checks that the audio session remembers the category, mode, options and active state it is
 * given, and that an injected failure affects a single call; both tests work on one process-wide
 * session that is reset around each of them.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Media/AudioSession.hpp"

namespace {

using media::AudioSession;

// The session outlives each test, so it is reset beforehand to start from known values and again
// afterwards to keep changes from reaching other tests.
class AudioSessionTests : public ::testing::Test {
protected:
    void SetUp() override { session->reset(); }
    void TearDown() override { session->reset(); }
    std::shared_ptr<AudioSession> session = AudioSession::sharedInstance();
};

TEST_F(AudioSessionTests, RecordsWhatTheAppAskedFor) {
    EXPECT_EQ(session, AudioSession::sharedInstance());
    EXPECT_EQ(session->category(), AudioSession::Category::soloAmbient);
    session->setCategory(AudioSession::Category::ambient, AudioSession::Mode::moviePlayback, AudioSession::mixWithOthers);
    session->setActive(true);
    EXPECT_EQ(session->category(), AudioSession::Category::ambient);
    EXPECT_EQ(session->mode(), AudioSession::Mode::moviePlayback);
    EXPECT_EQ(session->categoryOptions(), AudioSession::mixWithOthers);
    EXPECT_TRUE(session->isActive());
    // Leaving out the mode and options puts them back to their defaults instead of keeping the
    // earlier ones.
    session->setCategory(AudioSession::Category::playback);
    EXPECT_EQ(session->mode(), AudioSession::Mode::default_);
    EXPECT_EQ(session->categoryOptions(), 0u);
}

TEST_F(AudioSessionTests, AnInjectedFailureThrowsOnceAndChangesNothing) {
    struct Case {
        AudioSession::Operation operation;
        std::function<void()> call;
    };
    const Case cases[] = {
        {AudioSession::Operation::setCategory, [&] { session->setCategory(AudioSession::Category::playback); }},
        {AudioSession::Operation::setActive, [&] { session->setActive(true); }},
    };
    for (const Case& c : cases) {
        // Needed between cases: the first ends with its retry setting playback, and the checks
        // below expect soloAmbient.
        session->reset();
        session->failNext(c.operation, "Session busy");
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const foundation::Error& error) {
            EXPECT_EQ(error.localizedDescription(), "Session busy");
        }
        EXPECT_EQ(session->category(), AudioSession::Category::soloAmbient);
        EXPECT_FALSE(session->isActive());
        // The same call now succeeds, so the failure was used up by the first attempt.
        EXPECT_NO_THROW(c.call());
    }
    EXPECT_TRUE(session->isActive());
}

}  // namespace

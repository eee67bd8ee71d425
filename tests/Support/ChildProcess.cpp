/*
 * Runs the current test a second time as a process of its own, so that it can be killed without
 * taking the test run along. runChild passes the argument and the encoded foundation environment
 * through two environment variables, spawns this same program with a filter for the one test, and
 * waits. In the child, childArgument finds both variables and installs the environment. The child
 * runs the same test body, so a test must ask childArgument() before it comes to runChild, or each
 * child would start another.
 */
#include "tests/Support/ChildProcess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileFaults.hpp"

extern char** environ;

namespace nimbora::testing {
namespace {

constexpr const char* argumentVariable = "NIMBORA_TEST_CHILD";
constexpr const char* environmentVariable = "NIMBORA_TEST_CHILD_ENVIRONMENT";

// Writes the keys that decode reads with at(), which throws on a missing one. A new field of
// ProcessEnvironment has to go into both functions, or the child runs with its default.
std::string encode(const foundation::ProcessEnvironment& environment) {
    nlohmann::json groups = nlohmann::json::object();
    for (const auto& [identifier, folder] : environment.appGroupContainers) groups[identifier] = folder.string();
    return nlohmann::json{{"home", environment.homeDirectory.string()},
                          {"groups", groups},
                          {"preferences", environment.preferencesDirectory.string()},
                          {"keychain", environment.keychainFile.string()},
                          {"keychainKey", environment.keychainKeyFile.string()},
                          {"resources", environment.resourcesDirectory.string()},
                          {"locale", environment.localeIdentifier},
                          {"timeZone", environment.timeZoneIdentifier},
                          {"bundle", environment.bundleIdentifier}}
        .dump();
}

foundation::ProcessEnvironment decode(const std::string& text) {
    const auto json = nlohmann::json::parse(text);
    foundation::ProcessEnvironment environment;
    environment.homeDirectory = json.at("home").get<std::string>();
    for (const auto& [identifier, folder] : json.at("groups").items())
        environment.appGroupContainers[identifier] = folder.get<std::string>();
    environment.preferencesDirectory = json.at("preferences").get<std::string>();
    environment.keychainFile = json.at("keychain").get<std::string>();
    environment.keychainKeyFile = json.at("keychainKey").get<std::string>();
    environment.resourcesDirectory = json.at("resources").get<std::string>();
    environment.localeIdentifier = json.at("locale").get<std::string>();
    environment.timeZoneIdentifier = json.at("timeZone").get<std::string>();
    environment.bundleIdentifier = json.at("bundle").get<std::string>();
    return environment;
}

}  // namespace

std::optional<std::string> childArgument() {
    const char* argument = ::getenv(argumentVariable);
    if (!argument) return std::nullopt;
    if (const char* environment = ::getenv(environmentVariable)) foundation::setEnvironment(decode(environment));
    return std::string(argument);
}

void killAtFileWrite(int step) {
    // Held by shared_ptr so that copies of the observer count together.
    auto seen = std::make_shared<int>(0);
    foundation::FileFaults::observe([seen, step](foundation::FileOperation operation, const std::filesystem::path&) {
        using foundation::FileOperation;
        // The count goes up just for these three operations, because && stops before the increment
        // for others. With step 2, a write, then some other operation, then a removal kills at the
        // removal.
        if ((operation == FileOperation::write || operation == FileOperation::replace ||
             operation == FileOperation::removeItem) && ++*seen == step)
            ::kill(::getpid(), SIGKILL);
    });
}

int runChild(const std::string& argument) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) throw std::logic_error("runChild outside a test");
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // The child's own fixtures make their folders under a scratch folder of ours, removed afterwards:
    // a killed child removes nothing.
    std::string scratch = (std::filesystem::temp_directory_path() / "nimbora-child-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) throw std::runtime_error("cannot create the child's temporary folder");

    // An inherited entry of the same name would leave it open which one getenv finds, as when
    // TMPDIR is already set; the = keeps longer names such as TMPDIRX out of the match.
    auto ours = [](const std::string& variable) {
        for (const char* name : {argumentVariable, environmentVariable, "TMPDIR"})
            if (variable.rfind(std::string(name) + "=", 0) == 0) return true;
        return false;
    };
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        if (!ours(*entry)) variables.emplace_back(*entry);
    variables.push_back(std::string(argumentVariable) + "=" + argument);
    variables.push_back(std::string(environmentVariable) + "=" + encode(foundation::environment()));
    variables.push_back("TMPDIR=" + scratch);
    // envp points into the strings of variables, so nothing may be added to that vector from here
    // until the spawn.
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string brief = "--gtest_brief=1";
    std::vector<char*> argv{program.data(), const_cast<char*>(filter.c_str()), brief.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    // A child killed by a signal is a normal result here: waitpid returns its id and the status
    // tells the signal. -1 is left when the wait itself failed.
    if (spawned == 0 && ::waitpid(child, &status, 0) != child) status = -1;
    // The error_code overload keeps a failed cleanup from throwing and hiding the status, and
    // cleanup comes before the throw below so that a failed spawn leaves no folder behind.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (spawned != 0) throw std::runtime_error("cannot start the child: " + std::to_string(spawned));
    return status;
}

}  // namespace nimbora::testing

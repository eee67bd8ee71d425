/*
 * Reads the command line into build options, runs the build and prints its summary. The summary
 * goes to standard output, while progress, refused address book entries and errors go to standard
 * error, so the summary can be piped on its own. The exit code is 0 after a build, 1 when the
 * build throws and 2 for a command line it cannot read.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <unistd.h>

#include "Platform/Foundation/Error.hpp"
#include "Tools/MakeDevice/DeviceBuilder.hpp"

namespace {

int usage() {
    std::fprintf(stderr, "usage: make-device DIR [--photos N] [--contacts N] [--vcf FILE] [--seed S]\n");
    return 2;
}

// Takes a text that is a number to its last character. An empty text is turned away first, because
// strtoull would stop at its terminator and pass it as 0; a leading minus too, because strtoull
// would wrap it to a huge value.
bool parseNumber(const char* text, unsigned long long& value) {
    if (!text || !*text || *text == '-') return false;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string directory;
    devicebuilder::BuildOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        unsigned long long value = 0;
        if (argument == "--vcf") {
            if (i + 1 >= argc) return usage();
            options.vcf = argv[++i];
        } else if (argument == "--contacts") {
            // The limit is checked before the cast to int. 0 contacts is allowed, while photos
            // need at least 1.
            if (i + 1 >= argc || !parseNumber(argv[i + 1], value) || value > 100000) return usage();
            ++i;
            options.contacts = static_cast<int>(value);
        } else if (argument == "--photos" || argument == "--seed") {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], value)) return usage();
            ++i;
            if (argument == "--photos") {
                if (value < 1 || value > 100000) return usage();
                options.photos = static_cast<int>(value);
            } else {
                options.seed = value;
            }
        } else if (!argument.empty() && argument.front() != '-' && directory.empty()) {
            directory = argument;
        } else {
            return usage();
        }
    }
    if (directory.empty()) return usage();
    // The build takes a minute on the default figures: say where it is, on one line at a terminal.
    const bool terminal = isatty(STDERR_FILENO);
    options.progress = [terminal](const std::string& what) {
        std::fprintf(stderr, terminal ? "\rmake-device: %s\033[K" : "make-device: %s\n", what.c_str());
    };
    try {
        auto report = devicebuilder::buildDevice(directory, options);
        // Wipes the last progress text, which was left without a line break.
        if (terminal) std::fprintf(stderr, "\r\033[K");
        for (const auto& line : report.addressBook.refused) std::fprintf(stderr, "make-device: %s\n", line.c_str());
        std::printf("%s", report.summary().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-device: %s\n", error.what());
        return 1;
    }
}

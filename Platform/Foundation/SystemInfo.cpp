/*
 * Answers questions about the machine and the process from uname, sysconf, statvfs, the
 * environment and Linux's /proc. Callers get the provider from SystemInfo::shared, which creates a
 * HostSystemInfo on first use unless setShared has installed another. HostSystemInfo caches
 * nothing here: each query reads its source again. Version and memory texts go through parsers
 * that work on plain text and share one strict number parser.
 */
#include "Platform/Foundation/SystemInfo.hpp"

#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

extern char** environ;

namespace foundation {

namespace {

// The whole text must be one non-negative number that fits in 64 bits; "12kB", " 12", "+12" and
// "-1" are refused.
std::optional<int64_t> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::mutex sharedMutex;
// Hold sharedMutex while using the returned reference. The local static is built on first use, so
// it does not depend on the initialization order of other files.
std::shared_ptr<SystemInfo>& sharedStorage() {
    static std::shared_ptr<SystemInfo> instance;
    return instance;
}

struct utsname hostUname() {
    // Zeroed first, so the fields read as empty strings if uname fails.
    struct utsname name {};
    ::uname(&name);
    return name;
}

// Multiplies first and rounds down: 10 kB in 4096-byte pages is 10240 / 4096 = 2. The page size
// must not be 0, which parseMeminfo checks.
uint32_t pagesFromKilobytes(uint64_t kilobytes, uint64_t pageSize) {
    return static_cast<uint32_t>(kilobytes * 1024 / pageSize);
}

}  // namespace

// Takes one to three numbers and fills the rest with 0: "17.2" gives 17, 2, 0. An empty part, as
// in "17." or "1..2", fails the whole parse.
std::optional<OperatingSystemVersion> OperatingSystemVersion::parse(std::string_view text) {
    std::vector<int64_t> parts;
    while (true) {
        auto dot = text.find('.');
        auto number = parseNumber(text.substr(0, dot));
        if (!number) return std::nullopt;
        parts.push_back(*number);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    // Must precede the resize, which would silently cut a longer version to three parts.
    if (parts.size() > 3) return std::nullopt;
    parts.resize(3, 0);
    return OperatingSystemVersion{parts[0], parts[1], parts[2]};
}

std::string OperatingSystemVersion::description() const {
    std::string text = std::to_string(majorVersion) + "." + std::to_string(minorVersion);
    // A zero patch is left out: 6.1.0 is written "6.1".
    if (patchVersion != 0) text += "." + std::to_string(patchVersion);
    return text;
}

// Creation happens under the lock, so two threads cannot make two instances. The returned pointer
// keeps its instance alive after setShared replaces it.
std::shared_ptr<SystemInfo> SystemInfo::shared() {
    std::lock_guard lock(sharedMutex);
    auto& instance = sharedStorage();
    if (!instance) instance = std::make_shared<HostSystemInfo>();
    return instance;
}

// Returns the old instance, null if none was made yet, so a caller can put it back. After setting
// null, the next shared() creates a new HostSystemInfo.
std::shared_ptr<SystemInfo> SystemInfo::setShared(std::shared_ptr<SystemInfo> info) {
    std::lock_guard lock(sharedMutex);
    auto previous = std::move(sharedStorage());
    sharedStorage() = std::move(info);
    return previous;
}

std::string HostSystemInfo::machine() const { return hostUname().machine; }

std::string HostSystemInfo::systemName() const { return hostUname().sysname; }

OperatingSystemVersion HostSystemInfo::operatingSystemVersion() const {
    // The kernel release starts with its version ("6.1.0-18-amd64").
    std::string release = hostUname().release;
    auto end = release.find_first_not_of("0123456789.");
    // A view into `release`, which must stay unchanged while it is used. Trailing dots are then
    // dropped because parse refuses an empty part: "5.10.x" leaves "5.10.", then "5.10".
    std::string_view numeric(release.data(), end == std::string::npos ? release.size() : end);
    while (!numeric.empty() && numeric.back() == '.') numeric.remove_suffix(1);
    return OperatingSystemVersion::parse(numeric).value_or(OperatingSystemVersion{});
}

std::optional<std::string> HostSystemInfo::environmentVariable(std::string_view name) const {
    // getenv needs a terminated string, which a string_view does not promise. The result is copied
    // too, as later changes to the environment may invalidate it.
    const char* value = ::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::map<std::string, std::string> HostSystemInfo::environment() const {
    std::map<std::string, std::string> variables;
    // `environ` itself can be null, for instance after clearenv.
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        // Splits at the first '=', so a value may contain more of them. If a name occurs twice,
        // emplace keeps the first.
        variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return variables;
}

std::string HostSystemInfo::processName() const {
    // Linux cuts this name to 15 bytes. If the file cannot be read, the name stays empty.
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

int64_t HostSystemInfo::processIdentifier() const { return ::getpid(); }

uint64_t HostSystemInfo::physicalMemory() const {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    // sysconf gives -1 when it does not know, which becomes 0 here. The cast comes first, so the
    // product is computed in 64 bits.
    return pages > 0 ? static_cast<uint64_t>(pages) * pageSize() : 0;
}

int64_t HostSystemInfo::processorCount() const {
    long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    // Falls back to 1, so the count is always positive.
    return count > 0 ? count : 1;
}

uint64_t HostSystemInfo::pageSize() const { return static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)); }

std::optional<VMStatistics> HostSystemInfo::vmStatistics() const {
    std::ifstream file("/proc/meminfo");
    if (!file) return std::nullopt;
    std::stringstream text;
    // Reads to the end of the stream, since files in /proc report no useful size beforehand.
    text << file.rdbuf();
    return parseMeminfo(text.str(), pageSize());
}

// Expects lines such as "MemFree:   2048 kB": the name up to the colon, then the number up to the
// next space. Lines of another shape are skipped.
std::optional<VMStatistics> HostSystemInfo::parseMeminfo(std::string_view text, uint64_t pageSize) {
    if (pageSize == 0) return std::nullopt;
    std::map<std::string, uint64_t, std::less<>> kilobytes;
    while (!text.empty()) {
        auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline consumes the whole rest, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view rest = line.substr(colon + 1);
        auto first = rest.find_first_not_of(' ');
        if (first == std::string_view::npos) continue;
        rest.remove_prefix(first);
        auto value = parseNumber(rest.substr(0, rest.find(' ')));
        if (value) kilobytes.emplace(std::string(line.substr(0, colon)), static_cast<uint64_t>(*value));
    }
    auto field = [&](std::string_view name) -> std::optional<uint64_t> {
        auto found = kilobytes.find(name);
        if (found == kilobytes.end()) return std::nullopt;
        return found->second;
    };
    auto free = field("MemFree"), active = field("Active"), inactive = field("Inactive");
    auto unevictable = field("Unevictable"), slab = field("SUnreclaim"), stack = field("KernelStack"),
         tables = field("PageTables");
    // All seven fields or no result, so a partial sum never passes for a full one.
    if (!free || !active || !inactive || !unevictable || !slab || !stack || !tables) return std::nullopt;
    VMStatistics statistics;
    statistics.freeCount = pagesFromKilobytes(*free, pageSize);
    statistics.activeCount = pagesFromKilobytes(*active, pageSize);
    statistics.inactiveCount = pagesFromKilobytes(*inactive, pageSize);
    // Adds up before converting, so rounding happens once: four fields of 3 kB make 3 pages of
    // 4096 bytes, while rounding each would give 0.
    statistics.wiredCount = pagesFromKilobytes(*unevictable + *slab + *stack + *tables, pageSize);
    return statistics;
}

std::optional<FileSystemCapacity> HostSystemInfo::fileSystemCapacity(const std::filesystem::path& path) const {
    struct statvfs figures {};
    if (::statvfs(path.c_str(), &figures) != 0) return std::nullopt;
    FileSystemCapacity capacity;
    // statvfs counts blocks in units of f_frsize, not f_bsize.
    capacity.totalBytes = static_cast<int64_t>(figures.f_blocks) * static_cast<int64_t>(figures.f_frsize);
    capacity.freeBytes = static_cast<int64_t>(figures.f_bfree) * static_cast<int64_t>(figures.f_frsize);
    // Leaves out the blocks reserved for privileged processes, so it can be lower than freeBytes.
    capacity.availableBytes = static_cast<int64_t>(figures.f_bavail) * static_cast<int64_t>(figures.f_frsize);
    return capacity;
}

}  // namespace foundation

// Duplicate detection over large address books: each kind of grouping should grow about linearly
// with the book (hash indexes on normalised keys), phone numbers normalised as the app does.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>
#include <random>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsViewModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace {

using namespace contacts;

// A book in which about one contact in ten repeats another's name, number (in another form) or address.
const vevizor::ContactList& book(int64_t size) {
    static std::map<int64_t, vevizor::ContactList> books;
    auto& list = books[size];
    if (!list.empty()) return list;
    std::mt19937 random(42);
    const char* given[] = {"Anna", "Lukas", "Sofia", "Jean", "Emma", "Noah", "Giulia", "Mateus"};
    const char* family[] = {"Schmidt", "Müller", "Garcia", "Dupont", "Johnson", "Rossi", "Silva", "Lee"};
    for (int64_t i = 0; i < size; ++i) {
        int64_t person = random() % 10 == 0 ? static_cast<int64_t>(random() % static_cast<uint32_t>(i + 1)) : i;
        MutableContact c;
        c.setGivenName(std::string(given[person % 8]) + std::to_string(person / 64));
        c.setFamilyName(family[(person / 8) % 8]);
        std::string digits = std::to_string(1000000 + person % 9000000);
        c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {(i % 2 ? "+49 171 " : "0171 ") + digits})});
        c.setEmailAddresses({LabeledValue<std::string>::make(labels::home, "p" + std::to_string(person) + "@example.org")});
        list.push_back(c);
    }
    return list;
}

void BM_DuplicatesByName(benchmark::State& state) {
    const auto& contacts = book(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(vevizor::ContactsHelper::duplicatesByName(contacts));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DuplicatesByName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_DuplicatesByPhone(benchmark::State& state) {
    const auto& contacts = book(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(vevizor::ContactsHelper::duplicatesByPhone(contacts));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DuplicatesByPhone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_DuplicatesByEmail(benchmark::State& state) {
    const auto& contacts = book(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(vevizor::ContactsHelper::duplicatesByEmail(contacts));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DuplicatesByEmail)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A 10,000-contact book holding one contact with `range` e-mail addresses of its own.
void BM_DuplicatesByEmailOutlier(benchmark::State& state) {
    auto contacts = book(10000);
    MutableContact outlier;
    outlier.setGivenName("Outlier");
    std::vector<LabeledValue<std::string>> addresses;
    for (int64_t i = 0; i < state.range(0); ++i)
        addresses.push_back(LabeledValue<std::string>::make(labels::work, "o" + std::to_string(i) + "@example.org"));
    outlier.setEmailAddresses(addresses);
    contacts.push_back(outlier);
    for (auto _ : state) benchmark::DoNotOptimize(vevizor::ContactsHelper::duplicatesByEmail(contacts));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DuplicatesByEmailOutlier)->Arg(1000)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the contacts screens hold for a 10,000-contact book with outliers: one contact with `range`
// e-mail addresses and one with `range` phone numbers. The organize menu builds every kind of
// duplicate group and the incomplete list at once (the duplicates and incomplete screens show those
// lists). Run it alone (--benchmark_filter=ContactsScreens): the peak resident size is the process's.
void BM_ContactsScreensWithOutliers(benchmark::State& state) {
    auto contacts = book(10000);
    MutableContact mail, phone;
    mail.setGivenName("Mail");
    phone.setGivenName("Phone");
    std::vector<LabeledValue<std::string>> addresses;
    std::vector<LabeledValue<PhoneNumber>> numbers;
    for (int64_t i = 0; i < state.range(0); ++i) {
        addresses.push_back(LabeledValue<std::string>::make(labels::work, "o" + std::to_string(i) + "@example.org"));
        numbers.push_back(LabeledValue<PhoneNumber>::make(labels::mobile, {"+49 30 " + std::to_string(5000000 + i)}));
    }
    mail.setEmailAddresses(addresses);
    phone.setPhoneNumbers(numbers);
    contacts.push_back(mail);
    contacts.push_back(phone);
    for (auto _ : state) benchmark::DoNotOptimize(vevizor::NewOrganizeContactsViewModel::menu(contacts, 3));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_ContactsScreensWithOutliers)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

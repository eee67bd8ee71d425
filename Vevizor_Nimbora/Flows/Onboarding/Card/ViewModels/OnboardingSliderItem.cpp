/*
 * Turns an onboarding page case into what its cell shows and what analytics reports. Switches over
 * the case choose texts and media, while family groups cases that share a style for title and
 * subtitle. Several answers also depend on the user's test group and on the screen: the title test
 * changes texts, sizes and one picture, and narrow or small phones get smaller fonts. Title sizes
 * that must suit a whole set of pages are found by measuring all titles of that set, so its pages
 * look alike.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"

#include <map>
#include <mutex>

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

using C = OnboardingSliderItem::Case;

// A name's position is the numeric value of its case: rawValue indexes this table and allCases
// casts the index back. A case added, removed or moved in Case needs the same change here, or
// names shift to the wrong pages.
const char* const caseNames[] = {
    "one", "two", "three", "four", "five", "six", "interactiveBubble", "interactiveTwo", "interactiveThree",
    "interactiveMemoryCategories", "welcomeFirstVariation", "welcomeSecondVariation", "three_compress_2_2_5",
    "four_contacts_2_2_5", "welcome_2_2_7_b", "welcome_2_2_7_c", "one_2_3_6", "two_2_3_6", "three_2_3_6", "four_2_3_6",
    "one_2_3_9", "two_2_3_9", "three_2_3_9"};

// The styling groups used by title and subtitle. Texts and pictures are still chosen case by case.
enum class Family { classic, newTitle, interactive, welcome, fact, similar };

// A new case has to be placed here as well; one that is not listed falls through to the classic
// style.
Family family(C value) {
    switch (value) {
    case C::one: case C::two: case C::three: return Family::classic;
    case C::four: case C::five: case C::six: case C::three_compress_2_2_5: case C::four_contacts_2_2_5:
        return Family::newTitle;
    case C::interactiveBubble: case C::interactiveTwo: case C::interactiveThree: case C::interactiveMemoryCategories:
        return Family::interactive;
    case C::welcomeFirstVariation: case C::welcomeSecondVariation: case C::welcome_2_2_7_b: case C::welcome_2_2_7_c:
        return Family::welcome;
    case C::one_2_3_6: case C::two_2_3_6: case C::three_2_3_6: case C::four_2_3_6: return Family::fact;
    case C::one_2_3_9: case C::two_2_3_9: case C::three_2_3_9: return Family::similar;
    }
    return Family::classic;
}

bool isIPhoneSE() { return vevizor::rawValue(UIDevice::model()) == "iPhone SE"; }
// The upper bound is inclusive: a width of 375 is narrow, 376 is not. A negative width counts as
// not narrow.
bool isNarrowScreen() { return mainScreenWidth() >= 0 && mainScreenWidth() <= 375; }

using NewTitleLetter = ABTestGroup<onboarding_new_title_2_3_3>::Letter;
// The group the title test's texts are chosen by: none for a user the test is not for.
NewTitleLetter newTitleLetter() {
    const auto remote = RemoteConfigService::shared();
    if (!remote->userIsEligible<onboarding_new_title_2_3_3>()) return NewTitleLetter::none;
    return remote->testGroupFor<onboarding_new_title_2_3_3>().letter;
}
// Group a and users without a group are treated alike: both keep the 34 pt title and the earlier
// picture of page six.
bool inNewTitleGroupsBToG() {
    const auto letter = newTitleLetter();
    return letter != NewTitleLetter::a && letter != NewTitleLetter::none;
}

// The title test's texts of one page topic (0 to 3).
OnboardingTitle newTitle(int topic) {
    // The topic is not an argument of testValue. It is left in the shared newTitlePageTopic, so it
    // has to be stored before the value is read.
    newTitlePageTopic.store(topic);
    return RemoteConfigService::shared()->testValue<onboarding_new_title_2_3_3>();
}

// Font, colour and alignment travel inside the string, so a cell can show it without knowing the
// page's family. Natural alignment follows the writing direction of the language.
ui::AttributedString styled(const std::string& text, const ui::Color& color, const ui::Font& font,
                            ui::TextAlignment alignment) {
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    ui::ParagraphStyle paragraph;
    paragraph.alignment = alignment;
    attributes.paragraphStyle = paragraph;
    return ui::AttributedString(text, attributes);
}

ui::Font bold(double size) { return ui::Font::systemFont(size, ui::FontWeight::bold); }

}  // namespace

// Compares with each name in turn, exactly and with regard to case. An unknown name gives nullopt,
// so a name that comes from outside can be tested before use.
std::optional<OnboardingSliderItem::Case> OnboardingSliderItem::fromRawValue(std::string_view rawValue) {
    for (auto value : allCases())
        if (OnboardingSliderItem::rawValue(value) == rawValue) return value;
    return std::nullopt;
}

// Built once on first use from the name table, so the list has the order and length of caseNames
// and needs no upkeep of its own.
const std::vector<OnboardingSliderItem::Case>& OnboardingSliderItem::allCases() {
    static const std::vector<Case> cases = [] {
        std::vector<Case> list;
        for (size_t i = 0; i < std::size(caseNames); ++i) list.push_back(static_cast<Case>(i));
        return list;
    }();
    return cases;
}

// There is no bounds check: the value must be a real case, not an arbitrary number cast to Case.
std::string OnboardingSliderItem::rawValue(Case value) { return caseNames[static_cast<size_t>(value)]; }

// Reports a page's place in its flow, not its case name, so pages of different variants can be
// compared: four, one_2_3_6 and one_2_3_9 all give "one_onboarding", as does one. The title
// therefore does not identify a case; use rawValue for that.
std::string OnboardingSliderItem::analyticTitle() const {
    switch (value) {
    case C::one: case C::two: case C::three: return rawValue() + "_onboarding";
    case C::four: case C::one_2_3_6: case C::one_2_3_9: return "one_onboarding";
    case C::five: case C::two_2_3_6: case C::two_2_3_9: return "two_onboarding";
    case C::six: case C::three_compress_2_2_5: case C::three_2_3_9: return "three_onboarding";
    case C::four_contacts_2_2_5: return "four_onboarding";
    case C::three_2_3_6:
        // The shorter fact lists name the pages actually shown.
        return RemoteConfigService::shared()->testValue<onboarding_less_2_4_3>().isActiveTestGroupB ? "two_onboarding"
                                                                                                     : "three_onboarding";
    // Group B and group C both move this page up to third place, while three_2_3_6 moves up in
    // group B alone. In B the two pages report "two_onboarding" and "three_onboarding"; in neither
    // group they report "three_onboarding" and "four_onboarding".
    case C::four_2_3_6: {
        const auto less = RemoteConfigService::shared()->testValue<onboarding_less_2_4_3>();
        return less.isActiveTestGroupB || less.isActiveTestGroupC ? "three_onboarding" : "four_onboarding";
    }
    case C::interactiveBubble: return "one_interactive_onboarding";
    case C::interactiveTwo: return "two_interactive_onboarding";
    case C::interactiveThree: return "three_interactive_onboarding";
    case C::interactiveMemoryCategories: return "four_interactive_onboarding";
    case C::welcomeFirstVariation: case C::welcomeSecondVariation: case C::welcome_2_2_7_b: case C::welcome_2_2_7_c:
        return "welcome_onboarding";
    }
    return {};
}

// Topics 0, 1 and 2 of the title test belong to pages four, five and six; the 2_2_5 variants
// borrow the topic of the page they resemble. Cases without a text, such as interactiveBubble, get
// an empty string, which title still wraps in a styled value and does not turn into nullopt.
std::string OnboardingSliderItem::titleText() const {
    switch (value) {
    case C::one: return L10n::Card::Onboarding::Title::one();
    case C::two: return L10n::Card::Onboarding::Title::two();
    case C::three: return L10n::Card::Onboarding::Title::three();
    case C::four: return newTitle(0).title();
    case C::five: case C::three_compress_2_2_5: return newTitle(1).title();
    case C::six: case C::four_contacts_2_2_5: return newTitle(2).title();
    case C::interactiveTwo: case C::three_2_3_9: return L10n::Onboarding::compress();
    case C::interactiveThree: return L10n::Optimize::Button::Title::contacts();
    case C::welcome_2_2_7_b: case C::welcome_2_2_7_c: return L10n::Onboarding::welcome();
    case C::one_2_3_6: return L10n::Onboarding::moreStorage();
    case C::two_2_3_6: return L10n::Onboarding::eliminateDuplicates();
    case C::three_2_3_6: return L10n::Onboarding::saveHours();
    case C::four_2_3_6: return L10n::Onboarding::boostPerfomance();
    case C::one_2_3_9: return L10n::Onboarding::cleanup();
    case C::two_2_3_9: return L10n::Onboarding::swipe();
    default: return {};
    }
}

// Has to use the same topic per case as titleText, or a page would pair one topic's title with
// another's subtitle.
std::string OnboardingSliderItem::subtitleText() const {
    switch (value) {
    case C::one: return L10n::Card::Onboarding::Detail::one();
    case C::two: return L10n::Card::Onboarding::Detail::two();
    case C::three: return L10n::Card::Onboarding::Detail::three();
    case C::four: return newTitle(0).subtitle();
    case C::five: case C::three_compress_2_2_5: return newTitle(1).subtitle();
    case C::six: case C::four_contacts_2_2_5: return newTitle(2).subtitle();
    case C::interactiveTwo: case C::three_2_3_9: return L10n::Onboarding::largeVideosAndFiles();
    case C::interactiveThree: return L10n::Onboarding::removeRedundantContacts();
    case C::welcome_2_2_7_b: case C::welcome_2_2_7_c: return L10n::Onboarding::toYourReliableCleaningApp();
    case C::one_2_3_6: return L10n::Onboarding::extraSpace();
    case C::two_2_3_6: return L10n::Onboarding::duplicateContactsRemoved();
    case C::three_2_3_6: return L10n::Onboarding::gainedPerMonth();
    case C::four_2_3_6: return L10n::Onboarding::fasterResponse();
    case C::one_2_3_9: return L10n::Onboarding::yourPhoneStorageEasily();
    case C::two_2_3_9: return L10n::Onboarding::Detail::swipe();
    default: return {};
    }
}

// Reads the text first, then picks font, colour and alignment by family. The result is not cached,
// so a changed test group shows at the next read.
std::optional<ui::AttributedString> OnboardingSliderItem::title() const {
    const auto text = titleText();
    const auto themedTitle = UIColor::themed("textOnboardingTitle");
    switch (family(value)) {
    case Family::classic:
        return styled(text, themedTitle, bold(isIPhoneSE() ? 20 : 26), ui::TextAlignment::natural);
    case Family::interactive:
        if (value == C::interactiveBubble || value == C::interactiveMemoryCategories)
            return styled(text, themedTitle, bold(isIPhoneSE() ? 20 : 26), ui::TextAlignment::natural);
        return styled(text, themedTitle, bold(newTitleSize()), ui::TextAlignment::center);
    case Family::welcome: return styled(text, themedTitle, bold(newTitleSize()), ui::TextAlignment::center);
    case Family::newTitle: {
        double size = newTitleSize();
        // The two 2_2_5 variants share this family but keep the unfitted size; just four, five and
        // six are shrunk to fit, and that only in groups B to G.
        const bool fitted = value == C::four || value == C::five || value == C::six;
        if (fitted && inNewTitleGroupsBToG()) size = fittedNewTitleSize(size);
        return styled(text, themedTitle, bold(size), ui::TextAlignment::center);
    }
    case Family::fact:
        // The width test comes first, so wider screens skip the measuring. On a 375 pt screen
        // where one fact title needs two lines, all four fact pages drop to 24 pt; on a 390 pt
        // screen they stay at 34.
        return styled(text, UIColor::named("darkTextPrimary"), bold(isNarrowScreen() && !factTitlesFitOneLine() ? 24 : 34),
                      ui::TextAlignment::center);
    case Family::similar: return styled(text, themedTitle, bold(34), ui::TextAlignment::center);
    }
    return std::nullopt;
}

// Sizes are fixed per family and not measured, unlike some titles. The default branch serves the
// newTitle, interactive, welcome and similar families with one common style.
std::optional<ui::AttributedString> OnboardingSliderItem::subtitle() const {
    const auto text = subtitleText();
    switch (family(value)) {
    case Family::classic:
        return styled(text, ui::Color(144 / 255.0, 153 / 255.0, 166 / 255.0, 1), ui::Font::systemFont(isIPhoneSE() ? 14 : 16),
                      ui::TextAlignment::natural);
    case Family::fact:
        return styled(text, UIColor::named("darkTextPrimary"), ui::Font::systemFont(isNarrowScreen() ? 14 : 16),
                      ui::TextAlignment::center);
    default:
        return styled(text, UIColor::themed("textOnboardingSubtitle"), ui::Font::systemFont(16), ui::TextAlignment::center);
    }
}

// Returns nullopt, not an empty string, for pages outside the fact family, so a cell can tell that
// there is no figure to show.
std::optional<ui::AttributedString> OnboardingSliderItem::metricsTitle() const {
    std::string text;
    switch (value) {
    case C::one_2_3_6: text = L10n::Onboarding::seventyTwoPersentage(); break;
    case C::two_2_3_6: text = L10n::Onboarding::oneHundredFifty(); break;
    case C::three_2_3_6: text = L10n::Onboarding::eightHours(); break;
    case C::four_2_3_6: text = L10n::Onboarding::fortyPercentage(); break;
    default: return std::nullopt;
    }
    return styled(text, UIColor::named("darkTextPrimary"), ui::Font::systemFont(isNarrowScreen() ? 70 : 78, ui::FontWeight::heavy),
                  ui::TextAlignment::center);
}

// Has no case in common with animationName, which keeps a page to one kind of media; keep that
// when adding a picture. A null result means the page has no still image.
std::shared_ptr<ui::Image> OnboardingSliderItem::image() const {
    switch (value) {
    case C::four: return UIImage::named("illustration14Onboarding1");
    case C::five: case C::three_compress_2_2_5: case C::three_2_3_9: return UIImage::named("illustration14Onboarding2");
    case C::six:
        // The picture follows the same group check as the title size, so groups B to G get the new
        // picture and the larger title together. The four_contacts_2_2_5 page shows the older
        // picture in every group.
        return UIImage::named(inNewTitleGroupsBToG() ? "illustrationOnboarding3BackupContacts" : "illustration14Onboarding3");
    case C::four_contacts_2_2_5: return UIImage::named("illustration14Onboarding3");
    case C::one_2_3_9: return UIImage::named("illustrationOnboarding1SimilarPhotos");
    case C::two_2_3_9: return UIImage::named("illustrationSwipeOnboarding");
    default: return nullptr;
    }
}

// These names are resource names and must match the bundled animations exactly.
std::optional<std::string> OnboardingSliderItem::animationName() const {
    switch (value) {
    case C::one: return "OnboardingCard1";
    case C::two: return "OnboardingCard2";
    case C::three: return "OnboardingCard3";
    case C::welcome_2_2_7_c: return "welcome";
    case C::one_2_3_6: return "Fact1";
    case C::two_2_3_6: return "Fact2";
    case C::three_2_3_6: return "Fact3";
    case C::four_2_3_6: return "Fact4";
    default: return std::nullopt;
    }
}

bool OnboardingSliderItem::showsTrustBlock() const { return value == C::welcome_2_2_7_b || value == C::welcome_2_2_7_c; }

// One answer for the whole set: a single title that needs a second line makes it false for all
// four pages. The font measured here has to stay the 34 pt bold that title uses, or the answer
// describes another size.
bool OnboardingSliderItem::factTitlesFitOneLine() {
    // Measured once per phone and screen width: a phone's screen and language do not change while
    // the app runs, but a second device in one process (tests, the console) measures its own.
    struct Measured {
        std::mutex mutex;
        std::map<double, bool> byWidth;
    };
    static foundation::PerEnvironment<Measured> measured;
    const auto state = measured.get([] { return std::make_shared<Measured>(); });
    // The reduced width is also the cache key: a 375 pt screen is measured and stored under 367.
    const double width = mainScreenWidth() - 8;
    // Held through the measuring as well, so a second caller waits and then finds the stored
    // answer, and the map is not changed while another thread reads it.
    std::lock_guard lock(state->mutex);
    if (auto found = state->byWidth.find(width); found != state->byWidth.end()) return found->second;
    bool fits = true;
    for (const auto& text : {L10n::Onboarding::moreStorage(), L10n::Onboarding::eliminateDuplicates(),
                             L10n::Onboarding::saveHours(), L10n::Onboarding::boostPerfomance()})
        if (ui::TextMeasurer::current().measure(text, bold(34), width).neededLineCount > 1) fits = false;
    state->byWidth.emplace(width, fits);
    return fits;
}

// The size before any fitting. For pages four, five and six in groups B to G it is the starting
// point of fittedNewTitleSize.
double OnboardingSliderItem::newTitleSize() { return inNewTitleGroupsBToG() ? 38 : 34; }

// Finds one size at which the titles of all four topics fit, so the title does not change size
// from page to page. It goes down a point at a time: from 38, if the longest title first fits at
// 35, it measures 38, 37, 36 and 35 and returns 35.
double OnboardingSliderItem::fittedNewTitleSize(double start) {
    std::vector<std::string> titles;
    // Includes topic 3, which titleText does not use, so that title can lower the common size too.
    // The loop leaves newTitlePageTopic at 3, but newTitle stores its own topic before each read.
    for (int topic = 0; topic < 4; ++topic) titles.push_back(newTitle(topic).title());
    // Titles may fill four fifths of the screen: 300 pt on a 375 pt screen.
    const double limit = 0.8 * mainScreenWidth();
    double size = start;
    while (true) {
        bool allFit = true;
        for (const auto& text : titles)
            if (ui::TextMeasurer::current().measure(text, bold(size)).width > limit) allFit = false;
        if (allFit) break;
        size -= 1;
        // The floor that ends the loop for very long titles: when 21 pt is still too wide, the
        // size becomes 20 and is returned without being measured, so a title may then exceed the
        // limit.
        if (size <= 20) break;
    }
    return size;
}

}  // namespace vevizor

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {
namespace {

using sdk::ServiceLog;

std::vector<std::string> logged() {
    std::vector<std::string> lines;
    for (const auto& call : ServiceLog::shared().calls("amplitude")) {
        if (call.call == "logEvent") {
            lines.push_back(call.arguments["name"].get<std::string>() + " " + call.arguments["eventProperties"].dump());
        }
    }
    return lines;
}

struct Page final : CardSliderItemAnalyticPresentable {
    explicit Page(std::string title) : title(std::move(title)) {}
    std::string analyticTitle() const override { return title; }
    std::string screenName() const override { return "screen_onboarding"; }
    std::string title;
};

struct Slider final : SliderAnalyticPresentable {
    rx::Observable<SliderEvent::Page> currentItem() const override { return page; }
    rx::Observable<rx::Unit> skipTaps() const override { return skip; }
    rx::Observable<rx::Unit> continueTaps() const override { return next; }
    rx::Observable<SlideDirection> slides() const override { return slide; }
    rx::PublishSubject<SliderEvent::Page> page;
    rx::PublishSubject<rx::Unit> skip, next;
    rx::PublishSubject<SlideDirection> slide;
};

class AnalyticsBindingTests : public ::testing::Test {
protected:
    AnalyticsBindingTests() { ServiceLog::shared().clear(); }
    device::TestDevice device;
};

TEST_F(AnalyticsBindingTests, AScreenShownBeforeItsBindingIsLoggedOncePerBinding) {
    rx::ReplaySubject<rx::Unit> viewSubject(1);
    viewSubject.onNext(rx::Unit{});
    const auto views = viewSubject.asObservable().map([](const rx::Unit&) { return AnimationsEvent::view(); });

    auto first = AnalyticsService::make();
    first->bind(views);
    auto second = AnalyticsService::make();
    second->bind(views);
    EXPECT_EQ(logged(), (std::vector<std::string>(2, R"(animations_screen_view {"screen_name":"animations_screen"})")));
}

TEST_F(AnalyticsBindingTests, TapsAreNeverMergedAndBindingsEndWithTheirService) {
    rx::PublishSubject<std::string> taps;
    auto service = AnalyticsService::make();
    std::weak_ptr<AnalyticsService> watched = service;
    service->bind(taps.asObservable().map([](const std::string& name) { return AnimationsEvent::animationTap(name); }));
    rx::PublishSubject<std::shared_ptr<const AnalyticsEvent>> mixed;
    service->bindEvents(mixed);

    taps.onNext("dream");
    taps.onNext("dream");
    mixed.onNext(std::make_shared<ExtraToolMainEvent>(ExtraToolMainEvent::widget()));
    const std::string dream = R"(animation_tap {"name":"dream","screen_name":"animations_screen"})";
    EXPECT_EQ(logged(), (std::vector<std::string>{dream, dream, R"(widgets_tap {"screen_name":"extra_tools_screen"})"}));

    service.reset();
    EXPECT_TRUE(watched.expired()) << "a binding does not keep its service alive";
    taps.onNext("stars");
    mixed.onNext(std::make_shared<ExtraToolMainEvent>(ExtraToolMainEvent::view()));
    EXPECT_EQ(logged().size(), 3u);
}

TEST_F(AnalyticsBindingTests, SliderReportsThePageOnScreenAndNothingBeforeThereIsOne) {
    Slider slider;
    auto service = AnalyticsService::make();
    service->bindSliderAnalytics(slider);

    slider.slide.onNext(SlideDirection::left);
    slider.skip.onNext(rx::Unit{});
    EXPECT_TRUE(logged().empty()) << "no page yet";

    slider.page.onNext(std::make_shared<Page>("two_onboarding"));
    slider.next.onNext(rx::Unit{});
    slider.slide.onNext(SlideDirection::right);
    slider.skip.onNext(rx::Unit{});
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            R"(two_onboarding_screen_view {"screen_name":"screen_onboarding"})",
                            R"(two_onboarding_continue_tap {"screen_name":"screen_onboarding"})",
                            R"(swipe_onboarding {"direction":"right","onboarding_item":"two_onboarding","screen_name":"screen_onboarding"})",
                            R"(skip_onboarding_tap {"screen_name":"two_onboarding_screen"})"}));
}

}  // namespace
}  // namespace vevizor

/*
 * Puts the process-wide UI state into a known condition for one test, takes it down afterwards,
 * and offers a controller that logs its appearance callbacks. A Stage installs its clock and
 * measurer when built; show() puts a controller in a window and drains the main run loop, and
 * advance() moves time before draining it again. Those settings belong to the process, so a second
 * Stage alive at the same time would overwrite the first one's.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/View.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"

namespace uitest {

// A manual clock, a default screen, fixed-advance text and no windows left behind.
struct Stage {
    std::shared_ptr<foundation::ManualClock> clock = std::make_shared<foundation::ManualClock>(1000);
    std::vector<std::shared_ptr<ui::Window>> windows;

    Stage() {
        foundation::Clock::setCurrent(clock);
        ui::Screen::main().reset();
        ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>());
        ui::AnimationLog::shared().clear();
        ui::View::setAnimationsEnabled(true);
    }
    ~Stage() {
        // Windows come down first, and the loop then drains what their teardown queued while the
        // manual clock and fixed measurer are still installed.
        for (auto& w : windows) {
            // The keyboard is the process's: an input left editing would keep it up for the next test.
            w->endEditing(true);
            w->setRootViewController(nullptr);
            w->resignVisible();
        }
        foundation::RunLoop::main().runUntilSettled();
        ui::TextMeasurer::setCurrent(nullptr);
        foundation::Clock::setCurrent(nullptr);
    }
    std::shared_ptr<ui::Window> show(std::shared_ptr<ui::ViewController> root) {
        auto window = ui::Window::make();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        // Kept so that the destructor can take the window down, even when the test drops the
        // returned pointer.
        windows.push_back(window);
        settle();
        return window;
    }
    void settle() { foundation::RunLoop::main().runUntilSettled(); }
    void advance(double seconds) {
        // Time moves before the loop runs, so work run by settle() reads the new time.
        clock->advance(seconds);
        settle();
    }
};

// A controller that writes its life cycle into a shared log as "Name.event".
class Recorder : public ui::ViewController {
public:
    Recorder(std::string name, std::shared_ptr<std::vector<std::string>> log) : name_(std::move(name)), log_(std::move(log)) {
        // The parameter has been moved from by now, so the title is read from the member.
        setTitle(name_);
    }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    void note(const std::string& what) { log_->push_back(name_ + "." + what); }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

}  // namespace uitest

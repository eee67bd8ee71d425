#include "Tools/Console/ConsoleApp.hpp"
#include "Vevizor_Nimbora/Application/AppDelegate.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"

int main(int argc, char** argv) {
    std::shared_ptr<vevizor::AppDelegate> delegate;
    // The app's objects end in order, while the platform state they were made with still exists: at
    // the exit, and when the phone ends the app to start it anew.
    auto end = [&delegate] {
        delegate.reset();
        vevizor::AppOwner::end();
    };
    const int code = console::runApp(argc, argv, [&delegate] { delegate = vevizor::AppLaunch::launch(); }, end);
    end();
    return code;
}

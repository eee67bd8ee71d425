#include "Tools/Console/ConsoleApp.hpp"
#include "Vevizor_Nimbora/Application/AppDelegate.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"

int main(int argc, char** argv) {
    std::shared_ptr<vevizor::AppDelegate> delegate;
    const int code = console::runApp(argc, argv, [&delegate] { delegate = vevizor::AppLaunch::launch(); });
    // The app's objects end here, in order, while the platform state they were made with still exists.
    delegate.reset();
    vevizor::AppOwner::end();
    return code;
}

#include "Tools/Console/ConsoleApp.hpp"
#include "Vevizor_Nimbora/Application/AppDelegate.hpp"

int main(int argc, char** argv) {
    std::shared_ptr<vevizor::AppDelegate> delegate;
    return console::runApp(argc, argv, [&delegate] { delegate = vevizor::AppLaunch::launch(); });
}

#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/URL.hpp"

namespace vevizor {

// Asks the system for its rating prompt in the first foreground-active scene met; with none, or
// when that scene is no window scene, nothing is asked. The system decides whether it shows.
void requestReviewInActiveScene();

// "https://<store host>/app/id<identifier>", the app's store page, from the build settings; none when
// the host or a decimal identifier is missing.
std::optional<std::string> appStorePageAddress();

// The same page with "?action=write-review" from the build settings; none when
// the host or a decimal identifier is missing or the text is no URL.
std::optional<foundation::URL> appStoreWriteReviewURL();

// Logs "app_store_write_review_screen_view" and opens the store's write-review page of this app
// outside the app. Without a URL nothing is logged and nothing opened.
void openAppStoreWriteReview();

}  // namespace vevizor

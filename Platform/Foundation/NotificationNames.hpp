#pragma once

#include <cstdint>
#include <string>

// Names of the notifications the system posts, and the user-info keys and values they carry. The
// device and UI layers post them; app code observes them by these names.
namespace foundation {

// Application life cycle.
inline const std::string UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline const std::string UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline const std::string UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline const std::string UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline const std::string UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline const std::string UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

// Keyboard. The end frame is a rectangle value (rectValue), the duration a double in seconds, the
// curve an integer animation curve.
inline const std::string UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline const std::string UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline const std::string UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline const std::string UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline const std::string UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// Media playback: the object is the player item that reached its end.
inline const std::string AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";

// Audio interruptions: the type is an integer (began 1, ended 0); the options an integer bit set.
inline const std::string AVAudioSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
inline const std::string AVAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
inline const std::string AVAudioSessionInterruptionOptionKey = "AVAudioSessionInterruptionOptionKey";
enum class AVAudioSessionInterruptionType : int64_t { ended = 0, began = 1 };
constexpr int64_t AVAudioSessionInterruptionOptionShouldResume = 1;

// The address book changed.
inline const std::string CNContactStoreDidChangeNotification = "CNContactStoreDidChangeNotification";

// Battery (posted while battery monitoring is on).
inline const std::string UIDeviceBatteryLevelDidChangeNotification = "UIDeviceBatteryLevelDidChangeNotification";
inline const std::string UIDeviceBatteryStateDidChangeNotification = "UIDeviceBatteryStateDidChangeNotification";

// Volume buttons: user info "Reason" is "ExplicitVolumeChange" when the user pressed one.
inline const std::string SystemVolumeDidChangeNotification = "SystemVolumeDidChange";
inline const std::string SystemVolumeDidChangeReasonKey = "Reason";
inline const std::string SystemVolumeExplicitVolumeChange = "ExplicitVolumeChange";

}  // namespace foundation

#pragma once

#include <cstddef>

// How large each kind of file that the app, its extension and the platform read back may be. Every
// read-back goes through fileio::readRegularFile or readRegularFileAt with one of these: a file past
// its kind's bound, a link, a FIFO, a device or a folder in its place reads as damaged, unread.
namespace foundation::readbounds {

inline constexpr std::size_t kib = std::size_t(1) << 10;
inline constexpr std::size_t mib = std::size_t(1) << 20;

// User defaults: the suite file holds small values only (larger ones have files of their own), a
// value file one value, as large as the JSON reader takes.
inline constexpr std::size_t defaultsSuiteFile = 64 * mib;
inline constexpr std::size_t defaultsValueFile = 256 * mib;
// The keychain's sealed items (tokens, the PIN) and its 32-byte device key.
inline constexpr std::size_t keychainItemsFile = 16 * mib;
// A keychain file past that bound, left by a version that did not refuse such a change, is read up to
// this once more to keep its items that fit (the largest go); past it the file stays unread.
inline constexpr std::size_t keychainItemsFileToRepair = 256 * mib;
inline constexpr std::size_t keychainKeyFile = 64;
// A bundle's manifest, strings tables and intent definitions; the build settings.
inline constexpr std::size_t bundleManifest = 4 * mib;
inline constexpr std::size_t intentDefinitions = 1 * mib;
inline constexpr std::size_t buildSettings = 1 * mib;
// The device folder's settings and a service stand-in's state.
inline constexpr std::size_t deviceSettings = 16 * mib;
inline constexpr std::size_t serviceState = 16 * mib;
// A picture decoded whole: a library original, an image file the UI shows, an image cache entry. A
// 200-megapixel camera photo is far below it.
inline constexpr std::size_t imageFile = 256 * mib;
// What the vault reads whole: a photo, or a video's frame, for its preview. A video itself is never
// read whole (it plays and is exported from its file), so its size has no bound here.
inline constexpr std::size_t vaultPicture = imageFile;
// A kept thumbnail (200 pixels on the long side, encoded) and the library's access record.
inline constexpr std::size_t keptThumbnail = 4 * mib;
inline constexpr std::size_t libraryAccessRecord = 1 * mib;
// A vector animation (JSON or its archive).
inline constexpr std::size_t vectorAnimation = 64 * mib;
// The widget host's records: a reload request, the widget and animation choices in the app group.
inline constexpr std::size_t widgetReloadRequest = 64 * kib;
inline constexpr std::size_t widgetSelection = 1 * mib;
inline constexpr std::size_t animationChoice = 4 * kib;
// The photo engine's caches in Documents, one list each.
inline constexpr std::size_t analysisCacheFile = 256 * mib;
// The e-mail cleaner's caches in Documents, per account: the senders map (hundreds of thousands of
// senders, as large as the JSON reader takes) and the senders dealt with (254 bytes an address at most).
inline constexpr std::size_t emailSendersCache = 256 * mib;
inline constexpr std::size_t emailDealtWithSenders = 16 * mib;
// Data read from a file by a caller that names no kind.
inline constexpr std::size_t dataContents = 256 * mib;

}  // namespace foundation::readbounds

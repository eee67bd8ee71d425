/*
 * Abstract interface between the app's screens and its HTTP work, so callers depend on these
 * operations and not on how requests are built. The rx return types carry both results and
 * failures. Mail cleaning chains the calls: messageIDs gives a page of ids, messages turns those
 * ids into senders and dates, and createFilter or batchTrashModify acts on what was chosen.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/API/EmailMessage.hpp"
#include "Vevizor_Nimbora/API/TokenType.hpp"

namespace vevizor {

// The app's HTTP operations: its own backend and Gmail. Each sends at most one request per
// subscription and delivers on the main thread.
class APIService {
public:
    virtual ~APIService() = default;

    virtual rx::Single<std::optional<APIJWTTokenType>> signUp() const = 0;
    virtual rx::Observable<rx::Unit> refresh() const = 0;
    virtual rx::Observable<rx::Unit> updateUserWithCapiIfNeeded() const = 0;
    virtual rx::Single<std::optional<TokenType>> signInApple(const std::string& token) const = 0;
    virtual rx::Observable<rx::Unit> signOutApple(const std::string& token, const std::string& refreshToken) const = 0;

    // To read on, pass the nextPageToken of the previous page as pageToken; no pageToken asks for
    // the first page.
    virtual rx::Observable<EmailMessagesList> messageIDs(const std::string& userID, int64_t maxResults,
                                                         const std::optional<std::string>& query,
                                                         const std::optional<std::string>& pageToken) const = 0;
    virtual rx::Single<std::vector<EmailMessage>> messages(const std::string& userID,
                                                           const std::vector<std::string>& messageIDs) const = 0;
    virtual rx::Observable<rx::Unit> createFilter(const std::string& userID, const std::string& query) const = 0;
    virtual rx::Observable<rx::Unit> batchTrashModify(const std::string& userID,
                                                      const std::vector<std::string>& messageIDs) const = 0;
};

}  // namespace vevizor

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/URL.hpp"

namespace foundation {

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;
    friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

// The parts of a URL, read and set either decoded or as escaped text.
class URLComponents {
public:
    URLComponents() = default;
    explicit URLComponents(const URL& url);
    // None when `text` is not a well-formed URL reference.
    static std::optional<URLComponents> string(std::string_view text);

    std::optional<std::string> scheme() const { return scheme_; }
    void setScheme(std::optional<std::string> scheme) { scheme_ = std::move(scheme); }
    std::optional<std::string> user() const;
    void setUser(const std::optional<std::string>& user);
    std::optional<std::string> password() const;
    void setPassword(const std::optional<std::string>& password);
    std::optional<std::string> host() const;
    void setHost(const std::optional<std::string>& host);
    std::optional<int> port() const { return port_; }
    void setPort(std::optional<int> port) { port_ = port; }
    std::string path() const;
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const { return path_; }
    void setPercentEncodedPath(std::string path) { path_ = std::move(path); }
    std::optional<std::string> query() const;
    void setQuery(const std::optional<std::string>& query);
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    void setPercentEncodedQuery(std::optional<std::string> query) { query_ = std::move(query); }
    std::optional<std::string> fragment() const;
    void setFragment(const std::optional<std::string>& fragment);

    // The query split at "&" and the first "=" of each item, decoded; none without a query.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    // Escapes names and values for the query ("&", "=" and "#" too; "+" stays as it is); none removes
    // the query.
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

    // The composed text; none when the parts do not make a URL (a path not starting with "/" after
    // a host, a path starting with "//" without one).
    std::optional<std::string> string() const;
    std::optional<URL> url() const;

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> user_, password_, host_;  // escaped
    std::optional<int> port_;
    std::string path_;                                   // escaped
    std::optional<std::string> query_, fragment_;        // escaped
};

}  // namespace foundation

#include "Platform/Foundation/URLComponents.hpp"

#include "Platform/Foundation/PercentEncoding.hpp"

namespace foundation {

namespace {
std::optional<std::string> decoded(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto value = removingPercentEncoding(*text);
    return value ? value : text;
}

std::optional<std::string> escaped(const std::optional<std::string>& text, const CharacterSet& allowed) {
    if (!text) return std::nullopt;
    return addingPercentEncoding(*text, allowed).value_or("");
}

const CharacterSet& queryItemAllowed() {
    static const CharacterSet set = CharacterSet::urlQueryAllowed().removing("&=");
    return set;
}
}  // namespace

URLComponents::URLComponents(const URL& url) {
    auto parts = URL::parse(url.absoluteString());
    if (!parts) return;
    if (!parts->scheme.empty()) scheme_ = parts->scheme;
    if (parts->hasAuthority) {
        host_ = parts->host;
        if (auto at = parts->userInfo.find(':'); at != std::string::npos) {
            user_ = parts->userInfo.substr(0, at);
            password_ = parts->userInfo.substr(at + 1);
        } else if (!parts->userInfo.empty()) {
            user_ = parts->userInfo;
        }
        if (!parts->port.empty()) port_ = std::stoi(parts->port);
    }
    path_ = parts->path;
    query_ = parts->query;
    fragment_ = parts->fragment;
}

std::optional<URLComponents> URLComponents::string(std::string_view text) {
    auto url = URL::string(text);
    if (!url) return std::nullopt;
    return URLComponents(*url);
}

std::optional<std::string> URLComponents::user() const { return decoded(user_); }
void URLComponents::setUser(const std::optional<std::string>& user) { user_ = escaped(user, CharacterSet::urlUserAllowed().removing(":")); }
std::optional<std::string> URLComponents::password() const { return decoded(password_); }
void URLComponents::setPassword(const std::optional<std::string>& password) {
    password_ = escaped(password, CharacterSet::urlPasswordAllowed());
}
std::optional<std::string> URLComponents::host() const { return decoded(host_); }
void URLComponents::setHost(const std::optional<std::string>& host) { host_ = escaped(host, CharacterSet::urlHostAllowed()); }
std::string URLComponents::path() const { return decoded(path_).value_or(""); }
void URLComponents::setPath(std::string_view path) {
    path_ = addingPercentEncoding(path, CharacterSet::urlPathAllowed()).value_or("");
}
std::optional<std::string> URLComponents::query() const { return decoded(query_); }
void URLComponents::setQuery(const std::optional<std::string>& query) { query_ = escaped(query, CharacterSet::urlQueryAllowed()); }
std::optional<std::string> URLComponents::fragment() const { return decoded(fragment_); }
void URLComponents::setFragment(const std::optional<std::string>& fragment) {
    fragment_ = escaped(fragment, CharacterSet::urlFragmentAllowed());
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    if (!query_) return std::nullopt;
    std::vector<URLQueryItem> items;
    const std::string& query = *query_;
    if (query.empty()) return items;
    size_t start = 0;
    for (;;) {
        size_t end = query.find('&', start);
        std::string item = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t equals = item.find('=');
        if (equals == std::string::npos) {
            items.push_back({*decoded(item), std::nullopt});
        } else {
            items.push_back({*decoded(item.substr(0, equals)), decoded(item.substr(equals + 1))});
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        query_.reset();
        return;
    }
    std::string query;
    for (size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (i > 0) query += "&";
        query += addingPercentEncoding(item.name, queryItemAllowed()).value_or("");
        if (item.value) query += "=" + addingPercentEncoding(*item.value, queryItemAllowed()).value_or("");
    }
    query_ = std::move(query);
}

std::optional<std::string> URLComponents::string() const {
    bool hasAuthority = host_ || user_ || password_ || port_;
    if (hasAuthority && !path_.empty() && path_[0] != '/') return std::nullopt;
    if (!hasAuthority && path_.rfind("//", 0) == 0) return std::nullopt;
    URL::Parts parts;
    parts.scheme = scheme_.value_or("");
    parts.hasAuthority = hasAuthority;
    if (user_) parts.userInfo = *user_ + (password_ ? ":" + *password_ : "");
    parts.host = host_.value_or("");
    if (port_) parts.port = std::to_string(*port_);
    parts.path = path_;
    parts.query = query_;
    parts.fragment = fragment_;
    return URL::compose(parts);
}

std::optional<URL> URLComponents::url() const {
    auto text = string();
    if (!text) return std::nullopt;
    return URL::string(*text);
}

}  // namespace foundation

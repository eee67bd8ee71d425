#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/URLComponents.hpp"

#include <gtest/gtest.h>

namespace {

using foundation::CharacterSet;
using foundation::URL;
using foundation::URLComponents;
using foundation::URLQueryItem;

TEST(URLTests, StringAcceptsWellFormedReferencesOnly) {
    for (const char* good : {"https://example.com", "https://example.com/a/b?x=1&y=2#top", "http://user:pw@host:8080/p",
                             "file:///var/mobile/a%20b.png", "mailto:support@example.com?subject=Hi%20there&body=",
                             "mailapp://compose?to=a@b.c&subject=x&body=", "http://[::1]:80/", "relative/path.txt",
                             "https://host/path;params/$(x)!*'"})
        EXPECT_TRUE(URL::string(good)) << good;
    for (const char* bad : {"", "https://example.com/a b", "https://example.com/%zz", "https://example.com/%4",
                            "http://host:port/", "https://exa mple.com", "https://example.com/<x>", "1http://x",
                            "https://example.com/a#b#c", "https://example.com/\xC3\xA9", "a:b:c\"d", "foo:bar/x\\y"})
        EXPECT_FALSE(URL::string(bad)) << bad;
}

TEST(URLTests, PartsOfAnHttpURL) {
    auto url = *URL::string("HTTPS://user:secret@Example.com:8443/a/b%20c/file.tar.gz?q=1#frag");
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_FALSE(url.isFileURL());
    EXPECT_EQ(url.host(), "Example.com");
    EXPECT_EQ(url.port(), 8443);
    EXPECT_EQ(url.user(), "user");
    EXPECT_EQ(url.password(), "secret");
    EXPECT_EQ(url.path(), "/a/b c/file.tar.gz");
    EXPECT_EQ(url.query(), "q=1");
    EXPECT_EQ(url.fragment(), "frag");
    EXPECT_EQ(url.pathComponents(), (std::vector<std::string>{"/", "a", "b c", "file.tar.gz"}));
    EXPECT_EQ(url.lastPathComponent(), "file.tar.gz");
    EXPECT_EQ(url.pathExtension(), "gz");
}

TEST(URLTests, PathExtensionRules) {
    struct Case {
        const char* path;
        const char* extension;
        const char* withoutExtension;
    };
    for (const auto& c : std::initializer_list<Case>{{"/a/photo.png", "png", "/a/photo"},
                                                     {"/a/.hidden", "", "/a/.hidden"},
                                                     {"/a/name.", "", "/a/name."},
                                                     {"/a/noext", "", "/a/noext"},
                                                     {"/a.d/file", "", "/a.d/file"},
                                                     {"/a/folder.bundle/", "bundle", "/a/folder/"},
                                                     {"/", "", "/"}}) {
        auto url = URL::fileURL(c.path, std::string(c.path).back() == '/');
        EXPECT_EQ(url.pathExtension(), c.extension) << c.path;
        EXPECT_EQ(url.deletingPathExtension().percentEncodedPath(), c.withoutExtension) << c.path;
    }
}

TEST(URLTests, FileURLsEscapeTheirPathAndRoundTrip) {
    auto url = URL::fileURL("/tmp/dir with space/back\\slash@2x#1%.png", false);
    EXPECT_EQ(url.absoluteString(), "file:///tmp/dir%20with%20space/back%5Cslash@2x%231%25.png");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.path(), "/tmp/dir with space/back\\slash@2x#1%.png");
    auto reparsed = URL::string(url.absoluteString());
    ASSERT_TRUE(reparsed);
    EXPECT_EQ(reparsed->path(), url.path());
    EXPECT_EQ(URL::fileURL("/tmp/folder", true).absoluteString(), "file:///tmp/folder/");
    EXPECT_EQ(URL::fileURL("/tmp/folder", true).path(), "/tmp/folder");
}

TEST(URLTests, AppendingAndDeletingComponents) {
    auto base = URL::fileURL("/container/secretStorage", true);
    auto video = base.appendingPathComponent("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").appendingPathExtension("mp4");
    EXPECT_EQ(video.path(), "/container/secretStorage/E621E1F8-C36C-495A-93FC-0C247A3E6E5F.mp4");
    // The preview location a video derives: drop the extension and the file, add "<id>_preview.png".
    auto preview = video.deletingPathExtension()
                       .deletingLastPathComponent()
                       .appendingPathComponent("E621E1F8-C36C-495A-93FC-0C247A3E6E5F_preview")
                       .appendingPathExtension("png");
    EXPECT_EQ(preview.absoluteString(), "file:///container/secretStorage/E621E1F8-C36C-495A-93FC-0C247A3E6E5F_preview.png");

    // A "/" inside a component makes nested folders.
    auto nested = base.appendingPathComponent("2024/03/cache.json");
    EXPECT_EQ(nested.pathComponents(),
              (std::vector<std::string>{"/", "container", "secretStorage", "2024", "03", "cache.json"}));
    EXPECT_EQ(URL::string("https://h")->appendingPathComponent("a b").absoluteString(), "https://h/a%20b");
    EXPECT_EQ(URL::string("https://h/x?q=1")->appendingPathComponent("y").absoluteString(), "https://h/x/y?q=1");
    EXPECT_EQ(URL::fileURL("/a/b/c", false).deletingLastPathComponent().path(), "/a/b");
}

TEST(URLTests, PercentEncodingWithTheQuerySet) {
    auto query = CharacterSet::urlQueryAllowed();
    EXPECT_EQ(foundation::addingPercentEncoding("Vevizor Nimbora Support", query), "Vevizor%20Nimbora%20Support");
    EXPECT_EQ(foundation::addingPercentEncoding("a+b&c=d/e?f", query), "a+b&c=d/e?f");
    EXPECT_EQ(foundation::addingPercentEncoding("\xD0\xA1#", query), "%D0%A1%23");
    EXPECT_FALSE(foundation::addingPercentEncoding("\xFF", query));
}

TEST(URLTests, PercentDecoding) {
    struct Case {
        const char* text;
        std::optional<std::string> decoded;
    };
    for (const auto& c : std::initializer_list<Case>{{"a%20b", "a b"},
                                                     {"%D0%A1", "\xD0\xA1"},
                                                     {"plus+stays", "plus+stays"},
                                                     {"%2", std::nullopt},
                                                     {"%G0", std::nullopt},
                                                     {"%FF", std::nullopt},
                                                     {"", ""}})
        EXPECT_EQ(foundation::removingPercentEncoding(c.text), c.decoded) << c.text;
}

TEST(URLTests, ComponentsEncodeQueryItems) {
    URLComponents components;
    components.setScheme("https");
    components.setHost("api.example.com");
    components.setPath("/v1/search files");
    components.setQueryItems(std::vector<URLQueryItem>{{"q", "a&b=c"}, {"plus", "1+1"}, {"flag", std::nullopt}, {"t", "\xD0\xA1 x"}});
    EXPECT_EQ(components.string(), "https://api.example.com/v1/search%20files?q=a%26b%3Dc&plus=1+1&flag&t=%D0%A1%20x");
    auto url = components.url();
    ASSERT_TRUE(url);

    URLComponents parsed(*url);
    EXPECT_EQ(parsed.queryItems(), (std::vector<URLQueryItem>{{"q", "a&b=c"}, {"plus", "1+1"}, {"flag", std::nullopt}, {"t", "\xD0\xA1 x"}}));
    EXPECT_EQ(parsed.path(), "/v1/search files");
    EXPECT_FALSE(URLComponents::string("https://h/p")->queryItems());
    EXPECT_FALSE(URLComponents::string("not a url"));

    URLComponents relativePath;
    relativePath.setHost("h");
    relativePath.setPath("no-leading-slash");
    EXPECT_FALSE(relativePath.string());
}

}  // namespace

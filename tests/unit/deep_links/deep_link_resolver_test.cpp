#include "app/deep_links/deep_link_resolver.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

constexpr const char* base = "https://app.zephra.test";

struct ResolveCase {
    const char* link;
    const char* baseUrl;
    std::optional<std::string> resolved;
};

class ResolveZephraDeepLink : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveZephraDeepLink, MapsTheLinkUnderTheBaseUrl) {
    const auto& c = GetParam();
    EXPECT_EQ(resolveZephraDeepLink(c.link, c.baseUrl), c.resolved) << c.link << " on " << c.baseUrl;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveZephraDeepLink,
    ::testing::Values(
        // The host is the first segment, with or without an authority.
        ResolveCase{"zephra://specs/42", base, "https://app.zephra.test/specs/42"},
        ResolveCase{"zephra:specs/42", base, "https://app.zephra.test/specs/42"},
        ResolveCase{"zephra:///specs/42", base, "https://app.zephra.test/specs/42"},
        ResolveCase{"zephra://specs/42?tab=notes#top", base, "https://app.zephra.test/specs/42?tab=notes#top"},
        ResolveCase{"zephra:///specs/42?tab=notes#top", base, "https://app.zephra.test/specs/42?tab=notes#top"},
        // Case: the scheme matches in any case, the host is lowered, path segments keep theirs.
        ResolveCase{"ZEPHRA://Specs/X", base, "https://app.zephra.test/specs/X"},
        ResolveCase{"Zephra:///Specs/X", base, "https://app.zephra.test/Specs/X"},
        // Empty segments go.
        ResolveCase{"zephra://specs//42/", base, "https://app.zephra.test/specs/42"},
        ResolveCase{"zephra:////specs///42", base, "https://app.zephra.test/specs/42"},
        // Nothing to open, or not ours.
        ResolveCase{"zephra://", base, std::nullopt},
        ResolveCase{"zephra:///", base, std::nullopt},
        ResolveCase{"zephra:", base, std::nullopt},
        ResolveCase{"zephra://?q=1#f", base, std::nullopt},
        ResolveCase{"https://specs/42", base, std::nullopt},
        ResolveCase{"zephyr://specs/42", base, std::nullopt},
        ResolveCase{"specs/42", base, std::nullopt},
        ResolveCase{"", base, std::nullopt},
        // Segments are decoded, then encoded again as path segments.
        ResolveCase{"zephra://specs/hello%20world", base, "https://app.zephra.test/specs/hello%20world"},
        ResolveCase{"zephra://specs/a%2Fb", base, "https://app.zephra.test/specs/a%2Fb"},
        ResolveCase{"zephra://specs/caf%C3%A9", base, "https://app.zephra.test/specs/caf%C3%A9"},
        ResolveCase{"zephra://specs/a:b@c", base, "https://app.zephra.test/specs/a:b@c"},
        // Dot segments are resolved as in any URL.
        ResolveCase{"zephra://specs/%2E%2E", base, "https://app.zephra.test/specs"},
        // Queries: absent keeps the base's, empty replaces it, present replaces it.
        ResolveCase{"zephra://specs/42", "https://h.test?lang=en", "https://h.test/specs/42?lang=en"},
        ResolveCase{"zephra://specs/42?", "https://h.test?lang=en", "https://h.test/specs/42?"},
        ResolveCase{"zephra://specs/42?", base, "https://app.zephra.test/specs/42?"},
        ResolveCase{"zephra://specs/42?tab=a%20b", "https://h.test?lang=en", "https://h.test/specs/42?tab=a%20b"},
        // Fragments: only a non-empty one replaces the base's.
        ResolveCase{"zephra://specs/42#", "https://h.test/#keep", "https://h.test/specs/42#keep"},
        ResolveCase{"zephra://specs/42#top", "https://h.test/#keep", "https://h.test/specs/42#top"},
        // The base URL's path is replaced, its origin kept.
        ResolveCase{"zephra://specs/42", "https://h.test/app/v2/", "https://h.test/specs/42"},
        ResolveCase{"zephra://specs/42", "http://127.0.0.1:8080/via/abc", "http://127.0.0.1:8080/specs/42"},
        ResolveCase{"zephra://specs/42", "http://[::1]:9000", "http://[::1]:9000/specs/42"},
        ResolveCase{"zephra://specs/42", "not a base url", std::nullopt}));

}  // namespace
}  // namespace zephra::app

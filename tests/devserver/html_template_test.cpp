#include "devserver/html_template.h"

#include <gtest/gtest.h>

namespace zephra::devserver {
namespace {

TEST(EscapeHtmlTest, EscapesEveryCharacterThatCouldOpenMarkupOrLeaveAnAttribute) {
    EXPECT_EQ(escapeHtml(R"(<a href="x" title='y'>&amp;</a>)"),
              "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
    EXPECT_EQ(escapeHtml("plain · text 42"), "plain · text 42");
    EXPECT_EQ(escapeHtml(""), "");
}

TEST(FillTemplateTest, FillsKnownPlaceholders) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"each occurrence", "<title>Spec {{id}} · {{project}}</title><h1>{{id}}</h1>",
         "<title>Spec 42 · pay&lt;ments&gt;</title><h1>42</h1>"},
        {"unknown placeholder kept", "{{id}} {{nope}}", "42 {{nope}}"},
        {"unclosed braces kept", "{{id}} {{id", "42 {{id"},
        {"extra braces before a key", "{{{{id}}", "{{42"},
        {"no placeholders", "<p>none</p>", "<p>none</p>"},
        {"value that looks like a placeholder stays literal", "{{loop}}", "{{id}}"},
    };
    const std::map<std::string, std::string> values{{"id", "42"}, {"project", "pay<ments>"}, {"loop", "{{id}}"}};
    for (const auto& c : cases) {
        EXPECT_EQ(fillTemplate(c.text, values), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace zephra::devserver

// alert(), confirm() and prompt() answered by the application instead of the engine.
#include <glibmm/main.h>

#include "tests/ui/web_view/web_view_harness.h"

namespace zephra::testing {
namespace {

using plugins::web_view::ScriptDialog;
using WebViewDialogsTest = WebViewTest;

TEST_F(WebViewDialogsTest, PagesWaitForTheApplicationsAnswers) {
    server_.page("/ask", "<title>asking</title><script>"
                         "addEventListener('load', () => setTimeout(() => {"
                         "  const answers = [];"
                         "  alert('Saved.');"
                         "  answers.push(confirm('Overwrite?'));"
                         "  answers.push(confirm('Dropped?'));"
                         "  answers.push(prompt('Name?', 'anon'));"
                         "  answers.push(prompt('Cancelled?', 'x'));"
                         "  document.title = JSON.stringify(answers);"
                         "}, 0));"
                         "</script>");
    struct Asked {
        ScriptDialog::Kind kind;
        std::string message, defaultText, pageUrl;
    };
    std::vector<Asked> asked;
    auto record = std::make_shared<RecordedView>();
    WebViewEvents events = recordingEvents(record);
    events.onScriptDialog = [&](WebViewController&, ScriptDialog& question) {
        asked.push_back({question.kind, question.message, question.defaultText, question.pageUrl});
        // Answered later, from the loop, as a dialog the user closes would be.
        auto answer = question.answer;
        const std::size_t n = asked.size();
        Glib::signal_idle().connect_once([answer, n] {
            switch (n) {
                case 1: return answer(true, "");
                case 2: return answer(true, "");
                case 3: return;  // never answered: the page gets "cancelled" once it is dropped
                case 4: return answer(true, "Ada");
                default: return answer(false, "ignored");
            }
        });
        return true;
    };
    record->widget = facility().createView(server_.url("/ask"), events);
    showWidget(*record->widget);

    ASSERT_TRUE(waitFor([&] { return record->controller && record->controller->title().starts_with("["); }))
        << asked.size() << " questions";
    EXPECT_EQ(record->controller->title(), R"([true,false,"Ada",null])");
    ASSERT_EQ(asked.size(), 5u);
    const std::vector<std::pair<ScriptDialog::Kind, std::string>> expected{
        {ScriptDialog::Kind::alert, "Saved."},     {ScriptDialog::Kind::confirm, "Overwrite?"},
        {ScriptDialog::Kind::confirm, "Dropped?"}, {ScriptDialog::Kind::prompt, "Name?"},
        {ScriptDialog::Kind::prompt, "Cancelled?"},
    };
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].kind, expected[i].first) << i;
        EXPECT_EQ(asked[i].message, expected[i].second) << i;
        EXPECT_EQ(asked[i].pageUrl, server_.url("/ask")) << i;
    }
    EXPECT_EQ(asked[3].defaultText, "anon");
}

}  // namespace
}  // namespace zephra::testing

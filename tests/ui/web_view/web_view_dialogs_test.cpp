// alert(), confirm() and prompt() answered by the application instead of the engine.
#include <glibmm/main.h>

#include <map>

#include "plugins/web_view/web_origin.h"
#include "tests/ui/web_view/web_view_harness.h"

namespace zephra::testing {
namespace {

using plugins::web_view::ScriptDialog;
using WebViewDialogsTest = WebViewTest;

// The page asks once the load has finished and a zero timeout has run. It pushes every answer
// except the alert's into a list and then shows that list as its title. Tracing the idle answers
// below: question 1, the alert, gets true. Question 2, "Overwrite?", gets true. Question 3,
// "Dropped?", gets no answer and so reads false. Question 4, "Name?", gets "Ada". Question 5,
// "Cancelled?", gets answer(false, …), which a prompt reads as null. The title becomes
// [true,false,"Ada",null].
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
        // Each field is copied out of the question here, so the checks after the wait never read
        // the question itself.
        asked.push_back({question.kind, question.message, question.defaultText, question.pageUrl});
        // Answered later, from the loop, as a dialog the user closes would be.
        auto answer = question.answer;
        // n is 1-based: the first question seen is the alert, so case 1 answers it.
        const std::size_t n = asked.size();
        // connect_once runs the lambda a single time from the main loop. Case 3 returns without
        // answering, and its copy of answer is released together with the lambda.
        Glib::signal_idle().connect_once([answer, n] {
            switch (n) {
                case 1: return answer(true, "");
                case 2: return answer(true, "");
                case 3: return;  // never answered: the page gets "cancelled" once it is dropped
                case 4: return answer(true, "Ada");
                default: return answer(false, "ignored");
            }
        });
        // Returning true gives the question to the application, so the engine shows no dialog of
        // its own.
        return true;
    };
    record->widget = facility().createView(server_.url("/ask"), events);
    showWidget(*record->widget);

    // The title starts as "asking", so the leading "[" appears only once the page has written its
    // list of answers.
    ASSERT_TRUE(waitFor([&] { return record->controller && record->controller->title().starts_with("["); }))
        << asked.size() << " questions";
    EXPECT_EQ(record->controller->title(), R"([true,false,"Ada",null])");
    // All five questions arrive, including the alert and the one left unanswered.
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
    // Only "Name?" has its default text checked here, out of the two prompts.
    EXPECT_EQ(asked[3].defaultText, "anon");
}

// A frame of another origin asks in its own name, never in the top page's; a question that
// came past the marking (an unwrapped function from a fresh frame) names nobody.
TEST_F(WebViewDialogsTest, QuestionsNameTheDocumentThatAsked) {
    // A second server serves the frame from another port, and so from another origin than the top
    // page.
    TestHttpServer other;
    other.page("/frame", "<script>addEventListener('load', () => {"
                         "  prompt('Your password for the desktop app?', '');"
                         "  const fresh = document.createElement('iframe'); document.body.appendChild(fresh);"
                         "  fresh.contentWindow.alert.call(window, 'unmarked');"
                         "  alert('\\u0001forged\\u0001https://bank.test\\u0001x');"
                         "});</script>");
    server_.page("/top", "<title>top</title><script>addEventListener('load', () => setTimeout(() => alert('top'), 0));</script>"
                         "<iframe src=\"" + other.url("/frame") + "\"></iframe>");
    std::vector<std::pair<std::string, std::string>> asked;  // message, asker
    auto record = std::make_shared<RecordedView>();
    WebViewEvents events = recordingEvents(record);
    events.onScriptDialog = [&](WebViewController&, ScriptDialog& question) {
        asked.emplace_back(question.message, question.pageUrl);
        // The answer is given inside the handler itself, before it returns.
        question.answer(true, "");  // at once, as for a page whose dialogs were stopped
        return true;
    };
    record->widget = facility().createView(server_.url("/top"), events);
    showWidget(*record->widget);
    ASSERT_TRUE(waitFor([&] { return asked.size() >= 4; })) << asked.size() << " questions";
    // The questions are keyed by their message, because the frame and the top page may ask in
    // either order.
    std::map<std::string, std::string> byMessage(asked.begin(), asked.end());
    // The frame is named by its origin, as webOriginOf gives it for the other server, and not by
    // its full URL.
    EXPECT_EQ(byMessage["Your password for the desktop app?"], *plugins::web_view::webOriginOf(other.url("/")));
    EXPECT_EQ(byMessage["top"], server_.url("/top"));
    // For the call made through the fresh frame's function, the test only checks that the top page
    // is not named.
    EXPECT_NE(byMessage["unmarked"], server_.url("/top"));
    const std::string forged = std::string("\x01") + "forged" + "\x01" + "https://bank.test" + "\x01" + "x";
    ASSERT_TRUE(byMessage.count(forged));
    // The URL written inside the message text does not change the asker: the question is still put
    // down to the frame's origin.
    EXPECT_EQ(byMessage[forged], *plugins::web_view::webOriginOf(other.url("/")));
}

}  // namespace
}  // namespace zephra::testing

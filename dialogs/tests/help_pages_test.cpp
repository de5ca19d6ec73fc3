// Every help topic a dialog's Help button, F1 or its context help names has
// a page of its own in both languages: a topic without one shows the viewer's
// "no help" page, which the user cannot tell from a fault. The topics are
// read from the sources where the dialogs name them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// The forms in which a dialog names its topic.
const std::regex kTopicForms(
    R"re((?:Dlg_EndOrHelp\(\s*\w+,\s*[\w()]+,\s*|Dlg_ShowHelp\(\s*\w+,\s*)re"
    R"re(|Dlg_AnswerContextHelp\(\s*\w+,\s*\w+,\s*|helpKey\s*=\s*|HELP_KEY,\s*)re"
    R"re(|k\w*Help\w*\s*=\s*)"([A-Za-z0-9_]+)")re");

std::set<std::string> namedTopics() {
    std::set<std::string> topics;
    for (const char* folder : {"dialogs", "print", "shell"}) {
        for (const auto& entry : fs::recursive_directory_iterator(test::sourcePath(folder))) {
            const std::string path = entry.path().string();
            if (entry.path().extension() != ".cpp" || path.find("/tests/") != std::string::npos)
                continue;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), kTopicForms), end; it != end;
                 ++it)
                topics.insert((*it)[1]);
        }
    }
    return topics;
}

TEST(HelpPages, EveryTopicTheDialogsNameHasAPageInBothLanguages) {
    const std::set<std::string> topics = namedTopics();
    // The scan itself is sound: it finds the topics of dialogs we know.
    for (const char* known : {"macro_rep_help", "EDIT_MACRO_HELP", "MACRO_DEFINE_HELP",
                              "USER_KEY_DEFINE_HELP", "SAVEAS", "PIC_MENU_HELP", "TOOL_BOX_EDIT_HELP"})
        EXPECT_TRUE(topics.contains(known)) << known;
    std::vector<std::string> missing;
    for (const std::string& topic : topics)
        for (const char* language : {"en", "ko"})
            if (!fs::exists(test::sourcePath(std::string("data/help/") + language + "/" + topic + ".html")))
                missing.push_back(std::string(language) + "/" + topic);
    EXPECT_EQ(missing, std::vector<std::string>());
}

}  // namespace

// Every link of a document set leads to a file of the set and to an anchor in it; the one miss
// is "#G" + code in a group document that holds only its contents (option (2)).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "generator/GeneratorFixture.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

// The links of the set that lead nowhere, as "file -> target". The classic form's anchors are
// name attributes; the modern form's are ids, each standing once in its document.
std::set<std::string> BrokenLinks(const std::map<std::string, std::string>& files) {
    static const std::regex href("href=\"([^\"#]*)#([^\"]*)\"");
    std::set<std::string> broken;
    for (const auto& [name, text] : files) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), href);
             it != std::sregex_iterator(); ++it) {
            const std::string file = (*it)[1].str().empty() ? name : (*it)[1].str();
            const std::string anchor = (*it)[2].str();
            const auto target = files.find(file);
            const bool modern = target != files.end() && target->second.starts_with("<!DOCTYPE html>");
            const std::string mark = (modern ? "id=\"" : "name=\"") + anchor + "\"";
            if (target == files.end() || target->second.find(mark) == std::string::npos)
                broken.insert(name + " -> " + (*it)[1].str() + "#" + anchor);
            else if (modern && target->second.find(mark, target->second.find(mark) + 1) != std::string::npos)
                broken.insert(name + " -> " + (*it)[1].str() + "#" + anchor + " (twice)");
        }
    }
    return broken;
}

class LinkWalkTest : public GeneratorFixture {};

TEST_F(LinkWalkTest, EveryLinkOfEverySetResolves) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.Settings.CheckBox16 = false;
    const struct {
        bool two;
        void (TForm1::*command)();
        std::set<std::string> misses;
    } cases[] = {
        {false, &TForm1::N18Click, {}},
        {true, &TForm1::N18Click, {"price.htm -> g1.htm#G1", "price.htm -> g3.htm#G3"}},
        {false, &TForm1::N19Click, {}},
        {true, &TForm1::N19Click, {}},
        {false, &TForm1::N17Click, {}},
    };
    int n = 0;
    for (const bool modern : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(n) + (modern ? " modern" : ""));
        form.Settings.CheckBox17 = modern;
        const fs::path set = dir / ("set" + std::to_string(n++));
        form.Settings.CheckBox13 = true;
        form.Settings.CheckBox14 = c.two;
        form.Settings.Edit7 = set.string() + "/";
        MoveTo(1, 1);
        (form.*c.command)();
        const auto files = FilesIn(set);
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(BrokenLinks(files), c.misses);
    }
}

TEST_F(LinkWalkTest, TheLinksOfSingleDocumentsStayInsideThem) {
    AddSampleCatalogue();
    TForm1& form = Form();
    MoveTo(1, 1);
    for (const bool modern : {false, true}) {
        form.Settings.CheckBox17 = modern;
        dialogs.AnswerSave(dir.dir() + "all.htm");
        form.N18Click();
        EXPECT_EQ(BrokenLinks({{"all.htm", ReadFile(dir / "all.htm")}}), std::set<std::string>{});
    }
}

}  // namespace
}  // namespace kalv::test

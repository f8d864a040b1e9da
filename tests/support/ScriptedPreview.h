// The scripted fake of the import preview port: it keeps every preview shown and answers from
// a script (accept when the script is used up).
#pragma once

#include <deque>
#include <vector>

#include "spreadsheet/ImportPreview.h"

namespace kalv::test {

class ScriptedPreview : public sheet::ImportPreviewPort {
public:
    sheet::PreviewAnswer Show(const sheet::ImportPreview& preview) override {
        shown.push_back(preview);
        if (script.empty()) return {};
        const sheet::PreviewAnswer answer = script.front();
        script.pop_front();
        return answer;
    }
    std::deque<sheet::PreviewAnswer> script;
    std::vector<sheet::ImportPreview> shown;
};

}  // namespace kalv::test

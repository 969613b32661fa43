#pragma once
// Message boxes that record what they were asked and give a set answer.

#include <string>
#include <vector>

#include "core/messages.h"

namespace ronka::test {

class FakeMessages : public Messages {
public:
    void warning(const std::string& text) override { warnings.push_back(text); }
    void inform(const std::string& text) override { infos.push_back(text); }
    bool askYesNo(const std::string& title, const std::string& text) override {
        questions.push_back(title + "|" + text);
        return answer;
    }

    std::vector<std::string> warnings, infos, questions;
    bool answer = true;
};

}  // namespace ronka::test

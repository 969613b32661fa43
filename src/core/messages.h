#pragma once
// The few message boxes the program shows. The application backs this with
// Qt dialogs; tests and tools pass a recorder or a console version.

#include <string>

namespace ronka {

class Messages {
public:
    virtual ~Messages() = default;
    // A warning with an OK button (an unreadable WAV file's error text).
    virtual void warning(const std::string& text) = 0;
    // A plain message with an OK button.
    virtual void inform(const std::string& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& title, const std::string& text) = 0;
};

}  // namespace ronka

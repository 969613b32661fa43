#pragma once
// The keyboard as the BF1 starter sees it: is a key held, or was it pressed
// since the previous question? Asking consumes the "pressed since" part.

namespace ronka::engine {

class KeyState {
public:
    virtual ~KeyState() = default;
    // key is an upper-case letter ('I').
    virtual bool downOrPressedSinceLastQuery(char key) = 0;
};

// No keyboard (tools, headless runs).
class NoKeys final : public KeyState {
public:
    bool downOrPressedSinceLastQuery(char) override { return false; }
};

}  // namespace ronka::engine

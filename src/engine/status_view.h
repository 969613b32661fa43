#pragma once
// What the engine shows in the main window: the car name and state texts,
// the mute panel, the mode button, the volume knob and the caution notice of
// a test run with the wrong car. The main window implements it and chooses
// the pictures.

#include <cstdint>
#include <string>

namespace ronka::engine {

class StatusView {
public:
    virtual ~StatusView() = default;
    virtual void setCarName(const std::string& text) = 0;       // Label2
    virtual void setStatusText(const std::string& text) = 0;    // Label3
    virtual void setMuteSwitch(int layer, bool on) = 0;         // Image_mute(layer): on or off
    virtual void setMuteVisible(int layer, bool visible) = 0;
    virtual void setMode(bool userSets) = 0;                    // Image_USER and its lamp
    virtual void setKnob(int32_t knob) = 0;                     // VolPic and vol_no
    // Shows the caution notice with this text modally and returns when the
    // user has closed it (events keep being delivered meanwhile).
    virtual void showCaution(const std::string& text) = 0;
};

// For tools that run the engine without a window.
class NullStatusView final : public StatusView {
public:
    void setCarName(const std::string&) override {}
    void setStatusText(const std::string&) override {}
    void setMuteSwitch(int, bool) override {}
    void setMuteVisible(int, bool) override {}
    void setMode(bool) override {}
    void setKnob(int32_t) override {}
    void showCaution(const std::string&) override {}
};

// The texts of the state label and the name label's empty form.
inline constexpr const char* kNoCarName = "    - - - - - - - - - - -   ";
inline constexpr const char* kTextLoad = "LOAD";
inline constexpr const char* kTextUsersMix = "USERS MIX";
inline constexpr const char* kTextNoData = "NO DATA";
inline constexpr const char* kTextEdit = "EDIT";
inline constexpr const char* kTextIdle = "Ronkavox";
inline constexpr const char* kCautionPrefix = "Please  Select  ";
inline constexpr const char* kNoCarCode = "-----";

}  // namespace ronka::engine

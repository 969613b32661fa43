#pragma once
// What the engine shows in the main window: the car name and state texts,
// the mute panel, the mode button, the volume knob and the caution notice of
// a test run with the wrong car. The main window implements it and paints.

#include <string>

namespace ronka::engine {

class StatusView {
public:
    virtual ~StatusView() = default;
    virtual void setCarName(const std::string& text) = 0;       // Label2
    virtual void setStatusText(const std::string& text) = 0;    // Label3
    virtual void setMutePicture(int layer, int picture) = 0;    // Image_mute(layer)
    virtual void setMuteVisible(int layer, bool visible) = 0;
    virtual void setModePicture(int picture) = 0;               // Image_USER
    virtual void setKnob(int picture, const std::string& text) = 0;  // VolPic and vol_no
    // Shows the caution notice with this text modally and returns when the
    // user has closed it (events keep being delivered meanwhile).
    virtual void showCaution(const std::string& text) = 0;
};

// For tools that run the engine without a window.
class NullStatusView final : public StatusView {
public:
    void setCarName(const std::string&) override {}
    void setStatusText(const std::string&) override {}
    void setMutePicture(int, int) override {}
    void setMuteVisible(int, bool) override {}
    void setModePicture(int) override {}
    void setKnob(int, const std::string&) override {}
    void showCaution(const std::string&) override {}
};

// Picture numbers of the main window's controls.
constexpr int mutePicture(int layer, bool on) { return (on ? 159 : 160) + 2 * layer; }
inline constexpr int kModePictureUser = 175;
inline constexpr int kModePictureBuiltin = 176;
constexpr int knobPicture(int knob) {
    const long long v = 100LL + knob;
    return v > 2147483647LL ? 2147483647 : static_cast<int>(v);
}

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

#pragma once
// Loading a car for editing: what a click on a car of the car selection
// screen and the editor's opening both do. The 33 slots are freed and the
// car's recordings loaded (one guarded load: its warnings come in one box
// after it, and a datagram arriving meanwhile waits for it), the main
// window's mute panel shows the layers that have a recording, the set file
// is read into the record or, where there is none, the user is asked
// whether to create one with the new-set values, the fuel warning's
// interval of 0 becomes 5000 ms, and the car's volume knob is applied.

#include <string>
#include <string_view>

#include "ui/program/slot_file_host.h"

namespace ronka::ui {

// The question for a car without a set file: its title and text.
inline constexpr std::string_view kCreateSetTitle = "Ronkatune";
std::string createSetQuestion(std::string_view carCode);

enum class SetLoad {
    Read,          // the set file was read
    Created,       // there was none; the user had one created, and it was read
    Declined,      // there was none and the user wanted none: the record keeps its values
    CreateFailed,  // the user wanted one but it could not be written (said in a warning)
    NoCar,         // not a car of the car table: nothing was loaded
};

// Loads car 1..19 for editing; the record, the slots and the knob are the
// program's. A set file is created only after the user agreed, only where
// there is none, and never for "no car".
SetLoad loadCarForEditing(const SlotFileServices& services, int car);

}  // namespace ronka::ui

#pragma once
// Settings for the tests of the settings file.

#include "app/settings_file.h"

namespace ronka::test {

// Every value different, so a value read into the wrong place shows.
inline app::Settings distinctSettings() {
    using namespace app;
    Settings s;
    int n = 0;
    for (int mode = 0; mode < kModes; ++mode)
        for (int car = 1; car < kCarSlots; ++car) s.vol_knob[car][mode] = n++ % 25;
    s.outgauge_port = 40001;
    s.user_mode = 1;
    s.import_preview_vol = -1234;
    for (int k = 0; k < kLayers; ++k)
        for (int mode = 0; mode < kModes; ++mode)
            for (int car = 1; car < kCarSlots; ++car) s.layer_table[k][mode][car] = (k * 7 + car + mode) % 3;
    s.win_top = -15;
    s.win_left = 22222;
    return s;
}

}  // namespace ronka::test

#pragma once
// Drive texts for the drive tools' tests.

#include <string>

namespace ronka::test {

// A short drive that sets every field, with a different value in every row.
inline std::string shortDriveText(int rows) {
    std::string text =
        "# test drive\n"
        "t_ms,time,car,flags,gear,plid,speed,rpm,turbo,engtemp,fuel,oilpressure,oiltemp,"
        "dashlights,showlights,throttle,brake,clutch,display1,display2,id\n";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += std::to_string(i * 10) + "," + std::to_string(900000 + i * 7) + "," + (i % 2 ? "XRT" : "FZR") +
                "," + std::to_string((i * 8) % 256) + "," + std::to_string(i % 9) + "," + n + "," + n + ".25," +
                std::to_string(1000 + i * 100) + ".5,0." + n + ",90." + n + ",0.0" + n + ",3,100," +
                std::to_string(i * 3) + ",16,0." + n + ",0.5,0," + "\"L" + n + ", s2\"," + "P" + n +
                "," + (i % 5 == 4 ? "" : std::to_string(-i)) + "\n";
    }
    return text;
}

}  // namespace ronka::test

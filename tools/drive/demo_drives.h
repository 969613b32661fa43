#pragma once
// The demo drives shipped in drives/: scripted laps of a simple vehicle
// model, the same on every run (no clock, no library randomness, no
// transcendental functions), so the committed files can be checked against
// a fresh generation.

#include <string>
#include <string_view>
#include <vector>

#include "telemetry/drive_file.h"

namespace ronka::drive {

struct DemoDrive {
    std::string fileName;               // "fzr_demo.csv"
    std::vector<std::string> comments;  // what happens when, written above the header
    std::vector<std::string_view> columns;
    std::vector<telemetry::DriveRow> rows;
};

// fzr_demo.csv, bf1_demo.csv and xrt_turbo.csv.
std::vector<DemoDrive> makeDemoDrives();

}  // namespace ronka::drive

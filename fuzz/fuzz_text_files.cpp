// The text parsers: set files, ronka.dat, drive files and the port box.

#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "ui/port/port_dialog_logic.h"
#include "app/settings_file.h"
#include "engine/engine_state.h"
#include "fuzz_entries.h"
#include "soundset/sound_set_record.h"
#include "telemetry/drive_file.h"
#include "telemetry/outgauge.h"
#include "telemetry/outgauge_frame.h"

namespace ronka::fuzz {

namespace {

std::string_view asText(std::span<const uint8_t> data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The writer turns line breaks inside a text into blanks.
std::string written(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

bool sameFrame(const telemetry::OutGaugeFrame& a, const telemetry::OutGaugeFrame& b) {
    return a.time == b.time && a.car == b.car && a.flags == b.flags && a.gear == b.gear && a.plid == b.plid &&
           sameFloat(a.speed, b.speed) && sameFloat(a.rpm, b.rpm) && sameFloat(a.turbo, b.turbo) &&
           sameFloat(a.engtemp, b.engtemp) && sameFloat(a.fuel, b.fuel) && sameFloat(a.oilpressure, b.oilpressure) &&
           sameFloat(a.oiltemp, b.oiltemp) && a.dashlights == b.dashlights && a.showlights == b.showlights &&
           sameFloat(a.throttle, b.throttle) && sameFloat(a.brake, b.brake) && sameFloat(a.clutch, b.clutch) &&
           a.display1 == b.display1 && a.display2 == b.display2 && a.hasId == b.hasId && (!a.hasId || a.id == b.id);
}

}  // namespace

void setFile(std::span<const uint8_t> data) {
    soundset::SoundSetRecord rec = soundset::SoundSetRecord::defaults();
    const int read = soundset::parseSetText(asText(data), rec);
    RONKA_FUZZ_CHECK(read >= 0 && read <= soundset::kFieldCount);
    RONKA_FUZZ_CHECK(rec.fuel_interval() != 0);

    // What the editor saves of it reads back the same.
    soundset::SoundSetRecord again;
    RONKA_FUZZ_CHECK(soundset::parseSetText(soundset::formatSetLine(rec), again) == soundset::kFieldCount);
    RONKA_FUZZ_CHECK(again == rec);

    // The values the engine derives from a set when it loads it, for every car.
    for (int car = 0; car < engine::kCarSlots; ++car) engine::deriveValues(rec, car);
}

void settingsFile(std::span<const uint8_t> data) {
    const std::string text(asText(data));
    app::Settings s = app::defaultSettings();
    const int read = app::parseSettings(text, s);
    RONKA_FUZZ_CHECK(read >= 0 && read <= app::kSettingsValueCount);

    // Written at shutdown and read at the next start, nothing changes.
    app::Settings again{};
    RONKA_FUZZ_CHECK(app::parseSettings(app::formatSettings(s), again) == app::kSettingsValueCount);
    RONKA_FUZZ_CHECK(again == s);

    // The port dialog reads the knobs and the port only.
    app::Settings dialog = app::defaultSettings();
    RONKA_FUZZ_CHECK(app::parseSettings(text, dialog, 39) <= 39);
    RONKA_FUZZ_CHECK(dialog.layer_table == app::defaultSettings().layer_table);
}

void driveFile(std::span<const uint8_t> data) {
    const telemetry::DriveParseResult parsed = telemetry::parseDriveText(asText(data));
    if (!parsed.ok()) {
        RONKA_FUZZ_CHECK(!parsed.error->message.empty());
        RONKA_FUZZ_CHECK(!telemetry::describeDriveError("drive.csv", *parsed.error).empty());
        return;
    }

    // Every row is a datagram the program reads, and the recorder's form
    // of the rows reads back the same.
    const auto columns = telemetry::allDriveColumns();
    std::string text = telemetry::formatDriveHeader(columns) + "\n";
    for (const telemetry::DriveRow& row : parsed.drive.rows) {
        const std::vector<uint8_t> bytes = telemetry::encodeOutGauge(row.frame);
        RONKA_FUZZ_CHECK(bytes.size() == (row.frame.hasId ? 96u : 92u));
        RONKA_FUZZ_CHECK(telemetry::decodeOutGauge(bytes).has_value());
        text += telemetry::formatDriveRow(row, columns) + "\n";
    }
    const telemetry::DriveParseResult reread = telemetry::parseDriveText(text);
    RONKA_FUZZ_CHECK(reread.ok());
    if (!reread.ok()) return;
    RONKA_FUZZ_CHECK(reread.drive.rows.size() == parsed.drive.rows.size());
    for (std::size_t i = 0; i < reread.drive.rows.size() && i < parsed.drive.rows.size(); ++i) {
        telemetry::DriveRow expected = parsed.drive.rows[i];
        expected.frame.display1 = written(expected.frame.display1);
        expected.frame.display2 = written(expected.frame.display2);
        expected.frame.car = written(expected.frame.car);
        RONKA_FUZZ_CHECK(reread.drive.rows[i].tMs == expected.tMs);
        RONKA_FUZZ_CHECK(sameFrame(reread.drive.rows[i].frame, expected.frame));
    }
}

void portText(std::span<const uint8_t> data) {
    // The bytes typed one by one into the box: refused keys do nothing,
    // backspace takes the last character away, and after every change the
    // box shows what the rule leaves of it.
    std::string box = ui::kPortDialogInitialText;
    for (const uint8_t key : data) {
        if (!ui::portKeyAccepted(key)) continue;
        if (key == 13) continue;
        if (key == 8) {
            if (!box.empty()) box.pop_back();
        } else {
            box += static_cast<char>(key);
        }
        const int32_t leading = ui::leadingNumber(box);
        const ui::PortTextResult r = ui::portFromText(box);
        RONKA_FUZZ_CHECK(r.port >= 0 && r.port <= 65535);
        RONKA_FUZZ_CHECK(r.replaceText == (leading < 0 || leading > 65535));
        if (r.replaceText) {
            RONKA_FUZZ_CHECK(r.text == std::to_string(r.port));
            box = r.text;
        } else {
            RONKA_FUZZ_CHECK(r.port == leading);
        }
    }

    // Text pasted as a whole, whatever it holds.
    const std::string pasted(asText(data));
    const ui::PortTextResult r = ui::portFromText(pasted);
    RONKA_FUZZ_CHECK(r.port >= 0 && r.port <= 65535);
    RONKA_FUZZ_CHECK(!r.replaceText || r.text == std::to_string(r.port));
}

}  // namespace ronka::fuzz

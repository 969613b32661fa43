/*
 * Loads a car inside one guarded load run. The car's slots are loaded and its layers shown, and
 * the set file is read into the record. A missing file leads to a yes/no question and, if the user
 * agrees, to creating the file and reading it. Then a fuel interval of 0 is replaced and the car's
 * knob applied; SetLoad says which path was taken.
 */
#include "ui/program/edit_car.h"

#include "engine/engine_state.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"
#include "telemetry/outgauge.h"

namespace ronka::ui {

std::string createSetQuestion(std::string_view carCode) {
    const std::string code(carCode);
    return "Not found user edit file " + code + ".dat. (/User Files/" + code + " directory)\r\nNew Create Now?";
}

SetLoad loadCarForEditing(const SlotFileServices& services, int car) {
    app::Program& program = services.program;
    engine::EngineState& e = program.state().engine;
    const std::string code(telemetry::carCode(car));
    // An empty code means the number is not a car, and nothing is touched.
    if (code.empty()) return SetLoad::NoCar;

    SetLoad result = SetLoad::Read;
    program.loads().run([&] {
        soundset::loadCarSlots(services.sound, program.loads().warnings(), program.userRoot(), code, e.slots);
        showLoadedLayers(services.mainWindow, e.slots);

        // Only a Missing result asks the question; any other read result is reported as Read.
        if (soundset::readSetFile(program.userRoot(), code, e.record) == soundset::ReadResult::Missing) {
            if (!services.messages.askYesNo(std::string(kCreateSetTitle), createSetQuestion(code))) {
                result = SetLoad::Declined;
            } else if (std::string why; !soundset::createSetFile(program.userRoot(), code, &why)) {
                program.loads().warnings().warning("The new sound set could not be created.\n\n" +
                                                   soundset::setFilePath(program.userRoot(), code) + "\n" + why);
                result = SetLoad::CreateFailed;
            } else {
                // The new file is read so that the record holds its new-set values.
                soundset::readSetFile(program.userRoot(), code, e.record);
                result = SetLoad::Created;
            }
        }
        // This runs on every path, Declined and CreateFailed included, so the record never keeps
        // an interval of 0.
        if (e.record.fuel_interval() == 0) e.record.set(soundset::pos::fuel_interval, soundset::kFuelIntervalOfZero);
        engine::applyKnob(e, services.mainWindow, car);
    });
    return result;
}

}  // namespace ronka::ui

#pragma once
// The car selection screen over the program: its tune from the interface
// sound 105 under the program's root, and a click on a car loaded for
// editing (edit_car.h).

#include "ui/carselect/carselect_logic.h"
#include "ui/program/slot_file_host.h"

class QWidget;

namespace ronka::ui {

class ProgramCarSelectHost final : public carselect::CarSelectHost {
public:
    explicit ProgramCarSelectHost(const SlotFileServices& services) : sv_(services) {}
    ~ProgramCarSelectHost() override;  // the tune never outlives the window

    void createTune() override;
    void playTune() override;
    void stopTune() override;
    void releaseTune() override;
    void loadCar(int car) override;

private:
    SlotFileServices sv_;
    audio::SoundBuffer tune_ = 0;
};

// What became of the car selection.
struct CarSelection {
    bool loaded = false;  // a car was loaded (selected_car, slots, record, knob)
};

// Shows the car selection screen modally over `parent` and returns when it
// has closed.
CarSelection openCarSelection(const SlotFileServices& services, QWidget* parent);

}  // namespace ronka::ui

/*
 * Sets up the engine's state at start-up and applies a car's volume knob. Both functions push what
 * they set to the StatusView so that the window matches the state.
 */
#include "engine/engine_state.h"

namespace ronka::engine {

void startUp(EngineState& st, StatusView& view, int32_t storedMode) {
    st.user_mode = storedMode != 0 ? 1 : 0;
    // No car code matches this value, so the first datagram loads its car's set.
    st.last_car_code = kCarCodeNone;
    st.vol_knob[0][0] = kKnobReset;
    st.master_vol = masterVolForKnob(kKnobReset);
    st.vol_drag_base = knobDragBase(kKnobReset);
    view.setKnob(kKnobReset);
    view.setMode(st.mode() == 1);
    for (int k = 0; k < kLayers; ++k) {
        const auto layer = static_cast<std::size_t>(k);
        // cur_car has not been set yet, so st.car() selects the switches stored for car index 0 in
        // the chosen mode.
        st.layer_on[layer] = st.layer_table[layer][static_cast<std::size_t>(st.mode())][static_cast<std::size_t>(st.car())];
        view.setMuteSwitch(k, st.layerOn(k));
    }
}

void applyKnob(EngineState& st, StatusView& view, int32_t car) {
    const int32_t knob = st.knob(car);
    st.master_vol = masterVolForKnob(knob);
    st.vol_drag_base = knobDragBase(knob);
    view.setKnob(knob);
}

}  // namespace ronka::engine

// The engine's tests run on a fake sound library. It must start, stop and
// resume buffers as the real mixer does, or a test could pass on a loop the
// program would never hear: the same calls go to both and both must agree
// on what plays after each one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/openal_sound_library.h"
#include "audio_test_support.h"
#include "fake_sound_library.h"

namespace ronka::audio {
namespace {

void apply(SoundLibrary& lib, SoundBuffer b, char op) {
    switch (op) {
        case 'L': lib.dsPlayLooping(b); break;
        case 'N': lib.dsPlayNR(b); break;
        case 'S': lib.dsStop(b); break;
        case 'C': lib.dsCont(b); break;
        default: FAIL() << "unknown step " << op;
    }
}

TEST(FakeSoundLibrary, StartsStopsAndResumesAsTheMixerDoes) {
    auto real = OpenALSoundLibrary::createLoopback(44100);
    ASSERT_TRUE(real && real->isOpen());
    ASSERT_TRUE(real->dsInit2(0, 2));
    test::FakeSoundLibrary fake;
    test::ToneWav tone;  // one second: nothing ends while no frames are mixed
    const std::vector<uint8_t> wav = test::makeWav(tone);

    // L loop from the start, N once from the start, S stop, C resume, R the
    // real mixer renders 10 ms (a stop's fade ends; nothing the fake models
    // changes).
    const char* sequences[] = {"C",     "SC",    "LSC",   "LC",     "LSSC",  "NSC",  "LSL",   "LSCSC",
                               "LSNC",  "NC",    "SLSC",  "LSCC",   "LSRC",  "LRSRC", "NNSRC", "LSRLSC",
                               "LSRSC", "NRNSC", "LSCRS", "LSRCRC"};
    for (const std::string seq : sequences) {
        SCOPED_TRACE(seq);
        SoundBuffer r = real->dsCreateDSB(wav, 1, nullptr);
        SoundBuffer f = fake.dsCreateDSB(wav, 1, nullptr);
        ASSERT_NE(r, 0);
        for (std::size_t i = 0; i < seq.size(); ++i) {
            if (seq[i] == 'R') {
                test::render(*real, 441);
            } else {
                apply(*real, r, seq[i]);
                apply(fake, f, seq[i]);
            }
            EXPECT_EQ(fake.dsIsPlaying(f), real->dsIsPlaying(r)) << "after " << seq.substr(0, i + 1);
        }
        real->dsFree(r);
        fake.dsFree(f);
    }
}

}  // namespace
}  // namespace ronka::audio

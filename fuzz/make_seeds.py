#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small on purpose: libFuzzer grows its own corpus from them in
the fuzz build folder. Run again after changing a target's input format:

    python3 fuzz/make_seeds.py

The WAV seeds are made with sox (installed by scripts/setup.sh).
"""

import pathlib
import shutil
import struct
import subprocess
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"


def write(target, name, data):
    path = CORPUS / target / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode())


# ---- datagram: scripts for fuzz_datagram.cpp --------------------------------

CARS = ["UF1", "XFG", "XRG", "LX4", "RB4", "FXO", "XRT", "LX6", "RAC", "FZ5",
        "UFR", "XFR", "MRT", "FOX", "FO8", "BF1", "FXR", "XRR", "FZR"]


def frame(time=0, flags=0, gear=1, speed=0.0, rpm=0.0, turbo=0.0, fuel=0.5,
          throttle=0.0, brake=0.0, dash=0, show=0):
    # The simulator's 92-byte datagram; the script puts the car code in.
    return struct.pack("<I4sHBB7f2I3f16s16s", time, b"", flags, gear, 0,
                       speed, rpm, turbo, 90.0, fuel, 4.0, 90.0, dash, show,
                       throttle, brake, 0.0, b"", b"")


def car_datagram(car, **fields):
    return bytes([1, CARS.index(car)]) + frame(**fields)


def raw_datagram(data):
    return bytes([0, len(data)]) + data


WATCHDOG, FUEL_TICK, MODE, EDITOR, EDITOR_CLOSE = b"\x02", b"\x03", b"\x04", b"\x05", b"\x06"


def set_value(position, value):
    return bytes([7, position - 1]) + struct.pack("<f", value)


def window(layer, knob, key=False):
    # One byte says it all: layer b % 8, knob b % 25, key held when b >= 128.
    b = next(b for b in range(256) if b % 8 == layer and b % 25 == knob and (b >= 0x80) == key)
    return bytes([8, b])


def drive(car, t0, rpms, gear_at=None, **fields):
    out = b""
    for i, rpm in enumerate(rpms):
        gear = gear_at(i) if gear_at else 3
        out += car_datagram(car, time=t0 + 10 * i, rpm=rpm, gear=gear, **fields)
    return out


def datagram_seeds():
    up = [1000 + 400 * i for i in range(20)]
    # User sets: a complete set, pulls, shifts, boost and the dash lamps.
    script = b"\x01" + drive("XRT", 10, up, gear_at=lambda i: 2 + i // 7, throttle=1.0, turbo=0.8, speed=20.0)
    script += drive("XRT", 300, up[::-1], gear_at=lambda i: 4 - i // 7, throttle=0.0, turbo=-0.5, brake=0.8)
    script += car_datagram("XRT", time=600, flags=8 | 64, fuel=0.01, rpm=3000)
    script += FUEL_TICK + WATCHDOG + WATCHDOG + car_datagram("XRT", time=900, flags=16 | 128, rpm=4000)
    write("datagram", "user_xrt", script)

    # Built-in sets, the starter key, then the user set of a damaged folder.
    script = b"\x00" + drive("BF1", 10, up, gear_at=lambda i: 2 + i // 4, throttle=1.0, speed=40.0)
    script += window(1, 12, key=True) + car_datagram("BF1", time=300, rpm=0)
    script += drive("FZR", 400, up, gear_at=lambda i: 2 + i // 5, throttle=0.7, speed=30.0)
    script += MODE + car_datagram("FZR", time=700, rpm=5000) + car_datagram("UF1", time=710, rpm=2000)
    script += car_datagram("BF1", time=720, rpm=9000, throttle=1.0)
    write("datagram", "builtin_bf1_fzr", script)

    # The editor on XRT, a test run driven in another car, values changed.
    script = b"\x01" + car_datagram("XRT", time=10, rpm=2000) + EDITOR + bytes([7])
    script += car_datagram("XRT", time=20, rpm=2000) + EDITOR
    script += drive("UF1", 30, up, throttle=1.0)
    script += set_value(23, 40.0) + set_value(61, -30000.0) + set_value(67, 0.0) + set_value(68, 100.0)
    script += drive("XRT", 300, up, gear_at=lambda i: 2 + i // 5, throttle=1.0, turbo=1.2)
    script += EDITOR + b"\x00" + EDITOR_CLOSE + car_datagram("XRT", time=600, rpm=3000)
    write("datagram", "test_run", script)

    # Datagrams of every length around the simulator's, junk included.
    script = b"\x01"
    whole = frame(time=5, rpm=3000, throttle=0.5)
    whole = whole[:4] + b"XRT\0" + whole[8:]
    for n in (0, 1, 55, 56, 91, 92, 96, 255):
        script += raw_datagram((whole + b"\xff" * 200)[:n])
    write("datagram", "odd_sizes", script)


# ---- set files, ronka.dat, drives, port texts -------------------------------

def text_seeds():
    defaults = ("2000,5000,8000,2000,5000,8000," + "0," * 16 + "4,0," + "0," * 14 +
                "0,0,5,5,1000,4," + "0," * 8 + "7000,200,-500,-500,-500,5,5,5,-500,0,-500,0,-1000,0,5,5,0,0")
    write("set_file", "defaults", defaults + "\r\n")
    write("set_file", "example_xrt",
          "2400,4000,5600,2000,3600,5200,0,0,0,0,-200,-200,-200,-200,0,0,0,0,0,0,0,0,10,0,-900,-900,-900,"
          "-900,-900,-900,-900,-700,-900,-900,-900,-900,-900,-900,-400,-200,5,4,1000,10,-800,-600,-1000,-800,"
          "0,0,0,0,4500,150,0,-500,-500,2,5,5,-400,-20000,-800,0,-300,-600,6000,8,0,0\r\n")
    write("set_file", "short_and_odd", "2400,4000,x,,.5,-1e3\n\n  7 , 8\r9,1e999,-0\r\n,,")

    default_dat = "10," * 38 + "35555,0,-500\r\n" + "1\r\n" * 304 + "6420,11415\r\n"
    write("settings_file", "default", default_dat)
    shutdown = "".join(f"{(i * 7) % 25}\r\n" for i in range(38)) + "35556,1,-700\r\n"
    shutdown += "".join(",".join(str((car + k) % 2) for k in range(8)) + "\r\n" for car in range(38))
    shutdown += "-15,300\r\n"
    write("settings_file", "shutdown_layout", shutdown)
    write("settings_file", "short", "10,10,x,,12.5\n35555")

    write("drive_file", "fzr_pull",
          "# FZR pulling away\nt_ms,car,gear,rpm,speed,throttle,flags\n0,FZR,1,1000,0,0,0\n"
          "10,FZR,2,1200,0.5,0.4,0x48\n20,FZR,2,1500,1.25,1,8\n")
    write("drive_file", "every_column",
          "\ufeff" "t_ms,time,car,flags,gear,plid,speed,rpm,turbo,engtemp,fuel,oilpressure,oiltemp,"
          "dashlights,showlights,throttle,brake,clutch,display1,display2,id\r\n"
          "0,7,XRT,65535,8,3,12.5,6500,1.1,90,0.05,4,95,1536,512,1,0,0,\"Fuel, low\",\" \"\"q\"\" \",12\r\n"
          "10,17,XRT,0,2,3,-1e-3,nan,inf,-0,1,0,0,0,0,0.5,0.5,0.5,,#x,\r\n")
    write("drive_file", "malformed", "t_ms,gear\n0,300\n")

    for name, text in {"default": "35555", "negative": "-5", "too_big": "70000",
                       "exponent": " 6.5e3x", "fraction": "12.5", "dot": ".5e"}.items():
        write("port_text", name, text)


# ---- WAV images --------------------------------------------------------------

WAV_FORMATS = {
    "u8_mono": ["-r", "8000", "-e", "unsigned-integer", "-b", "8", "-c", "1"],
    "s16_stereo": ["-r", "22050", "-e", "signed-integer", "-b", "16", "-c", "2"],
    "s24_mono": ["-r", "44100", "-e", "signed-integer", "-b", "24", "-c", "1"],
    "float_stereo": ["-r", "48000", "-e", "floating-point", "-b", "32", "-c", "2"],
    "ima_adpcm": ["-r", "8000", "-e", "ima-adpcm", "-c", "1"],
    "ms_adpcm": ["-r", "8000", "-e", "ms-adpcm", "-c", "1"],
    "mu_law": ["-r", "8000", "-e", "mu-law", "-c", "1"],
    "six_channels": ["-r", "8000", "-e", "signed-integer", "-b", "16", "-c", "6"],
}


def wav_seeds():
    with tempfile.TemporaryDirectory() as tmp:
        for name, args in WAV_FORMATS.items():
            out = pathlib.Path(tmp) / (name + ".wav")
            subprocess.run(["sox", "-n", *args, str(out), "synth", "0.003", "sine", "440"], check=True)
            write("wav", name, out.read_bytes())
    # A RIFF header whose data chunk claims more than follows.
    header = b"RIFF" + struct.pack("<I", 36 + 1000) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16) + b"data" + struct.pack("<I", 1000)
    write("wav", "cut_short", header + b"\x00\x01" * 8)


if __name__ == "__main__":
    shutil.rmtree(CORPUS, ignore_errors=True)
    datagram_seeds()
    text_seeds()
    wav_seeds()

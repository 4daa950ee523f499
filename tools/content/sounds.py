#!/usr/bin/env python3
"""Synthesises the game's sounds as 16-bit mono WAV files: tones, sweeps and noise bursts.

  sounds.py MANIFEST OUT_ROOT              writes OUT_ROOT/Assets/Audio/<file> for every sound
  sounds.py --list MANIFEST                prints the files it would write, relative to OUT_ROOT
  sounds.py --track MANIFEST FILE OUT.wav  writes one music track as WAV (the build encodes it)
  sounds.py --list-tracks MANIFEST         prints the music tracks' file names, one a line

Manifest: {"sample_rate": hz, "sounds": [{"file", "duration" (s), "volume" (0..1),
"attack", "release" (s), "layers": [layer, ...]}]} where a layer is {"wave": sine, square,
triangle, saw or noise, "freq", "freq_end" (Hz, a linear sweep), "gain", "seed" (noise)}.
Sounds may repeat a note pattern with "notes": [[start s, duration s, freq Hz], ...].
Music tracks ("music": [...]) are loops: "bpm", "repeat", "bass" (a MIDI note or 0 for a rest
per beat), "lead" (one per half beat) and "drums" (a text per half beat: "k" kick, "h" hat,
"." rest); "volume".
"""
import io
import math
import struct
import sys
import wave

import contentlib


def outputs(manifest):
    return [f"Assets/Audio/{sound['file']}" for sound in manifest["sounds"]]


def oscillator(kind, phase):
    cycle = phase - math.floor(phase)
    if kind == "sine":
        return math.sin(2.0 * math.pi * cycle)
    if kind == "square":
        return 1.0 if cycle < 0.5 else -1.0
    if kind == "triangle":
        return 4.0 * cycle - 1.0 if cycle < 0.5 else 3.0 - 4.0 * cycle
    if kind == "saw":
        return 2.0 * cycle - 1.0
    raise ValueError(f"unknown wave {kind!r}")


def envelope(t, duration, attack, release):
    level = 1.0
    if attack > 0.0 and t < attack:
        level = t / attack
    if release > 0.0 and t > duration - release:
        level = min(level, max(0.0, (duration - t) / release))
    return level


def layer_samples(layer, count, rate):
    kind = layer.get("wave", "sine")
    gain = float(layer.get("gain", 1.0))
    out = [0.0] * count
    if kind == "noise":
        # A fixed linear congruential sequence: the same noise on every machine.
        state = int(layer.get("seed", 1)) & 0xFFFFFFFF
        smooth = float(layer.get("smooth", 0.0))
        previous = 0.0
        for i in range(count):
            state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
            value = state / 2147483648.0 - 1.0
            previous = previous * smooth + value * (1.0 - smooth)
            out[i] = previous * gain
        return out
    start = float(layer["freq"])
    end = float(layer.get("freq_end", start))
    phase = 0.0
    for i in range(count):
        frequency = start + (end - start) * i / max(1, count - 1)
        out[i] = oscillator(kind, phase) * gain
        phase += frequency / rate
    return out


def synthesise(sound, rate):
    duration = float(sound["duration"])
    count = max(1, int(round(duration * rate)))
    mix = [0.0] * count
    if "notes" in sound:
        for start, length, frequency in sound["notes"]:
            first = int(round(float(start) * rate))
            part = dict(sound.get("note_layer", {"wave": "square", "gain": 0.5}), freq=frequency)
            length_samples = int(round(float(length) * rate))
            samples = layer_samples(part, length_samples, rate)
            for i, value in enumerate(samples):
                if first + i < count:
                    mix[first + i] += value * envelope(i / rate, float(length), 0.005, min(0.05, float(length) / 2))
    for layer in sound.get("layers", []):
        for i, value in enumerate(layer_samples(layer, count, rate)):
            mix[i] += value
    return pcm_wave(mix, rate, float(sound.get("volume", 0.5)), duration, float(sound.get("attack", 0.005)),
                    float(sound.get("release", 0.05)))


def midi_frequency(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def add_note(mix, rate, start, length, layer, release=0.04):
    first = int(round(start * rate))
    count = int(round(length * rate))
    samples = layer_samples(layer, count, rate)
    for i, value in enumerate(samples):
        if first + i < len(mix):
            mix[first + i] += value * envelope(i / rate, length, 0.004, min(release, length / 2))


def synthesise_track(track, rate):
    beat = 60.0 / float(track["bpm"])
    bass, lead, drums = track.get("bass", []), track.get("lead", []), track.get("drums", "")
    bar = max(len(bass) * beat, len(lead) * beat / 2, len(drums) * beat / 2)
    repeat = int(track.get("repeat", 1))
    duration = bar * repeat
    mix = [0.0] * int(round(duration * rate))
    for turn in range(repeat):
        offset = turn * bar
        for i, note in enumerate(bass):
            if note:
                add_note(mix, rate, offset + i * beat, beat * 0.9,
                         {"wave": "triangle", "freq": midi_frequency(note), "gain": 0.55})
        for i, note in enumerate(lead):
            if note:
                add_note(mix, rate, offset + i * beat / 2, beat / 2 * 0.85,
                         {"wave": "square", "freq": midi_frequency(note), "gain": 0.18})
        for i, hit in enumerate(drums):
            if hit == "k":
                add_note(mix, rate, offset + i * beat / 2, 0.12,
                         {"wave": "sine", "freq": 110, "freq_end": 45, "gain": 0.7}, release=0.08)
            elif hit == "h":
                add_note(mix, rate, offset + i * beat / 2, 0.04,
                         {"wave": "noise", "seed": 7 + i, "gain": 0.15}, release=0.03)
    return pcm_wave(mix, rate, float(track.get("volume", 0.6)), duration, 0.0, 0.0)


def pcm_wave(mix, rate, volume, duration, attack, release):
    frames = bytearray()
    for i, value in enumerate(mix):
        level = value * volume * envelope(i / rate, duration, attack, release)
        frames += struct.pack("<h", int(round(max(-1.0, min(1.0, level)) * 32767)))
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as writer:
        writer.setnchannels(1)
        writer.setsampwidth(2)
        writer.setframerate(rate)
        writer.writeframes(bytes(frames))
    return buffer.getvalue()


def build(manifest, root):
    rate = int(manifest.get("sample_rate", 22050))
    files = [sound["file"] for sound in manifest["sounds"]]
    if len(set(files)) != len(files):
        raise ValueError("the sound manifest repeats a file")
    for sound in manifest["sounds"]:
        contentlib.write_file(root / "Assets" / "Audio" / sound["file"], synthesise(sound, rate))


def main(argv):
    import pathlib
    if len(argv) == 3 and argv[1] == "--list":
        print(";".join(outputs(contentlib.load_manifest(argv[2]))))
        return 0
    if len(argv) == 3 and argv[1] == "--list-tracks":
        for track in contentlib.load_manifest(argv[2]).get("music", []):
            print(track["file"])
        return 0
    if len(argv) == 5 and argv[1] == "--track":
        manifest = contentlib.load_manifest(argv[2])
        tracks = {track["file"]: track for track in manifest.get("music", [])}
        if argv[3] not in tracks:
            raise SystemExit(f"sounds.py: no music track {argv[3]!r}")
        contentlib.write_file(argv[4], synthesise_track(tracks[argv[3]], int(manifest.get("sample_rate", 22050))))
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build(contentlib.load_manifest(argv[1]), pathlib.Path(argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Writes the game's music, ambience and feedback sounds as WAV files into scenes/sounds/.

Standard library only, synthesised from sines, noise and envelopes with a fixed seed, so the same
script always writes the same bytes. The files are committed, so a build never needs this script;
run it after changing a sound:

    python3 scripts/make_sounds.py            # writes scenes/sounds/*.wav

Levels are part of the mix (docs/audio.md, "The mix"): every file is normalised to the peak that
its role is given there, so the sum of everything that may sound at once stays under the ceiling.
The loops (music, ambience) wrap their tails around to their start, so they repeat without a seam.
"""
import math
import os
import random
import struct
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes", "sounds")
RATE = 22050  # the engine resamples to its own rate; 22.05 kHz keeps the files (and the page) small
TAU = 2 * math.pi

# Peaks by role (linear, 1 = full scale); the scene's mix budget (MixBudget) relies on them.
PEAK_MUSIC = 0.58
PEAK_AMBIENCE = 0.06
PEAK_CUE = 0.22


def note(name):
    """'C4' -> Hz (A4 = 440)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


class Track:
    """A mono buffer; `wrap` folds anything written past the end back to the start (loops)."""

    def __init__(self, seconds, wrap=False):
        self.n = int(round(seconds * RATE))
        self.wrap = wrap
        self.data = [0.0] * self.n

    def add(self, start, samples, gain=1.0):
        i0 = int(round(start * RATE))
        for k, s in enumerate(samples):
            i = i0 + k
            if i >= self.n:
                if not self.wrap:
                    break
                i %= self.n
            self.data[i] += s * gain

    def limit(self, threshold, release=0.12, lookahead=0.004):
        """Brick-wall limiter with look-ahead: the loudest moments come down to `threshold` of the
        current peak, the rest keeps its level, so the loop is dense without clipping. Wraps
        around for loops, so the gain at the seam matches."""
        from collections import deque
        top = max(abs(s) for s in self.data) or 1.0
        thr = threshold * top
        la = max(1, int(lookahead * RATE))
        n = self.n
        idx = (lambda i: i % n) if self.wrap else (lambda i: min(i, n - 1))
        window = deque()
        env = [0.0] * n
        for i in range(n + la):  # sliding maximum of |x| over [i, i + la]
            v = abs(self.data[idx(i)])
            while window and window[-1][1] <= v:
                window.pop()
            window.append((i, v))
            j = i - la
            while window[0][0] < j:
                window.popleft()
            if j >= 0:
                env[j] = window[0][1]
        rel = 1 - math.exp(-1 / (release * RATE))
        g = 1.0
        for _ in range(2 if self.wrap else 1):  # a second pass settles the gain across the seam
            for i in range(n):
                target = min(1.0, thr / env[i]) if env[i] > 0 else 1.0
                g = target if target < g else g + (target - g) * rel
                if _ == (1 if self.wrap else 0):
                    self.data[i] *= g

    def normalise(self, peak):
        top = max(abs(s) for s in self.data) or 1.0
        self.data = [s * peak / top for s in self.data]

    def write(self, name):
        os.makedirs(OUT, exist_ok=True)
        path = os.path.join(OUT, name)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
                          for s in self.data)
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(frames)
        print(f"wrote {os.path.relpath(path)} ({self.n / RATE:.2f} s)")


def envelope(k, attack, decay, n):
    """Linear attack of `attack` samples, then exponential decay with time constant `decay` s."""
    if k < attack:
        return k / attack
    return math.exp(-(k - attack) / (decay * RATE)) * (1 - k / n) ** 0.5


class Noise:
    """Seeded white noise with a one-pole low-pass and high-pass, for hats, steps and hiss."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def white(self, n):
        return [self.rng.uniform(-1, 1) for _ in range(n)]

    @staticmethod
    def lowpass(xs, hz):
        a = 1 - math.exp(-TAU * hz / RATE)
        y, out = 0.0, []
        for x in xs:
            y += a * (x - y)
            out.append(y)
        return out

    @staticmethod
    def highpass(xs, hz):
        low = Noise.lowpass(xs, hz)
        return [x - l for x, l in zip(xs, low)]


# ----------------------------------------------------------------------------------------------
# Instruments: each returns a list of samples.

def pluck(freq, seconds, bright=0.35, decay=0.18):
    """A marimba-like pluck: the fundamental and a fourth partial that dies faster."""
    n = int(seconds * RATE)
    a = int(0.004 * RATE)
    out = []
    for k in range(n):
        t = k / RATE
        e = envelope(k, a, decay, n)
        out.append(e * (math.sin(TAU * freq * t) +
                        bright * math.exp(-t / (decay * 0.25)) * math.sin(TAU * 4 * freq * t)))
    return out


def pad(freqs, seconds, attack=0.25, release=0.4):
    """A soft chord: two slightly detuned triangle-ish voices per note, slow attack and release."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for f in freqs:
        for detune in (0.997, 1.003):
            g = f * detune
            for k in range(n):
                t = k / RATE
                e = min(1.0, t / attack, (seconds - t) / release)
                ph = TAU * g * t
                out[k] += e * (math.sin(ph) + math.sin(3 * ph) / 9) / (2 * len(freqs))
    return out


def bass(freq, seconds):
    n = int(seconds * RATE)
    a = int(0.006 * RATE)
    return [envelope(k, a, 0.22, n) *
            (math.sin(TAU * freq * k / RATE) + 0.3 * math.sin(TAU * 2 * freq * k / RATE))
            for k in range(n)]


def kick(seconds=0.3):
    n = int(seconds * RATE)
    out, ph = [], 0.0
    for k in range(n):
        t = k / RATE
        f = 45 + 95 * math.exp(-t / 0.04)
        ph += TAU * f / RATE
        out.append(math.exp(-t / 0.09) * math.sin(ph))
    return out


def snare(noise, seconds=0.18):
    n = int(seconds * RATE)
    body = Noise.highpass(noise.white(n), 900)
    return [math.exp(-k / (0.05 * RATE)) * (0.8 * body[k] + 0.35 * math.sin(TAU * 190 * k / RATE))
            for k in range(n)]


def hat(noise, seconds=0.045):
    n = int(seconds * RATE)
    hiss = Noise.highpass(noise.white(n), 5000)
    return [math.exp(-k / (0.012 * RATE)) * hiss[k] for k in range(n)]


def glide(f0, f1, seconds, noise_share=0.0, noise=None, decay=None, attack=0.003):
    """A sine gliding exponentially from f0 to f1, mixed with some noise, decaying to silence."""
    n = int(seconds * RATE)
    white = Noise.lowpass(noise.white(n), 3000) if noise_share and noise else [0.0] * n
    a = max(1, int(attack * RATE))
    d = decay or seconds / 3
    out, ph = [], 0.0
    for k in range(n):
        f = f0 * (f1 / f0) ** (k / n)
        ph += TAU * f / RATE
        out.append(envelope(k, a, d, n) *
                   ((1 - noise_share) * math.sin(ph) + noise_share * 2.5 * white[k]))
    return out


def bell(freq, seconds):
    """A bright chime: inharmonic partials with their own decays."""
    n = int(seconds * RATE)
    partials = ((1.0, 1.0, 0.6), (2.76, 0.5, 0.25), (5.4, 0.25, 0.12), (8.93, 0.12, 0.07))
    a = int(0.002 * RATE)
    out = []
    for k in range(n):
        t = k / RATE
        s = sum(g * math.exp(-t / d) * math.sin(TAU * freq * r * t) for r, g, d in partials)
        out.append((min(1.0, k / a) if a else 1.0) * s * (1 - k / n))
    return out


# ----------------------------------------------------------------------------------------------
# The pieces.

def music():
    """A bright, light loop: 8 bars of 4/4 at 120 bpm (16 s), I-V-vi-IV twice, the second time
    with a melody over the arpeggio."""
    beat = 0.5
    bar = 4 * beat
    track = Track(8 * bar, wrap=True)
    noise = Noise(7)
    chords = [("C", ["C4", "E4", "G4"], "C2"), ("G", ["B3", "D4", "G4"], "G1"),
              ("Am", ["C4", "E4", "A4"], "A1"), ("F", ["C4", "F4", "A4"], "F1")] * 2
    arp_order = [0, 1, 2, 1, 2, 1, 0, 1]
    melody = {4: ["E5", None, "G5", None, "A5", "G5", "E5", None],
              5: ["D5", None, "B4", None, "D5", None, "G5", None],
              6: ["C5", None, "E5", None, "A5", None, "G5", "E5"],
              7: ["F5", None, "E5", None, "C5", None, "C5", None]}
    for b, (_, triad, root) in enumerate(chords):
        t0 = b * bar
        track.add(t0, pad([note(x) for x in triad], bar + 0.3), 0.22)
        for i in range(8):  # eighth-note arpeggio an octave up
            f = note(triad[arp_order[i]]) * 2
            track.add(t0 + i * beat / 2, pluck(f, 0.45, decay=0.12), 0.16)
        for i, off in enumerate((0, 1.5, 2, 3.5)):  # bass: 1, the and of 2, 3, the and of 4
            track.add(t0 + off * beat, bass(note(root) * (2 if i % 2 else 1), 0.45), 0.42)
        for i in range(4):
            if i % 2 == 0:
                track.add(t0 + i * beat, kick(), 0.3)
            else:
                track.add(t0 + i * beat, snare(noise), 0.22)
        for i in range(8):
            track.add(t0 + i * beat / 2, hat(noise), 0.10 if i % 2 else 0.06)
        for i, m in enumerate(melody.get(b, [])):
            if m:
                track.add(t0 + i * beat / 2, pluck(note(m), 0.6, bright=0.2, decay=0.22), 0.2)
    track.limit(0.3)
    track.normalise(PEAK_MUSIC)
    track.write("music_loop.wav")


def ambience():
    """The factory's bed: a low mains hum, a rumble, air hiss and far-off soft clanks (8 s)."""
    seconds = 8.0
    track = Track(seconds, wrap=True)
    noise = Noise(11)
    n = track.n
    rumble = Noise.lowpass(Noise.lowpass(noise.white(n), 120), 120)
    hiss = Noise.highpass(Noise.lowpass(noise.white(n), 6000), 2000)
    for k in range(n):
        t = k / RATE
        wobble = 1 + 0.15 * math.sin(TAU * t / seconds)  # one slow swell a loop: no seam
        hum = math.sin(TAU * 100 * t) + 0.4 * math.sin(TAU * 200 * t) + 0.2 * math.sin(TAU * 300 * t)
        track.data[k] = 0.25 * wobble * hum + 9.0 * rumble[k] + 0.05 * hiss[k]
    for t, f in ((0.7, 310), (2.9, 247), (4.6, 330), (6.8, 262)):
        track.add(t, bell(f, 1.2), 0.35)
    track.normalise(PEAK_AMBIENCE)
    track.write("factory_ambience.wav")


def cue(name, samples):
    t = Track(len(samples) / RATE)
    t.add(0, samples)
    t.normalise(PEAK_CUE)
    t.write(name)


def cues():
    noise = Noise(23)
    # Start: a quick rising arpeggio and a chord.
    start = Track(1.0)
    for i, m in enumerate(("C5", "E5", "G5")):
        start.add(i * 0.07, pluck(note(m), 0.4, decay=0.12))
    for m in ("C5", "E5", "G5", "C6"):
        start.add(0.21, pluck(note(m), 0.75, decay=0.25), 0.6)
    cue("start.wav", start.data)
    # A resource item leaves its area for the worker's back: a short upward pop.
    cue("resource_pickup.wav", glide(420, 900, 0.08, decay=0.03))
    # An item lands on a column (the worker's back): a woody tock; the game raises its pitch
    # as the column grows.
    tock = [a + b for a, b in zip(pluck(620, 0.07, bright=0.6, decay=0.018),
                                  glide(2400, 1800, 0.07, 0.9, noise, decay=0.006))]
    cue("stack.wav", tock)
    # An item lands on a pile: a lower, heavier thunk.
    cue("unload.wav", [a + b for a, b in zip(glide(220, 110, 0.14, decay=0.04),
                                              glide(900, 500, 0.14, 0.8, noise, decay=0.015))])
    # A footstep: a soft scuff with a little body.
    n = int(0.07 * RATE)
    scuff = Noise.lowpass(noise.white(n), 1800)
    step = [math.exp(-k / (0.014 * RATE)) * (3 * scuff[k] + 0.5 * math.sin(TAU * 95 * k / RATE))
            for k in range(n)]
    cue("footstep.wav", step)
    # Unlock: a bell arpeggio over a held chord, with a shimmer on top.
    unlock = Track(1.6)
    for i, m in enumerate(("C5", "G5", "C6", "E6")):
        unlock.add(i * 0.09, bell(note(m), 1.3), 0.5)
    unlock.add(0.0, pad([note("C4"), note("E4"), note("G4")], 1.4, attack=0.05, release=0.9), 0.6)
    unlock.add(0.3, glide(3000, 6000, 0.8, 0.6, noise, decay=0.3), 0.15)
    cue("unlock.wav", unlock.data)
    # Upgrade: a rising sweep that lands on two chimes.
    up = Track(0.8)
    up.add(0.0, glide(330, 990, 0.3, decay=0.5, attack=0.02), 0.6)
    up.add(0.22, bell(note("G5"), 0.55), 0.5)
    up.add(0.32, bell(note("C6"), 0.5), 0.5)
    cue("upgrade.wav", up.data)


if __name__ == "__main__":
    music()
    ambience()
    cues()

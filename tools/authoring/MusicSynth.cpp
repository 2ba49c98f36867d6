/*
 * Renders the soundtrack one stereo frame at a time. SynthesizeMusic sizes the buffer, and a Synth
 * walks every frame index, turning it into a beat position, looking up the section's Mix and the
 * bar's chord, and summing pad, bass, arpeggio and drum voices. Oscillator phases, filter states
 * and the delay line live in the Synth and advance once per frame, so frames must be rendered in
 * order from zero. Drum noise is a hash of the frame index, so it repeats exactly between runs.
 * Render then fades both ends and soft-clips each sample to 16 bits.
 */
#include "tools/authoring/MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/authoring/ShowArrangement.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kMusicSampleRate;

// Equal temperament from MIDI note numbers: 69 gives 440 Hz and every 12 steps halves or doubles
// it, so 57 gives 220 Hz and 45 gives 110 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Am - F - C - G, one chord per bar: the bass root and three pad tones.
struct Chord {
  int root;
  std::array<int, 3> tones;
};
// Indexed by bar % 4 in Sample, so the four chords cycle every 16 beats.
constexpr Chord kProgression[] = {
    {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};

// Band-limited single-cycle tables read with linear interpolation.
class Wavetable {
 public:
  // harmonic k gets amplitude weights[k - 1] (sine phase)
  explicit Wavetable(const std::vector<double>& weights) : table_(kSize + 1) {
    // Sums the sine harmonics at kSize + 1 points; the extra point repeats point 0 (a full cycle),
    // so At can read table_[i + 1] at the last index without wrapping.
    for (int i = 0; i <= kSize; ++i) {
      double v = 0.0;
      for (size_t k = 0; k < weights.size(); ++k)
        v += weights[k] * std::sin(2.0 * kPi * double(k + 1) * i / kSize);
      table_[i] = v;
    }
    // Scales the table to a peak of 1; the 1e-9 floor avoids dividing by zero when the weights are
    // empty or all zero.
    double peak = 1e-9;
    for (double v : table_) peak = std::max(peak, std::fabs(v));
    for (double& v : table_) v /= peak;
  }
  // Interpolates between neighbouring entries; phase must stay below 1 or i + 1 runs past the
  // table. Example: phase 0.25 gives x = 512, so i = 512 and f = 0.
  double At(double phase) const {  // phase in [0, 1)
    const double x = phase * kSize;
    const int i = static_cast<int>(x);
    const double f = x - i;
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  static constexpr int kSize = 2048;
  std::vector<double> table_;
};

// Sawtooth: every harmonic, falling as 1/k (1, 0.5, 0.333 ...).
std::vector<double> SawWeights(int harmonics) {
  std::vector<double> w;
  for (int k = 1; k <= harmonics; ++k) w.push_back(1.0 / k);
  return w;
}
std::vector<double> SquareWeights(int harmonics) {
  std::vector<double> w;
  // Square: odd harmonics only, at 1/k; even ones get 0.
  for (int k = 1; k <= harmonics; ++k) w.push_back(k % 2 ? 1.0 / k : 0.0);
  return w;
}

struct Oscillator {
  double phase = 0.0;
  // Returns the phase before advancing, so the first sample reads phase 0; subtracting the floor
  // keeps phase in [0, 1) as Wavetable::At requires.
  double Step(double hz) {
    const double p = phase;
    phase += hz / kRate;
    phase -= std::floor(phase);
    return p;
  }
};

// Chamberlin state-variable low-pass filter.
struct LowPass {
  double low = 0.0, band = 0.0;
  double Run(double in, double cutoffHz, double resonance) {
    // The cutoff is capped at kRate / 6, 7350 Hz, so the hats' 7000 Hz sits just under it. At 1000
    // Hz, f = 2 sin(pi * 1000 / 44100) ≈ 0.142.
    const double f = 2.0 * std::sin(kPi * std::min(cutoffHz, kRate / 6.0) / kRate);
    low += f * band;
    // high uses the freshly updated low; resonance scales the band feedback, so a smaller value
    // damps less and rings more.
    const double high = in - low - resonance * band;
    band += f * high;
    return low;
  }
};

// Stateless white noise: a hash of the sample index, so no generator state
// is involved and every run gives the same drums.
double Noise(uint32_t n) {
  uint32_t x = n * 0x9E3779B1u;
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  x *= 0x297A2D39u;
  x ^= x >> 15;
  // Maps the 32-bit hash onto [-1, 1): 0 gives -1 and 2^31 gives 0.
  return x / 2147483648.0 - 1.0;
}

// How loud each part plays in a section, and how open the filters are.
struct Mix {
  // open scales the filter cutoffs in Pad, Bass and Arp; the other fields are gains, and a zero
  // gain skips that voice.
  double pad, bass, arp, kick, snare, hats, open;
};

// Parts ramp with progress: Intro at progress 0.5 plays the arpeggio at 0.175 with open at 0.325.
Mix MixFor(SectionPlace place) {
  const double p = place.progress;
  switch (place.kind) {
    case Section::Intro: return {1.0, 0.0, 0.35 * p, 0.0, 0.0, 0.0, 0.15 + 0.35 * p};
    case Section::Groove: return {0.7, 0.9, 0.0, 1.0, 0.0, 0.8, 0.5};
    case Section::Lift: return {0.7, 0.9, 0.7, 1.0, 0.8, 0.8, 0.6};
    case Section::Drive: return {0.6, 1.0, 0.8, 1.0, 1.0, 1.0, 0.75};
    case Section::Break: return {1.0, 0.4, 0.9, 0.0, 0.0, 0.0, 0.35 + 0.2 * p};
    case Section::Build: return {0.8, 0.0, 0.8, 1.0, 0.3 + 0.7 * p, 0.5, 0.3 + 0.7 * p};
    case Section::Drop: return {0.6, 1.0, 1.0, 1.0, 1.0, 1.0, 0.9};
    case Section::Finale: return {0.8, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    case Section::Outro: return {1.0 - 0.6 * p, 0.5 * (1 - p), 0.7 * (1 - p), 0.0, 0.0, 0.0, 0.4};
  }
  // A kind outside the listed ones gives an all-zero Mix, which silences every voice.
  return {};
}

class Synth {
 public:
  // The delay holds three quarters of a beat; with 0.5 s beats that is 16537 frames.
  explicit Synth(double seconds)
      : sections_(ArrangeShow(seconds)),
        saw_(SawWeights(24)),
        square_(SquareWeights(9)),
        delayLength_(static_cast<int>(0.75 * SecondsPerBeat() * kRate)),
        delayLeft_(delayLength_, 0.0),
        delayRight_(delayLength_, 0.0) {}

  // out must hold at least 2 * frames samples. The fade-out lasts 3 s or a quarter of the piece,
  // whichever is shorter: at 10 s it is the quarter, 110250 frames.
  void Render(std::vector<int16_t>& out, size_t frames) {
    const double fadeOutFrames = std::min(3.0 * kRate, frames / 4.0);
    for (size_t n = 0; n < frames; ++n) {
      double left = 0.0, right = 0.0;
      Sample(static_cast<uint32_t>(n), left, right);
      const double toEnd = double(frames - n);
      // At n = 0 the fade is 0, and on the last frame toEnd is 1, so both ends start and stop at
      // or near silence.
      const double fade = std::min({1.0, n / (0.05 * kRate), toEnd / fadeOutFrames});
      out[2 * n] = ToPcm(left * fade);
      out[2 * n + 1] = ToPcm(right * fade);
    }
  }

 private:
  static int16_t ToPcm(double x) {
    // tanh soft-clips before the hard clamp, and 32000 leaves headroom below 32767; an input of 1
    // gives tanh(1.1) ≈ 0.80, about 25600.
    const double y = std::tanh(x * 1.1);
    return static_cast<int16_t>(std::lround(std::clamp(y, -1.0, 1.0) * 32000.0));
  }

  void Sample(uint32_t n, double& left, double& right) {
    // Everything derives from the frame index alone. With 0.5 s beats, frame 44100 is beat 2, bar
    // 0, sixteenth 8 and step 8.
    const double beat = n / kRate / SecondsPerBeat();
    const Mix mix = MixFor(PlaceInShow(sections_, beat));
    const int bar = static_cast<int>(beat / 4.0);
    const Chord& chord = kProgression[bar % 4];
    const double inBeat = beat - std::floor(beat);
    const double sixteenth = beat * 4.0;
    const double inSixteenth = sixteenth - std::floor(sixteenth);
    const int step = static_cast<int>(sixteenth) % 16;  // step within the bar
    // The pads and bass duck under the kick, which gives the mix its pump.
    const double duck = mix.kick > 0.0 ? 1.0 - 0.45 * std::exp(-inBeat * 8.0) * mix.kick : 1.0;

    double padL = 0.0, padR = 0.0;
    // A skipped pad does not step its oscillators or filters, so they resume from where they
    // stopped.
    if (mix.pad > 0.0) Pad(chord, mix, beat, padL, padR);
    const double bass = mix.bass > 0.0 ? Bass(chord, mix, beat) : 0.0;
    const double arp = mix.arp > 0.0 ? Arp(chord, mix, step, inSixteenth) : 0.0;
    const double drums = Drums(n, mix, inBeat, step, inSixteenth, beat);

    // Arpeggio through a ping-pong delay for width.
    const double echoL = delayLeft_[delayPos_], echoR = delayRight_[delayPos_];
    // The dry arpeggio enters only the left line, and each side feeds the other at 0.45, so echoes
    // alternate sides and lose 0.45 per pass.
    delayLeft_[delayPos_] = arp + 0.45 * echoR;
    delayRight_[delayPos_] = 0.45 * echoL;
    delayPos_ = (delayPos_ + 1) % delayLength_;

    // The arp and echo gains differ between the channels, which offsets the arpeggio in the stereo
    // field.
    left = (padL * duck * 0.22 + bass * duck * 0.35 + arp * 0.16 + echoL * 0.1 + drums) * 0.8;
    right = (padR * duck * 0.22 + bass * duck * 0.35 + arp * 0.12 + echoR * 0.14 + drums) * 0.8;
  }

  void Pad(const Chord& chord, const Mix& mix, double beat, double& left, double& right) {
    // Each chord tone plays twice, detuned by ±0.35 % with one copy per channel; pad_ index t * 2
    // + d picks the oscillator.
    const double detune[2] = {0.9965, 1.0035};
    for (int t = 0; t < 3; ++t) {
      const double hz = NoteHz(chord.tones[t]);
      for (int d = 0; d < 2; ++d) {
        const double v = saw_.At(pad_[t * 2 + d].Step(hz * detune[d]));
        (d == 0 ? left : right) += v;
      }
    }
    // The sweep cycles over 32 beats. With open at 1 the cutoff moves between 1200 and 2800 Hz;
    // with open at 0 it stays at 300.
    const double sweep = 0.5 + 0.5 * std::sin(2.0 * kPi * beat / 32.0);
    const double cutoff = 300.0 + (900.0 + 1600.0 * sweep) * mix.open;
    left = padFilterL_.Run(left, cutoff, 0.7) * mix.pad;
    right = padFilterR_.Run(right, cutoff, 0.7) * mix.pad;
  }

  double Bass(const Chord& chord, const Mix& mix, double beat) {
    // Eighth notes on the root, every third one an octave up.
    const double eighth = beat * 2.0;
    // Of the bar's eight eighths, those numbered 3 and 6 (counting from 0) play an octave up;
    // inNote is the time in seconds since the current eighth began.
    const int index = static_cast<int>(eighth);
    const double inNote = (eighth - index) * SecondsPerBeat() / 2.0;  // seconds
    const int note = chord.root + (index % 8 == 3 || index % 8 == 6 ? 12 : 0);
    const double v = saw_.At(bassOsc_.Step(NoteHz(note)));
    const double env = std::exp(-inNote * 6.0);
    // The cutoff falls with the envelope from 1580 Hz (open at 1) towards 180 Hz, which gives each
    // note a pluck.
    const double cutoff = 180.0 + 1400.0 * env * mix.open;
    return bassFilter_.Run(v, cutoff, 0.5) * (0.6 + 0.4 * env) * mix.bass;
  }

  double Arp(const Chord& chord, const Mix& mix, int step, double inSixteenth) {
    // Up through the chord over two octaves, one note per sixteenth.
    static constexpr int kPattern[16] = {0, 1, 2, 3, 4, 5, 4, 3, 1, 2, 3, 5, 4, 2, 3, 1};
    const int k = kPattern[step];
    // k % 3 picks the chord tone, k / 3 adds an octave, and a further octave sits on top; for Am,
    // k = 4 gives 60 + 12 + 12 = 84.
    const int note = chord.tones[k % 3] + 12 * (k / 3) + 12;
    const double seconds = inSixteenth * SecondsPerBeat() / 4.0;
    // Decays to about 0.1 by the end of a 0.125 s sixteenth.
    const double env = std::exp(-seconds * 18.0);
    const double v = square_.At(arpOsc_.Step(NoteHz(note)));
    return arpFilter_.Run(v, 800.0 + 3500.0 * mix.open * env, 0.4) * env * mix.arp;
  }

  double Drums(uint32_t n, const Mix& mix, double inBeat, int step, double inSixteenth,
               double beat) {
    const double beatSeconds = inBeat * SecondsPerBeat();
    double out = 0.0;
    if (mix.kick > 0.0) {
      // Sine with a falling pitch; its phase is the integral of the sweep.
      const double t = beatSeconds;
      // The instantaneous frequency is 45 + 105 e^(-30t) Hz, falling from 150 Hz at the beat
      // towards 45. Using its integral as the phase keeps the sine continuous as the pitch drops;
      // the kick sounds on every beat.
      const double phase = 2.0 * kPi * (45.0 * t + (150.0 - 45.0) * (1.0 - std::exp(-t * 30.0)) / 30.0);
      out += std::sin(phase) * std::exp(-t * 7.0) * 0.9 * mix.kick;
    }
    if (mix.snare > 0.0) {
      const int beatInBar = static_cast<int>(beat) % 4;
      double t = -1.0;
      // Beats 1 and 3 of the bar, counting from 0; on other beats t stays -1 and no hit sounds.
      if (beatInBar == 1 || beatInBar == 3) t = beatSeconds;
      // Rolls in the last bar of a build: a hit on every sixteenth.
      const SectionPlace place = PlaceInShow(sections_, beat);
      // Once a Build's progress passes 0.75, the roll replaces the backbeat and restarts the
      // envelope on each sixteenth.
      if (place.kind == Section::Build && place.progress > 0.75)
        t = inSixteenth * SecondsPerBeat() / 4.0;
      if (t >= 0.0) {
        const double body = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t * 30.0);
        // The noise filter runs only during hits, so its state carries over from the previous hit.
        const double noise = snareFilter_.Run(Noise(n), 5000.0, 0.3) * std::exp(-t * 18.0);
        out += (0.35 * body + 0.55 * noise) * mix.snare;
      }
    }
    if (mix.hats > 0.0) {
      // Closed hats on the off-beat eighths, an open one before each bar.
      const bool open = step == 14;
      const bool hit = step % 4 == 2 || (mix.hats >= 1.0 && step % 2 == 1);
      if (hit || open) {
        const double t = inSixteenth * SecondsPerBeat() / 4.0;
        // The offset keeps the hats from replaying the snare's noise sample for sample.
        const double noise = Noise(n + 7919u);
        // Subtracting the low-pass output leaves the content above about 7000 Hz.
        const double high = noise - hatFilter_.Run(noise, 7000.0, 0.5);
        out += high * std::exp(-t * (open ? 12.0 : 45.0)) * 0.25 * mix.hats;
      }
    }
    return out;
  }

  std::vector<SectionSpan> sections_;
  Wavetable saw_, square_;
  // One oscillator per pad voice: three chord tones times two detunings.
  std::array<Oscillator, 6> pad_{};
  Oscillator bassOsc_, arpOsc_;
  LowPass padFilterL_, padFilterR_, bassFilter_, arpFilter_, snareFilter_, hatFilter_;
  int delayLength_;
  // Circular buffers of delayLength_ frames, each read and then overwritten at delayPos_.
  std::vector<double> delayLeft_, delayRight_;
  int delayPos_ = 0;
};

}  // namespace

std::vector<int16_t> SynthesizeMusic(double seconds) {
  // The frame count is truncated: 2.5 s gives 110250 frames, or 220500 samples.
  const size_t frames = static_cast<size_t>(seconds * kRate);
  std::vector<int16_t> out(frames * 2);
  Synth synth(seconds);
  synth.Render(out, frames);
  return out;
}

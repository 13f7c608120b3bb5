#pragma once

#include <optional>
#include <string>
#include <string_view>

// The waveform of a draw.io signal source, made from what its label says: an amplitude
// ("5V", "2.5 V", "5") and a frequency ("1kHz", "50 Hz"), in either order.
namespace tw {

struct WaveformLabel {
  std::optional<double> amplitude;  // volts
  std::optional<double> frequency;  // hertz
};

// Reads the amplitude and the frequency out of a value; words that are neither are passed
// over.
WaveformLabel ReadWaveformLabel(std::string_view value);

enum class WaveShape { kSine, kSquare, kTriangle };

// The source terms: "AC A SIN(0 A f)" for a sine, a PULSE between -A and A of
// period 1/f for a square or a triangle. Nothing when the label lacks what the shape needs
// (a sine its frequency, the others both).
std::optional<std::string> WaveformText(WaveShape shape, const WaveformLabel& label);

}  // namespace tw

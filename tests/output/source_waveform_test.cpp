#include "output/source_waveform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

// What a signal source's label gives, as the netlist writes it; nothing where the shape
// needs more than the label says.
TEST(SourceWaveform, LabelsGiveTheirWaveforms) {
  struct Case {
    WaveShape shape;
    std::string value, text;  // empty text: none
  };
  const std::vector<Case> cases = {
      {WaveShape::kSine, "1kHz", "AC 1 SIN(0 1 1000)"},
      {WaveShape::kSine, "5V 50Hz", "AC 5 SIN(0 5 50)"},
      {WaveShape::kSine, "2.5 V 1 kHz", "AC 2.5 SIN(0 2.5 1000)"},
      {WaveShape::kSine, "1MHz 10mV", "AC 0.01 SIN(0 0.01 1000000)"},
      {WaveShape::kSine, "5", ""},  // no frequency: the AC value is written as it is
      {WaveShape::kSquare, "5V 1kHz", "PULSE(-5 5 0 1e-06 1e-06 0.000499 0.001)"},
      {WaveShape::kSquare, "1kHz", ""},
      {WaveShape::kTriangle, "1 10Hz", "PULSE(-1 1 0 0.05 0.05 0 0.1)"},
      {WaveShape::kTriangle, "5V 0Hz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto text = WaveformText(c.shape, ReadWaveformLabel(c.value));
    EXPECT_EQ(text.value_or(""), c.text);
  }
}

}  // namespace
}  // namespace tw

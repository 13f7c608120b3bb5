#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tw {

class ShapeKinds;

struct StringTableEntry {
  int id;
  std::string_view text;
};

// The table compiled in from resources/strings.json.
std::span<const StringTableEntry> BuiltInStringTable();

// The numbered texts: messages, titles, and the shape-name beginnings by which element
// kinds are recognised. A translated table recognises other shape names.
class StringTable {
 public:
  StringTable();  // the built-in table
  explicit StringTable(std::span<const StringTableEntry> entries);

  // The text of `id`; the empty text for an id the table lacks.
  const std::string& Get(int id) const;
  // The shape kinds this table's texts recognise.
  const ShapeKinds& Kinds() const { return *kinds_; }

 private:
  std::unordered_map<int, std::string> texts_;
  std::shared_ptr<const ShapeKinds> kinds_;
};

// Text ids, named by their use.
namespace text_id {
inline constexpr int kProductTitle = 1;
inline constexpr int kDoneMessage = 2;
inline constexpr int kViewerCommand = 3;
inline constexpr int kHelpFile = 5;
inline constexpr int kCircuitTerminal = 6;
inline constexpr int kConnection = 7;
inline constexpr int kJunction = 8;
inline constexpr int kJunctionCell = 9;
inline constexpr int kTerminal = 10;
inline constexpr int kTitleStart = 11;
inline constexpr int kFirstGround = 12;  // 12..16
inline constexpr int kLastGround = 16;
inline constexpr int kCapacitor = 17;
inline constexpr int kResistor = 18;
inline constexpr int kBattery = 19;
inline constexpr int kDcSource = 20;
inline constexpr int kAcSource = 21;
inline constexpr int kErrorTitle = 22;
inline constexpr int kNoDrafton = 23;
inline constexpr int kNoDrawing = 24;
inline constexpr int kNotDrawingWindow = 25;
inline constexpr int kNoSelection = 26;
inline constexpr int kBadOutputPath = 27;
inline constexpr int kHeaderNotFound = 28;
inline constexpr int kDuplicateDesignation = 29;
inline constexpr int kTooManySpaces = 30;
inline constexpr int kIllegalSpace = 31;
inline constexpr int kNotConnected = 32;
inline constexpr int kDuplicateLabel = 33;
inline constexpr int kNotGlued = 34;
inline constexpr int kContinueOrStop = 35;
inline constexpr int kFileFilter = 36;
// Texts of this program beyond the original table.
inline constexpr int kHostFailed = 37;
inline constexpr int kWriteFailed = 38;
inline constexpr int kHelpFailed = 39;
inline constexpr int kViewFailed = 40;
inline constexpr int kInternalError = 41;
inline constexpr int kControlCharacter = 42;
inline constexpr int kUnwritableName = 43;
inline constexpr int kUnwritableValue = 44;
// Questions of error checking.
inline constexpr int kPartlyGlued = 47;
inline constexpr int kLooseEnds = 48;
inline constexpr int kNoElements = 49;
inline constexpr int kLabelWireCount = 50;
inline constexpr int kMoreShapes = 51;
// The output and its neighbouring files (read from the table, not loaded at start).
inline constexpr int kOutputIsDrawing = 55;
inline constexpr int kOutputIsHeader = 56;
inline constexpr int kHeaderUnusable = 57;
// Model cards and the user's libraries.
inline constexpr int kLibraryUnusable = 58;
inline constexpr int kLibraryControl = 59;
inline constexpr int kLibraryPathUnwritable = 60;
inline constexpr int kUnknownModel = 61;
inline constexpr int kUnwritableModelName = 62;
inline constexpr int kNoSessionBus = 65;
inline constexpr int kCannotStartDrafton = 66;
inline constexpr int kWrittenTo = 67;
// Simulation. Texts 76 and 77 hold the captions of a window each, parted by bars.
inline constexpr int kNetlistNotReadBack = 75;
inline constexpr int kSimulateCaptions = 76;
inline constexpr int kSweepCaptions = 77;
inline constexpr int kAnalysisUnreadable = 78;
inline constexpr int kSimulationFailed = 79;
inline constexpr int kSimulatorStopped = 80;
inline constexpr int kControlSection = 81;
inline constexpr int kResultsNotWritten = 82;
inline constexpr int kNoSuchProbe = 83;
inline constexpr int kNothingToPlot = 84;
// The dialogs' captions, parted by bars as in texts 76 and 77.
inline constexpr int kMainDialogCaptions = 85;
inline constexpr int kRunProgressCaptions = 86;
inline constexpr int kCompletionCaptions = 87;
// Two supply rails of one name labelled with different voltages.
inline constexpr int kRailVoltages = 88;
// After the partly glued elements: the nodes made for their unglued terminals.
inline constexpr int kUnconnectedNodes = 89;
inline constexpr int kMoreNodes = 90;
// The kinds written as subcircuit calls, which need a .subckt each.
inline constexpr int kSubcircuitCalls = 91;
// A designation whose first character would make its record another card or a comment.
inline constexpr int kCardDesignation = 92;
// Elements whose kind needs a value (resistors, capacitors, sources, ...) labelled without one.
inline constexpr int kNoValue = 93;
// A meter (ammeter, voltmeter, motor circle) reached by wires at other than two points.
inline constexpr int kMeterPoints = 94;
// A part no record can stand for (a noise or dependent source, a wave without its label).
inline constexpr int kRefusedPart = 95;
// The command line's own words for a question it answers by --on-warning.
inline constexpr int kCliNotGlued = 100;
inline constexpr int kCliContinuing = 101;
inline constexpr int kCliStopped = 102;
// Drawing checks: the table's headings and the verdicts.
inline constexpr int kCheckTable = 103;
// The annotated copy: a wire's end joined by where it lies, not by glue.
inline constexpr int kGluedByGeometry = 105;
// Values that are not SPICE numbers, expressions or source terms.
inline constexpr int kUnreadableValues = 111;
// Values that ngspice reads otherwise than they look ("4k7" as 4k).
inline constexpr int kMisreadValues = 112;
// Before a simulation: elements that need a value and have none, which it refuses.
inline constexpr int kSimulationNeedsValues = 113;
// Before a simulation, the hazards of the circuit's graph: no ground, nodes with no DC path
// to ground, nodes of one terminal, an AC analysis without an AC source, a transient
// without a changing source.
inline constexpr int kNoGround = 114;
inline constexpr int kNoDcPath = 115;
inline constexpr int kOneTerminalNodes = 116;
inline constexpr int kNoAcSource = 117;
inline constexpr int kNoChangingSource = 118;
// After a simulation: the simulator's own warnings.
inline constexpr int kSimulatorWarnings = 119;
// Under the nodes of a question, the heading of the shapes on them.
inline constexpr int kShapesOnNodes = 120;
inline constexpr int kMoreLines = 121;
// The ngspice worker process, its limits and the checks made before it is given a run.
inline constexpr int kWorkerMissing = 130;
inline constexpr int kWorkerEnded = 131;
inline constexpr int kSimulationLimit = 132;
inline constexpr int kAnalysisRefused = 133;
inline constexpr int kTooManyPoints = 134;
inline constexpr int kUnknownSweepName = 135;
// The memory ran out after the drawing was read.
inline constexpr int kTooLargeToConvert = 140;
// A missing output path's folder, after text 27.
inline constexpr int kMissingFolder = 141;
// After text 23 when no viewer was found: how to get one, and where it was looked for.
inline constexpr int kHowToInstall = 142;
// The dialogs' annotated copy of a draw.io drawing: the main dialog's captions for it, parted
// by bars, the message when it is not written and its reasons (parted by bars in the order of
// findings::CopyProblem, then "cannot be written"), and the completion dialog's line.
inline constexpr int kAnnotateCaptions = 150;
inline constexpr int kCopyNotWritten = 151;
inline constexpr int kCopyProblems = 152;
inline constexpr int kCopyWrittenTo = 153;
}  // namespace text_id

// The `index`th of the parts of `text` that bars separate, from 0; empty past the last.
std::string TextPart(std::string_view text, std::size_t index);

}  // namespace tw

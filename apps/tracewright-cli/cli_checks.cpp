#include "cli_checks.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "model/text.h"
#include "sim/sim_message.h"
#include "sim/simulation.h"

namespace tw::cli {
namespace {

// The table's columns are cut here, so that a long text from a drawing keeps it readable.
constexpr std::size_t kMostShown = 60;

std::string Cell(const std::string& text) {
  std::string shown = VisibleText(text);
  if (CharacterCount(shown) <= kMostShown) return shown;
  std::size_t cut = kMostShown;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
  return shown.substr(0, cut) + "...";
}

std::string ResultText(const CheckRow& row, const StringTable& table) {
  const std::string& headings = table.Get(text_id::kCheckTable);
  if (!row.verdict || !row.verdict->value) return TextPart(headings, 6);
  return TextPart(headings, row.verdict->passed ? 4 : 5);
}

}  // namespace

std::vector<CheckRow> CollectChecks(const PageFacts& page) {
  std::vector<CheckRow> rows;
  for (const ShapeFact& shape : page.shapes) {
    for (const std::string& text : shape.checks) {
      CheckRow& row = rows.emplace_back();
      row.text = text;
      row.shapeName = shape.name;
      row.parsed = sim::ParseDrawingCheck(text);
      if (const auto* problem = std::get_if<std::string>(&row.parsed)) row.problem = *problem;
    }
  }
  return rows;
}

void JudgeChecks(std::vector<CheckRow>& rows, const std::string& netlist,
                 const StringTable& table) {
  // One simulation per analysis, in the order the checks first need them.
  std::vector<std::string> cards;
  std::map<std::string, sim::Analysis> analyses;
  for (const CheckRow& row : rows) {
    if (const auto* check = std::get_if<sim::DrawingCheck>(&row.parsed)) {
      const sim::Analysis analysis = sim::AnalysisFor(*check);
      if (analyses.emplace(analysis.Card(), analysis).second) cards.push_back(analysis.Card());
    }
  }
  for (const std::string& card : cards) {
    std::optional<sim::Results> results;
    std::string failure;
    try {
      results = sim::Simulate(netlist, analyses.at(card));
    } catch (const sim::SimulationError& error) {
      failure = table.Get(error.TextId()) + " " + error.Detail();
    }
    for (CheckRow& row : rows) {
      const auto* check = std::get_if<sim::DrawingCheck>(&row.parsed);
      if (check == nullptr || sim::AnalysisFor(*check).Card() != card) continue;
      if (!results) {
        row.problem = failure;
        continue;
      }
      row.verdict = sim::Judge(*check, *results);
      if (!row.verdict->value) row.problem = row.verdict->valueText;
    }
  }
}

void PrintCheckTable(std::ostream& out, const std::vector<CheckRow>& rows,
                     const StringTable& table) {
  const std::string& headings = table.Get(text_id::kCheckTable);
  std::vector<std::vector<std::string>> lines;
  lines.push_back(
      {TextPart(headings, 0), TextPart(headings, 1), TextPart(headings, 2), TextPart(headings, 3)});
  for (const CheckRow& row : rows) {
    const auto* check = std::get_if<sim::DrawingCheck>(&row.parsed);
    const bool valued = row.verdict && row.verdict->value;
    lines.push_back({Cell(row.text), valued ? row.verdict->valueText : Cell(row.problem),
                     check ? sim::LimitText(*check) : "", ResultText(row, table)});
  }
  std::vector<std::size_t> widths(4, 0);
  for (const auto& line : lines)
    for (std::size_t c = 0; c < 4; ++c) widths[c] = std::max(widths[c], CharacterCount(line[c]));
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t c = 0; c < 4; ++c) {
      text += line[c];
      if (c + 1 < 4) text += std::string(widths[c] - CharacterCount(line[c]) + 2, ' ');
    }
    out << text << '\n';
  }
}

bool AllPassed(const std::vector<CheckRow>& rows) {
  return std::all_of(rows.begin(), rows.end(), [](const CheckRow& row) { return row.Passed(); });
}

}  // namespace tw::cli

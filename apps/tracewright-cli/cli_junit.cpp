#include "cli_junit.h"

#include <pugixml.hpp>
#include <sstream>

#include "sim/drawing_check.h"

namespace tw::cli {
namespace {

// XML 1.0 has no control characters but tab and the line breaks.
std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7F) || c == '\n' || c == '\t') out += c;
  }
  return out;
}

void Set(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name) = XmlText(value).c_str();
}

void Counts(pugi::xml_node node, std::size_t tests, std::size_t failures) {
  Set(node, "tests", std::to_string(tests));
  Set(node, "failures", std::to_string(failures));
  Set(node, "errors", "0");
  Set(node, "skipped", "0");
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

void AddCheck(pugi::xml_node suite, const std::string& className, const CheckRow& row) {
  pugi::xml_node test = suite.append_child("testcase");
  Set(test, "classname", className);
  Set(test, "name", row.text);
  if (row.Passed()) return;
  pugi::xml_node failure = test.append_child("failure");
  const auto* check = std::get_if<sim::DrawingCheck>(&row.parsed);
  std::string message;
  if (row.verdict && row.verdict->value && check != nullptr) {
    message = row.verdict->valueText + ", not " + sim::LimitText(*check);
  } else {
    message = row.problem;
  }
  Set(failure, "message", message);
  Set(failure, "type", "drawing check");
  failure.text().set(XmlText(row.text + "\n" + message + "\nshape: " + row.shapeName).c_str());
}

void AddWarning(pugi::xml_node suite, const std::string& className, const Warning& warning) {
  pugi::xml_node test = suite.append_child("testcase");
  Set(test, "classname", className);
  Set(test, "name", FirstLine(warning.prompt));
  pugi::xml_node failure = test.append_child("failure");
  Set(failure, "message", FirstLine(warning.prompt));
  Set(failure, "type", "warning");
  std::string text = warning.prompt;
  for (const std::string& shape : warning.shapes) text += "\n  " + shape;
  failure.text().set(XmlText(text).c_str());
}

}  // namespace

std::string JunitText(const std::string& drawingName, const std::vector<CheckRow>& checks,
                      const std::vector<Warning>& warnings) {
  std::size_t failedChecks = 0;
  for (const CheckRow& row : checks) failedChecks += !row.Passed();
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node all = doc.append_child("testsuites");
  Set(all, "name", "tracewright " + drawingName);
  Counts(all, checks.size() + warnings.size(), failedChecks + warnings.size());

  pugi::xml_node checkSuite = all.append_child("testsuite");
  Set(checkSuite, "name", "drawing checks");
  Counts(checkSuite, checks.size(), failedChecks);
  for (const CheckRow& row : checks) AddCheck(checkSuite, drawingName + ".drawing checks", row);

  pugi::xml_node warningSuite = all.append_child("testsuite");
  Set(warningSuite, "name", "warnings");
  Counts(warningSuite, warnings.size(), warnings.size());
  for (const Warning& warning : warnings)
    AddWarning(warningSuite, drawingName + ".warnings", warning);

  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

}  // namespace tw::cli

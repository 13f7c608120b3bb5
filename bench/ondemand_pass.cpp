/*
 * Walks a JSON drawing front to back and adds up shapes, connects and text bytes in one Counts,
 * which main owns and hands by reference through Pass to Shapes and Connects. On-Demand parses
 * lazily from a single cursor, so a value has to be taken while its field is the current one. The
 * helpers hand the first simdjson error straight back, and main then reports it instead of the
 * counts.
 */
#include <simdjson.h>

#include <cstdio>
#include <iostream>
#include <string_view>

// ondemand_pass FILE: the floor for reading a native drawing. One simdjson On-Demand pass
// over the file that touches every selected name, every shape's name and text and
// every connect's four members, as a reader must, and builds nothing. Prints the counts so nothing
// is skipped.
namespace {

struct Counts {
  std::size_t shapes = 0;
  std::size_t connects = 0;
  std::size_t bytes = 0;  // of the texts touched
};

void Touch(std::string_view text, Counts& counts) { counts.bytes += text.size(); }

// Recurses where a shape has a member list of its own, so a group is counted after its members and
// deep nesting costs stack: a group of two plain shapes adds 3.
simdjson::error_code Shapes(simdjson::ondemand::array shapes, Counts& counts) {
  for (auto item : shapes) {
    simdjson::ondemand::object shape;
    if (auto error = item.get_object().get(shape)) return error;
    for (auto field : shape) {
      std::string_view key;
      if (auto error = field.unescaped_key().get(key)) return error;
      if (key == "name" || key == "text") {
        std::string_view text;
        // The bytes counted are those left after unescaping: a text written as a\nb takes four
        // bytes in the file and adds 3.
        if (auto error = field.value().get_string().get(text)) return error;
        Touch(text, counts);
      } else if (key == "shapes") {
        simdjson::ondemand::array members;
        if (auto error = field.value().get_array().get(members)) return error;
        if (auto error = Shapes(members, counts)) return error;
      }
    }
    ++counts.shapes;
  }
  return simdjson::SUCCESS;
}

simdjson::error_code Connects(simdjson::ondemand::array connects, Counts& counts) {
  for (auto item : connects) {
    simdjson::ondemand::object connect;
    if (auto error = item.get_object().get(connect)) return error;
    for (auto field : connect) {
      // The keys are not looked at, so a member of another name counts too, and one that is not a
      // string ends the pass with an error.
      std::string_view text;
      if (auto error = field.value().get_string().get(text)) return error;
      Touch(text, counts);
    }
    ++counts.connects;
  }
  return simdjson::SUCCESS;
}

simdjson::error_code Pass(simdjson::ondemand::document& doc, Counts& counts) {
  simdjson::ondemand::object root;
  if (auto error = doc.get_object().get(root)) return error;
  for (auto field : root) {
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return error;
    if (key == "selection") {
      simdjson::ondemand::array names;
      if (auto error = field.value().get_array().get(names)) return error;
      for (auto name : names) {
        std::string_view text;
        if (auto error = name.get_string().get(text)) return error;
        Touch(text, counts);
      }
      continue;
    }
    // Leaving a value unread is enough: the field iterator steps over it before it gives the next
    // key.
    if (key != "pages") continue;
    simdjson::ondemand::array pages;
    if (auto error = field.value().get_array().get(pages)) return error;
    for (auto page : pages) {
      simdjson::ondemand::object object;
      if (auto error = page.get_object().get(object)) return error;
      for (auto member : object) {
        std::string_view name;
        if (auto error = member.unescaped_key().get(name)) return error;
        simdjson::ondemand::array list;
        if (name == "shapes") {
          if (auto error = member.value().get_array().get(list)) return error;
          if (auto error = Shapes(list, counts)) return error;
        } else if (name == "connects") {
          if (auto error = member.value().get_array().get(list)) return error;
          if (auto error = Connects(list, counts)) return error;
        }
      }
    }
  }
  return simdjson::SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ondemand_pass FILE\n";
    return 2;
  }
  // On-Demand may read past the end of the JSON, and load allocates the spare bytes that this
  // needs.
  simdjson::padded_string text;
  if (auto error = simdjson::padded_string::load(argv[1]).get(text)) {
    std::cerr << argv[1] << ": " << simdjson::error_message(error) << '\n';
    return 2;
  }
  // doc refers to both parser and text, so they are declared before it and outlive it.
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document doc;
  Counts counts;
  simdjson::error_code error = parser.iterate(text).get(doc);
  if (!error) error = Pass(doc, counts);
  if (error) {
    std::cerr << argv[1] << ": " << simdjson::error_message(error) << '\n';
    return 1;
  }
  std::printf("%zu shapes, %zu connects, %zu bytes of text\n", counts.shapes, counts.connects,
              counts.bytes);
  return 0;
}

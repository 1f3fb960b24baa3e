/*
 * Turns the JSON text of one language into a TextTable by handling parser events as they arrive,
 * without building a JSON tree. FromJson drives the reader, which holds a key until its value
 * comes and then passes both to Add. Errors leave as exceptions, so a caller gets a whole table or
 * none.
 */
#include "game/localisation/TextTable.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/io/Format.h"

namespace {

// Reads the members of the one top-level object straight into the table, so that the file's order
// is kept and a repeated key is caught (a JSON object would keep only one of the two).
class TableReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  TableReader(TextTable& table, std::string_view source) : table_(table), source_(source) {}

  bool null() override { return NotAText("null"); }
  bool boolean(bool) override { return NotAText("a boolean"); }
  bool number_integer(number_integer_t) override { return NotAText("a number"); }
  bool number_unsigned(number_unsigned_t) override { return NotAText("a number"); }
  bool number_float(number_float_t, const string_t&) override { return NotAText("a number"); }
  bool binary(binary_t&) override { return NotAText("binary data"); }
  bool start_array(std::size_t) override { return NotAText("an array"); }
  // Not reached in a parse, because start_array throws first.
  bool end_array() override { return false; }

  bool string(string_t& value) override {
    if (depth_ != 1 || !haveKey_) return NotAText("a text outside the table's object");
    table_.Add(std::move(key_), std::move(value), source_);
    // key_ has just been moved from; clearing the flag stops NotAText from naming it in a later
    // message.
    haveKey_ = false;
    return true;
  }
  bool start_object(std::size_t) override {
    if (depth_ != 0) return NotAText("an object");
    depth_ = 1;
    return true;
  }
  bool key(string_t& value) override {
    key_ = std::move(value);
    haveKey_ = true;
    return true;
  }
  bool end_object() override {
    depth_ = 0;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::json::exception& error) override {
    throw std::runtime_error(engine::Format("{0}: not a valid language file at byte {1}: {2}", source_,
                                            position, std::string_view(error.what())));
  }

 private:
  bool NotAText(std::string_view what) {
    if (haveKey_) {
      throw std::runtime_error(
          engine::Format("{0}: the value of {1} is {2}, not a text", source_, std::string_view(key_), what));
    }
    throw std::runtime_error(
        engine::Format("{0}: found {1} where the table expects a text key", source_, what));
  }

  TextTable& table_;
  std::string_view source_;
  std::string key_;
  bool haveKey_ = false;
  int depth_ = 0;
};

}  // namespace

TextTable TextTable::FromJson(std::string_view json, std::string_view source) {
  TextTable table;
  TableReader reader(table, source);
  // The returned flag can be ignored, since each rejected event and each syntax error throws.
  nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
  return table;
}

void TextTable::Add(std::string key, std::string text, std::string_view source) {
  auto [it, inserted] = map_.try_emplace(std::move(key), std::move(text));
  if (!inserted) {
    throw std::runtime_error(engine::Format("{0}: the text key {1} is there twice", source, it->first));
  }
  // Map nodes keep their address when the map rehashes or is moved, so these pointers stay valid
  // after later insertions and after the table is returned.
  order_.push_back(&*it);
}

// `forgeline prefs`: the text table and the JSON listing of a store.
#include "app/prefs_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/prefs/pref_file_reader.h"

namespace {

using engine::PrefMap;
using engine::PrefRecords;
using engine::PrefValue;

// Shortest text that reads back as the same float ("0.1", "-0", "1e-45", "inf", "nan").
std::string FormatFloat(float f) {
  // The shortest form of a float takes at most about 15 characters ("-1.1754944e-38"), so 32 are
  // enough and ec needs no check. to_chars writes no terminating zero, hence the string built from
  // the range.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, end);
}

std::string FormatValue(const PrefValue& v) {
  return v.type == PrefValue::Type::Int ? std::to_string(v.i) : FormatFloat(v.f);
}

const char* TypeName(const PrefValue& v) {
  return v.type == PrefValue::Type::Int ? "int" : "float";
}

// Takes an unsigned char so that both halves index 0 to 15; a negative char would index before the
// table. 0x1f with the prefix "\x" gives "\x1f".
std::string Hex(unsigned char c, const char* prefix) {
  static const char* digits = "0123456789abcdef";
  return std::string(prefix) + digits[c >> 4] + digits[c & 15];
}

// Keys are printed as they are, but a control character would break the table's lines.
std::string TextKey(std::string_view key) {
  // Bytes from 0x80 up pass through unchanged, which keeps UTF-8 keys readable.
  std::string out;
  for (unsigned char c : key)
    out += c < 0x20 || c == 0x7f ? Hex(c, "\\x") : std::string(1, char(c));
  return out;
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7f) {
      out += Hex(c, "\\u00");
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// JSON has no NaN or infinity: those floats become the strings JavaScript would print.
std::string JsonValue(const PrefValue& v) {
  // The type is tested first because v.f is the value only for floats.
  if (v.type == PrefValue::Type::Int || std::isfinite(v.f)) return FormatValue(v);
  if (std::isnan(v.f)) return "\"NaN\"";
  return v.f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
}

void PrintTable(const PrefMap& values, std::ostream& out) {
  // Starts at the length of the heading "key". Widths are taken from the escaped text, as printed;
  // a raw length could be shorter, and the unsigned subtraction in row would then wrap around.
  // With "volume" as the longest key the width is 6, and "hp" is followed by 6 - 2 + 2 = 6 spaces.
  size_t keyWidth = 3;
  for (const auto& [key, v] : values) keyWidth = std::max(keyWidth, TextKey(key).size());
  auto row = [&](const std::string& key, const std::string& type, const std::string& value) {
    out << key << std::string(keyWidth - key.size() + 2, ' ') << type
        << std::string(7 - type.size(), ' ') << value << '\n';
  };
  row("key", "type", "value");
  for (const auto& [key, v] : values) row(TextKey(key), TypeName(v), FormatValue(v));
  if (values.empty()) out << "(no keys)\n";
}

// Records are the game's own bytes: a line each with its size, after the keys (none: no section).
void PrintRecordTable(const PrefRecords& records, std::ostream& out) {
  if (records.empty()) return;
  // The length of the heading "record", which keeps nameWidth - 6 from going below zero.
  size_t nameWidth = 6;
  for (const auto& [name, bytes] : records) nameWidth = std::max(nameWidth, TextKey(name).size());
  out << "\nrecord" << std::string(nameWidth - 6 + 2, ' ') << "bytes\n";
  for (const auto& [name, bytes] : records)
    out << TextKey(name) << std::string(nameWidth - TextKey(name).size() + 2, ' ') << bytes.size()
        << '\n';
}

void PrintJson(const std::string& path, const PrefMap& values, const PrefRecords& records,
               std::ostream& out) {
  out << "{\n  \"path\": " << JsonString(path) << ",\n  \"prefs\": [";
  // The separator goes before each entry and gains its comma after the first, so no comma trails
  // the last one.
  const char* separator = "\n";
  for (const auto& [key, v] : values) {
    out << separator << "    {\"key\": " << JsonString(key) << ", \"type\": \"" << TypeName(v)
        << "\", \"value\": " << JsonValue(v) << "}";
    separator = ",\n";
  }
  // An empty store prints as [] on one line.
  out << (values.empty() ? "]" : "\n  ]");
  // The "records" member is left out when there are none, so a reader of the JSON must not count
  // on it.
  if (!records.empty()) {
    out << ",\n  \"records\": [";
    separator = "\n";
    for (const auto& [name, bytes] : records) {
      out << separator << "    {\"name\": " << JsonString(name) << ", \"bytes\": " << bytes.size()
          << "}";
      separator = ",\n";
    }
    out << "\n  ]";
  }
  out << "\n}\n";
}

}  // namespace

// The exit code is 0 or 1. When the store cannot be read, the message goes to err and out stays
// untouched, so a consumer of the JSON never gets half a document.
int RunPrefsCommand(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
  engine::PrefFileContents contents = engine::ReadPrefFile(path);
  if (!contents.ok) {
    err << "forgeline prefs: " << path << ": " << contents.error << '\n';
    return 1;
  }
  if (json) {
    PrintJson(path, contents.values, contents.records, out);
  } else {
    PrintTable(contents.values, out);
    PrintRecordTable(contents.records, out);
  }
  return 0;
}

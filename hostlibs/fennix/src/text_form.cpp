/*
 * Converts a capture configuration to and from a line-based UTF-16 text. SerializeConfiguration
 * writes a fixed header and then every field as a named record. ParseConfiguration hands the text
 * to a one-shot Parser that fills a caller-supplied CaptureConfiguration. Strings travel quoted,
 * with AppendQuoted producing the escapes that ReadString and ReadEscape undo. The Parser keeps
 * one forward-only cursor plus the current line number and line start, so its Fail can report any
 * problem as a 1-based line and column in the shared TextFormError.
 */
#include "text_form.h"

#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>

namespace fennix {
namespace {

// Must form the entire first line, with nothing between it and the line feed.
constexpr std::u16string_view kHeader = u"FENNIX-CONFIGURATION 1";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendAscii(std::u16string& out, std::string_view ascii) {
  out.append(ascii.begin(), ascii.end());
}

void AppendInteger(std::u16string& out, int value) {
  AppendAscii(out, std::to_string(value));
}

void AppendCodeUnitEscape(std::u16string& out, char16_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += u"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<char16_t>(kHex[(c >> shift) & 0xF]);
}

// Controls and unpaired surrogates are escaped so the text stays printable and
// converts cleanly to UTF-8; everything else, proper surrogate pairs included, is kept.
void AppendQuoted(std::u16string& out, std::u16string_view text) {
  // Each quoted field starts with its own separating space, which is the space ReadSeparator
  // expects before the opening quote.
  out += u' ';
  out += u'"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'\\': out += u"\\\\"; continue;
      case u'"': out += u"\\\""; continue;
      case u'\n': out += u"\\n"; continue;
      case u'\r': out += u"\\r"; continue;
      case u'\t': out += u"\\t"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      AppendCodeUnitEscape(out, c);
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += c;
      out += text[++i];
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendCodeUnitEscape(out, c);
    } else {
      out += c;
    }
  }
  out += u'"';
}

// One pass over the text; the cursor never moves back, so parsing is linear.
class Parser {
 public:
  // Keeps references, not copies, to the text, the result and the error, so all three must outlive
  // Parse; parsed values are written straight into result field by field.
  Parser(std::u16string_view text, CaptureConfiguration& result, TextFormError& error)
      : text_(text), result_(result), error_(error) {}

  bool Parse() {
    // The header may end the text or be followed by a line feed; "FENNIX-CONFIGURATION 12" matches
    // the prefix but fails because the next unit is '2', not a line feed.
    const bool headerLine = text_.substr(0, kHeader.size()) == kHeader &&
                            (text_.size() == kHeader.size() || text_[kHeader.size()] == u'\n');
    if (!headerLine) return Fail(0, "expected the header \"FENNIX-CONFIGURATION 1\"");
    position_ = kHeader.size();
    // Consumes the header's line feed and moves line_ to 2, so errors in the first record report
    // the right line.
    if (!EndLine()) return false;
    // Each pass reads one record and its line end; a text ending in a line feed stops cleanly
    // because position_ then equals the size, while an empty line in the middle fails as a missing
    // record name.
    while (position_ < text_.size()) {
      if (!ParseRecord() || !EndLine()) return false;
    }
    return true;
  }

 private:
  enum class Record {
    kControlId, kMaxItemCount, kPointOfInterest, kCaptureAllImages, kQuery, kSymbol,
    kCommand, kLastCaptureError
  };
  struct RecordName {
    std::u16string_view text;
    Record record;
    bool once;  // a single-valued record may appear at most once
  };
  // Searched linearly by name; an entry's index also selects its seen_ slot, so the two stay
  // aligned by position.
  static constexpr RecordName kRecords[] = {
      {u"controlId", Record::kControlId, true},
      {u"maxItemCount", Record::kMaxItemCount, true},
      {u"pointOfInterest", Record::kPointOfInterest, true},
      {u"captureAllImages", Record::kCaptureAllImages, true},
      {u"query", Record::kQuery, false},
      {u"symbol", Record::kSymbol, false},
      {u"command", Record::kCommand, false},
      {u"lastCaptureError", Record::kLastCaptureError, true},
  };

  bool ParseRecord() {
    const std::size_t nameStart = position_;
    while (position_ < text_.size() && IsNameCharacter(text_[position_])) ++position_;
    const std::u16string_view name = text_.substr(nameStart, position_ - nameStart);
    // Names are runs of ASCII letters only, so a line starting with a digit, space or quote fails
    // here.
    if (name.empty()) return Fail(nameStart, "expected a record name");
    std::size_t index = 0;
    while (index < std::size(kRecords) && kRecords[index].text != name) ++index;
    if (index == std::size(kRecords)) {
      return Fail(nameStart, "unknown record \"" + Narrow(name) + "\"");
    }
    // Repeatable records skip the duplicate check and simply append to their lists.
    if (kRecords[index].once) {
      if (seen_[index]) return Fail(nameStart, "duplicate record \"" + Narrow(name) + "\"");
      seen_[index] = true;
    }
    switch (kRecords[index].record) {
      case Record::kControlId: return ReadString(result_.controlId);
      case Record::kMaxItemCount: return ReadInteger(result_.maxItemCount);
      case Record::kPointOfInterest:
        // The flag and both coordinates are read even when the flag is 0, so every pointOfInterest
        // record carries three fields.
        return ReadFlag(result_.hasPointOfInterest) && ReadInteger(result_.pointX) &&
               ReadInteger(result_.pointY);
      case Record::kCaptureAllImages: return ReadFlag(result_.captureAllImages);
      case Record::kQuery: return ReadStringInto(result_.queries);
      case Record::kSymbol: return ReadStringInto(result_.referencedSymbols);
      case Record::kCommand: {
        std::u16string setName;
        ControlCommand command;
        if (!ReadString(setName) || !ReadString(command.name) || !ReadString(command.type) ||
            !ReadString(command.value)) {
          return false;
        }
        // All four strings must parse before AddCommand runs, so a command line that fails adds
        // nothing.
        result_.AddCommand(setName, std::move(command));
        return true;
      }
      case Record::kLastCaptureError: return ReadString(result_.lastCaptureError);
    }
    // Every enumerator returns inside the switch, so this runs only for a record value outside the
    // listed ones.
    return Fail(nameStart, "unknown record");
  }

  // A record ends at a line feed or at the end of the text.
  bool EndLine() {
    if (position_ == text_.size()) return true;
    // Anything left on the line, including a trailing space or a carriage return, fails here.
    if (text_[position_] != u'\n') return Fail(position_, "unexpected text after the record");
    ++position_;
    ++line_;
    // lineStart_ lets Fail turn an absolute position into a column on the current line.
    lineStart_ = position_;
    return true;
  }

  bool ReadSeparator() {
    // Exactly one space is consumed; a second space then fails the next field's own check for a
    // quote, digit or sign.
    if (position_ < text_.size() && text_[position_] == u' ') {
      ++position_;
      return true;
    }
    return Fail(position_, "expected a space before the next field");
  }

  bool ReadStringInto(std::vector<std::u16string>& list) {
    std::u16string value;
    if (!ReadString(value)) return false;
    list.push_back(std::move(value));
    return true;
  }

  bool ReadString(std::u16string& out) {
    if (!ReadSeparator()) return false;
    if (position_ == text_.size() || text_[position_] != u'"') {
      return Fail(position_, "expected a quoted string");
    }
    // The opening quote's position is kept so that unterminated-string errors point at where the
    // string began.
    const std::size_t opening = position_++;
    out.clear();
    while (true) {
      // Strings cannot span lines: a raw line feed inside one ends the record, so it must be
      // written as \n.
      if (position_ == text_.size() || text_[position_] == u'\n') {
        return Fail(opening, "unterminated string");
      }
      const char16_t c = text_[position_];
      if (c == u'"') {
        ++position_;
        return true;
      }
      if (c != u'\\') {
        // Copy the plain run at once rather than unit by unit.
        const std::size_t runStart = position_;
        // Surrogates and all other units are copied without checks; only a quote, backslash or
        // line feed stops the run.
        while (position_ < text_.size() && text_[position_] != u'"' &&
               text_[position_] != u'\\' && text_[position_] != u'\n') {
          ++position_;
        }
        out.append(text_.substr(runStart, position_ - runStart));
        continue;
      }
      if (!ReadEscape(out, opening)) return false;
    }
  }

  bool ReadEscape(std::u16string& out, std::size_t opening) {
    const std::size_t escapeStart = position_++;
    if (position_ == text_.size() || text_[position_] == u'\n') {
      return Fail(opening, "unterminated string");
    }
    const char16_t c = text_[position_++];
    switch (c) {
      case u'\\': out += u'\\'; return true;
      case u'"': out += u'"'; return true;
      case u'n': out += u'\n'; return true;
      case u'r': out += u'\r'; return true;
      case u't': out += u'\t'; return true;
      case u'u': break;
      // Unknown escapes are reported at the backslash, with Describe naming the unit that follows
      // it.
      default: return Fail(escapeStart, "unknown escape " + Describe(c));
    }
    unsigned value = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const int nibble = position_ < text_.size() ? HexValue(text_[position_]) : -1;
      if (nibble < 0) {
        return Fail(escapeStart, "bad escape: \\u needs four hexadecimal digits");
      }
      value = value * 16 + static_cast<unsigned>(nibble);
      ++position_;
    }
    // Zero is rejected, so no parsed string holds a NUL; any other value, a lone surrogate
    // included, is stored as one code unit.
    if (value == 0) return Fail(escapeStart, "bad escape: \\u0000 is not allowed");
    out += static_cast<char16_t>(value);
    return true;
  }

  bool ReadFlag(bool& out) {
    if (!ReadSeparator()) return false;
    const std::size_t start = position_;
    // Only a single 0 or 1 followed by a non-digit is accepted; "01" or "10" fails, reported at
    // the flag's first unit.
    if (position_ < text_.size() && (text_[position_] == u'0' || text_[position_] == u'1')) {
      out = text_[position_++] == u'1';
      if (position_ == text_.size() || !IsDigit(text_[position_])) return true;
    }
    return Fail(start, "expected 0 or 1");
  }

  bool ReadInteger(int& out) {
    if (!ReadSeparator()) return false;
    const std::size_t start = position_;
    const bool negative = position_ < text_.size() && text_[position_] == u'-';
    if (negative) ++position_;
    if (position_ == text_.size() || !IsDigit(text_[position_])) {
      return Fail(start, "expected a number");
    }
    // Accumulate the magnitude in 64 bits and stop as soon as it leaves the int range.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;
    while (position_ < text_.size() && IsDigit(text_[position_])) {
      magnitude = magnitude * 10 + (text_[position_++] - u'0');
      // For -2147483648 the limit is 2147483648 and the magnitude reaches it exactly, so it
      // passes; 2147483648 without a sign exceeds 2147483647 on its last digit and fails. Checking
      // after each digit keeps the magnitude far from int64 overflow.
      if (magnitude > limit) return Fail(start, "number out of range");
    }
    out = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
  }

  bool Fail(std::size_t at, std::string problem) {
    error_.line = line_;
    error_.column = at - lineStart_ + 1;
    error_.problem = std::move(problem);
    // Always returns false, so callers can write return Fail(...) on every failure path.
    return false;
  }

  static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
  static bool IsNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  }
  static int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  }
  // Record names are ASCII letters by construction.
  static std::string Narrow(std::u16string_view ascii) {
    return std::string(ascii.begin(), ascii.end());
  }
  static std::string Describe(char16_t c) {
    // Printable ASCII other than space is shown as the escape itself, such as \q; anything else is
    // shown as a U+ code with four hex digits, such as U+0020 for a space.
    if (c > 0x20 && c < 0x7F) return std::string("\\") + static_cast<char>(c);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "\\ followed by U+";
    for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(c >> shift) & 0xF];
    return text;
  }

  std::u16string_view text_;
  CaptureConfiguration& result_;
  TextFormError& error_;
  std::size_t position_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
  // One slot per kRecords entry, set only for single-valued records.
  bool seen_[std::size(kRecords)] = {};
};

}  // namespace

// Writes each single-valued record exactly once in a fixed order, each on its own line, and ends
// the text with a line feed that Parse accepts.
std::u16string SerializeConfiguration(const CaptureConfiguration& configuration) {
  std::u16string out;
  out += kHeader;
  out += u"\ncontrolId";
  AppendQuoted(out, configuration.controlId);
  // Integers come from std::to_string, so negative values carry the leading '-' that ReadInteger
  // accepts.
  out += u"\nmaxItemCount ";
  AppendInteger(out, configuration.maxItemCount);
  out += u"\npointOfInterest ";
  out += configuration.hasPointOfInterest ? u'1' : u'0';
  out += u' ';
  AppendInteger(out, configuration.pointX);
  out += u' ';
  AppendInteger(out, configuration.pointY);
  out += u"\ncaptureAllImages ";
  out += configuration.captureAllImages ? u'1' : u'0';
  for (const std::u16string& query : configuration.queries) {
    out += u"\nquery";
    AppendQuoted(out, query);
  }
  for (const std::u16string& symbol : configuration.referencedSymbols) {
    out += u"\nsymbol";
    AppendQuoted(out, symbol);
  }
  // Emits one line per command and repeats the set name on each, so a set with three commands
  // becomes three command records.
  for (const ControlCommandSet& set : configuration.CommandSets()) {
    for (const ControlCommand& command : set.commands) {
      out += u"\ncommand";
      AppendQuoted(out, set.name);
      AppendQuoted(out, command.name);
      AppendQuoted(out, command.type);
      AppendQuoted(out, command.value);
    }
  }
  out += u"\nlastCaptureError";
  AppendQuoted(out, configuration.lastCaptureError);
  out += u'\n';
  return out;
}

bool ParseConfiguration(std::u16string_view text, CaptureConfiguration& result,
                        TextFormError& error) {
  // A fresh Parser per call means position, line and seen_ state never carry over between parses;
  // fields whose records are absent keep whatever result held before.
  return Parser(text, result, error).Parse();
}

}  // namespace fennix

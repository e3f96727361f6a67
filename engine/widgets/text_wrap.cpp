// Line breaking for the widgets' texts, measured with the backend's font, and the few UTF-8
// operations the text boxes need.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/widgets/widgets.h"

namespace kavra::engine {

namespace {

// Length of the UTF-8 sequence that starts with `lead`; stray continuation bytes count as
// one byte each, so a damaged text still advances.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

char32_t decode(const std::string& s, std::size_t i, std::size_t len) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  switch (len) {
    case 2:
      return static_cast<char32_t>(((b(0) & 0x1F) << 6) | (b(1) & 0x3F));
    case 3:
      return static_cast<char32_t>(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
    case 4:
      return static_cast<char32_t>(((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) |
                                   ((b(2) & 0x3F) << 6) | (b(3) & 0x3F));
    default:
      return b(0);
  }
}

// Scripts written without spaces between words: a line may break after any character.
bool breaks_anywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation that must not begin a line; it stays with the character before it.
bool closes(char32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
      return true;
    default:
      return false;
  }
}

struct Token {
  std::string text;
  bool space = false;
};

std::vector<Token> tokens_of(const std::string& para) {
  std::vector<Token> out;
  bool open_word = false;  // the last token is a word that the next letter extends
  for (std::size_t i = 0; i < para.size();) {
    std::size_t len = sequence_length(static_cast<unsigned char>(para[i]));
    if (i + len > para.size()) len = para.size() - i;
    std::string piece = para.substr(i, len);
    char32_t c = decode(para, i, len);
    i += len;
    bool space = c == U' ' || c == U'\t';
    if (space) {
      if (out.empty() || !out.back().space) out.push_back({"", true});
      out.back().text += piece;
      open_word = false;
    } else if (closes(c) && !out.empty() && !out.back().space) {
      out.back().text += piece;
    } else if (breaks_anywhere(c)) {
      out.push_back({piece, false});
      open_word = false;
    } else {
      if (!open_word) out.push_back({"", false});
      out.back().text += piece;
      open_word = true;
    }
  }
  return out;
}

bool has_ink(const std::string& line) {
  return line.find_first_not_of(" \t") != std::string::npos;
}

std::string trim_right(std::string s) {
  auto end = s.find_last_not_of(" \t");
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

void wrap_paragraph(const std::string& para, float font_size, float max_width,
                    std::vector<std::string>& lines) {
  auto fits = [&](const std::string& t) { return measure_text(t, font_size).x <= max_width; };
  std::string line;
  bool wrapped = false;  // the line began at a soft break, where spaces are dropped
  auto soft_break = [&] {
    lines.push_back(trim_right(line));
    line.clear();
    wrapped = true;
  };
  for (const auto& tok : tokens_of(para)) {
    if (tok.space) {
      if (!(wrapped && line.empty())) line += tok.text;
      continue;
    }
    if (fits(line + tok.text)) {
      line += tok.text;
      continue;
    }
    if (has_ink(line)) {
      soft_break();
      if (fits(tok.text)) {
        line = tok.text;
        continue;
      }
    }
    // Wider than a whole line: break it between characters, at least one per line.
    for (std::size_t i = 0; i < tok.text.size();) {
      std::size_t len =
          std::min(sequence_length(static_cast<unsigned char>(tok.text[i])), tok.text.size() - i);
      std::string piece = tok.text.substr(i, len);
      i += len;
      if (fits(line + piece) || !has_ink(line)) {
        line += piece;
      } else {
        soft_break();
        line = piece;
      }
    }
  }
  lines.push_back(line);
}

}  // namespace

std::vector<std::string> wrap_text(const std::string& text, float font_size, float max_width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (max_width > 0)
      wrap_paragraph(para, font_size, max_width, lines);
    else
      lines.push_back(para);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::size_t utf8_length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char ch : s)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

std::string utf8_drop_last(const std::string& s) {
  if (s.empty()) return s;
  std::size_t i = s.size() - 1;
  // Step back over continuation bytes, but no further than one sequence can reach.
  for (int k = 0; k < 3 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++k) --i;
  return s.substr(0, i);
}

}  // namespace kavra::engine

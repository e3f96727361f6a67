// kavra_manual_page FILE VERSION DATE SUMMARY: writes the manual page kavra(6) from the text
// `kavra --help` prints, so the two cannot disagree. That text has one shape: a "Usage:"
// line, a paragraph on the game, "Options:" with each option on a line of its own (its
// explanation continued on lines indented below), and a closing "Keys:" paragraph.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "main/tools/options.h"

namespace {

// Roff reads a backslash as an escape, a hyphen as a breakable dash, and a line that
// opens with a dot or an apostrophe as a request.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

// The NAME line goes on in lower case after the dash: "kavra - three-card trick game".
std::string name_line(std::string summary) {
  if (!summary.empty() && summary[0] >= 'A' && summary[0] <= 'Z') summary[0] += 'a' - 'A';
  return summary;
}

// "  --seed S             start the clock ..." into the option, its argument and the text.
struct OptionLine {
  std::string flag, argument, text;
};

OptionLine option_line(const std::string& line) {
  OptionLine o;
  std::string rest = trimmed(line);
  const auto gap = rest.find("  ");
  std::string head = rest.substr(0, gap);
  o.text = gap == std::string::npos ? std::string() : trimmed(rest.substr(gap));
  const auto space = head.find(' ');
  o.flag = head.substr(0, space);
  if (space != std::string::npos) o.argument = head.substr(space + 1);
  return o;
}

std::string manual_page(const std::string& help, const std::string& version,
                        const std::string& date, const std::string& summary) {
  std::istringstream in(help);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);

  std::ostringstream man;
  man << ".TH KAVRA 6 \"" << date << "\" \"kavra " << version << "\" \"Games\"\n"
      << ".SH NAME\nkavra \\- " << roff(name_line(summary)) << "\n"
      << ".SH SYNOPSIS\n.B kavra\n[\\fIoptions\\fR]\n"
      << ".SH DESCRIPTION\n";
  enum class Part { Usage, Description, Options, Keys } part = Part::Usage;
  for (const std::string& line : lines) {
    if (part == Part::Usage) {
      if (line.rfind("Usage:", 0) == 0) part = Part::Description;
      continue;
    }
    if (line == "Options:") {
      man << ".SH OPTIONS\n";
      part = Part::Options;
      continue;
    }
    if (line.rfind("Keys:", 0) == 0) {
      man << ".SH KEYS\n" << roff(trimmed(line.substr(5))) << "\n";
      part = Part::Keys;
      continue;
    }
    if (trimmed(line).empty()) continue;
    if (part == Part::Options && line.rfind("  -", 0) == 0) {
      const OptionLine o = option_line(line);
      man << ".TP\n\\fB" << roff(o.flag) << "\\fR";
      if (!o.argument.empty()) man << " \\fI" << roff(o.argument) << "\\fR";
      man << "\n" << roff(o.text) << "\n";
    } else {
      man << roff(trimmed(line)) << "\n";
    }
  }
  man << ".SH FILES\n"
      << ".TP\n\\fI$XDG_DATA_HOME/kavra\\fR (usually \\fI~/.local/share/kavra\\fR)\n"
      << "The saved progress (\\fBapp.json\\fR and the one it replaced, \\fBapp.old\\fR), the "
         "window settings (\\fBdesktop.txt\\fR) and the pictures of the players; "
         "\\fB\\-\\-data\\-dir\\fR names another folder.\n"
      << ".SH ENVIRONMENT\n"
      << ".TP\n\\fBKAVRA_RENDERER\\fR\n"
      << "\\fBsoftware\\fR or \\fBaccelerated\\fR forces how the window draws.\n";
  return man.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: kavra_manual_page FILE VERSION DATE SUMMARY\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << manual_page(kavra::main::usage(), argv[2], argv[3], argv[4]);
  out.flush();
  if (!out) {
    std::cerr << "kavra_manual_page: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

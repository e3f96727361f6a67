// File utilities of the documents (data) directory, and the table dump that writes any
// value into the log.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kavra::dll {

// Size in bytes of a file of the data directory; nothing when it cannot be opened. Names
// are plain file names: one with a directory part names nothing.
std::optional<std::uintmax_t> razmer_faila(const std::optional<std::string>& name);
// MD5 digest (lowercase hex) of a file of the data directory; nothing when the name is
// absent or the file cannot be read.
std::optional<std::string> hash_md5_fila(const std::optional<std::string>& name);
// Copies the shipped "google-services.json" into the data directory and deletes the copy:
// true only when both succeed. Without the resource file the console (not the log) is told.
bool mozhem_li_zapisyvat_v_doc_dir();

// A value as the dump sees it: nothing, a boolean, a number, a text, or a table of entries
// in order. Tables are shared, so one may contain itself.
struct DumpTable;
using DumpValue =
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<DumpTable>>;
struct DumpTable {
  std::vector<std::pair<std::string, DumpValue>> entries;
};

// The dump's text: a table as its identity and " {", one line per entry ("[" key "] => "
// and the value; texts in double quotes; nested tables indented by the key's length + 8,
// closed at the key's length + 6), and "}"; a table met again as "*" and its identity.
std::string tekst_tablicy(const DumpValue& value);
// Writes that text to the log.
void soderzhimoe_tablicy(const DumpValue& value);

}  // namespace kavra::dll

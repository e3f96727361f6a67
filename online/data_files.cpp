/*
 * Measures and hashes files of the data directory, probes whether that directory can be written,
 * and renders nested values as text for the log. The file functions turn a bare name into a path
 * through one shared check, which refuses a name with a directory part. The dump collects its text
 * in one string by recursion, and a set of visited tables shared by the levels keeps a table that
 * contains itself from recursing forever.
 */
#include "online/data_files.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "engine/atlas.h"
#include "engine/codec.h"
#include "engine/file_read.h"
#include "engine/image_file.h"
#include "engine/log.h"
#include "engine/system.h"

namespace kavra::dll {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> in_data_dir(const std::optional<std::string>& name) {
  if (!name || name->empty() || engine::data_dir().empty()) return std::nullopt;
  fs::path p(*name);
  // "." and ".." have no parent part, so they need their own test.
  if (p.has_parent_path() || *name == "." || *name == "..") return std::nullopt;
  return engine::data_dir() / p;
}

// The files named here are pictures of the data directory and a shipped resource.
std::optional<std::string> read_whole(const fs::path& path) {
  return engine::read_bounded_file(path, engine::kMaxImageFileBytes).bytes;
}

std::string identity(const DumpTable* t) {
  std::ostringstream s;
  s << "table: " << static_cast<const void*>(t);
  return s.str();
}

// Both callers send a null table pointer here, so it prints as "nil"; after the tests only a
// string is left for the final std::get.
std::string scalar_text(const DumpValue& v) {
  if (std::holds_alternative<std::monostate>(v) ||
      std::holds_alternative<std::shared_ptr<DumpTable>>(v))
    return "nil";
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* n = std::get_if<double>(&v)) return engine::to_log_text(*n);
  return std::get<std::string>(v);
}

void dump_entries(const DumpTable& table, const std::string& indent,
                  std::set<const DumpTable*>& seen, std::string& out) {
  for (const auto& [key, value] : table.entries) {
    out += indent + "[" + key + "] => ";
    if (auto* sub = std::get_if<std::shared_ptr<DumpTable>>(&value); sub && *sub) {
      // A table stays in the set after its closing brace, so one met twice side by side is
      // shortened the second time too, not just a cycle.
      if (!seen.insert(sub->get()).second) {
        out += "*" + identity(sub->get()) + "\n";
        continue;
      }
      out += identity(sub->get()) + " {\n";
      // For key "ab" at indent 2, "[ab] => " takes 8 columns, so the closing brace stands at
      // indent 10, under the identity, and the entries at 12.
      dump_entries(**sub, indent + std::string(key.size() + 8, ' '), seen, out);
      out += indent + std::string(key.size() + 6, ' ') + "}\n";
    } else if (auto* text = std::get_if<std::string>(&value)) {
      out += "\"" + *text + "\"\n";
    } else {
      out += scalar_text(value) + "\n";
    }
  }
}

}  // namespace

std::optional<std::uintmax_t> razmer_faila(const std::optional<std::string>& name) {
  auto path = in_data_dir(name);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) return std::nullopt;  // a FIFO would block an open
  auto size = fs::file_size(*path, ec);
  if (ec) return std::nullopt;
  return size;
}

std::optional<std::string> hash_md5_fila(const std::optional<std::string>& name) {
  auto path = in_data_dir(name);
  if (!path) return std::nullopt;
  auto bytes = read_whole(*path);
  if (!bytes) return std::nullopt;
  return engine::md5_hex(*bytes);
}

bool mozhem_li_zapisyvat_v_doc_dir() {
  const char* file = "google-services.json";
  auto bytes = read_whole(engine::resource_path(file));
  if (!bytes) {
    std::cout << "Не найден файл " << file << " для проверки возможности записи на носитель"
              << std::endl;
    return false;
  }
  auto copy = in_data_dir(std::string(file));
  if (!copy) return false;
  bool written = false;
  {
    // The block closes the stream before the removal, and the flush brings out a buffered write
    // error while it can still count.
    std::ofstream out(*copy, std::ios::binary | std::ios::trunc);
    written =
        out && out.write(bytes->data(), static_cast<std::streamsize>(bytes->size())) && out.flush();
  }
  std::error_code ec;
  // Runs even after a failed write, so that a partial copy does not stay behind.
  bool removed = fs::remove(*copy, ec) && !ec;
  return written && removed;
}

std::string tekst_tablicy(const DumpValue& value) {
  auto* table = std::get_if<std::shared_ptr<DumpTable>>(&value);
  if (!table || !*table) return "  " + scalar_text(value);
  std::set<const DumpTable*> seen{table->get()};
  std::string out = identity(table->get()) + " {\n";
  dump_entries(**table, "  ", seen, out);
  return out + "}";
}

void soderzhimoe_tablicy(const DumpValue& value) {
  engine::llog(tekst_tablicy(value));
}

}  // namespace kavra::dll

// File utilities of the data directory and the table dump.
#include "online/data_files.h"

#include <unistd.h>

#include <sstream>

#include "engine/codec.h"
#include "engine/system.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

class FilesTest : public OnlineTest {};

TEST_F(FilesTest, SizeAndDigestOfFilesInTheDataDirectory) {
  // The name is relative to the data directory, and "hello" gives the size 5 expected next.
  write_text(data_ / "avatar_1_2", "hello");
  EXPECT_EQ(dll::razmer_faila("avatar_1_2"), 5u);
  EXPECT_EQ(dll::hash_md5_fila("avatar_1_2"), engine::md5_hex("hello"));
  write_text(data_ / "empty", "");
  EXPECT_EQ(dll::razmer_faila("empty"), 0u);
  // This is the MD5 of zero bytes: an empty file has a size and a digest, while a missing one has
  // neither.
  EXPECT_EQ(dll::hash_md5_fila("empty"), "d41d8cd98f00b204e9800998ecf8427e");
  // The file really exists, so "../outside" must be refused for leaving the data directory and not
  // for being absent.
  write_text(root_ / "outside", "x");
  // An absent name, an empty one and the directory itself must all give nothing, just like a
  // missing file.
  for (const std::optional<std::string>& name :
       {std::optional<std::string>(), std::optional<std::string>("missing"),
        std::optional<std::string>(""), std::optional<std::string>("../outside"),
        std::optional<std::string>(".")}) {
    EXPECT_FALSE(dll::razmer_faila(name)) << name.value_or("(absent)");
    EXPECT_FALSE(dll::hash_md5_fila(name)) << name.value_or("(absent)");
  }
}

TEST_F(FilesTest, WriteTestCopiesTheResourceAndCleansUp) {
  EXPECT_TRUE(dll::mozhem_li_zapisyvat_v_doc_dir());
  // The check proves the directory writable by copying a file into it, and that copy must be gone
  // afterwards.
  EXPECT_FALSE(fs::exists(data_ / "google-services.json"));
  // An unwritable data directory says no.
  fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_exec);
  bool as_root = ::access(data_.c_str(), W_OK) == 0;  // root writes anyway
  if (!as_root) {
    EXPECT_FALSE(dll::mozhem_li_zapisyvat_v_doc_dir());
  }
  // The rights come back before the next part, so that the missing resource is the only reason
  // left for a refusal.
  fs::permissions(data_, fs::perms::owner_all);
  // Without the resource file: false, and nothing in the log.
  engine::RuntimeOptions o;
  o.data_dir = data_;
  o.resource_dir = root_ / "no-resources";
  engine::runtime_start(o);
  // Clearing the log after the start leaves only what the call itself writes; its message belongs
  // on standard output.
  engine::clear_log_for_test();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(dll::mozhem_li_zapisyvat_v_doc_dir());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Не найден файл google-services.json для проверки возможности записи на носитель\n");
  EXPECT_EQ(engine::get_log(), "");
}

TEST(TableDump, NestedTablesIndentByTheirKeyAndCyclesEnd) {
  auto inner = std::make_shared<dll::DumpTable>();
  inner->entries = {{"n", 2.5}, {"ok", true}};
  auto top = std::make_shared<dll::DumpTable>();
  // The table holds a shared pointer to itself, which tests the cycle, and "none" holds an empty
  // value, printed as nil.
  top->entries = {{"name", std::string("Kavra")}, {"sub", inner}, {"self", top}, {"none", {}}};
  // Addresses differ from run to run, so the expected text is built from the live pointers.
  auto id = [](const void* p) {
    std::ostringstream s;
    s << "table: " << p;
    return s.str();
  };
  // A nested table is indented by the width of what stands before it: two spaces plus the nine
  // characters of "[sub] => " put its closing brace at column 11 and its entries two further, at
  // 13. A table already being printed appears as a star and its address, without braces, which is
  // what ends the cycle.
  EXPECT_EQ(dll::tekst_tablicy(top), id(top.get()) +
                                         " {\n"
                                         "  [name] => \"Kavra\"\n"
                                         "  [sub] => " +
                                         id(inner.get()) +
                                         " {\n"
                                         "             [n] => 2.5\n"
                                         "             [ok] => true\n"
                                         "           }\n"
                                         "  [self] => *" +
                                         id(top.get()) +
                                         "\n"
                                         "  [none] => nil\n"
                                         "}");
  // At the top level a string is printed without the quotes it gets inside a table.
  EXPECT_EQ(dll::tekst_tablicy(std::string("text")), "  text");
  EXPECT_EQ(dll::tekst_tablicy(7.0), "  7");
  top->entries.clear();  // ends the cycle, so the table is freed
}

}  // namespace
}  // namespace kavra::testing

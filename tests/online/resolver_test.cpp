// The acceptance of the resolver's answers, and the callers' rules on top of it.
#include "online/resolver.h"

#include <gtest/gtest.h>

namespace kavra::testing {
namespace {

// The error flag also drops the status to 0, while the body is kept as given. The transport error
// case below relies on that: its body alone would be accepted.
engine::NetResponse answer(const std::string& body, bool is_error = false) {
  engine::NetResponse r;
  r.body = body;
  r.is_error = is_error;
  r.status = is_error ? 0 : 200;
  return r;
}

TEST(Resolver, AcceptsOnlyAFirstElementWithTextData) {
  struct Case {
    const char* what;
    engine::NetResponse response;
    std::optional<std::string> data;
  };
  for (const auto& c : std::vector<Case>{
           {"plain answer", answer(R"({"Status":0,"Answer":[{"data":"12"},{"data":"13"}]})"), "12"},
           {"transport error", answer(R"({"Answer":[{"data":"12"}]})", true), std::nullopt},
           {"not JSON", answer("<html>502</html>"), std::nullopt},
           {"truncated JSON", answer(R"({"Answer":[{"data":"12"})"), std::nullopt},
           {"neither word", answer(R"({"Status":3})"), std::nullopt},
           {"no data anywhere", answer(R"({"Answer":[]})"), std::nullopt},
           {"no Answer anywhere", answer(R"({"data":"12"})"), std::nullopt},
           {"first element lacks data", answer(R"({"Answer":[{"name":"x"},{"data":"12"}]})"),
            std::nullopt},
           {"data not text", answer(R"({"Answer":[{"data":12}]})"), std::nullopt},
           {"Answer not a list", answer(R"({"Answer":{"data":"12"}})"), std::nullopt},
           {"words only in values", answer(R"({"x":"Answer data"})"), std::nullopt},
           {"top level list", answer(R"([{"Answer":[{"data":"12"}]}])"), std::nullopt},
           {"element not an object", answer(R"({"Answer":["data"]})"), std::nullopt},
           {"empty data", answer(R"({"Answer":[{"data":""}]})"), ""},
       }) {
    // A refusal comes back as an empty optional, not as an empty string. An answer whose data is
    // "" is still accepted, so a caller that needs content has to check the length itself.
    auto got = dll::prinyat_otvet_resolvera(c.response);
    EXPECT_EQ(got ? std::optional<std::string>(got->data) : std::nullopt, c.data) << c.what;
  }
}

// The number is normalised, so "007" and "7" name the same version. The whole text has to be
// digits: a leading space, a trailing letter, a fraction or a value far past 64 bits is refused.
TEST(Resolver, TheVersionMustReadAsANumber) {
  EXPECT_EQ(dll::data_kak_nomer_versii("12"), "12");
  EXPECT_EQ(dll::data_kak_nomer_versii("007"), "7");
  for (const char* bad : {"", "abc", "12a", " 12", "1.5", "99999999999999999999999"})
    EXPECT_FALSE(dll::data_kak_nomer_versii(bad)) << bad;
}

TEST(Resolver, LengthRulesAndEveryData) {
  // The limit is exclusive: ten characters are not longer than 10, eleven are.
  EXPECT_FALSE(dll::data_dlinnee("0123456789", 10));
  EXPECT_TRUE(dll::data_dlinnee("0123456789a", 10));
  auto accepted = dll::prinyat_otvet_resolvera(
      answer(R"({"Answer":[{"data":"first-key-0123456"},{"data":"second-key-012345"}]})"));
  ASSERT_TRUE(accepted);
  // The accepted answer keeps the whole body in text beside the first element's data, so a caller
  // can still collect the data of every element, in order.
  EXPECT_EQ(dll::vse_data(accepted->text),
            (std::vector<std::string>{"first-key-0123456", "second-key-012345"}));
  EXPECT_TRUE(dll::vse_data(R"({"data)").empty());
}

}  // namespace
}  // namespace kavra::testing

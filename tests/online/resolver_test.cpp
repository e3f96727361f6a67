// The acceptance of the resolver's answers, and the callers' rules on top of it.
#include "online/resolver.h"

#include <gtest/gtest.h>

namespace kavra::testing {
namespace {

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
    auto got = dll::prinyat_otvet_resolvera(c.response);
    EXPECT_EQ(got ? std::optional<std::string>(got->data) : std::nullopt, c.data) << c.what;
  }
}

TEST(Resolver, TheVersionMustReadAsANumber) {
  EXPECT_EQ(dll::data_kak_nomer_versii("12"), "12");
  EXPECT_EQ(dll::data_kak_nomer_versii("007"), "7");
  EXPECT_EQ(dll::data_kak_nomer_versii("0"), "0");
  for (const char* bad :
       {"", "abc", "12a", " 12", "1.5", "99999999999999999999999", "-5", "+5", "-0", "12\n"})
    EXPECT_FALSE(dll::data_kak_nomer_versii(bad)) << bad;
}

TEST(Resolver, LengthRulesAndEveryData) {
  EXPECT_FALSE(dll::data_dlinnee("0123456789", 10));
  EXPECT_TRUE(dll::data_dlinnee("0123456789a", 10));
  // Every text `data` of the list, as sent: a record's quotes and escapes stay its own.
  auto accepted = dll::prinyat_otvet_resolvera(answer(
      R"({"Answer":[{"data":"first-key-0123456"},{"name":"x"},{"data":"\"quoted\" key"}]})"));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->all_data, (std::vector<std::string>{"first-key-0123456", "\"quoted\" key"}));
}

// Nesting such as [[[[...]]]] 100,000 deep once overflowed the stack when the answer was
// encoded again; now it is refused as it is read, at every depth past the bound.
TEST(Resolver, DeepNestingIsRefusedWithoutRecursion) {
  auto nested = [](int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  for (int depth : {65, 1000, 100000}) {
    std::string body = R"({"Answer":[{"data":"12","x":)" + nested(depth, "") + "}]}";
    EXPECT_FALSE(dll::prinyat_otvet_resolvera(answer(body))) << depth;
    EXPECT_FALSE(dll::prinyat_otvet_resolvera(answer(nested(depth, "")))) << depth;
  }
  // Within the bound an answer is read as ever; brackets inside strings do not count.
  std::string deep_ok = R"({"Answer":[{"data":"12","x":)" + nested(60, "") + "}]}";
  EXPECT_EQ(dll::prinyat_otvet_resolvera(answer(deep_ok))->data, "12");
  std::string brackets = R"({"Answer":[{"data":")" + std::string(5000, '[') + R"("}]})";
  EXPECT_TRUE(dll::prinyat_otvet_resolvera(answer(brackets)));
}

// A status other than 2xx is a failed request: its body is no answer, whatever it says.
TEST(Resolver, AFailedStatusIsNoAnswer) {
  engine::NetResponse r = answer(R"({"Answer":[{"data":"12"}]})", true);
  r.failure = engine::NetFailure::status;
  r.status = 500;
  EXPECT_FALSE(dll::prinyat_otvet_resolvera(r));
}

}  // namespace
}  // namespace kavra::testing

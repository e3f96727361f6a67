// The main() of every test binary: GoogleTest's, except that a skipped test fails. A skip
// checks nothing, and CTest would count it as passed. GoogleTest records a failure only
// outside its listeners, so the binary ends at once with a failure instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class SkipFails : public ::testing::EmptyTestEventListener {
  // The name is kept here: GoogleTest holds its lock while it reports a part result.
  void OnTestStart(const ::testing::TestInfo& test) override {
    name_ = std::string(test.test_suite_name()) + "." + test.name();
  }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.skipped()) return;
    std::printf("[  FAILED  ] %s was skipped: a test that checks nothing fails\n", name_.c_str());
    std::fflush(stdout);
    std::_Exit(1);
  }
  std::string name_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new SkipFails);
  return RUN_ALL_TESTS();
}

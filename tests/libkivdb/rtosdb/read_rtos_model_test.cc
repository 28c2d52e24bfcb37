// read_rtos_model: the one way the tools read an RTOS latency file. It hands
// over the complete tree or, after writing one line naming the file and the
// failure, NULL; a failed file never yields a tree, neither a root without
// its children nor the tree of an earlier file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "read_rtos_model.h"
#include "reader_test_support.h"

namespace {

const std::string kData = std::string(KIV_TEST_DATA) + "/rtosdb/";

using Read = kiv_test::FileRead<qob_rtos::rtos_model>;

Read read(const std::string& path) {
  return kiv_test::read_model_file(qob_rtos::read_rtos_model, qob_rtos::rtos_model_element, path);
}

TEST(ReadRtosModel, HandsOverTheCompleteTree) {
  Read r = read(kData + "canonical.rtos");
  ASSERT_NE(r.model, nullptr);
  EXPECT_EQ(r.diagnostics, "");
  EXPECT_EQ(kiv_test::written(r.model), kiv_test::read_file(kData + "canonical.rtos"));
  EXPECT_EQ(r.model->get_pe_idx(0)->get_parent(), r.model);
  delete r.model;
}

TEST(ReadRtosModel, FailuresNameTheFile) {
  const std::string sched = kData + "sched_under_pe.rtos";
  const std::string open_value = kData + "value_left_open.rtos";
  kiv_test::expect_failed_files(qob_rtos::read_rtos_model, qob_rtos::rtos_model_element, {
      {kData + "missing.rtos",
       "ERROR: cannot open RTOS latency file \"" + kData + "missing.rtos\": No such file or directory\n"},
      {kData, "ERROR: cannot open RTOS latency file \"" + kData + "\": Is a directory\n"},
      {sched, "ERROR: syntax error at symbol \"SCHED\" on line 5\n"
              "ERROR: syntax error in RTOS latency file \"" + sched + "\"\n"},
      {open_value, "ERROR: syntax error at symbol \"\" on line 2\n"
                   "ERROR: syntax error in RTOS latency file \"" + open_value + "\"\n"},
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(qob_rtos::read_rtos_model(nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: no RTOS latency file named\n");
}

TEST(ReadRtosModel, StackOverflowIsAFailure) {
  std::string text = "<RTOS_MODEL>\n";
  for (int i = 0; i < 10000; ++i) text += "<PE></PE>\n";
  text += "</RTOS_MODEL>\n";
  kiv_test::expect_stack_overflow(qob_rtos::read_rtos_model, qob_rtos::rtos_model_element, text,
                                  "RTOS latency file");
}

// The header writer reads the latency file once per processor PE.
TEST(ReadRtosModel, ManyFilesInOneRun) {
  Read a = read(kData + "canonical.rtos");
  Read bad = read(kData + "sched_under_pe.rtos");
  Read mixed = read(kData + "mixed_order.rtos");
  Read a_again = read(kData + "canonical.rtos");
  ASSERT_NE(a.model, nullptr);
  EXPECT_EQ(bad.model, nullptr);
  ASSERT_NE(mixed.model, nullptr);
  ASSERT_NE(a_again.model, nullptr);
  EXPECT_EQ(kiv_test::written(mixed.model), kiv_test::read_file(kData + "mixed_order.expected"));
  EXPECT_NE(a_again.model, a.model);
  EXPECT_EQ(kiv_test::written(a_again.model), kiv_test::written(a.model));
  delete a.model;
  delete mixed.model;
  delete a_again.model;
}

}  // namespace

// read_bus_model: the one way the tools read a bus model file. It hands over
// the bus or, after writing one line naming the file and the failure, NULL;
// a failed file never yields a bus, neither a half-read one nor the bus of
// an earlier file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "read_bus_model.h"
#include "reader_test_support.h"

namespace {

const std::string kData = std::string(KIV_TEST_DATA) + "/bus/";

using Read = kiv_test::FileRead<qob_bus::bus>;

Read read(const std::string& path) {
  return kiv_test::read_model_file(qob_bus::read_bus_model, qob_bus::bus_element, path);
}

TEST(ReadBusModel, HandsOverTheBus) {
  Read r = read(kData + "canonical.bus");
  ASSERT_NE(r.model, nullptr);
  EXPECT_EQ(r.diagnostics, "");
  EXPECT_EQ(kiv_test::written(r.model), kiv_test::read_file(kData + "canonical.bus"));
  delete r.model;
}

TEST(ReadBusModel, FailuresNameTheFile) {
  const std::string second = kData + "second_element.bus";
  const std::string container = kData + "container_form.bus";
  const std::string open_value = kData + "value_left_open.bus";
  kiv_test::expect_failed_files(qob_bus::read_bus_model, qob_bus::bus_element, {
      {kData + "no-such-file.bus",
       "ERROR: cannot open bus model file \"" + kData + "no-such-file.bus\": No such file or directory\n"},
      {kData, "ERROR: cannot open bus model file \"" + kData + "\": Is a directory\n"},
      {"", "ERROR: cannot open bus model file \"\": No such file or directory\n"},
      {second, "ERROR: syntax error at symbol \"<\" on line 3\n"
               "ERROR: syntax error in bus model file \"" + second + "\"\n"},
      {container, "ERROR: syntax error at symbol \">\" on line 1\n"
                  "ERROR: syntax error in bus model file \"" + container + "\"\n"},
      {open_value, "ERROR: syntax error at symbol \"\" on line 1\n"
                   "ERROR: syntax error in bus model file \"" + open_value + "\"\n"},
  });
}

TEST(ReadBusModel, NoFileName) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(qob_bus::read_bus_model(nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: no bus model file named\n");
}

TEST(ReadBusModel, StackOverflowIsAFailure) {
  std::string text = "<BUS";
  for (int i = 0; i < 10000; ++i) text += " fcfs = \"x\"";
  text += "/>\n";
  kiv_test::expect_stack_overflow(qob_bus::read_bus_model, qob_bus::bus_element, text, "bus model file");
}

// The generator reads one bus model file after another in one run.
TEST(ReadBusModel, ManyFilesInOneRun) {
  Read a = read(kData + "canonical.bus");
  Read bad = read(kData + "second_element.bus");
  Read missing = read(kData + "missing.bus");
  Read b = read(kData + "commented.bus");
  Read a_again = read(kData + "canonical.bus");
  ASSERT_NE(a.model, nullptr);
  EXPECT_EQ(bad.model, nullptr);
  EXPECT_EQ(missing.model, nullptr);
  ASSERT_NE(b.model, nullptr);
  ASSERT_NE(a_again.model, nullptr);
  EXPECT_EQ(b.diagnostics, "");
  EXPECT_STREQ(b.model->get_type(), "HANDBUS");
  EXPECT_NE(a_again.model, a.model);
  EXPECT_EQ(kiv_test::written(a_again.model), kiv_test::written(a.model));
  delete a.model;
  delete b.model;
  delete a_again.model;
}

}  // namespace

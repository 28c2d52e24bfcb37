// Helpers shared by the estimator's tests: processing-unit models written
// inline, PEs, exact standard output, and runs that end with status 1.
#ifndef KIV_TESTS_VELMAR_TEST_SUPPORT_H
#define KIV_TESTS_VELMAR_TEST_SUPPORT_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "EstModel.h"
#include "design_elements.h"
#include "pum_elements.h"
#include "read_model.h"
#include "reader_test_support.h"

namespace velmar_test {

// A processing-unit model file of one PROCUNIT of type T, put together from
// its parts (the text between the tags); the defaults give a valid list
// scheduled model of one stage with an ALU.
struct ModelText {
  std::string sched = " sched = \"LIST_SCHED\"";
  std::string operations =
      "<OPERATION name = \"Add\"><STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>";
  std::string memmodel = "<MEMMODEL></MEMMODEL>";
  std::string pipelines =
      "<PIPELINE br_pred_policy = \"TAKEN\"><STAGE><FUREF type = \"ALU\" quantity = \"1\"/>"
      "</STAGE></PIPELINE>";
  std::string funcunits = "<FUNCUNIT type = \"ALU\"><OPERMODE mode = \"DEFAULT\" oplat = \"1\"/></FUNCUNIT>";

  std::string str() const {
    return "<PROCUNITMODEL><PROCUNIT type = \"T\"><EXECMODEL" + sched + ">" + operations +
           "</EXECMODEL>" + memmodel + "<DPMODEL>" + pipelines + funcunits +
           "</DPMODEL></PROCUNIT></PROCUNITMODEL>\n";
  }
};

// Reads a processing-unit model text; fails the test when it is refused.
inline std::unique_ptr<kiv_pum::procunitmodel> parse_pum(const std::string& text) {
  FILE* in = kiv_test::open_text(text);
  const int result = kiv_pum::read_model(in);
  fclose(in);
  std::unique_ptr<kiv_pum::procunitmodel> model(kiv_pum::procunitmodel_element);
  kiv_pum::procunitmodel_element = nullptr;
  EXPECT_EQ(result, 0) << text;
  return model;
}

inline std::unique_ptr<kiv_pum::procunitmodel> parse_pum(const ModelText& text) {
  return parse_pum(text.str());
}

// A processing-unit model file and the timing model of its first PROCUNIT.
template <class Model>
struct TestModelOf {
  explicit TestModelOf(const std::string& text)
      : file(parse_pum(text)), model(file->get_procunit_idx(0)) {}
  explicit TestModelOf(const ModelText& text) : TestModelOf(text.str()) {}
  // With the operation table built.
  Model& with_op_table() {
    model.setup_op_table(model.get_proc_unit());
    return model;
  }
  // Configured for a PE without caches (what it prints is dropped).
  Model& configured(int busId = 0) {
    pe = std::make_unique<vyt::pe>();
    std::cout.flush();
    testing::internal::CaptureStdout();
    model.setup_proc_unit_conf(pe.get(), busId);
    std::cout.flush();
    testing::internal::GetCapturedStdout();
    return model;
  }

  std::unique_ptr<kiv_pum::procunitmodel> file;
  Model model;
  std::unique_ptr<vyt::pe> pe;
};
using TestModel = TestModelOf<ProcUnitModel>;

// A PE with the given cache sizes (null: none).
inline std::unique_ptr<vyt::pe> pe_with(const char* icachesize, const char* dcachesize) {
  auto pe = std::make_unique<vyt::pe>();
  pe->set_name("pe0");
  pe->set_icachesize(icachesize);
  pe->set_dcachesize(dcachesize);
  return pe;
}

// What `body` writes on standard output.
inline std::string stdout_of(const std::function<void()>& body) {
  std::cout.flush();
  testing::internal::CaptureStdout();
  body();
  std::cout.flush();
  return testing::internal::GetCapturedStdout();
}

// Inside a death test: makes standard output what the test checks (the
// child's standard error) and drops the child's own standard error.
inline void check_stdout_only() {
  std::cout.flush();
  std::fflush(stdout);
  dup2(2, 1);
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, 2);
  close(devnull);
}

// A regular expression that matches exactly `text`.
inline std::string exactly(const std::string& text) {
  std::string pattern = "^";
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

}  // namespace velmar_test

// Runs `statement` and expects the run to end with status 1 after printing
// exactly `expected` on standard output.
#define EXPECT_RUN_ENDS(statement, expected)                                      \
  EXPECT_EXIT(                                                                    \
      {                                                                           \
        velmar_test::check_stdout_only();                                         \
        statement;                                                                \
      },                                                                          \
      testing::ExitedWithCode(1), velmar_test::exactly(expected))

#endif

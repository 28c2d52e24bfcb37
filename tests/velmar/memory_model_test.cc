// The memory and branch models: parameters for a PE's cache sizes, the
// printed parameters, the memory delay of a segment and its bus counts.
#include <gtest/gtest.h>

#include <string>

#include "EstModel.h"
#include "LlvmLayer.h"
#include "llvm/AsmParser/Parser.h"
#include "llvm/IR/LLVMContext.h"
#include "llvm/Support/SourceMgr.h"
#include "velmar_test_support.h"

namespace {

// A MEMMODEL with a cache of entries 4K and 8K (and a size-less entry),
// delays i and d, and memory delays r and w; parts left out when empty.
std::string memmodel(const std::string& cacheAttributes, const std::string& memoryAttributes) {
  // The attribute strings are appended straight to the element name, so each has to begin with a
  // space. An empty one leaves out the whole element, not just its attributes.
  std::string text = "<MEMMODEL>";
  if (!cacheAttributes.empty())
    text += "<CACHE" + cacheAttributes +
            "><INSTCACHE i_cache_ratio = \"0.5\"/>"
            "<INSTCACHE i_cache_size = \"4K\" i_cache_ratio = \"0.8\"/>"
            "<INSTCACHE i_cache_size = \"8K\" i_cache_ratio = \"0.9\"/>"
            "<INSTCACHE i_cache_size = \"8K\" i_cache_ratio = \"0.1\"/>"
            "<DATACACHE d_cache_size = \"4K\" d_cache_ratio = \"0.25\"/>"
            "<DATACACHE d_cache_size = \"8K\" d_cache_ratio = \"0.5\"/></CACHE>";
  if (!memoryAttributes.empty()) text += "<MEMORY" + memoryAttributes + "/>";
  return text + "</MEMMODEL>";
}

// Keeps the parsed file alive together with the model built from it. The model is declared later
// and is therefore destroyed first.
struct Configured {
  std::unique_ptr<kiv_pum::procunitmodel> file;
  std::unique_ptr<MemoryModel> model;
  std::string printed;
};

Configured configure(const std::string& memmodelText, const char* icache, const char* dcache) {
  velmar_test::ModelText text;
  text.memmodel = memmodelText;
  Configured c;
  c.file = velmar_test::parse_pum(text);
  // The PE is gone when configure returns, while the tests go on using the model. Everything the
  // model needs from the PE must thus be taken over in its constructor.
  auto pe = velmar_test::pe_with(icache, dcache);
  kiv_pum::memmodel* mm = c.file->get_procunit_idx(0)->get_memmodel_idx(0);
  // The constructor itself prints the parameters, so it has to run inside the capture.
  c.printed = velmar_test::stdout_of([&] { c.model = std::make_unique<MemoryModel>(pe.get(), mm); });
  return c;
}

const char* const kCache = " policy = \"D-Mapped\" i_cache_delay = \"1\" d_cache_delay = \"1\"";

// Without caches a segment costs n x (r - 1) + loads x r + stores x w, the first factor never
// below 0: 4 x 4 + 5 + 3 = 24. With caches only the misses count. In the first case the bus sees
// 10 x 0.1 = 1 fetch, 2 x 0.5 = 1 read, and half a write, which rounds up to 1.
TEST(MemoryModel, DelaysAndBusCounts) {
  struct Case {
    const char* what;
    std::string memmodel;
    // A null pointer gives a PE without that cache size, which behaves as if there were no such
    // cache.
    const char *icache, *dcache;
    // The segment: its number of instructions, and the loads and stores among them.
    unsigned n, loads, stores;
    // The expected cycles, then the transfers on the bus, which are fewer than the accesses when a
    // cache serves some of them.
    unsigned delay, fetches, reads, writes;
  } cases[] = {
      // Fetches: round(10 x 0.1 x 10) = 10; data: round(0.5 x 9 x 2 + 0.5 x 5 x 1) = 12.
      {"both caches", memmodel(kCache, " r_delay = \"8\" w_delay = \"4\""), "8K", "8K", 10, 2, 1,
       22, 1, 1, 1},
      {"no caches", memmodel("", " r_delay = \"5\" w_delay = \"3\""), "8K", "8K", 4, 1, 1, 24, 4,
       1, 1},
      {"PE without cache sizes", memmodel(kCache, " r_delay = \"5\" w_delay = \"3\""), nullptr,
       nullptr, 4, 1, 1, 24, 4, 1, 1},
      // 8k matches no entry: ratio 0, the delay stays, so every fetch misses.
      {"8k is not 8K", memmodel(kCache, " r_delay = \"8\" w_delay = \"4\""), "8k", "8k", 10, 0, 0,
       100, 10, 0, 0},
      {"the first entry of a size", memmodel(kCache, " r_delay = \"8\" w_delay = \"4\""), "8K",
       nullptr, 10, 0, 0, 10, 1, 0, 0},
      // No memory element: read delay 0, and never a negative delay.
      {"no memory, no caches", memmodel("", ""), nullptr, nullptr, 3, 1, 1, 0, 3, 1, 1},
      // Three instructions estimated at 2 cycles get 2 + 0, not 2 - 3.
      {"read delay 0 adds nothing", memmodel("", " w_delay = \"4\""), nullptr, nullptr, 3, 0, 0, 0,
       3, 0, 0},
      {"read delay 1", memmodel("", " r_delay = \"1\""), nullptr, nullptr, 3, 1, 0, 1, 3, 1, 0},
      {"read delay 2", memmodel("", " r_delay = \"2\" w_delay = \"2\""), nullptr, nullptr, 3, 1,
       1, 7, 3, 1, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Configured m = configure(c.memmodel, c.icache, c.dcache);
    // Has to come before the three getters below, which report the counts of the segment given
    // here.
    EXPECT_EQ(m.model->mem_delay(c.n, c.loads, c.stores), c.delay);
    EXPECT_EQ(m.model->get_num_of_inst_fetch(), c.fetches);
    EXPECT_EQ(m.model->get_num_of_mem_read(), c.reads);
    EXPECT_EQ(m.model->get_num_of_mem_write(), c.writes);
  }
}

// The ratio is picked by the PE's size: 4K gives 0.8 for instructions, not the 0.5 of the entry
// without a size, and 8K gives 0.5 for data. Policy and delays come from the elements themselves.
TEST(MemoryModel, ParametersForThePeCacheSizes) {
  Configured m = configure(memmodel(kCache, " r_delay = \"8\" w_delay = \"4\""), "4K", "8K");
  EXPECT_EQ(m.model->get_cache_policy(), "D-Mapped");
  EXPECT_FLOAT_EQ(m.model->get_icache_hit_ratio(), 0.8f);
  EXPECT_FLOAT_EQ(m.model->get_dcache_hit_ratio(), 0.5f);
  EXPECT_EQ(m.model->get_icache_delay(), 1u);
  EXPECT_EQ(m.model->get_dcache_delay(), 1u);
  EXPECT_EQ(m.model->get_mem_read_delay(), 8u);
  EXPECT_EQ(m.model->get_mem_write_delay(), 4u);

  // The CACHE element still says i_cache_delay 1, but without an instruction cache in the PE the
  // delay is reported as 0.
  m = configure(memmodel(kCache, ""), nullptr, "4K");  // no instruction cache
  EXPECT_EQ(m.model->get_icache_delay(), 0u);
  EXPECT_FLOAT_EQ(m.model->get_icache_hit_ratio(), 0.0f);
  EXPECT_FLOAT_EQ(m.model->get_dcache_hit_ratio(), 0.25f);

  // Neither a PE nor a memory model is required: everything then stays at zero or empty.
  MemoryModel none(nullptr, nullptr);
  EXPECT_EQ(none.mem_delay(5, 1, 1), 0u);
  EXPECT_EQ(none.get_cache_policy(), "");
}

// Each element brings its own output: no CACHE means no policy line, no MEMORY means no memory
// line, and with neither nothing is printed. An attribute left out prints as 0, or as an empty
// policy.
TEST(MemoryModel, PrintedParameters) {
  struct Case {
    std::string memmodel;
    const char *icache, *dcache;
    const char* printed;
  } cases[] = {
      {memmodel(kCache, " r_delay = \"8\" w_delay = \"4\""), "8K", "8K",
       "Cache Policy :: D-Mapped\nInstruction Cache Delay :: 1  Data Cache Delay :: 1\n"
       "Memory Read Delay :: 8, Memory Write Delay :: 4\n"},
      // Without a data cache the instruction cache's line has no line end.
      {memmodel(kCache, " r_delay = \"8\" w_delay = \"4\""), "8K", nullptr,
       "Cache Policy :: D-Mapped\nInstruction Cache Delay :: 1  "
       "Memory Read Delay :: 8, Memory Write Delay :: 4\n"},
      // The policy line stays when the PE has no caches.
      {memmodel(kCache, ""), nullptr, nullptr, "Cache Policy :: D-Mapped\n"},
      {memmodel(" i_cache_delay = \"2\"", ""), nullptr, "4K", "Cache Policy :: \n"},
      {memmodel("", " r_delay = \"3\""), "8K", "8K", "Memory Read Delay :: 3, Memory Write Delay :: 0\n"},
      {memmodel("", ""), "8K", "8K", ""},
  };
  for (Case& c : cases) EXPECT_EQ(configure(c.memmodel, c.icache, c.dcache).printed, c.printed);
}

TEST(MemoryModel, CountsTheLoadsAndStoresOfASegment) {
  llvm::LLVMContext context;
  llvm::SMDiagnostic error;
  auto module = llvm::parseAssemblyString(R"IR(
define void @f(i32* %p) {
entry:
  %a = load i32, i32* %p
  %b = add i32 %a, 1
  store i32 %b, i32* %p
  %c = load i32, i32* %p
  ret void
}
)IR", error, context);
  ASSERT_NE(module, nullptr);
  Graph<llvm::Instruction> segment;
  // Adds the return as well, so the segment has five instructions, and each of them is fetched. No
  // edges are needed for counting.
  for (llvm::Instruction& i : module->getFunction("f")->getEntryBlock()) segment.add_node(&i);
  Configured m = configure(memmodel("", " r_delay = \"5\" w_delay = \"3\""), nullptr, nullptr);
  // The braces matter: with parentheses this line would declare a function.
  velmar_test::TestModel test{velmar_test::ModelText()};
  ProcUnitModel& model = test.model;
  // 5 x 4 fetches + 2 x 5 + 1 x 3.
  EXPECT_EQ(m.model->mem_delay(segment, model), 33u);
  EXPECT_EQ(m.model->get_num_of_mem_read(), 2u);
  EXPECT_EQ(m.model->get_num_of_mem_write(), 1u);
}

TEST(MemoryModel, BranchModelOfTheFirstPipeline) {
  velmar_test::ModelText text;
  // The second pipeline has a different policy and penalty, so a model that read the last one, or
  // added them up, would show TAKEN or a penalty other than 2.
  text.pipelines =
      "<PIPELINE br_pred_policy = \"NOT_TAKEN\" br_pred_hit_ratio = \"0.6\" br_penalty = \"2\">"
      "<STAGE><FUREF type = \"ALU\" quantity = \"1\"/></STAGE></PIPELINE>"
      "<PIPELINE br_pred_policy = \"TAKEN\" br_penalty = \"9\"></PIPELINE>";
  auto file = velmar_test::parse_pum(text);
  BranchModel branch(file->get_procunit_idx(0)->get_dpmodel_idx(0));
  EXPECT_EQ(branch.get_policy(), "NOT_TAKEN");
  EXPECT_FLOAT_EQ(branch.get_hit_ratio(), 0.6f);
  EXPECT_EQ(branch.get_penalty(), 2u);

  text.pipelines = "";
  // This frees the file that branch was built from, which is why the checks of branch come first.
  file = velmar_test::parse_pum(text);
  BranchModel none(file->get_procunit_idx(0)->get_dpmodel_idx(0));
  EXPECT_EQ(none.get_policy(), "");
  EXPECT_FLOAT_EQ(none.get_hit_ratio(), 0.0f);
  EXPECT_EQ(none.get_penalty(), 0u);
  // A missing datapath gives the same zero penalty as a datapath without pipelines.
  BranchModel noDatapath(nullptr);
  EXPECT_EQ(noDatapath.get_penalty(), 0u);
}

}  // namespace

// The LLVM layer: the operation-table numbers of LLVM 14 instructions, the
// value-type keys, dependences by identity, and reading modules.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "EstModel.h"
#include "LlvmLayer.h"
#include "llvm/AsmParser/Parser.h"
#include "llvm/IR/Instructions.h"
#include "llvm/IR/LLVMContext.h"
#include "llvm/Support/SourceMgr.h"
#include "velmar_test_support.h"

namespace {

const char* const kModule = R"IR(
@x = global i32 0
@arr = global [4 x i32] zeroinitializer

declare i8* @malloc(i64)
declare void @free(i8*)
declare void @llvm.lifetime.start.p0i8(i64, i8* nocapture)
declare void @llvm.assume(i1)
declare void @g()
declare i32 @__gxx_personality_v0(...)

define float @arith(float %a, float %b, i32 %x, i32 %y, double %d) {
entry:
  %0 = fneg float %a
  %1 = fcmp ord float %a, %b
  %2 = fcmp uno float %a, %b
  %3 = icmp sgt i32 %x, %y
  %4 = fcmp ule double %d, %d
  %5 = icmp ult i32 %x, %y
  %6 = fcmp oge float %a, %b
  %7 = fcmp true float %a, %b
  %8 = lshr i32 %x, 1
  %9 = ashr i32 %x, 1
  %10 = shl i32 %x, 1
  %11 = urem i32 %x, %y
  %12 = add i32 %x, %y
  %13 = fsub float %a, %b
  %14 = fmul float %a, %b
  %15 = freeze i32 %x
  %16 = sitofp i32 %x to float
  %17 = select i1 %1, float %a, float %b
  ret float %17
}

define void @calls(i64 %n, { i32, float } %s) {
entry:
  %p = call i8* @malloc(i64 %n)
  call void @free(i8* %p)
  %m = call i32* bitcast (i8* (i64)* @malloc to i32* (i64)*)(i64 4)
  %e = extractvalue { i32, float } %s, 0
  %i = insertvalue { i32, float } %s, i32 1, 0
  call void @llvm.lifetime.start.p0i8(i64 4, i8* %p)
  call void @llvm.assume(i1 true)
  call void @g()
  fence seq_cst
  unreachable
}

define i32 @flow(i32 %x, i32* %q) {
entry:
  %a = alloca i32
  store i32 %x, i32* %a
  %l = load i32, i32* %a
  %gep = getelementptr i32, i32* %q, i64 1
  switch i32 %l, label %next [ i32 0, label %other ]
other:
  br label %next
next:
  %ph = phi i32 [ %l, %entry ], [ 0, %other ]
  ret i32 %ph
}

define void @eh() personality i32 (...)* @__gxx_personality_v0 {
entry:
  invoke void @g() to label %ok unwind label %lp
ok:
  ret void
lp:
  %lpv = landingpad { i8*, i32 } cleanup
  resume { i8*, i32 } %lpv
}

define void @keys(half %h, x86_fp80 %x, float %f, float* %pf, i32 %i, double %d, fp128 %q) {
entry:
  %0 = fadd half %h, %h
  %1 = fadd x86_fp80 %x, %x
  store float %f, float* %pf
  %2 = load float, float* %pf
  %3 = sitofp i32 %i to float
  %4 = fptosi double %d to i32
  %5 = fadd fp128 %q, %q
  ret void
}

define i32 @deps(i32 %a, i32* %argp) {
entry:
  %x = alloca i32
  %p = alloca i32
  %0 = add i32 %a, 1
  %1 = mul i32 %0, 2
  store i32 %1, i32* %p
  %2 = load i32, i32* %p
  store i32 3, i32* getelementptr ([4 x i32], [4 x i32]* @arr, i64 0, i64 1)
  %3 = load i32, i32* getelementptr ([4 x i32], [4 x i32]* @arr, i64 0, i64 1)
  store i32 %a, i32* @x
  %4 = load i32, i32* %x
  %5 = load i32, i32* @x
  store i32 %a, i32* %argp
  %6 = load i32, i32* %argp
  ret i32 %2
}
)IR";

class LlvmLayer : public testing::Test {
 protected:
  void SetUp() override {
    llvm::SMDiagnostic error;
    module_ = llvm::parseAssemblyString(kModule, error, context_);
    ASSERT_NE(module_, nullptr) << error.getMessage().str() << " line " << error.getLineNo();
  }

  // Instruction `index` of block `block` of function `fn`.
  llvm::Instruction& inst(const char* fn, unsigned block, unsigned index) {
    llvm::Function* f = module_->getFunction(fn);
    auto b = f->begin();
    std::advance(b, block);
    auto i = b->begin();
    std::advance(i, index);
    return *i;
  }

  // A model whose operation table has exactly the named rows.
  static velmar_test::ModelText model_with_rows(const std::string& names) {
    velmar_test::ModelText text;
    text.operations.clear();
    for (size_t at = 0; at < names.size();) {
      size_t end = names.find(' ', at);
      if (end == std::string::npos) end = names.size();
      text.operations += "<OPERATION name = \"" + names.substr(at, end - at) +
                         "\"><STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>";
      at = end + 1;
    }
    return text;
  }

  llvm::LLVMContext context_;
  std::unique_ptr<llvm::Module> module_;
};

TEST_F(LlvmLayer, OperationNumbersOfLlvm14Instructions) {
  velmar_test::TestModel withoutRows(model_with_rows("Add"));
  velmar_test::TestModel withRows(model_with_rows("Malloc Free ExtractElement InsertElement"));
  ProcUnitModel& plain = withoutRows.with_op_table();
  ProcUnitModel& rows = withRows.with_op_table();

  struct Case {
    const char* fn;
    unsigned block, index;
    int plain, rows;  // without and with the Malloc, Free, ExtractElement, InsertElement rows
  } cases[] = {
      {"arith", 0, 0, 8, 8},    {"arith", 0, 1, 19, 19},  {"arith", 0, 2, 20, 20},
      {"arith", 0, 3, 24, 24},  {"arith", 0, 4, 21, 21},  {"arith", 0, 5, 23, 23},
      {"arith", 0, 6, 22, 22},  {"arith", 0, 7, 19, 19},  {"arith", 0, 8, 35, 35},
      {"arith", 0, 9, 35, 35},  {"arith", 0, 10, 34, 34}, {"arith", 0, 11, 13, 13},
      {"arith", 0, 12, 7, 7},   {"arith", 0, 13, 8, 8},   {"arith", 0, 14, 9, 9},
      {"arith", 0, 15, 32, 32}, {"arith", 0, 16, 32, 32}, {"arith", 0, 17, 36, 36},
      {"arith", 0, 18, 1, 1},
      {"calls", 0, 0, 33, 25},  // malloc
      {"calls", 0, 1, 33, 26},  // free
      {"calls", 0, 2, 33, 25},  // malloc through a cast
      {"calls", 0, 3, 32, 40},  // extractvalue
      {"calls", 0, 4, 32, 41},  // insertvalue
      {"calls", 0, 5, 33, 33},  // an intrinsic
      {"calls", 0, 7, 33, 33},  {"calls", 0, 8, 33, 33},  {"calls", 0, 9, 6, 6},
      {"flow", 0, 0, 27, 27},   {"flow", 0, 1, 29, 29},   {"flow", 0, 2, 28, 28},
      {"flow", 0, 3, 30, 30},   {"flow", 0, 4, 3, 3},     {"flow", 1, 0, 2, 2},
      {"flow", 2, 0, 31, 31},   {"eh", 0, 0, 4, 4},       {"eh", 2, 1, 5, 5},
  };
  for (const Case& c : cases) {
    llvm::Instruction& i = inst(c.fn, c.block, c.index);
    SCOPED_TRACE(std::string(c.fn) + " " + i.getOpcodeName());
    EXPECT_EQ(opc19(i, plain), c.plain);
    EXPECT_EQ(opc19(i, rows), c.rows);
  }
}

TEST_F(LlvmLayer, AssumeLikeIntrinsicsTakeNoTime) {
  EXPECT_FALSE(is_timed(inst("calls", 0, 5)));  // lifetime.start
  EXPECT_FALSE(is_timed(inst("calls", 0, 6)));  // assume
  EXPECT_TRUE(is_timed(inst("calls", 0, 7)));   // call of @g
  EXPECT_TRUE(is_timed(inst("calls", 0, 0)));   // malloc
  EXPECT_TRUE(is_timed(inst("arith", 0, 0)));
}

TEST_F(LlvmLayer, AnExceptionPadEndsTheRun) {
  velmar_test::TestModel test(model_with_rows("Add"));
  EXPECT_RUN_ENDS(opc19(inst("eh", 2, 0), test.model),
                  "exception handling (landingpad) in function eh is not supported\n");
}

TEST_F(LlvmLayer, ValueKeys) {
  struct Case {
    unsigned index;
    const char* key;
  } cases[] = {
      {0, "float"},   // half
      {1, "double"},  // x86_fp80
      {2, "float"},   // a store of a float: its first operand is the value
      {3, "int"},     // a load's only operand is its address
      {4, "int"},     // a conversion from an integer
      {5, "double"},  // a conversion from a double
      {6, "double"},  // fp128
      {7, "int"},     // ret void
  };
  for (const Case& c : cases) EXPECT_EQ(value_key(inst("keys", 0, c.index)), c.key) << c.index;
  EXPECT_EQ(value_key(inst("arith", 0, 4)), "double");  // fcmp of doubles
}

TEST_F(LlvmLayer, DependencesByIdentity) {
  auto at = [&](unsigned i) -> llvm::Instruction& { return inst("deps", 0, i); };
  struct Case {
    unsigned a, b;
    bool dep;
    const char* why;
  } cases[] = {
      {2, 3, true, "an unnamed temporary used by the next"},
      {3, 4, true, "the stored value"},
      {1, 4, true, "the alloca %p as the store's address"},
      {4, 5, true, "a store to %p, then a load of %p"},
      {2, 5, false, "no use"},
      {6, 7, false, "a store to a constant address defines nothing"},
      {8, 9, false, "a store to @x, a load of the local %x"},
      {8, 10, true, "a store to @x, a load of @x"},
      {11, 12, true, "a store through an argument, a load through it"},
      {5, 13, true, "the returned value"},
      {13, 5, false, "a terminator defines nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(depends_on(at(c.a), at(c.b)), c.dep) << c.why;
}

std::string write_temp(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

TEST_F(LlvmLayer, LoadModuleStripsDebugInformation) {
  const std::string path = write_temp("with_debug.ll", R"IR(
define i32 @f(i32 %a) !dbg !6 {
entry:
  call void @llvm.dbg.value(metadata i32 %a, metadata !11, metadata !DIExpression()), !dbg !12
  ret i32 %a, !dbg !12
}
declare void @llvm.dbg.value(metadata, metadata, metadata)
!llvm.dbg.cu = !{!0}
!llvm.module.flags = !{!3, !4}
!0 = distinct !DICompileUnit(language: DW_LANG_C99, file: !1, producer: "clang", isOptimized: false, runtimeVersion: 0, emissionKind: FullDebug)
!1 = !DIFile(filename: "f.c", directory: "/tmp")
!2 = !{}
!3 = !{i32 7, !"Dwarf Version", i32 5}
!4 = !{i32 2, !"Debug Info Version", i32 3}
!6 = distinct !DISubprogram(name: "f", scope: !1, file: !1, line: 1, type: !7, scopeLine: 1, spFlags: DISPFlagDefinition, unit: !0, retainedNodes: !2)
!7 = !DISubroutineType(types: !8)
!8 = !{!9, !9}
!9 = !DIBasicType(name: "int", size: 32, encoding: DW_ATE_signed)
!11 = !DILocalVariable(name: "a", arg: 1, scope: !6, file: !1, line: 1, type: !9)
!12 = !DILocation(line: 1, column: 1, scope: !6)
)IR");
  llvm::LLVMContext context;
  std::unique_ptr<llvm::Module> module = load_module(path, context);
  ASSERT_NE(module, nullptr);
  llvm::Function* f = module->getFunction("f");
  EXPECT_EQ(f->getSubprogram(), nullptr);
  EXPECT_EQ(f->getEntryBlock().size(), 1u);  // the dbg.value call is gone
  EXPECT_FALSE(f->getEntryBlock().front().getDebugLoc());
  EXPECT_EQ(module->getNamedMetadata("llvm.dbg.cu"), nullptr);
  std::remove(path.c_str());
}

TEST_F(LlvmLayer, LoadModuleReportsABrokenFileOnOneLine) {
  const std::string path = write_temp("broken.ll", "define i32 @f() {\nentry:\n  ret i32 %nope\n}\n");
  llvm::LLVMContext context;
  std::string out;
  out = velmar_test::stdout_of([&] { EXPECT_EQ(load_module(path, context), nullptr); });
  EXPECT_EQ(out, path + ":3:11: use of undefined value '%nope'\n");
  std::remove(path.c_str());

  out = velmar_test::stdout_of([&] { EXPECT_EQ(load_module(path, context), nullptr); });
  EXPECT_EQ(out.rfind(path + ": Could not open input file: ", 0), 0u) << out;
}

}  // namespace

// The LLVM layer: the operation-table numbers of LLVM 14 instructions, the
// value-type keys, dependences by identity, and reading modules.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "EstModel.h"
#include "LlvmLayer.h"
#include "llvm/AsmParser/Parser.h"
#include "llvm/IR/Instructions.h"
#include "llvm/IR/LLVMContext.h"
#include "llvm/IR/Verifier.h"
#include "llvm/Support/SourceMgr.h"
#include "llvm/Support/raw_ostream.h"
#include "velmar_test_support.h"

namespace {

// Tests reach these instructions by function, block and position through inst(), so adding,
// removing or moving one changes what other tests look at. In calls, position 0 is the malloc
// call, 1 the free, 2 the malloc call through a bitcast, 5 and 6 the two intrinsics and 7 the call
// of @g. In deps, the allocas of %x and %p are 0 and 1, the store to %p is 4 and its load 5. A new
// instruction is best put in a function of its own.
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

// A model whose operation table has exactly the named rows.
velmar_test::ModelText model_with_rows(const std::string& names) {
  // The other parts of the text keep their defaults; the operations alone are replaced, so that
  // has-a-row questions depend on the names passed in and nothing else.
  velmar_test::ModelText text;
  text.operations.clear();
  // Splits at single spaces. "Malloc Free" gives the range 0 to 6, then 7 to 11, and the step past
  // the end leaves at at 12, which ends the loop. Two spaces in a row would produce a row with an
  // empty name.
  for (size_t at = 0; at < names.size();) {
    size_t end = names.find(' ', at);
    if (end == std::string::npos) end = names.size();
    // The rows differ in nothing but their name: one stage reference to the ALU each.
    text.operations += "<OPERATION name = \"" + names.substr(at, end - at) +
                       "\"><STGREF><FUREF type = \"ALU\"/></STGREF></OPERATION>";
    at = end + 1;
  }
  return text;
}

// Parses kModule afresh for each test, so a test may change the module without affecting the next
// one. Tests that need a different module make a context of their own beside this one.
class LlvmLayer : public testing::Test {
 protected:
  void SetUp() override {
    llvm::SMDiagnostic error;
    module_ = llvm::parseAssemblyString(kModule, error, context_);
    // A fatal failure in SetUp keeps the test body from running, so the tests use module_ without
    // checking it again.
    ASSERT_NE(module_, nullptr) << error.getMessage().str() << " line " << error.getLineNo();
  }

  // Instruction `index` of block `block` of function `fn`.
  llvm::Instruction& inst(const char* fn, unsigned block, unsigned index) {
    // Nothing is range-checked here: an unknown function name gives a null pointer and a position
    // past the end an invalid iterator. Both counts start at 0, so inst("eh", 2, 0) is the
    // landingpad, the first instruction of the third block.
    llvm::Function* f = module_->getFunction(fn);
    auto b = f->begin();
    std::advance(b, block);
    auto i = b->begin();
    std::advance(i, index);
    return *i;
  }

  // Must stay declared before module_: members are destroyed in reverse order, and a module has to
  // be gone before the context that owns its types and constants.
  llvm::LLVMContext context_;
  std::unique_ptr<llvm::Module> module_;
};

// One instruction of every LLVM 14 opcode that opc19 names (the compare
// predicates each), with its operation-table number on a model without and
// with the Malloc, Free, ExtractElement and InsertElement rows; kRefused for
// the exception-handling pads, which end the run. Each case is the body of a
// function of its own; the instruction numbered is the first one of the
// block labelled "it", or of the entry block when there is none.
const int kRefused = -1;

// The text in ir may use the parameters that opcode_case_function declares, such as %x, %p or %s,
// and may open further blocks after a line end.
struct OpcodeCase {
  const char* ir;
  // Expected opc19 results: plain for the model holding just an Add row, rows for the one with the
  // Malloc, Free, ExtractElement and InsertElement rows.
  int plain, rows;
};

// Where the two numbers differ, the instruction has a row of its own to use when the model offers
// one: a malloc call goes from 33 to 25, an extractvalue from 32 to 40. The vector instruction
// extractelement is 40 on both models, so the row matters for the aggregate form alone. A case's
// position also names its function, which is how the test finds it again.
const OpcodeCase kOpcodeCases[] = {
    // terminators
    {"ret void", 1, 1},
    {"br label %it\nit:\n  br i1 %c, label %e, label %e\ne:\n  ret void", 2, 2},
    {"indirectbr i8* %q, [label %e]\ne:\n  ret void", 2, 2},
    {"switch i32 %x, label %e [ i32 0, label %e ]\ne:\n  ret void", 3, 3},
    {"invoke void @g() to label %e unwind label %lp\ne:\n  ret void\n"
     "lp:\n  %l = landingpad { i8*, i32 } cleanup\n  resume { i8*, i32 } %l",
     4, 4},
    {"callbr void asm \"\", \"r,X\"(i32 %x, i8* blockaddress(@THIS, %f)) to label %e [label %f]\n"
     "e:\n  ret void\nf:\n  ret void",
     4, 4},
    {"br label %it\nit:\n  resume { i8*, i32 } undef", 5, 5},
    {"unreachable", 6, 6},
    // arithmetic and logic
    {"%r = add i32 %x, %y", 7, 7},      {"%r = fadd float %a, %b", 7, 7},
    {"%r = sub i32 %x, %y", 8, 8},      {"%r = fsub float %a, %b", 8, 8},
    {"%r = fneg float %a", 8, 8},       {"%r = mul i32 %x, %y", 9, 9},
    {"%r = fmul float %a, %b", 9, 9},   {"%r = udiv i32 %x, %y", 10, 10},
    {"%r = sdiv i32 %x, %y", 11, 11},   {"%r = fdiv double %d, %d", 12, 12},
    {"%r = urem i32 %x, %y", 13, 13},   {"%r = srem i32 %x, %y", 14, 14},
    {"%r = frem float %a, %b", 15, 15}, {"%r = and i32 %x, %y", 16, 16},
    {"%r = or i32 %x, %y", 17, 17},     {"%r = xor i32 %x, %y", 18, 18},
    {"%r = shl i32 %x, 1", 34, 34},     {"%r = lshr i32 %x, 1", 35, 35},
    {"%r = ashr i32 %x, 1", 35, 35},
    // comparisons: SetEQ 19, SetNE 20, SetLE 21, SetGE 22, SetLT 23, SetGT 24
    {"%r = icmp eq i32 %x, %y", 19, 19},    {"%r = icmp ne i32 %x, %y", 20, 20},
    {"%r = icmp ugt i32 %x, %y", 24, 24},   {"%r = icmp uge i32 %x, %y", 22, 22},
    {"%r = icmp ult i32 %x, %y", 23, 23},   {"%r = icmp ule i32 %x, %y", 21, 21},
    {"%r = icmp sgt i32 %x, %y", 24, 24},   {"%r = icmp sge i32 %x, %y", 22, 22},
    {"%r = icmp slt i32 %x, %y", 23, 23},   {"%r = icmp sle i32 %x, %y", 21, 21},
    {"%r = fcmp false float %a, %b", 19, 19}, {"%r = fcmp oeq float %a, %b", 19, 19},
    {"%r = fcmp ogt float %a, %b", 24, 24}, {"%r = fcmp oge float %a, %b", 22, 22},
    {"%r = fcmp olt float %a, %b", 23, 23}, {"%r = fcmp ole float %a, %b", 21, 21},
    {"%r = fcmp one float %a, %b", 20, 20}, {"%r = fcmp ord float %a, %b", 19, 19},
    {"%r = fcmp ueq float %a, %b", 19, 19}, {"%r = fcmp ugt float %a, %b", 24, 24},
    {"%r = fcmp uge float %a, %b", 22, 22}, {"%r = fcmp ult float %a, %b", 23, 23},
    {"%r = fcmp ule float %a, %b", 21, 21}, {"%r = fcmp une float %a, %b", 20, 20},
    {"%r = fcmp uno float %a, %b", 20, 20}, {"%r = fcmp true float %a, %b", 19, 19},
    // memory
    {"%r = alloca i32", 27, 27},
    {"%r = load i32, i32* %p", 28, 28},
    {"store i32 %x, i32* %p", 29, 29},
    {"%r = getelementptr i32, i32* %p, i64 1", 30, 30},
    {"fence seq_cst", 33, 33},
    {"%r = atomicrmw add i32* %p, i32 1 seq_cst", 33, 33},
    {"%r = cmpxchg i32* %p, i32 %x, i32 %y seq_cst seq_cst", 33, 33},
    // casts
    {"%r = trunc i32 %x to i8", 32, 32},         {"%r = zext i32 %x to i64", 32, 32},
    {"%r = sext i32 %x to i64", 32, 32},         {"%r = fptoui float %a to i32", 32, 32},
    {"%r = fptosi float %a to i32", 32, 32},     {"%r = uitofp i32 %x to float", 32, 32},
    {"%r = sitofp i32 %x to float", 32, 32},     {"%r = fptrunc double %d to float", 32, 32},
    {"%r = fpext float %a to double", 32, 32},   {"%r = ptrtoint i32* %p to i64", 32, 32},
    {"%r = inttoptr i64 %n to i32*", 32, 32},    {"%r = bitcast i32* %p to i8*", 32, 32},
    {"%r = addrspacecast i32* %p to i32 addrspace(1)*", 32, 32},
    // other operations
    {"br label %it\nit:\n  %r = phi i32 [ %x, %entry ]\n  ret void", 31, 31},
    {"%r = freeze i32 %x", 32, 32},
    {"%r = select i1 %c, i32 %x, i32 %y", 36, 36},
    {"%r = va_arg i8* %q, i32", 39, 39},
    {"%r = extractelement <4 x i32> %v, i32 0", 40, 40},
    {"%r = insertelement <4 x i32> %v, i32 %x, i32 0", 41, 41},
    {"%r = shufflevector <4 x i32> %v, <4 x i32> %v, <4 x i32> zeroinitializer", 42, 42},
    {"%r = extractvalue { i32, float } %s, 0", 32, 40},
    {"%r = insertvalue { i32, float } %s, i32 1, 0", 32, 41},
    // calls
    {"call void @g()", 33, 33},
    {"%r = call i8* @malloc(i64 %n)", 33, 25},
    {"%r = call i32* bitcast (i8* (i64)* @malloc to i32* (i64)*)(i64 4)", 33, 25},
    {"call void @free(i8* %q)", 33, 26},
    // exception-handling pads and their returns
    {"invoke void @g() to label %e unwind label %it\ne:\n  ret void\n"
     "it:\n  %l = landingpad { i8*, i32 } cleanup\n  resume { i8*, i32 } %l",
     kRefused, kRefused},
    {"invoke void @g() to label %e unwind label %it\ne:\n  ret void\n"
     "it:\n  %cs = catchswitch within none [label %h] unwind to caller\n"
     "h:\n  %cp = catchpad within %cs []\n  catchret from %cp to label %e",
     kRefused, kRefused},
    {"invoke void @g() to label %e unwind label %pad\ne:\n  ret void\n"
     "pad:\n  %cs = catchswitch within none [label %it] unwind to caller\n"
     "it:\n  %cp = catchpad within %cs []\n  catchret from %cp to label %e",
     kRefused, kRefused},
    {"invoke void @g() to label %e unwind label %it\ne:\n  ret void\n"
     "it:\n  %cl = cleanuppad within none []\n  cleanupret from %cl unwind to caller",
     kRefused, kRefused},
    {"invoke void @g() to label %e unwind label %pad\ne:\n  ret void\n"
     "pad:\n  %cs = catchswitch within none [label %h] unwind to caller\n"
     "h:\n  %cp = catchpad within %cs []\n  br label %it\nit:\n  catchret from %cp to label %e",
     kRefused, kRefused},
    {"invoke void @g() to label %e unwind label %pad\ne:\n  ret void\n"
     "pad:\n  %cl = cleanuppad within none []\n  br label %it\nit:\n  cleanupret from %cl unwind to caller",
     kRefused, kRefused},
};

// The function of case `index`: its body, then a return unless the body
// ends its block itself; "@THIS" stands for the function's own name.
std::string opcode_case_function(size_t index) {
  // The same name is rebuilt from the index when the test looks the function up, so both places
  // have to agree on it.
  const std::string name = "case" + std::to_string(index);
  std::string body = kOpcodeCases[index].ir;
  // The callbr case takes the address of a block in its own function and cannot know that
  // function's name beforehand. As sixth entry its "@THIS" becomes "@case5". The replacement never
  // contains "@THIS", so the search comes to an end.
  for (size_t at = body.find("@THIS"); at != std::string::npos; at = body.find("@THIS"))
    body.replace(at, 5, "@" + name);
  // A body of several lines is taken to carry all its terminators; a one-line body does so when it
  // starts with "ret" or "unreachable". rfind with position 0 is a test of the prefix. "fence
  // seq_cst" matches none of these and gets a return appended, since a block without a terminator
  // does not parse.
  const bool ends = body.find('\n') != std::string::npos || body.rfind("ret", 0) == 0 ||
                    body.rfind("unreachable", 0) == 0;
  // One parameter list serves every case, so a body can name any operand it needs. The personality
  // is there for the cases with exception pads, which the verifier rejects in a function without
  // one; the remaining cases are not affected by it.
  return "define void @" + name +
         "(i32 %x, i32 %y, float %a, float %b, double %d, i32* %p, i8* %q, <4 x i32> %v, "
         "{ i32, float } %s, i1 %c, i64 %n) personality i32 (...)* @__gxx_personality_v0 {\n"
         "entry:\n  " + body + (ends ? "" : "\n  ret void") + "\n}\n";
}

// All cases are joined into one module, which is parsed and verified once. Each instruction is
// then numbered on both models, and its LLVM opcode is recorded so that the last loop can prove
// the table complete.
TEST(OperationNumbers, EveryLlvm14OpcodeOfTheMapping) {
  std::string ir =
      "declare i8* @malloc(i64)\ndeclare void @free(i8*)\ndeclare void @g()\n"
      "declare i32 @__gxx_personality_v0(...)\n";
  for (size_t i = 0; i < std::size(kOpcodeCases); ++i) ir += opcode_case_function(i);
  llvm::LLVMContext context;
  llvm::SMDiagnostic error;
  std::unique_ptr<llvm::Module> module = llvm::parseAssemblyString(ir, error, context);
  ASSERT_NE(module, nullptr) << error.getMessage().str() << " line " << error.getLineNo() << ": "
                             << error.getLineContents().str();
  // verifyModule returns true for a broken module. Parsing alone would let malformed cases
  // through, and their numbers would then be tested on IR that LLVM does not consider valid.
  ASSERT_FALSE(llvm::verifyModule(*module, &llvm::errs()));

  velmar_test::TestModel withoutRows(model_with_rows("Add"));
  velmar_test::TestModel withRows(model_with_rows("Malloc Free ExtractElement InsertElement"));
  ProcUnitModel& plain = withoutRows.with_op_table();
  ProcUnitModel& rows = withRows.with_op_table();
  // Filled from the parsed instructions and not from the table's text, so a case whose "it" label
  // sits in the wrong block shows up as an opcode without a case.
  std::set<unsigned> opcodes;
  for (size_t i = 0; i < std::size(kOpcodeCases); ++i) {
    const OpcodeCase& c = kOpcodeCases[i];
    llvm::Function* f = module->getFunction("case" + std::to_string(i));
    // The entry block is the default; a block named "it" replaces it. That lets an instruction
    // that cannot stand first in the entry block, such as a phi or a landingpad, be the one under
    // test.
    llvm::BasicBlock* block = &f->getEntryBlock();
    for (llvm::BasicBlock& b : *f)
      if (b.getName() == "it") block = &b;
    llvm::Instruction& inst = block->front();
    // Recorded before the refusal branch, so that the exception pads count as covered too.
    opcodes.insert(inst.getOpcode());
    SCOPED_TRACE(c.ir);
    if (c.plain == kRefused) {
      // The message names both the instruction and its function, for example "exception handling
      // (catchswitch) in function" followed by the case's name. The refusal is checked on the
      // plain model alone, and the continue keeps -1 from being compared as if it were a number.
      EXPECT_RUN_ENDS(opc19(inst, plain), std::string("exception handling (") + inst.getOpcodeName() +
                                              ") in function " + f->getName().str() +
                                              " is not supported\n");
      continue;
    }
    EXPECT_EQ(opc19(inst, plain), c.plain);
    EXPECT_EQ(opc19(inst, rows), c.rows);
  }
  // Every opcode of LLVM 14 has a case, but the two reserved for passes,
  // which no assembly can hold.
  for (unsigned opcode = llvm::Instruction::TermOpsBegin; opcode < llvm::Instruction::OtherOpsEnd;
       ++opcode) {
    // These two lie inside the range of the loop, between the first terminator and the end of the
    // other operations, and so have to be stepped over by hand.
    if (opcode == llvm::Instruction::UserOp1 || opcode == llvm::Instruction::UserOp2) continue;
    // A set counts an opcode as 0 or 1 however many cases share it; icmp, with its ten predicates,
    // still gives 1.
    EXPECT_EQ(opcodes.count(opcode), 1u) << llvm::Instruction::getOpcodeName(opcode);
  }
}

// A model's Malloc row classes the calls of malloc only, its Free row those
// of free only: each row on its own, the other call stays a call (33).
TEST_F(LlvmLayer, MallocAndFreeRowsEachClassTheirOwnCalls) {
  const struct {
    const char* rows;
    // castMalloc is the call of malloc through a bitcast of its function type. It is expected to
    // follow the Malloc row just like the direct call, so the callee is recognised behind the
    // cast.
    int malloc, free, castMalloc, other;
  } cases[] = {
      {"Malloc", 25, 33, 25, 33},
      {"Free", 33, 26, 33, 33},
      {"Malloc Free", 25, 26, 25, 33},
      {"Add", 33, 33, 33, 33},
  };
  for (const auto& c : cases) {
    // A new model for each set of rows, since the numbers depend on which rows its table holds.
    velmar_test::TestModel test(model_with_rows(c.rows));
    ProcUnitModel& model = test.with_op_table();
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(opc19(inst("calls", 0, 0), model), c.malloc);
    EXPECT_EQ(opc19(inst("calls", 0, 1), model), c.free);
    EXPECT_EQ(opc19(inst("calls", 0, 2), model), c.castMalloc);
    EXPECT_EQ(opc19(inst("calls", 0, 7), model), c.other);
  }
}

TEST_F(LlvmLayer, AssumeLikeIntrinsicsTakeNoTime) {
  // What counts is the callee: these two and the call of @g are all call instructions returning
  // void, yet only the intrinsics are free.
  EXPECT_FALSE(is_timed(inst("calls", 0, 5)));  // lifetime.start
  EXPECT_FALSE(is_timed(inst("calls", 0, 6)));  // assume
  EXPECT_TRUE(is_timed(inst("calls", 0, 7)));   // call of @g
  EXPECT_TRUE(is_timed(inst("calls", 0, 0)));   // malloc
  EXPECT_TRUE(is_timed(inst("arith", 0, 0)));
}

TEST_F(LlvmLayer, AnExceptionPadEndsTheRun) {
  velmar_test::TestModel test(model_with_rows("Add"));
  // The model is passed without building its operation table through with_op_table; a pad is
  // refused whatever rows there are.
  EXPECT_RUN_ENDS(opc19(inst("eh", 2, 0), test.model),
                  "exception handling (landingpad) in function eh is not supported\n");
}

// The key comes from the type of the first operand, not of the result. Position 4 converts an int
// to a float and is keyed "int"; position 5 goes from double to i32 and is keyed "double". Half
// shares the key of float, and the two types wider than double share that of double. With no
// operand at all, the key is "int".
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
  // The result of this comparison is a single bit, but its operands decide the key.
  EXPECT_EQ(value_key(inst("arith", 0, 4)), "double");  // fcmp of doubles
}

// Each pair asks whether b depends directly on a. Positions 2 to 5 form a chain: the sum feeds the
// product, the product is stored to %p, and %p is loaded. Every neighbouring pair depends, yet 2
// and 5 do not, so chains are not followed.
TEST_F(LlvmLayer, DependencesByIdentity) {
  auto at = [&](unsigned i) -> llvm::Instruction& { return inst("deps", 0, i); };
  // A store has no result in LLVM, so here it counts as defining its address: a later load of the
  // same %p, @x or argument depends on it. A constant address expression is the exception, even
  // though both uses in positions 6 and 7 are the same object. The pair 8 and 9 guards against
  // comparing names, as @x and %x are both spelled x.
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
  // The order of the arguments matters: the load at 5 reaches the return at 13, but not the other
  // way round.
  for (const Case& c : cases) EXPECT_EQ(depends_on(at(c.a), at(c.b)), c.dep) << c.why;
}

std::string write_temp(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  // The stream is a temporary that is closed at the end of this statement, so the text is on disk
  // before the path is returned. An existing file of that name is overwritten, and the caller
  // removes the file.
  std::ofstream(path) << text;
  return path;
}

TEST_F(LlvmLayer, LoadModuleStripsDebugInformation) {
  // The "Debug Info Version" flag has to stay at the version LLVM reads. With another one, LLVM
  // drops the debug information itself while parsing, and the test would pass without load_module
  // doing anything.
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
  // Declared before the module, so that it is destroyed after it.
  llvm::LLVMContext context;
  std::unique_ptr<llvm::Module> module = load_module(path, context);
  ASSERT_NE(module, nullptr);
  llvm::Function* f = module->getFunction("f");
  // Debug information hangs in four places, and each is checked: the function's subprogram, the
  // dbg.value call, the location on the return, and the named list of compile units.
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
  // Line and column count from 1: the return is the third line, and %nope starts after two spaces,
  // "ret", a space, "i32" and another space, in column 11. The comparison is exact, so any
  // additional output line would fail it.
  EXPECT_EQ(out, path + ":3:11: use of undefined value '%nope'\n");
  // Removing the file also sets up the second half, where the same path can no longer be opened.
  std::remove(path.c_str());

  out = velmar_test::stdout_of([&] { EXPECT_EQ(load_module(path, context), nullptr); });
  // Only the start is compared, because the reason that follows is the operating system's wording.
  // load_module still returns null and prints instead of ending the run.
  EXPECT_EQ(out.rfind(path + ": Could not open input file: ", 0), 0u) << out;
}

}  // namespace

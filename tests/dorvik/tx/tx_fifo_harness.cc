// Runs the transducer FIFO classes the generator writes for the design of
// tx_test.cc: the partitioned FIFO "p8" (one partition of 8 bytes for pa to
// pb) and the SHARED FIFO "s100" of 100 bytes. Prints "fifo ok" when every
// check holds, else the first failed check; "mismatch" hands out a SHARED
// message to a request of another size, which ends the program.
#include <cstdio>
#include <cstring>
#include <string>

#include "tx.cc"

namespace {

// Counts the failed checks of both test functions. sc_main prints its success line and returns 0
// when it is still zero after they have run.
int failures = 0;

// A failed check does not stop the run, so later checks work on whatever state is left. The
// post-increment yields 0 for the first failure alone, which keeps the output to one line, while
// && leaves the counter untouched when the condition holds.
void expect(bool condition, const char* what) {
  if (!condition && failures++ == 0) std::printf("failed: %s\n", what);
}

void partition_of_eight() {
  p8 f("p8");
  f.Initialize();
  unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unsigned char back[8] = {0};
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 3) == Tx_Yes, "first write of 3 accepted");
  f.BufferWrite(P_ID_pa, P_ID_pb, data, 3);
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 3) == Tx_Yes, "second write of 3 accepted");
  f.BufferWrite(P_ID_pa, P_ID_pb, data + 3, 3);
  // Two writes of 3 leave 8 - 6 = 2 bytes free. The write is refused as a whole, not cut down to
  // what fits.
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 3) == Tx_No, "third write of 3 refused, 2 bytes free");
  expect(f.MayIRead(P_ID_pa, P_ID_pb, 6) == Tx_Yes, "6 bytes held");
  expect(f.MayIRead(P_ID_pa, P_ID_pb, 7) == Tx_No, "not 7");
  f.BufferRead(P_ID_pa, P_ID_pb, back, 3);
  expect(std::memcmp(back, data, 3) == 0, "first 3 bytes read back");
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 3) == Tx_Yes, "write of 3 after the read");
  const unsigned char wrap[3] = {21, 22, 23};
  f.BufferWrite(P_ID_pa, P_ID_pb, const_cast<unsigned char*>(wrap), 3);
  // The write starts at index 6, so two bytes go to 6 and 7 and the third to 0. END then stands at
  // (6 + 3) mod 8 = 1.
  expect(f.Buffer[6] == 21 && f.Buffer[7] == 22 && f.Buffer[0] == 23, "write wraps to index 0");
  expect(f.p8_c1_END == 1, "END 1 after the wrap");
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 3) == Tx_No, "2 bytes free again");
  f.BufferWrite(P_ID_pa, P_ID_pb, data, 2);
  // Five bytes were held and two free before the second-last write, so this one brings the total
  // to 8. The write position is now 3, the same as the read position after the first read. Equal
  // positions also describe an empty partition, hence the separate flag.
  expect(f.p8_c1_full, "a write that fills the partition sets full");
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 1) == Tx_No, "a full partition takes nothing");
  expect(f.MayIRead(P_ID_pa, P_ID_pb, 8) == Tx_Yes, "a full partition gives 8");
  f.BufferRead(P_ID_pa, P_ID_pb, back, 8);
  // 4, 5, 6 remain from the second write, 21 to 23 come from the wrapped one, and 1, 2 from the
  // write that filled the partition.
  const unsigned char order[8] = {4, 5, 6, 21, 22, 23, 1, 2};
  expect(std::memcmp(back, order, 8) == 0, "the bytes come out in order across the wrap");
  expect(!f.p8_c1_full && f.MayIRead(P_ID_pa, P_ID_pb, 1) == Tx_No, "empty after reading all");
  // No partition serves pb to pa or pa to pc.
  expect(f.MayIWrite(P_ID_pb, P_ID_pa, 1) == Tx_No, "an unserved pair may not write");
  expect(f.MayIRead(P_ID_pa, P_ID_pc, 1) == Tx_No, "an unserved pair may not read");
}

void shared_of_hundred() {
  s100 f("s100");
  f.Initialize();
  unsigned char data[100];
  unsigned char back[100];
  for (int i = 0; i < 100; i++) data[i] = (unsigned char) (i + 1);
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 10) == Tx_Yes, "first message accepted");
  f.BufferWrite(P_ID_pa, P_ID_pb, data, 10);
  expect(f.Buffer[1] == 1 && f.Buffer[10] == 10, "first message at indexes 1 to 10");
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 1) == Tx_No, "the pair's second message waits");
  expect(f.MayIWrite(P_ID_pb, P_ID_pa, 20) == Tx_Yes, "another pair's message fits");
  f.BufferWrite(P_ID_pb, P_ID_pa, data, 20);
  // The first message ends at index 10, yet the next starts at 12, so one byte stays between
  // messages. By the same step 12 + 20 + 1 gives 33 for the third.
  expect(f.start[P_ID_pb][P_ID_pa] == 12 && f.Buffer[12] == 1, "next message starts at 12");
  // The next message starts at 33: 33..99 and 0 hold 68 bytes, index 1
  // still holds pa's message.
  expect(f.MayIWrite(P_ID_pc, P_ID_pa, 69) == Tx_No, "a message over a pending one is refused");
  expect(f.MayIWrite(P_ID_pc, P_ID_pa, 68) == Tx_Yes, "the space up to it is given");
  f.BufferWrite(P_ID_pc, P_ID_pa, data, 68);
  // Byte i holds i + 1, so index 99 has the 67th byte and index 0 the 68th. Index 1 must still
  // hold the first message's byte.
  expect(f.Buffer[99] == 67 && f.Buffer[0] == 68 && f.Buffer[1] == 1, "the message wraps");
  expect(f.MayIRead(P_ID_pc, P_ID_pa, 68) == Tx_Yes, "the wrapped message is there");
  // The message written last is read first: pairs need not be served in the order of their writes.
  f.BufferRead(P_ID_pc, P_ID_pa, back, 68);
  expect(std::memcmp(back, data, 68) == 0, "the wrapped message reads back whole");
  f.BufferRead(P_ID_pa, P_ID_pb, back, 10);
  expect(std::memcmp(back, data, 10) == 0, "the first message reads back");
  f.BufferRead(P_ID_pb, P_ID_pa, back, 20);
  expect(f.MayIRead(P_ID_pa, P_ID_pb, 10) == Tx_No, "a read frees the pair");
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 100) == Tx_No, "a message of the whole buffer is refused");
  expect(f.MayIWrite(P_ID_pa, P_ID_pb, 99) == Tx_Yes, "one byte less fits an empty buffer");
  f.BufferWrite(P_ID_pa, P_ID_pb, data, 99);
  expect(f.MayIRead(P_ID_pa, P_ID_pb, 99) == Tx_Yes, "the 99 bytes stay visible");
  f.BufferRead(P_ID_pa, P_ID_pb, back, 99);
  expect(std::memcmp(back, data, 99) == 0, "the 99 bytes read back");
}

void mismatch() {
  s100 f("s100");
  f.Initialize();
  unsigned char data[30] = {0};
  f.BufferWrite(P_ID_pa, P_ID_pb, data, 30);
  // This call has to end the program, as 30 bytes are held and 20 asked for. The line after it is
  // printed just when that does not happen.
  f.MayIRead(P_ID_pa, P_ID_pb, 20);
  std::printf("not stopped\n");
}

}  // namespace

// The SystemC library brings its own main, which calls sc_main and passes on its status.
int sc_main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "mismatch") {
    mismatch();
    return 0;
  }
  partition_of_eight();
  shared_of_hundred();
  if (failures == 0) std::printf("fifo ok\n");
  return failures == 0 ? 0 : 1;
}

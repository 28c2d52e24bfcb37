// libsystemc.so brings its own main, which calls sc_main; the unit tests run
// GoogleTest from there.
#include <gtest/gtest.h>

extern "C" int sc_main(int argc, char* argv[]) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

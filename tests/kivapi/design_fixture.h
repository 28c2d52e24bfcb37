// A test fixture holding a fresh design in a scratch HOME (the design's
// working directory goes there); the design is deleted after each test.
#ifndef KIV_TESTS_DESIGN_FIXTURE_H
#define KIV_TESTS_DESIGN_FIXTURE_H

#include "design_elements.h"
#include "kiv_ds_api.h"
#include "scratch_dir.h"

namespace kiv_test {

class DesignInHome : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    d_ = new design;
    tree_ = d_->getTreeDS();
  }
  void TearDown() override {
    delete d_;
    d_ = nullptr;
    ScratchHome::TearDown();
  }

  design* d_ = nullptr;
  vyt::design* tree_ = nullptr;
};

}  // namespace kiv_test

#endif

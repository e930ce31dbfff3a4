#pragma once

// One headless Firefox shared by every test of a test program: starting a browser costs
// seconds, so the browser tests run in one process (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <memory>

#include "platform/gecko/firefox_launcher.h"

namespace tessivane::test {

class SharedBrowser : public testing::Environment {
 public:
  void SetUp() override { browser_ = gecko::FirefoxBrowser::Launch(); }
  void TearDown() override { browser_.reset(); }
  static gecko::FirefoxBrowser& Get() { return *browser_; }

 private:
  static inline std::unique_ptr<gecko::FirefoxBrowser> browser_;
};

}  // namespace tessivane::test

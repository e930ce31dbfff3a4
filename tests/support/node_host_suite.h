#pragma once

// A test fixture base with one Node.js script host for the whole suite, as the command-line
// host keeps one per run; each test starts with the host's mirrors forgotten.
#include <gtest/gtest.h>

#include <utility>

#include "platform/jsdom/node_script_host.h"

namespace tessivane::test {

class NodeHostSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::jsdom::NodeScriptHostOptions options;
    options.report = [](const std::string& problem) { ADD_FAILURE() << problem; };
    host_ = new platform::jsdom::NodeScriptHost(std::move(options));
    host_->Start();
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(host_->Usable()) << host_->Problem();
    host_->Forget();
  }

  static inline platform::jsdom::NodeScriptHost* host_ = nullptr;
};

}  // namespace tessivane::test

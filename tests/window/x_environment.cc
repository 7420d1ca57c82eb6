/*
 * Registers a googletest environment that starts an XServer before the tests and publishes its
 * display name through DISPLAY and TestDisplay, which is empty until SetUp has run.
 */
#include "tests/window/x_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "tests/window/x_server.h"

namespace window_testing {
namespace {

std::string& Display() {
  static std::string name;
  return name;
}

class XEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<XServer>();
    Display() = server_->display();
    setenv("DISPLAY", Display().c_str(), 1);
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<XServer> server_;
};

// Registered during static initialisation, before main runs the tests; googletest owns and deletes
// the object.
[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XEnvironment);

}  // namespace

const std::string& TestDisplay() { return Display(); }

}  // namespace window_testing

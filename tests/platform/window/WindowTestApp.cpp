// The one QApplication of test_window, made before the first test and destroyed after the
// last, while Qt's own globals still stand: everything it allocated goes with it, so the
// sanitizer build sees no leak, and no test depends on which of them ran first.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowTestApp : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[12] = "test_window";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

::testing::Environment* const windowTestApp =
    ::testing::AddGlobalTestEnvironment(new WindowTestApp);

} // namespace

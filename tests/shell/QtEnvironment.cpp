// One QApplication for every test of the shell, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

// Builds the application before the first test runs and deletes it after the last, through a
// GoogleTest environment registered during static initialisation.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A non-empty platform already set in the environment wins over offscreen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps referring to argc and argv, so they are static to outlive it.
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

// GoogleTest takes ownership of the environment and deletes it; nothing here may.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

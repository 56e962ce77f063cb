// run.sh on a checkout whose set-up and build are stand-ins: what it does once the program
// is built, with the plug-in registration accepted or refused. Either way the program
// starts on the sample; a refusal is said in one line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteScript(const fs::path& file, const std::string& body) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "#!/usr/bin/env bash\n" << body;
  fs::permissions(file, fs::perms::owner_all);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RegistrationCase {
  const char* name;
  const char* registration;  // the stand-in orvale_regsvr's body
  const char* expectedError;  // what run.sh writes to standard error ("" for nothing)
};

class RunScriptTest : public testing::TestWithParam<RegistrationCase> {
 protected:
  void SetUp() override {
    checkout_ = fs::temp_directory_path() / ("orvale-run-" + std::to_string(::getpid()));
    fs::remove_all(checkout_);
    fs::create_directories(checkout_ / "samples");
    fs::copy_file(fs::path(ORVALE_SOURCE_DIR) / "run.sh", checkout_ / "run.sh");
    WriteScript(checkout_ / "scripts/setup.sh", "exit 0\n");
    WriteScript(checkout_ / "scripts/build.sh", "exit 0\n");
    WriteScript(checkout_ / "build/app/orvale", "echo \"$@\" > \"$(dirname \"$0\")/started\"\n");
    std::ofstream(checkout_ / "build/app/OVVGPlugTavrel.so").flush();
  }
  void TearDown() override { fs::remove_all(checkout_); }

  // Runs run.sh; its exit status, and standard error in `errors`.
  int Run(std::string& errors) {
    const fs::path errorFile = checkout_ / "errors";
    const std::string command = "cd '" + checkout_.string() + "' && XDG_DATA_HOME='" +
                                (checkout_ / "data").string() + "' bash run.sh 2>'" +
                                errorFile.string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    errors = ReadAll(errorFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path checkout_;
};

TEST_P(RunScriptTest, TheProgramStartsOnTheSampleAndARefusalIsOneLine) {
  WriteScript(checkout_ / "build/platform/com/orvale_regsvr", GetParam().registration);
  std::string errors;
  EXPECT_EQ(Run(errors), 0);
  EXPECT_EQ(ReadAll(checkout_ / "build/app/started"), (checkout_ / "samples/sample.jpg").string() + "\n");
  EXPECT_EQ(errors, GetParam().expectedError);
}

INSTANTIATE_TEST_SUITE_P(
    Registration, RunScriptTest,
    testing::Values(
        RegistrationCase{"Accepted", "exit 0\n", ""},
        RegistrationCase{"Refused",
                         "echo \"orvale_regsvr: another user may change /home/ann\" >&2\nexit 1\n",
                         "run.sh: Orvale starts without its grabber plug-in: another user may change "
                         "/home/ann\n"}),
    [](const testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.name); });

}  // namespace

// run.sh on a checkout whose set-up and build are stand-ins: what it does once the program
// is built, with the plug-in registration accepted or refused. Either way the program
// starts on the sample; a refusal is said in one line. Run by root in a checkout another
// user owns, run.sh and test.sh leave that checkout to its owner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/OtherUserProcess.h"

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

// The scripts as they are, in a checkout whose set-up installs nothing.
void MakeCheckout(const fs::path& checkout) {
  fs::create_directories(checkout / "samples");
  fs::create_directories(checkout / "scripts");
  for (const char* file : {"run.sh", "test.sh", "scripts/root-copy.sh"})
    fs::copy_file(fs::path(ORVALE_SOURCE_DIR) / file, checkout / file);
  WriteScript(checkout / "scripts/setup.sh", "exit 0\n");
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
    MakeCheckout(checkout_);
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

// The exit status of a shell command line.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file and folder under `root`, `root` included, that `uid` owns.
std::vector<std::string> OwnedBy(const fs::path& root, uid_t uid) {
  std::vector<std::string> owned;
  struct stat info {};
  if (::lstat(root.c_str(), &info) == 0 && info.st_uid == uid) owned.push_back(root.string());
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (::lstat(entry.path().c_str(), &info) == 0 && info.st_uid == uid) owned.push_back(entry.path().string());
  return owned;
}

struct RootCase {
  const char* name;
  const char* script;
  const char* work;  // what the script leaves where it worked, beside the scripts
};

void PrintTo(const RootCase& root, std::ostream* out) { *out << root.script; }

// `sudo ./run.sh` or `sudo ./test.sh` in a checkout another user (nobody) owns and has
// built: root builds and tests elsewhere, nothing of root's lands in the checkout, and the
// owner's next ./run.sh builds as before. The stand-in build writes a build folder as a
// real one does; the stand-in ctest notes where it ran and ends the test run.
class RootInAnotherUsersCheckoutTest : public testing::TestWithParam<RootCase> {
 protected:
  void SetUp() override {
    if (!orvale::testing::CanActAsOtherUser()) GTEST_SKIP() << orvale::testing::kNeedsAnotherUser;
    scratch_ = fs::temp_directory_path() / ("orvale-root-run-" + std::to_string(::getpid()));
    fs::remove_all(scratch_);
    checkout_ = scratch_ / "checkout";
    MakeCheckout(checkout_);
    WriteScript(checkout_ / "scripts/build.sh", R"(set -e
mkdir -p "$1/app" "$1/platform/com"
# As ninja does: appends to its log, and now and then rewrites it whole.
echo built >> "$1/.ninja_log"
cp "$1/.ninja_log" "$1/.ninja_log.new" && mv "$1/.ninja_log.new" "$1/.ninja_log"
printf '#!/usr/bin/env bash\necho "$@" > "$(dirname "$0")/started"\n' > "$1/app/orvale"
printf '#!/usr/bin/env bash\nexit 0\n' > "$1/platform/com/orvale_regsvr"
chmod 755 "$1/app/orvale" "$1/platform/com/orvale_regsvr"
)");
    WriteScript(scratch_ / "bin/ctest", "echo ran > ctest-ran\nexit 1\n");
    for (const char* home : {"owner", "root"}) fs::create_directories(scratch_ / home);
    fs::permissions(scratch_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(scratch_ / "bin/ctest", fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    ASSERT_EQ(Shell("chown -R 65534:65534 '" + checkout_.string() + "' '" + (scratch_ / "owner").string() + "'"), 0);
  }
  void TearDown() override {
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }

  // Runs the script in the checkout as the owner or as root, each with a home of its own;
  // its exit status, and standard error in `errors`.
  int Run(const std::string& script, bool asOwner, std::string& errors) {
    const fs::path home = scratch_ / (asOwner ? "owner" : "root");
    const std::string user = asOwner ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " : "";
    const int status = Shell("cd '" + checkout_.string() + "' && " + user + "env PATH='" + (scratch_ / "bin").string() +
                             ":/usr/bin:/bin' HOME='" + home.string() + "' XDG_CACHE_HOME='" + (home / "cache").string() +
                             "' XDG_DATA_HOME='" + (home / "data").string() + "' bash " + script + " 2>'" +
                             (home / "errors").string() + "' >/dev/null");
    errors = ReadAll(home / "errors");
    return status;
  }

  fs::path scratch_;
  fs::path checkout_;
};

TEST_P(RootInAnotherUsersCheckoutTest, RootWorksInACopyOfItsOwnAndTheOwnersNextRunBuilds) {
  const std::string script = GetParam().script;
  std::string errors;
  ASSERT_EQ(Run("run.sh", true, errors), 0) << errors;  // the owner's own build first

  Run(script, false, errors);
  EXPECT_EQ(OwnedBy(checkout_, 0), std::vector<std::string>{});
  // Root's work lies in a copy of root's own, under its cache folder.
  const std::string said = script + ": as root in a checkout of user nobody, working in ";
  ASSERT_EQ(errors.rfind(said, 0), 0u) << errors;
  const fs::path copy = errors.substr(said.size(), errors.find('\n') - said.size());
  EXPECT_EQ(copy.parent_path(), scratch_ / "root/cache/orvale");
  EXPECT_TRUE(fs::exists(copy / GetParam().work)) << copy;
  EXPECT_EQ(OwnedBy(copy, 65534), std::vector<std::string>{});

  fs::remove(checkout_ / "build/app/started");
  EXPECT_EQ(Run("run.sh", true, errors), 0) << errors;
  EXPECT_EQ(ReadAll(checkout_ / "build/app/started"), (checkout_ / "samples/sample.jpg").string() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Scripts, RootInAnotherUsersCheckoutTest,
                         testing::Values(RootCase{"Run", "run.sh", "build/app/started"},
                                         RootCase{"Test", "test.sh", "build/ctest-ran"}),
                         [](const testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

}  // namespace

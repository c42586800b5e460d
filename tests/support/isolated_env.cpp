/*
 * Builds the private tree behind IsolateEnvironment: a unique folder from mkdtemp with one
 * subfolder per variable, each exported with setenv, all removed again at process exit.
 */
#include "support/isolated_env.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace testsupport {
namespace {

struct Isolation {
  std::string root;
  Isolation() {
    std::string pattern = (std::filesystem::temp_directory_path() / "console-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      const std::filesystem::path dir = std::filesystem::path(root) / name;
      std::filesystem::create_directory(dir);
      // Owner-only access (0700) is the mode the XDG base directory specification requires for
      // XDG_RUNTIME_DIR.
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
      setenv(name, dir.c_str(), 1);
    }
  }
  ~Isolation() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  Isolation(const Isolation&) = delete;
  Isolation& operator=(const Isolation&) = delete;
};

}  // namespace

const std::string& IsolateEnvironment() {
  // A function-local static is built on the first call only, so later calls reuse the same
  // folders, and its destructor runs at normal exit; if construction throws, the next call tries
  // again.
  static const Isolation isolation;
  return isolation.root;
}

}  // namespace testsupport

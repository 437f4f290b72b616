// Running typogen in-process: standard input from a string, files from the real file system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/typogen_main.h"

using Args = std::vector<std::string>;

class TestInput : public typogen::SystemInput {
 public:
  explicit TestInput(std::string stdinText) : stdin_(std::move(stdinText)) {}
  bool ReadBlocks(const std::string& name, const std::function<void(std::string_view)>& block,
                  std::uint64_t& sizeHint, std::string& error) override {
    if (name != "-") return SystemInput::ReadBlocks(name, block, sizeHint, error);
    const std::string data = std::move(stdin_);  // a second "-" finds standard input at its end
    stdin_.clear();
    sizeHint = data.size();
    if (!data.empty()) block(data);
    return true;
  }

 private:
  std::string stdin_;
};

struct Result {
  int rc;
  std::string out;
  std::string err;
};

inline Result RunTypogen(const Args& args, const std::string& stdinText = "") {
  TestInput in(stdinText);
  typo::StringSink out;
  Result r;
  r.rc = typogen::TypogenMain(args, in, out, r.err);
  r.out = out.text;
  return r;
}

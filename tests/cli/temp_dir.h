// A fixture with a temporary folder for a test's files, removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new folder under a random name (no mkdtemp on Windows).
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    do dir_ = base / ("typogen_test_" + std::to_string(random()));
    while (!std::filesystem::create_directory(dir_));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `content` to the file `name` in the folder and returns its path.
  std::filesystem::path File(const std::string& name, const std::string& content) {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

  std::filesystem::path dir_;
};

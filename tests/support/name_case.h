// A case of a table of calculator names: the name as the calculator holds it
// and as a job's window shows it (each control byte as a dot). `what` names
// the test instance and is what a failure prints.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace test {

struct NameCase {
  const char* what;
  std::string name;
  std::string shown;
};
inline void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }
inline std::string case_name(const ::testing::TestParamInfo<NameCase>& info) { return info.param.what; }

}  // namespace test

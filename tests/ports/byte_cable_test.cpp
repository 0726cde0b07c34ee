#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/lpt/device.h"
#include "ports/byte_cable_name.h"
#include "ports/open_device.h"
#include "tests/support/temp_dir.h"

namespace {

using ports::ByteCableName;
using ports::byte_cable_label;
using ports::names_byte_cable;
using ports::open_device;
using ports::parse_byte_cable_name;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct NameCase {
  std::string name;
  std::optional<std::string> label;  // nullopt: refused
};

TEST(ByteCableName, ParsesTheCablesAndRefusesMalformedOnes) {
  const std::vector<NameCase> cases = {
      {"silverlink", "silverlink:1"},
      {"silverlink:3", "silverlink:3"},
      {"silverlink:5", std::nullopt},
      {"silverlink:0", std::nullopt},
      {"silverlink:", std::nullopt},
      {"blacklink:/dev/ttyS0", "blacklink:/dev/ttyS0"},
      {"graylink:/dev/ttyUSB0", "graylink:/dev/ttyUSB0"},
      {"graylink", std::nullopt},
      {"blacklink:ttyS0", std::nullopt},
      {"vti", "vti:1"},
      {"vti:2", "vti:2"},
      {"vti:3", std::nullopt},
      {"tiemu:2", "tiemu:2"},
      {"tiemu:12", std::nullopt},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(names_byte_cable(c.name));
    std::string error;
    const std::optional<ByteCableName> parsed = parse_byte_cable_name(c.name, error);
    ASSERT_EQ(parsed.has_value(), c.label.has_value()) << error;
    if (parsed) {
      EXPECT_EQ(byte_cable_label(*parsed), *c.label);
    } else {
      EXPECT_TRUE(contains(error, c.name)) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(ByteCableName, OtherDeviceNamesAreNotByteCables) {
  for (const std::string name : {"virtual", "cable:/tmp/x", "/dev/parport0", "vtix", "silverlinks", "none", ""}) {
    EXPECT_FALSE(names_byte_cable(name)) << name;
  }
}

// A cable that cannot be opened is one line naming it, the library's reason
// and what to do; nothing is left open. No USB cable and no such serial
// device exist where the tests run.
TEST(ByteCableOpen, UnopenableCableSaysWhichAndWhatToDo) {
  test::TempDir dir;
  struct Case {
    std::string name;
    std::string label;
    std::string advice;
  };
  const std::vector<Case> cases = {
      {"silverlink:4", "silverlink:4", "udev"},
      {"blacklink:" + dir.file("ttyS9"), "blacklink:" + dir.file("ttyS9"), "dialout"},
      {"graylink:" + dir.file("ttyUSB9"), "graylink:" + dir.file("ttyUSB9"), "dialout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(open_device(c.name, error));
    EXPECT_TRUE(contains(error, "cannot open the cable " + c.label + ": ")) << error;
    EXPECT_TRUE(contains(error, c.advice)) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(ByteCableOpen, MalformedNameIsRefusedBeforeTheLibrary) {
  std::string error;
  EXPECT_FALSE(open_device("vti:7", error));
  EXPECT_TRUE(contains(error, "is 1 to 2")) << error;
}

}  // namespace

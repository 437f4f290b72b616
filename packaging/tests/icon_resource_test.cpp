// The window takes its icon from the Qt resource built from packaging/icons.qrc: every path it
// may use must load as an RGBA image of the right size.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <ostream>
#include <string>

namespace {

struct IconPath {
  const char* path;
  int size;
};

void PrintTo(const IconPath& p, std::ostream* os) {
  *os << p.path;
}

class IconResource : public testing::TestWithParam<IconPath> {};

TEST_P(IconResource, LoadsWithAlphaAtItsSize) {
  const QImage image(QString::fromLatin1(GetParam().path));
  ASSERT_FALSE(image.isNull()) << GetParam().path;
  EXPECT_EQ(image.width(), GetParam().size);
  EXPECT_EQ(image.height(), GetParam().size);
  EXPECT_TRUE(image.hasAlphaChannel());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, IconResource,
    testing::Values(IconPath{":/icons/brisvane-typo-generator.png", 256},
                    IconPath{":/icons/brisvane-typo-generator-16.png", 16},
                    IconPath{":/icons/brisvane-typo-generator-24.png", 24},
                    IconPath{":/icons/brisvane-typo-generator-32.png", 32},
                    IconPath{":/icons/brisvane-typo-generator-48.png", 48},
                    IconPath{":/icons/brisvane-typo-generator-256.png", 256}),
    [](const testing::TestParamInfo<IconPath>& info) {
      // ":/icons/brisvane-typo-generator-16.png" -> "brisvane_typo_generator_16"
      std::string name =
          QString::fromLatin1(info.param.path).section('/', -1).section('.', 0, 0).toStdString();
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace

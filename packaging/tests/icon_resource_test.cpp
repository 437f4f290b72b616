// The window takes its icon from the Qt resource built from packaging/icons.qrc: every path it
// may use must load as an RGBA image of the right size.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

void ExpectIcon(const QString& path, int size) {
  const QImage image(path);
  ASSERT_FALSE(image.isNull()) << path.toStdString();
  EXPECT_EQ(image.width(), size);
  EXPECT_EQ(image.height(), size);
  EXPECT_TRUE(image.hasAlphaChannel());
}

TEST(IconResource, PlainNameIsTheLargestImage) {
  ExpectIcon(QStringLiteral(":/icons/brisvane-typo-generator.png"), 256);
}

class IconResourceSized : public testing::TestWithParam<int> {};

TEST_P(IconResourceSized, LoadsWithAlphaAtItsSize) {
  ExpectIcon(QStringLiteral(":/icons/brisvane-typo-generator-%1.png").arg(GetParam()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconResourceSized, testing::Values(16, 24, 32, 48, 256));

}  // namespace
